/*
 * Tests a point against the shape chosen by the hit mode, and puts the slider's own step interval
 * back whenever a value is snapped. Shape fields and size are read afresh at each test, so
 * changing a field or resizing needs no further call.
 */
#include "gui/MSlider.h"

#include "gui/ProportionalArea.h"

MSlider::MSlider (const juce::String& name)
    : juce::Slider (name)
{
}

juce::Path MSlider::outlineCurveFor (int shape, float w, float h)
{
    // Start, two control points and end as fractions of the size: shape 0 at 100 x 200 starts at
    // (80, 10).
    struct Curve { float x0, y0, x1, y1, x2, y2, x3, y3; };
    static constexpr Curve curves[] = {
        { 0.8f, 0.05f, 0.3f, 0.2f, 0.3f, 0.6f, 0.7f, 0.85f },   // slot bulging left
        { 0.2f, 0.05f, 0.7f, 0.2f, 0.7f, 0.6f, 0.3f, 0.85f },   // slot bulging right
        { 0.1f, 0.15f, 0.3f, 0.55f, 0.7f, 0.55f, 0.93f, 0.2f }, // horizontal slot bulging down
    };

    juce::Path path;

    if (shape < 0 || shape >= (int) std::size (curves))
        return path;

    const auto& c = curves[shape];
    path.startNewSubPath (w * c.x0, h * c.y0);
    path.cubicTo (w * c.x1, h * c.y1, w * c.x2, h * c.y2, w * c.x3, h * c.y3);
    return path;
}

bool MSlider::hitTest (int ix, int iy)
{
    const auto x = (float) ix, y = (float) iy;
    const auto w = (float) getWidth(), h = (float) getHeight();

    switch (hitMode)
    {
        case proportionalRectangle:
            return insideProportionalArea (proportionalRect, x, y, w, h);

        case roundKnob:
        {
            hitRectPixels = proportionalAreaPixels (hitRect, w, h);
            const auto cx = w * 0.5f * knobCentreX;
            const auto cy = h * 0.5f * knobCentreY;
            // Integer halves: 61 x 81 gives a radius of 30 at knobRadius 1, while the centre stays
            // at 30.5.
            const auto r = (float) juce::jmin (getHeight() / 2, getWidth() / 2) * knobRadius;
            return r * r >= (x - cx) * (x - cx) + (y - cy) * (y - cy) || hitRectPixels.contains (x, y);
        }

        case outlineCurve:
        {
            hitRectPixels = proportionalAreaPixels (hitRect, w, h);
            juce::Path slot;
            // The stroke reaches 10 pixels to either side at every component size. An unknown
            // shape gives an empty path, which leaves hitRect alone to take clicks.
            juce::PathStrokeType (20.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
                .createStrokedPath (slot, outlineCurveFor (outlineShape, w, h), {}, 1.0f);
            return slot.contains (x, y, 1.0f) || hitRectPixels.contains (x, y);
        }

        default:
            return true;
    }
}

double MSlider::snapValue (double attemptedValue, DragMode)
{
    const auto interval = (double) valueInterval;

    // Once applied, the interval compares equal, so setRange runs again only after something else
    // has changed it.
    if (valueInterval != -1.0f && interval != getInterval())
        setRange (getMinimum(), getMaximum(), interval);

    return attemptedValue;
}
