/*
 * Looks up a slider style number in one static table and copies the row's hit geometry and drag
 * distance onto an MSlider. Two builders make the rows, knob for the round mode and slot for the
 * outline mode, each leaving the other mode's fields at their defaults. applyTo reads the slider's
 * current height, so a later change of height needs another call.
 */
#include "gui/SliderShape.h"

#include <vector>

namespace
{
    SliderShape knob (float centreY, float radius, std::optional<juce::Rectangle<float>> strip, int sweep)
    {
        SliderShape s;
        s.hitMode = MSlider::roundKnob;
        s.knobCentreX = 1.0f;
        s.knobCentreY = centreY;
        s.knobRadius = radius;
        s.hitRect = strip;
        s.sweepHeights = sweep;
        return s;
    }

    // sweepHeights keeps its default of 1, so a full sweep takes one slider height.
    SliderShape slot (int shape, float scale, std::optional<juce::Rectangle<float>> strip)
    {
        SliderShape s;
        s.hitMode = MSlider::outlineCurve;
        s.outlineShape = shape;
        s.outlineScale = scale;
        s.hitRect = strip;
        return s;
    }

    struct StyleShape
    {
        std::vector<int> styles;
        SliderShape shape;
    };

    const std::vector<StyleShape>& table()
    {
        using R = juce::Rectangle<float>;
        static const std::vector<StyleShape> rows {
            { { 0, 1, 2, 3, 4 }, knob (0.816f, 1.0f, std::nullopt, 2) },          // step selectors, band frequencies
            { { 9, 13 }, knob (0.816f, 0.8f, R (0.05f, 0.72f, 0.9f, 0.3f), 3) },  // voicing, main output
            { { 15, 17 }, knob (0.8f, 1.0f, R (0.1f, 0.75f, 0.8f, 0.25f), 2) },   // shelf frequencies
            { { 19 }, knob (0.5f, 0.6f, R (0.0f, 0.5f, 1.0f, 0.5f), 3) },         // mix
            { { 10, 11 }, slot (0, 0.45f, std::nullopt) },                        // high-pass, low-pass
            { { 5, 6, 7, 8 }, slot (1, 0.45f, std::nullopt) },                    // band gains
            { { 12 }, slot (2, 0.2f, R (0.25f, 0.6f, 0.5f, 0.3f)) },              // tremor gain
        };
        return rows;
    }
}

const SliderShape& SliderShape::forStyle (int style)
{
    // The first row that lists the style wins; the reference stays good because the table is
    // static.
    for (const auto& row : table())
        for (auto s : row.styles)
            if (s == style)
                return row.shape;

    static const SliderShape wholeComponent;
    return wholeComponent;
}

// With sweepHeights 3 and a height of 80 the drag distance is 240 pixels; a height of 0 gives 1.
void SliderShape::applyTo (MSlider& slider) const
{
    slider.hitMode = hitMode;

    if (hitMode == MSlider::roundKnob)
    {
        slider.knobCentreX = knobCentreX;
        slider.knobCentreY = knobCentreY;
        slider.knobRadius = knobRadius;
    }
    else if (hitMode == MSlider::outlineCurve)
    {
        slider.outlineShape = outlineShape;
        slider.outlineScale = outlineScale;
    }

    if (hitRect.has_value())
        slider.hitRect = *hitRect;

    // A slider not yet given a size still gets a usable sensitivity.
    slider.setMouseDragSensitivity (juce::jmax (1, sweepHeights * slider.getHeight()));
}
