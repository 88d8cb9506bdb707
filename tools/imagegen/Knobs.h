#pragma once

#include <juce_graphics/juce_graphics.h>

// Filmstrips of the round knobs.
namespace imagegen
{

// Large band-frequency knob, 161 frames, lit from the start of its travel.
juce::Image bandKnobStrip (int frameWidth, int frameHeight);

// Small knob (voicing, main output), 100 x 74 frames, lit from the middle of its travel.
juce::Image smallKnobStrip();

// Medium shelf-frequency knob, 131 frames of frameWidth x 105.
juce::Image shelfKnobStrip (int frameWidth);

// Small mix knob, 140 frames of 70 x 34.
juce::Image mixKnobStrip();

} // namespace imagegen
