#pragma once

#include <juce_graphics/juce_graphics.h>

// An area given as fractions of a w x h component, in pixels.
inline juce::Rectangle<float> proportionalAreaPixels (juce::Rectangle<float> fractions, float w, float h)
{
    return { w * fractions.getX(), h * fractions.getY(), w * fractions.getWidth(), h * fractions.getHeight() };
}

// Whether (x, y) lies in such an area: left and top edges inside, right and bottom edges outside.
inline bool insideProportionalArea (juce::Rectangle<float> fractions, float x, float y, float w, float h)
{
    return x >= w * fractions.getX() && y >= h * fractions.getY()
           && x < w * fractions.getWidth() + w * fractions.getX()
           && y < h * fractions.getHeight() + h * fractions.getY();
}
