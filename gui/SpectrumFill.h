#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

class SoftwareTarget;

// Fills the area under a polyline down to a bottom edge, as Graphics::fillPath fills the closed
// shape curve -> (right, bottom) -> (0, bottom), without building JUCE's edge table for it.
//
// The columns the curve spans left to right, with its points on whole device pixels, are filled
// here straight into the software renderer's image: full pixels blend as JUCE's fill blends them,
// the pixels the curve passes through by their exact covered area. What lies left of that (where
// the curve turns back) and every other case (another renderer, a clip that is no list of
// rectangles, a transform that is no whole-number scale and shift) goes to fillPath.
//
// Two curves can be filled at once, the second over the first: the same pixels as two fills one
// after the other, with the pixels below both blended in one pass.
class SpectrumFill
{
public:
    void fill (juce::Graphics& g, const juce::Path& curve, float right, float bottom, juce::Colour colour);
    void fill (juce::Graphics& g, const juce::Path& under, juce::Colour underColour, const juce::Path& over,
               juce::Colour overColour, float right, float bottom);

    // How many columns the last fill filled here rather than through fillPath, over its curves.
    int getNumDirectColumns() const noexcept { return directColumns; }

private:
    struct Layer
    {
        const juce::Path* curve = nullptr;
        juce::Colour colour;
        bool direct = false;
        std::vector<juce::Point<float>> points;
        size_t first = 0;   // the first point from which the curve goes left to right
        int c0 = 0, c1 = 0; // the device columns filled here
        // Per device column from c0: the curve's height at its left and right edge, the first row
        // it passes through and the first row wholly below it.
        std::vector<float> leftY, rightY;
        std::vector<int> edgeFrom, fullFrom;
    };

    // Whether a layer can be filled here, and if so its columns. Draws nothing.
    static bool planDirect (const SoftwareTarget& target, float right, float bottom, Layer& layer);
    void fillLayers (juce::Graphics& g, int count, float right, float bottom);
    // Fills count layers from the given one, all planned to be filled here.
    void fillDirect (juce::Graphics& g, const SoftwareTarget& target, int from, int count, float bottom);
    static void fillWithJuce (juce::Graphics& g, const juce::Path& curve, float right, float bottom, juce::Colour colour);

    Layer layers[2];
    // Per column of the area both layers span: each layer's first full row, or none.
    std::vector<int> tops[2];
    int directColumns = 0;
};
