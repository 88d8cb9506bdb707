#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Fills the area under a polyline down to a bottom edge, as Graphics::fillPath fills the closed
// shape curve -> (right, bottom) -> (0, bottom), without building JUCE's edge table for it.
//
// The columns the curve spans left to right, with its points on whole device pixels, are filled
// here straight into the software renderer's image: full pixels blend as JUCE's fill blends them,
// the pixels the curve passes through by their exact covered area. What lies left of that (where
// the curve turns back) and every other case (another renderer, a clip that is no list of
// rectangles, a transform that is no whole-number scale and shift) goes to fillPath.
class SpectrumFill
{
public:
    void fill (juce::Graphics& g, const juce::Path& curve, float right, float bottom, juce::Colour colour);

    // How many columns the last fill filled here rather than through fillPath.
    int getNumDirectColumns() const noexcept { return directColumns; }

private:
    bool fillDirect (juce::Graphics& g, float right, float bottom, juce::Colour colour);
    static void fillWithJuce (juce::Graphics& g, const juce::Path& curve, float right, float bottom, juce::Colour colour);

    std::vector<juce::Point<float>> points;
    // Per device column: the curve's height at its left and right edge, and the first row wholly
    // below it.
    std::vector<float> leftY, rightY;
    std::vector<int> fullFrom;
    int directColumns = 0;
};
