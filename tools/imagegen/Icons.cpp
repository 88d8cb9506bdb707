/*
 * Paints the switch, lamp and label pictures in code and hands them back in a map keyed by image
 * name. Control runs from an icon function through keycap or twoState to makeStrip, which calls
 * the icon's painter once per frame with the origin at that frame's corner. Most strips hold two
 * frames, and the flag given to the painter is true for the second; its meaning varies, from lit
 * to peak, post, open or hidden. Symbols are mostly built as paths around the cap's centre and
 * passed to stroke or fill, which choose between glow and grey. Lettering uses the shared
 * typefaces, so those must be set before the map is requested.
 */
#include "tools/imagegen/Icons.h"

#include "tools/imagegen/Drawing.h"

namespace imagegen
{

namespace
{
    using P = juce::Point<float>;
    using R = juce::Rectangle<float>;

    const juce::Colour symbolOff { 0xff8e9298 };

    void stroke (juce::Graphics& g, const juce::Path& path, bool lit, juce::Colour litColour, float width)
    {
        // The glow's widest pass adds 3 pixels on each side of the line. A symbol of width 2 thus
        // spreads 4 pixels from its centre line, and what passes the frame's edge is clipped.
        if (lit)
            strokeGlow (g, path, litColour, width, 3.0f, 1.0f);
        else
        {
            g.setColour (symbolOff);
            g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    void fill (juce::Graphics& g, const juce::Path& path, bool lit, juce::Colour litColour)
    {
        if (lit)
        {
            const auto bounds = path.getBounds();
            // The halo's radius is 90 % of the longer side, so a shape 20 pixels high gets a
            // radius of 18 and the light shows well beyond it.
            fillHalo (g, bounds.getCentre(), juce::jmax (bounds.getWidth(), bounds.getHeight()) * 0.9f, litColour, 0.25f);
            // Has to follow fillHalo, which leaves its gradient as the current fill; the path
            // would otherwise be painted with the fading light.
            g.setColour (litColour.interpolatedWith (colours::accentHot, 0.25f));
        }
        else
            g.setColour (symbolOff);

        g.fillPath (path);
    }

    void text (juce::Graphics& g, const juce::String& s, P centre, const juce::Font& font, bool lit, juce::Colour litColour)
    {
        if (lit)
        {
            // The halo is sized by font height and not by text width, so a long word is lit mostly
            // around its middle. Height 14 gives a radius of 15.4.
            fillHalo (g, centre, font.getHeight() * 1.1f, litColour, 0.22f);
            drawTextCentred (g, s, centre, font, litColour.interpolatedWith (colours::accentHot, 0.2f));
        }
        else
            drawTextCentred (g, s, centre, font, symbolOff);
    }

    juce::Image twoState (int width, int frameHeight, const std::function<void (juce::Graphics&, bool lit)>& paint)
    {
        // Frame 0 is the off state and frame 1 the on state. Capturing by reference is enough
        // because makeStrip runs the painter before it returns.
        return makeStrip (width, frameHeight, 2, [&] (juce::Graphics& g, int frame, R) { paint (g, frame == 1); });
    }

    // A keycap switch of the bottom row and the panel: cap over the frame less a margin.
    juce::Image keycap (int width, int frameHeight, juce::Colour litColour,
                        const std::function<void (juce::Graphics&, R face, bool lit)>& symbol)
    {
        return twoState (width, frameHeight, [&] (juce::Graphics& g, bool lit)
        {
            // The margin of 3 leaves room for the cap's shadow, which reaches 2 pixels below it. A
            // 45 x 38 frame yields a cap of 39 x 32.
            const auto cap = R (0.0f, 0.0f, (float) width, (float) frameHeight).reduced (3.0f);
            // The colour given here tints only the cap. The symbol painter picks its own, so an
            // icon has to name the same colour in both places.
            drawKeycap (g, cap, lit, litColour);
            symbol (g, cap, lit);
        });
    }

    juce::Image bypassIcon()
    {
        return keycap (45, 38, colours::warm, [] (juce::Graphics& g, R face, bool lit)
        {
            const auto c = face.getCentre();
            juce::Path p;
            // The arc leaves 0.62 radians free on either side of twelve o'clock, a gap of about 71
            // degrees through which the upright bar passes.
            p.addCentredArc (c.x, c.y + 1.0f, 7.5f, 7.5f, 0.0f, 0.62f, juce::MathConstants<float>::twoPi - 0.62f, true);
            p.startNewSubPath (c.x, c.y - 8.0f);
            p.lineTo (c.x, c.y);
            stroke (g, p, lit, colours::warm, 2.0f);
        });
    }

    juce::Image phaseIcon()
    {
        return keycap (45, 38, colours::accent, [] (juce::Graphics& g, R face, bool lit)
        {
            const auto c = face.getCentre();
            juce::Path p;
            p.addEllipse (R (14.0f, 14.0f).withCentre (c));
            // The slash reaches about 12 pixels from the centre against the circle's radius of 7,
            // so it sticks out 5 at both ends.
            p.startNewSubPath (c.x + 8.5f, c.y - 8.5f);
            p.lineTo (c.x - 8.5f, c.y + 8.5f);
            stroke (g, p, lit, colours::accent, 1.9f);
        });
    }

    juce::Image oversamplingIcon()
    {
        return keycap (45, 38, colours::accent, [] (juce::Graphics& g, R face, bool lit)
        {
            // The bold typeface is read while the frame is painted, not when the program starts,
            // so it has to be loaded by then.
            text (g, "OS", face.getCentre().translated (0.0f, 0.5f), makeFont (fonts().bold, 14.0f, 0.06f), lit, colours::accent);
        });
    }

    juce::Image dualMonoIcon()
    {
        return keycap (45, 38, colours::accent, [] (juce::Graphics& g, R face, bool lit)
        {
            const auto c = face.getCentre();
            juce::Path p;
            // Centres 13 apart and a diameter of 10 leave 3 pixels between the circles, about 1.2
            // once the line's width is taken off.
            p.addEllipse (R (10.0f, 10.0f).withCentre (c.translated (-6.5f, 0.0f)));
            p.addEllipse (R (10.0f, 10.0f).withCentre (c.translated (6.5f, 0.0f)));
            stroke (g, p, lit, colours::accent, 1.8f);
        });
    }

    juce::Path hammerPath (P c, float scale)
    {
        juce::Path p;
        // Head and handle are laid out upright around the origin. The head ends at -3.5 and the
        // handle begins at -4, an overlap that keeps a seam from showing between them.
        p.addRoundedRectangle (-7.5f, -9.5f, 15.0f, 6.0f, 1.2f);
        p.addRoundedRectangle (-1.3f, -4.0f, 2.6f, 14.0f, 1.0f);
        // The order matters: rotating and scaling while the shape is still at the origin turns it
        // in place, and only then is it moved. Translating first would swing it round the frame's
        // corner. The turn is about 36 degrees clockwise, so the head leans right.
        p.applyTransform (juce::AffineTransform::rotation (0.62f).scaled (scale).translated (c.x, c.y));
        return p;
    }

    juce::Image hammerIcon()
    {
        return keycap (45, 38, colours::accent, [] (juce::Graphics& g, R face, bool lit)
        {
            fill (g, hammerPath (face.getCentre().translated (0.0f, 0.5f), 1.0f), lit, colours::accent);
        });
    }

    juce::Path filterCurve (R face, bool highCut)
    {
        // On a 65-wide frame the face spans 3 to 62, so the curve runs from 12 to 53.
        const auto left = face.getX() + 9.0f, right = face.getRight() - 9.0f;
        const auto top = face.getCentreY() - 4.0f, bottom = face.getBottom() - 6.0f;
        juce::Path p;
        if (highCut)
        {
            p.startNewSubPath (left, top);
            p.lineTo (right - 16.0f, top);
            // Flat up to 16 pixels before the end, then falling to the bottom: on the 65 x 38
            // frame from (37, 15) to (53, 29). The other branch is the mirror image, so a change
            // to one offset belongs in both.
            p.quadraticTo (right - 6.0f, top, right, bottom);
        }
        else
        {
            p.startNewSubPath (left, bottom);
            p.quadraticTo (left + 6.0f, top, left + 16.0f, top);
            p.lineTo (right, top);
        }
        return p;
    }

    juce::Image filterIcon (bool highCut)
    {
        return keycap (65, 38, colours::accent, [highCut] (juce::Graphics& g, R face, bool lit)
        {
            stroke (g, filterCurve (face, highCut), lit, colours::accent, 1.9f);
        });
    }

    juce::Image shelfIcon (bool low)
    {
        return keycap (63, 38, colours::accent, [low] (juce::Graphics& g, R face, bool lit)
        {
            const auto left = face.getX() + 9.0f, right = face.getRight() - 9.0f;
            const auto high = face.getCentreY() - 5.0f, flat = face.getCentreY() + 4.0f;
            const auto mid = (left + right) / 2.0f;
            // a is the level on the left and b the one on the right. A low shelf raises the left
            // end, a high shelf the right, and the step between them is 9 pixels.
            const auto a = low ? high : flat, b = low ? flat : high;
            juce::Path p;
            p.startNewSubPath (left, a);
            p.lineTo (mid - 7.0f, a);
            // Both control points keep the level of their own end, so the bend meets the flat
            // lines horizontally, without a kink.
            p.cubicTo (mid - 1.0f, a, mid + 1.0f, b, mid + 7.0f, b);
            p.lineTo (right, b);
            stroke (g, p, lit, colours::accent, 1.9f);
        });
    }

    juce::Image stepIcon()
    {
        return twoState (45, 45, [] (juce::Graphics& g, bool lit)
        {
            const auto cap = R (4.0f, 4.0f, 37.0f, 37.0f);
            drawKeycap (g, cap, lit, colours::accent, 5.0f);
            const auto c = cap.getCentre();
            juce::Path p;
            p.startNewSubPath (c.x - 10.0f, c.y + 9.0f);
            for (int i = 0; i < 3; ++i)
            {
                // Each pass climbs 6 and then goes 6.5 to the right. After three passes the line
                // is at +9.5, -9 from the centre, and the final lineTo adds the last half pixel of
                // the top tread.
                const auto x = c.x - 10.0f + 6.5f * (float) i;
                const auto y = c.y + 9.0f - 6.0f * (float) i;
                p.lineTo (x, y - 6.0f);
                p.lineTo (x + 6.5f, y - 6.0f);
            }
            p.lineTo (c.x + 10.0f, c.y - 9.0f);
            stroke (g, p, lit, colours::accent, 1.8f);
        });
    }

    juce::Image ledIcon (juce::Colour colour)
    {
        return twoState (120, 54, [colour] (juce::Graphics& g, bool lit)
        {
            // The lamp sits in the middle of the left 54 x 54 square. Its halo of radius 22 ends
            // at x = 49, so the rest of the 120-wide frame stays transparent.
            const auto c = P (27.0f, 27.0f);
            const auto bezel = R (19.0f, 19.0f).withCentre (c);

            // Chrome bezel seated in the panel.
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.fillEllipse (bezel.expanded (1.5f).translated (0.0f, 1.0f));
            juce::ColourGradient chrome (juce::Colour (0xffd6d8da), bezel.getTopLeft(), juce::Colour (0xff3b3e42),
                                         bezel.getBottomRight(), false);
            g.setGradientFill (chrome);
            g.fillEllipse (bezel);

            const auto lens = R (13.0f, 13.0f).withCentre (c);

            if (lit)
            {
                // Painted after the bezel and before the lens, so the light also falls on the
                // chrome while the glass stays clear on top.
                fillHalo (g, c, 22.0f, colour, 0.45f);
                // The white hot spot is moved up and left of the centre, and the gradient passes
                // through the brightened colour to a darker rim, which makes the lens look domed.
                juce::ColourGradient glass (juce::Colours::white, c.translated (-1.0f, -1.5f), colour.darker (0.4f),
                                            c.translated (6.5f, 0.0f), true);
                glass.addColour (0.35, colour.brighter (0.6f));
                g.setGradientFill (glass);
                g.fillEllipse (lens);
            }
            else
            {
                // The unlit glass keeps the lamp's hue, only much darker and less saturated, so
                // green and blue can still be told apart when off.
                juce::ColourGradient glass (colour.darker (2.2f).withMultipliedSaturation (0.7f), c.translated (0.0f, -3.0f),
                                            colour.darker (4.0f), c.translated (6.5f, 0.0f), true);
                g.setGradientFill (glass);
                g.fillEllipse (lens);
            }

            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.drawEllipse (lens, 0.8f);
            // The reflection comes last so that it lies on the glass in both states; it is just
            // weaker when the lamp is off.
            g.setColour (juce::Colours::white.withAlpha (lit ? 0.7f : 0.28f));
            g.fillEllipse (R (5.0f, 3.0f).withCentre (c.translated (-2.0f, -3.2f)));
        });
    }

    juce::Image compareIcon()
    {
        return twoState (80, 38, [] (juce::Graphics& g, bool lit)
        {
            const auto cap = R (3.0f, 3.0f, 74.0f, 32.0f);
            // The cap is never lit, because neither state means off: frame 0 lights A and frame 1
            // lights B.
            drawKeycap (g, cap, false, colours::accent);
            const auto font = makeFont (fonts().bold, 15.0f);
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.fillRect (R (1.0f, 22.0f).withCentre (cap.getCentre()));
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            // A faint light line one pixel right of the dark one makes the divider look like a
            // groove.
            g.fillRect (R (1.0f, 22.0f).withCentre (cap.getCentre().translated (1.0f, 0.0f)));
            // The letters stand at a quarter and three quarters of the cap, x = 21.5 and 58.5, the
            // middles of its two halves.
            text (g, "A", { cap.getX() + cap.getWidth() * 0.25f, cap.getCentreY() + 0.5f }, font, ! lit, colours::accent);
            text (g, "B", { cap.getX() + cap.getWidth() * 0.75f, cap.getCentreY() + 0.5f }, font, lit, colours::accent);
        });
    }

    juce::Image copyIcon()
    {
        return makeStrip (56, 38, 4, [] (juce::Graphics& g, int frame, R)
        {
            // The four frames combine two choices: odd frames are lit, and frames 2 and 3 copy the
            // other way. In order they are A to B off, A to B lit, B to A off and B to A lit.
            const auto lit = (frame % 2) == 1;
            const auto towardsA = frame >= 2;
            const auto cap = R (3.0f, 3.0f, 50.0f, 32.0f);
            drawKeycap (g, cap, lit, colours::accent);

            const auto font = makeFont (fonts().bold, 12.0f);
            const auto c = cap.getCentre().translated (0.0f, 0.5f);
            // The arrow always points right; the direction is shown by swapping the letters around
            // it.
            text (g, towardsA ? "B" : "A", c.translated (-14.0f, 0.0f), font, lit, colours::accent);
            text (g, towardsA ? "A" : "B", c.translated (14.0f, 0.0f), font, lit, colours::accent);

            juce::Path arrow;
            arrow.startNewSubPath (c.x - 6.0f, c.y);
            arrow.lineTo (c.x + 5.0f, c.y);
            arrow.startNewSubPath (c.x + 1.5f, c.y - 3.5f);
            arrow.lineTo (c.x + 5.5f, c.y);
            arrow.lineTo (c.x + 1.5f, c.y + 3.5f);
            stroke (g, arrow, lit, colours::accent, 1.5f);
        });
    }

    juce::Image menuIcon()
    {
        return keycap (46, 38, colours::accent, [] (juce::Graphics& g, R face, bool lit)
        {
            const auto c = face.getCentre();
            juce::Path p;
            // Counting from -1 to 1 puts the three bars 5 pixels apart, evenly around the centre.
            for (int i = -1; i <= 1; ++i)
            {
                p.startNewSubPath (c.x - 7.5f, c.y + 5.0f * (float) i);
                p.lineTo (c.x + 7.5f, c.y + 5.0f * (float) i);
            }
            stroke (g, p, lit, colours::accent, 1.8f);
        });
    }

    juce::Path floppy (P c)
    {
        juce::Path p;
        const auto box = R (15.0f, 15.0f).withCentre (c);
        p.startNewSubPath (box.getX(), box.getY());
        p.lineTo (box.getRight() - 3.5f, box.getY());
        // Cuts the top right corner by 3.5 pixels, which gives the disk its outline.
        p.lineTo (box.getRight(), box.getY() + 3.5f);
        p.lineTo (box.getRight(), box.getBottom());
        p.lineTo (box.getX(), box.getBottom());
        p.closeSubPath();
        p.addRectangle (box.getX() + 3.5f, box.getY(), 6.5f, 4.5f);
        // The label is inset 3 pixels on both sides of the 15-pixel box, and 8.5 + 6.5 brings it
        // flush with the bottom edge.
        p.addRectangle (box.getX() + 3.0f, box.getY() + 8.5f, 9.0f, 6.5f);
        return p;
    }

    juce::Image saveIcon (bool saveAs)
    {
        return keycap (56, 38, colours::accent, [saveAs] (juce::Graphics& g, R face, bool lit)
        {
            // With the plus sign the disk moves 3 pixels left to make room for it.
            const auto c = face.getCentre().translated (saveAs ? -3.0f : 0.0f, 0.0f);
            stroke (g, floppy (c), lit, colours::accent, 1.3f);

            if (saveAs)
            {
                juce::Path plus;
                // Measured from the shifted disk: its edge is at +7.5 and the plus begins at +8,
                // so the two paths do not touch.
                const auto pc = c.translated (11.5f, 5.5f);
                plus.startNewSubPath (pc.x - 3.5f, pc.y);
                plus.lineTo (pc.x + 3.5f, pc.y);
                plus.startNewSubPath (pc.x, pc.y - 3.5f);
                plus.lineTo (pc.x, pc.y + 3.5f);
                stroke (g, plus, lit, colours::accent, 1.6f);
            }
        });
    }

    juce::Image arrowIcon (bool left)
    {
        return twoState (22, 38, [left] (juce::Graphics& g, bool lit)
        {
            const auto cap = R (1.5f, 3.0f, 19.0f, 32.0f);
            drawKeycap (g, cap, lit, colours::accent, 3.0f);
            const auto c = cap.getCentre();
            // Mirrors the chevron: with d = 1 the tip is left of the open ends, with -1 it is on
            // the right.
            const auto d = left ? 1.0f : -1.0f;
            juce::Path p;
            p.startNewSubPath (c.x + 2.5f * d, c.y - 5.5f);
            p.lineTo (c.x - 2.5f * d, c.y);
            p.lineTo (c.x + 2.5f * d, c.y + 5.5f);
            stroke (g, p, lit, colours::accent, 1.8f);
        });
    }

    juce::Image sizeIcon (bool dark)
    {
        // Shown stretched to 79 x 38 with its right tenth beyond the panel's edge: a window frame
        // with a diagonal arrow, drawn left of the middle.
        return twoState (50, 24, [dark] (juce::Graphics& g, bool lit)
        {
            const auto cap = R (1.8f, 1.9f, 40.5f, 20.2f);
            // The dark variant never lights up, so both of its frames come out the same.
            const auto on = lit && ! dark;
            drawKeycap (g, cap, on, colours::accent, 2.6f);
            if (dark)
            {
                // The veil goes over the finished cap but under the symbol, which is darkened
                // through its own colour further down.
                g.setColour (juce::Colours::black.withAlpha (0.35f));
                g.fillRoundedRectangle (cap, 2.6f);
            }

            const auto c = cap.getCentre();
            juce::Path p;
            p.addRoundedRectangle (R (15.0f, 11.0f).withCentre (c), 1.2f);
            // The diagonal has a corner mark at each end, making a two-headed arrow inside the
            // window frame.
            p.startNewSubPath (c.x - 3.5f, c.y + 2.5f);
            p.lineTo (c.x + 3.5f, c.y - 2.5f);
            p.startNewSubPath (c.x + 0.5f, c.y - 2.5f);
            p.lineTo (c.x + 3.5f, c.y - 2.5f);
            p.lineTo (c.x + 3.5f, c.y - 0.2f);
            p.startNewSubPath (c.x + 0.5f, c.y + 2.5f);
            p.lineTo (c.x - 3.5f, c.y + 2.5f);
            p.lineTo (c.x - 3.5f, c.y + 0.2f);
            // Calls strokeGlow directly, because the spread of 3 fixed in stroke would swamp lines
            // one pixel wide.
            if (on)
                strokeGlow (g, p, colours::accent, 1.0f, 1.6f);
            else
            {
                g.setColour (dark ? symbolOff.darker (0.6f) : symbolOff);
                g.strokePath (p, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
        });
    }

    juce::Image deltaIcon()
    {
        return keycap (58, 38, colours::accent, [] (juce::Graphics& g, R face, bool lit)
        {
            const auto c = face.getCentre();
            juce::Path p;
            // The apex is 8 above the centre and the base 7 below, on a width of 17.
            p.addTriangle (c.x, c.y - 8.0f, c.x + 8.5f, c.y + 7.0f, c.x - 8.5f, c.y + 7.0f);
            stroke (g, p, lit, colours::accent, 1.8f);
        });
    }

    juce::Image meterModeIcon (bool input)
    {
        // The upper 23 rows carry the label; the rest stays clear for the level numbers beneath.
        return twoState (69, 53, [input] (juce::Graphics& g, bool peak)
        {
            const auto labelColour = input ? colours::inYellow : colours::accent;
            // The label keeps its colour in both frames; it names the meter, while the highlighted
            // word beside it shows the mode.
            drawTextCentred (g, input ? "IN" : "OUT", { 15.0f, 12.0f }, makeFont (fonts().bold, 10.5f, 0.08f), labelColour);

            const auto small = makeFont (fonts().bold, 8.0f, 0.06f);
            const auto dim = colours::printFaint;
            // These centres keep the light inside the 69-wide frame: the halo around PEAK has a
            // radius of 10 and ends at x = 67.5.
            const auto rms = P (39.0f, 12.0f), pk = P (57.5f, 12.0f);
            if (peak)
            {
                drawTextCentred (g, "RMS", rms, small, dim);
                fillHalo (g, pk, 10.0f, colours::accent, 0.2f);
                drawTextCentred (g, "PEAK", pk, small, colours::accentHot.interpolatedWith (colours::accent, 0.5f));
            }
            else
            {
                fillHalo (g, rms, 9.0f, colours::accent, 0.2f);
                drawTextCentred (g, "RMS", rms, small, colours::accentHot.interpolatedWith (colours::accent, 0.5f));
                drawTextCentred (g, "PEAK", pk, small, dim);
            }

            g.setColour (juce::Colours::white.withAlpha (0.08f));
            // The rule fills row 21 and closes off the label part.
            g.fillRect (R (4.0f, 21.0f, 61.0f, 1.0f));
        });
    }

    // High-pass position: the hammer stays in the middle, the filter sits before or after it.
    juce::Image hpfPositionIcon()
    {
        return twoState (56, 84, [] (juce::Graphics& g, bool post)
        {
            const auto cap = R (3.0f, 3.0f, 50.0f, 78.0f);
            // The cap stays unlit in both frames, since both are valid positions; only the slots
            // show which one is chosen.
            drawKeycap (g, cap, false, colours::accent, 5.0f);

            const auto font = makeFont (fonts().bold, 10.0f, 0.08f);
            const auto topSlot = R (8.0f, 8.0f, 40.0f, 17.0f);
            const auto bottomSlot = R (8.0f, 59.0f, 40.0f, 17.0f);

            for (auto slot : { topSlot, bottomSlot })
            {
                // True for exactly one slot per frame. With post false the top slot gives false ==
                // false and is active; with post true only the bottom one matches.
                const auto active = (slot == bottomSlot) == post;
                drawRecess (g, slot, 3.0f, 1.2f);
                if (active)
                {
                    g.setColour (colours::accent.withAlpha (0.1f));
                    g.fillRoundedRectangle (slot, 3.0f);
                }
                text (g, "HPF", slot.getCentre().translated (0.0f, 0.5f), font, active, colours::accent);
            }

            // Signal flow through the hammer.
            juce::Path flow;
            // Two short strokes leave the space between y = 30.5 and 53.5 free for the hammer, and
            // only the lower one carries an arrowhead, so the flow reads downwards.
            flow.startNewSubPath (28.0f, 27.0f);
            flow.lineTo (28.0f, 30.5f);
            flow.startNewSubPath (28.0f, 53.5f);
            flow.lineTo (28.0f, 57.0f);
            flow.startNewSubPath (25.5f, 54.5f);
            flow.lineTo (28.0f, 57.0f);
            flow.lineTo (30.5f, 54.5f);
            g.setColour (colours::printDim);
            g.strokePath (flow, juce::PathStrokeType (1.2f));

            const auto hammerColour = juce::Colour (0xffcfd2d5);
            g.setColour (hammerColour);
            // Filled directly instead of through fill, so the hammer looks the same in both
            // positions.
            g.fillPath (hammerPath ({ 28.0f, 42.0f }, 0.95f));
        });
    }

    juce::Image hpfHoldOverlay()
    {
        // A single transparent frame of the same 56 x 84 size as one frame of hpfPositionIcon, so
        // the coordinates of the two match.
        juce::Image image (juce::Image::ARGB, 56, 84, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // Centred on (28, 42), where that icon draws its hammer. Laid over it, the panel covers
        // the hammer at 82 % and leaves both slots visible.
        const auto area = R (9.0f, 29.0f, 38.0f, 26.0f);
        g.setColour (juce::Colour (0xff16171a).withAlpha (0.82f));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (juce::Colour (0xffff5a4a).withAlpha (0.75f));
        g.drawLine (area.getX() + 7.0f, area.getBottom() - 4.0f, area.getRight() - 7.0f, area.getY() + 4.0f, 1.6f);
        return image;
    }

    juce::Image graphTabIcon()
    {
        return twoState (26, 82, [] (juce::Graphics& g, bool open)
        {
            // The tab runs to x = 29 in a frame 26 wide, so the clip cuts off its right border and
            // it seems to continue past that edge.
            const auto tab = R (3.0f, 2.0f, 26.0f, 78.0f);
            drawKeycap (g, tab, open, colours::accent, 5.0f);

            const auto c = P (14.5f, 16.0f);
            // The chevron points left while open and right while closed.
            const auto d = open ? 1.0f : -1.0f;
            juce::Path chevron;
            chevron.startNewSubPath (c.x + 2.5f * d, c.y - 5.0f);
            chevron.lineTo (c.x - 2.5f * d, c.y);
            chevron.lineTo (c.x + 2.5f * d, c.y + 5.0f);
            stroke (g, chevron, open, colours::accent, 1.8f);

            juce::Graphics::ScopedSaveState state (g);
            // Turns a quarter anticlockwise around the point the text is centred on, so the word
            // reads upwards and stays in place. The saved state limits the rotation to this text.
            g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 14.5f, 50.0f));
            text (g, "GRAPH", { 14.5f, 50.0f }, makeFont (fonts().bold, 9.5f, 0.14f), open, colours::accent);
        });
    }

    juce::Image spectrumIcon()
    {
        // Lit while off: the analyser shows while the switch is off.
        return twoState (28, 25, [] (juce::Graphics& g, bool hidden)
        {
            const auto cap = R (1.5f, 1.5f, 25.0f, 22.0f);
            drawKeycap (g, cap, ! hidden, colours::accent, 3.0f);
            const float heights[] = { 6.0f, 10.0f, 13.0f, 8.0f, 11.0f, 5.0f };
            for (int i = 0; i < 6; ++i)
            {
                // The bars share a base line at y = 19 and grow upwards, so the one of height 13
                // starts at y = 6. The last ends at x = 23.7, still inside the cap.
                const auto bar = R (2.2f, heights[i]).withPosition (5.5f + 3.2f * (float) i, 19.0f - heights[i]);
                g.setColour (hidden ? symbolOff.withAlpha (0.55f)
                                    : colours::accent.interpolatedWith (colours::inYellow, (float) i / 10.0f));
                g.fillRect (bar);
            }
            if (! hidden)
                fillHalo (g, cap.getCentre(), 12.0f, colours::accent, 0.15f);
        });
    }
}

// Each call paints the whole set again, so a caller should keep the result. Paired pictures share
// one function and differ by its flag. The names are the lookup keys, and assigning the same name
// twice would silently replace the earlier picture.
std::map<juce::String, juce::Image> iconImages()
{
    std::map<juce::String, juce::Image> images;
    images["ICON_bypass"] = bypassIcon();
    images["ICON_phase"] = phaseIcon();
    images["ICON_os"] = oversamplingIcon();
    images["ICON_dual_mono"] = dualMonoIcon();
    images["PCT_flt_hicut"] = filterIcon (true);
    images["PCT_flt_locut"] = filterIcon (false);
    images["PCT_shelf_low"] = shelfIcon (true);
    images["PCT_shelf_high"] = shelfIcon (false);
    images["PCT_step"] = stepIcon();
    images["LED_green"] = ledIcon (colours::ledGreen);
    images["LED_blue"] = ledIcon (colours::ledBlue);
    images["ICON_Punch"] = hammerIcon();
    images["ICON_state_switch"] = compareIcon();
    images["ICON_state_copy"] = copyIcon();
    images["ICON_menu"] = menuIcon();
    images["ICON_08_save"] = saveIcon (false);
    images["ICON_12_save_as"] = saveIcon (true);
    images["ICON_arrow_LEFT"] = arrowIcon (true);
    images["ICON_arrow_RIGHT"] = arrowIcon (false);
    images["S_button"] = sizeIcon (false);
    images["S_button_DRK"] = sizeIcon (true);
    images["ICON_03_delta"] = deltaIcon();
    images["BTN_meter_mode_IN"] = meterModeIcon (true);
    images["BTN_meter_mode_OUT"] = meterModeIcon (false);
    images["PCT_hpf_hammer_mode"] = hpfPositionIcon();
    images["PCT_hpf_hammer_mode_hold"] = hpfHoldOverlay();
    images["Q_button"] = graphTabIcon();
    images["ICONX_freq_spec"] = spectrumIcon();
    return images;
}

} // namespace imagegen
