/*
 * Supplies the per-band table of control positions and scales, plus functions that turn values and
 * slider bounds into drawing geometry. The table is the only stored state; the other functions
 * depend on their arguments alone. The result of proportion() has the 0 to 1 range that
 * knobAngle() takes. imageRect() and curveFor() answer in the coordinate space of the slider
 * passed in, so a caller drawing into a frame has to shift the results itself.
 */
#include "tools/imagegen/PanelLayout.h"

#include <cmath>

namespace imagegen::layout
{

const std::vector<Band>& bands()
{
    // Built on the first call and kept, so the returned reference stays valid. Entries are filled
    // by position: a field added in the middle of Band shifts every value after it.
    static const std::vector<Band> list {
        { "HIGH", { 174, 130, 120, 54 }, { 284, 165, 119, 194 }, { 175, 187, 129, 160 }, { 278, 133, 120, 42 },
          { 376, 235, 45, 45 }, 0.7f, 72, 1.05f,
          { 2500, 4000, 5000, 6000, 7000, 9000, 12000, 15000, 18000 }, 2500, 18500, 0.7f, 129, 129,
          { 117, 128, 246, 248 } },
        { "HIGH MID", { 168, 341, 120, 54 }, { 292, 381, 121, 203 }, { 168, 398, 143, 176 }, { 282, 346, 120, 42 },
          { 384, 452, 45, 45 }, 0.83f, 72, 1.0f,
          { 800, 1000, 1500, 2000, 2500, 3000, 5000, 8000, 9500, 11500 }, 800, 11500, 0.65f, 143, 142,
          { 106, 336, 267, 267 } },
        { "LOW MID", { 165, 564, 120, 54 }, { 303, 605, 119, 214 }, { 162, 623, 155, 192 }, { 288, 569, 120, 42 },
          { 396, 683, 45, 45 }, 0.83f, 82, 1.0f,
          { 70, 80, 90, 125, 150, 180, 200, 240, 250, 290, 400, 500, 700, 1000 }, 70, 1000, 0.5f, 155, 156,
          { 104, 567, 270, 271 } },
        { "LOW", { 178, 803, 120, 54 }, { 312, 843, 124, 236 }, { 151, 861, 177, 219 }, { 293, 808, 120, 42 },
          { 410, 931, 45, 45 }, 0.7f, 92, 1.0f,
          { 20, 30, 40, 50, 60, 70, 80, 100, 120, 150, 180, 200, 300, 400 }, 20, 420, 0.4f, 177, 178,
          { 97, 810, 284, 284 } },
    };
    return list;
}

R imageRect (R slider, float frameWidth, float frameHeight, float verticalFactor)
{
    const auto width = slider.getWidth();
    const auto height = width * frameHeight / frameWidth;
    // A factor below 1 lifts the picture. A 100 x 200 slider at the origin with a square frame and
    // factor 0.8 gives height 100, centre 80 and top 30.
    const auto centreY = slider.getHeight() / 2.0f * verticalFactor;
    return { slider.getX(), slider.getY() + centreY - height / 2.0f, width, height };
}

Track curveFor (Curve curve, R s)
{
    const auto at = [s] (float fx, float fy) { return juce::Point<float> (s.getX() + fx * s.getWidth(), s.getY() + fy * s.getHeight()); };

    switch (curve)
    {
        // Both vertical curves run from top to bottom; fractionFor() in Sliders.cpp relies on that
        // direction.
        case Curve::bulgeLeft:  return { at (0.8f, 0.05f), at (0.3f, 0.2f), at (0.3f, 0.6f), at (0.7f, 0.85f) };
        case Curve::bulgeRight: return { at (0.2f, 0.05f), at (0.7f, 0.2f), at (0.7f, 0.6f), at (0.3f, 0.85f) };
        case Curve::bulgeDown:  return { at (0.1f, 0.15f), at (0.3f, 0.55f), at (0.7f, 0.55f), at (0.93f, 0.2f) };
    }

    return { at (0, 0), at (0, 0), at (0, 0), at (0, 0) };
}

float proportion (float value, float start, float end, float skew)
{
    // Clamping comes before the power, since a negative base with a fractional exponent gives NaN.
    // On the LOW range, 120 Hz is (120 - 20) / 400 = 0.25, and skew 0.4 raises it to about 0.57.
    // start and end must differ.
    const auto linear = juce::jlimit (0.0f, 1.0f, (value - start) / (end - start));
    return std::pow (linear, skew);
}

float knobAngle (float proportionOfTravel)
{
    return juce::MathConstants<float>::pi * (-0.75f + 1.5f * proportionOfTravel);
}

juce::String frequencyLabel (float hz)
{
    if (hz >= 1000.0f)
    {
        const auto k = hz / 1000.0f;
        // Whole thousands lose their decimal: 5000 becomes "5K", 2500 becomes "2.5K".
        return (std::abs (k - std::round (k)) < 0.01f ? juce::String ((int) std::round (k)) : juce::String (k, 1)) + "K";
    }

    return juce::String ((int) std::round (hz));
}

} // namespace imagegen::layout

