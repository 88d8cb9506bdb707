#pragma once

#include "gui/MSlider.h"

#include <optional>

// How the panel shapes a slider by its look-and-feel style: the hit area that matches the
// slider's picture and the drag distance of a full sweep. All styles' values live in one table
// (forStyle).
struct SliderShape
{
    int hitMode = MSlider::wholeComponent;
    // Round-knob mode only.
    float knobCentreX = 1.0f, knobCentreY = 1.0f, knobRadius = 1.0f;
    // Outline mode only.
    int outlineShape = 0;
    float outlineScale = 1.0f;
    // Second hit area of modes 2 and 4; none keeps the slider's own (the value strip).
    std::optional<juce::Rectangle<float>> hitRect;
    // Full-sweep drag distance in slider heights.
    int sweepHeights = 1;

    // The shape of a style; styles without a row of their own take the whole component.
    static const SliderShape& forStyle (int style);

    // Sets the slider's hit fields (those its mode uses) and its drag sensitivity from its
    // current height, so it is called after the slider has its bounds.
    void applyTo (MSlider& slider) const;
};
