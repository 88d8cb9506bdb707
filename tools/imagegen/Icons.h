#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

// The two-state icons of the switches (frame 0 off, frame 1 on) and the overlay of the
// high-pass position switch, by resource name.
namespace imagegen
{

std::map<juce::String, juce::Image> iconImages();

} // namespace imagegen
