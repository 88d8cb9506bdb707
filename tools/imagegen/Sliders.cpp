/*
 * Paints the moving parts of the curved sliders, the band-type selector and the dB-range scale
 * into images. For the two strips, makeStrip() receives a lambda that paints one frame, and the
 * frame index alone decides what differs between frames. A curved slider frame turns its index
 * into a proportion, then into a fraction along the track, and places both the lit span and the
 * thumb from that fraction. Painting runs from back to front throughout, so the order of the calls
 * is part of the result.
 */
#include "tools/imagegen/Sliders.h"

namespace imagegen
{

namespace
{
    // Position along the curve of a proportion: vertical curves have their minimum at the bottom
    // (the curve's end), the horizontal one at the left (its start).
    float fractionFor (layout::Curve curve, float proportion)
    {
        // At proportion 0.25 a vertical curve gives 0.75, three quarters of the way down, while
        // bulgeDown gives 0.25.
        return curve == layout::Curve::bulgeDown ? proportion : 1.0f - proportion;
    }

    // Draws the thumb around c, with every size scaled from radius except the shadow offsets and
    // line widths. normal is expected to have unit length, as the grip line's length is derived
    // from it.
    void drawThumb (juce::Graphics& g, juce::Point<float> c, juce::Point<float> normal, float radius, bool lit)
    {
        // Two overlapping discs, the larger one lower and underneath, build a soft shadow that the
        // body then covers except at its rim.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillEllipse (juce::Rectangle<float> (radius * 2.6f, radius * 2.6f).withCentre (c.translated (0.0f, 1.5f)));
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillEllipse (juce::Rectangle<float> (radius * 2.2f, radius * 2.2f).withCentre (c.translated (0.0f, 1.0f)));

        const auto body = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (c);
        juce::ColourGradient metal (juce::Colour (lit ? 0xffe9eaeb : 0xffb9bcc0), body.getTopLeft(),
                                    juce::Colour (lit ? 0xff6c7075 : 0xff55585d), body.getBottomRight(), false);
        g.setGradientFill (metal);
        g.fillEllipse (body);

        // The inner disc's gradient runs dark to light, opposite to the body's, which makes it
        // look hollowed.
        const auto top = body.reduced (radius * 0.28f);
        juce::ColourGradient dish (juce::Colour (lit ? 0xff9a9ea3 : 0xff7d8085), top.getTopLeft(),
                                   juce::Colour (lit ? 0xffdfe1e3 : 0xffa9acb0), top.getBottomRight(), false);
        g.setGradientFill (dish);
        g.fillEllipse (top);

        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.drawEllipse (body, 1.0f);

        // Grip line across the track, and the indicator at its middle.
        const auto a = c + normal * (radius * 0.62f);
        const auto b = c - normal * (radius * 0.62f);
        g.setColour (juce::Colour (0xff2a2c30).withAlpha (0.85f));
        g.drawLine ({ a, b }, 1.4f);

        if (lit)
        {
            // The halo goes down first so that the hot dot stays crisp on top of it.
            fillHalo (g, c, radius * 0.8f, colours::accent, 0.7f);
            g.setColour (colours::accentHot);
            g.fillEllipse (juce::Rectangle<float> (radius * 0.42f, radius * 0.42f).withCentre (c));
        }
        else
        {
            g.setColour (juce::Colour (0xff3a3d41));
            g.fillEllipse (juce::Rectangle<float> (radius * 0.38f, radius * 0.38f).withCentre (c));
        }
    }
}

// Renders one frame per slider position, from the minimum in frame 0 to the maximum in the last
// frame. The lit and unlit strips share the same geometry, so they can be swapped without the
// thumb moving.
juce::Image curvedSliderStrip (const CurvedSlider& spec, bool lit)
{
    const auto picture = layout::imageRect (spec.slider, spec.frameWidth, spec.frameHeight, spec.verticalFactor);
    // The curve is computed in panel coordinates, so subtracting the picture's corner moves it
    // into the frame. It is shifted here, not scaled.
    const auto track = layout::curveFor (spec.curve, spec.slider).offset (-picture.getPosition());
    // A frame 119 wide gives a radius of about 9.15; widths below 97.5 or above 123.5 reach the
    // limits.
    const auto thumbRadius = juce::jlimit (7.5f, 9.5f, spec.frameWidth / 13.0f);

    return makeStrip ((int) spec.frameWidth, (int) spec.frameHeight, spec.frameCount,
                      [&] (juce::Graphics& g, int frame, juce::Rectangle<float>)
    {
        // Dividing by frameCount - 1 makes the last frame land exactly on 1. spec.frameCount must
        // be at least 2, otherwise this is 0 / 0.
        const auto p = (float) frame / (float) (spec.frameCount - 1);
        const auto at = fractionFor (spec.curve, p);

        // The slot.
        const auto whole = track.segment (0.0f, 1.0f);
        // Three strokes of shrinking width on the same path leave a dark rim, a grey channel and a
        // black centre line; a different order would hide the narrower ones.
        g.setColour (juce::Colours::black.withAlpha (0.9f));
        g.strokePath (whole, juce::PathStrokeType (7.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (juce::Colour (0xff16181b));
        g.strokePath (whole, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (juce::Colours::black);
        g.strokePath (whole, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        if (lit)
        {
            // The span ends at the thumb and starts either at the reference or at the maximum. On
            // a vertical curve with reference 0.5 and p = 0.75, from is 0.5 and at is 0.25, so
            // segment() can receive its ends in descending order.
            const auto from = spec.span == LitSpan::fromReference ? fractionFor (spec.curve, spec.reference)
                                                                  : fractionFor (spec.curve, 1.0f);
            // Skips the glow when the thumb sits practically on the starting point and there is no
            // length to stroke. With 72 frames one step is about 0.014, well above this limit.
            if (std::abs (from - at) > 0.004f)
                strokeGlow (g, track.segment (from, at), colours::accent, 2.6f, 5.0f);
        }

        // Drawn last so that the thumb covers the end of the lit span.
        drawThumb (g, track.at (at), track.normalAt (at), thumbRadius, lit);
    });
}

// The frame index is also the index of the lit segment, so the frames follow the segments from
// left to right. No lettering is drawn here.
juce::Image typeSelectorStrip()
{
    // Segments of the three hot spots: 0-45, 45-83, 82-120.
    const float left[] = { 0.0f, 45.0f, 83.0f };
    const float right[] = { 45.0f, 83.0f, 120.0f };

    return makeStrip (120, 42, 3, [&] (juce::Graphics& g, int frame, juce::Rectangle<float>)
    {
        for (int i = 0; i < 3; ++i)
        {
            const auto cell = juce::Rectangle<float> (left[i], 0.0f, right[i] - left[i], 42.0f);
            // The bar keeps 8 pixels clear on each side of its cell: the first cell, 45 wide, gets
            // a bar from x = 8 to 37.
            const auto bar = juce::Rectangle<float> (cell.getWidth() - 16.0f, 3.0f).withCentre ({ cell.getCentreX(), 33.5f });

            g.setColour (juce::Colours::black.withAlpha (0.9f));
            g.fillRoundedRectangle (bar.expanded (1.0f), 2.0f);
            g.setColour (juce::Colour (0xff1a1c1f));
            g.fillRoundedRectangle (bar, 1.5f);

            // The unlit bar is painted for each segment, and the chosen one gets a faint wash and
            // a glowing line over it, inset by 1 at both ends.
            if (i == frame)
            {
                g.setColour (colours::accent.withAlpha (0.07f));
                g.fillRoundedRectangle (cell.reduced (3.0f, 4.0f), 3.0f);
                juce::Path line;
                line.startNewSubPath (bar.getX() + 1.0f, bar.getCentreY());
                line.lineTo (bar.getRight() - 1.0f, bar.getCentreY());
                strokeGlow (g, line, colours::accent, 2.4f, 4.0f);
            }
        }
    });
}

juce::Image zoomScaleImage()
{
    // Drawn 33 x 1258, shown stretched to 40 x 1280: text is drawn narrower to come out round.
    juce::Image image (juce::Image::ARGB, 33, 1258, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    // Text narrowed to 0.825 regains its normal width when 33 pixels are stretched to 40. The
    // vertical stretch, under 2 percent, is not compensated.
    const auto squeeze = 33.0f / 40.0f;
    // First and last mark of the scale; the margins beyond them hold the captions.
    const auto top = 40.0f, bottom = 1218.0f;

    // A wedge: wide at the top (wide range), narrow at the bottom, in a recessed slot.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (juce::Rectangle<float> (10.0f, bottom - top + 16.0f).withCentre ({ 16.5f, (top + bottom) / 2.0f }), 4.0f);

    juce::Path wedge;
    wedge.startNewSubPath (16.5f - 3.6f, top);
    wedge.lineTo (16.5f + 3.6f, top);
    wedge.lineTo (16.5f + 0.6f, bottom);
    wedge.lineTo (16.5f - 0.6f, bottom);
    wedge.closeSubPath();
    juce::ColourGradient fill (colours::accent.withAlpha (0.85f), { 16.5f, top }, colours::accent.withAlpha (0.25f),
                               { 16.5f, bottom }, false);
    g.setGradientFill (fill);
    g.fillPath (wedge);

    const auto labelFont = makeFont (fonts().medium, 13.0f, 0.0f, squeeze);

    for (int i = 0; i < 6; ++i)
    {
        // Six marks 235.6 pixels apart, from 12 dB at y = 40 down to 2 dB at y = 1218. The spacing
        // is linear in dB, so changing the count means changing both the divisor and the dB
        // formula.
        const auto y = top + (bottom - top) * (float) i / 5.0f;
        const auto db = 12 - 2 * i;
        g.setColour (colours::print.withAlpha (0.8f));
        g.fillRect (juce::Rectangle<float> (24.0f, 1.5f).withCentre ({ 16.5f, y }));
        drawTextCentred (g, juce::String::charToString (0x00b1) + juce::String (db), { 16.5f, y - 11.0f }, labelFont,
                         colours::print);

        // Three ticks split each gap into quarters of 0.5 dB, with the wider middle one on the odd
        // dB value. The last mark has no gap below it, hence the check.
        if (i < 5)
            for (int k = 1; k < 4; ++k)
            {
                const auto ty = y + (bottom - top) / 5.0f * (float) k / 4.0f;
                g.setColour (colours::printFaint);
                g.fillRect (juce::Rectangle<float> (k == 2 ? 12.0f : 7.0f, 1.0f).withCentre ({ 16.5f, ty }));
            }
    }

    const auto unitFont = makeFont (fonts().bold, 11.0f, 0.12f, squeeze);
    // Both captions are centred outside the marks, at y = 12 and y = 1244; the topmost label sits
    // at y = 29, just below this one.
    drawTextCentred (g, "dB", { 16.5f, 12.0f }, unitFont, colours::printDim);
    drawTextCentred (g, "RANGE", { 16.5f, 1244.0f }, makeFont (fonts().bold, 8.5f, 0.05f, squeeze), colours::printDim);
    return image;
}

} // namespace imagegen
