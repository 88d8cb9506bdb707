/*
 * Draws the filmstrips of the round knobs. Each public function fills a KnobLook with radii, ring
 * width and ridge count, and hands it to knobStrip with the frame size, the frame count and the
 * knob's centre.
 */
#include "tools/imagegen/Knobs.h"

#include "tools/imagegen/Drawing.h"
#include "tools/imagegen/PanelLayout.h"

namespace imagegen
{

namespace
{
    juce::Image knobStrip (int width, int height, int frameCount, juce::Point<float> centre, const KnobLook& look,
                           bool fromMiddle)
    {
        return makeStrip (width, height, frameCount, [&] (juce::Graphics& g, int frame, juce::Rectangle<float>)
        {
            // Runs from exactly 0 in the first frame to exactly 1 in the last: of 161 frames,
            // frame 80 gives 80 / 160 = 0.5. It needs at least two frames, or the division is by
            // zero.
            const auto p = (float) frame / (float) (frameCount - 1);
            const auto angle = layout::knobAngle (p);
            // The lit arc starts here and ends at the frame's own angle.
            const auto from = fromMiddle ? 0.0f : layout::knobAngle (0.0f);
            drawKnob (g, centre, look, angle, from, angle);
        });
    }
}

juce::Image bandKnobStrip (int frameWidth, int frameHeight)
{
    const auto w = (float) frameWidth;
    KnobLook look;
    // Sizes follow the frame width, so a 177 wide frame gets a ring radius of about 78.8.
    look.ringRadius = w * 0.445f;
    look.ringWidth = w / 52.0f;
    look.bodyRadius = w * 0.352f;
    look.ridges = 48;
    return knobStrip (frameWidth, frameHeight, 161, { w / 2.0f, (float) frameHeight / 2.0f }, look, false);
}

juce::Image smallKnobStrip()
{
    KnobLook look;
    look.ringRadius = 32.5f;
    look.ringWidth = 2.5f;
    look.bodyRadius = 24.5f;
    look.ridges = 30;
    return knobStrip (100, 74, 121, { 50.0f, 37.0f }, look, true);
}

juce::Image shelfKnobStrip (int frameWidth)
{
    KnobLook look;
    look.ringRadius = 46.5f;
    look.ringWidth = 2.8f;
    look.bodyRadius = 36.5f;
    look.ridges = 36;
    return knobStrip (frameWidth, 105, 131, { (float) frameWidth / 2.0f, 52.5f }, look, false);
}

juce::Image mixKnobStrip()
{
    KnobLook look;
    look.ringRadius = 14.6f;
    look.ringWidth = 1.9f;
    look.bodyRadius = 11.2f;
    look.ridges = 18;
    return knobStrip (70, 34, 140, { 35.0f, 17.0f }, look, false);
}

} // namespace imagegen
