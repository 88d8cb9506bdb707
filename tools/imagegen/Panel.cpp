/*
 * Paints the fixed artwork of the editor: the 480 x 1378 panel, the same panel extended to 1680
 * with graph and zoom areas, the veils laid over the bands, and the logo. paintPanel sets the
 * order of the layers, starting with an opaque base and then adding scales, labels and recesses on
 * top. Areas come mostly from the layout namespace; a value becomes a position through its
 * proportion, which turns into an angle on a round scale or a fraction of a Track on a curved
 * slot. The painters leave colour and font changed in the Graphics, so each step sets what it
 * needs before it draws. Typefaces must be in fonts() before any of this runs.
 */
#include "tools/imagegen/Panel.h"

#include "tools/imagegen/Drawing.h"
#include "tools/imagegen/PanelLayout.h"

namespace imagegen
{

namespace
{
    using P = juce::Point<float>;
    using R = juce::Rectangle<float>;
    namespace L = layout;

    // Both helpers build the font anew from fonts() on each call. A font kept at namespace scope
    // would be made before main has loaded the typefaces.
    juce::Font labelFont (float height = 9.5f) { return makeFont (fonts().bold, height, 0.10f); }
    juce::Font scaleFont (float height = 9.0f) { return makeFont (fonts().medium, height, 0.0f, 0.92f); }

    void dot (juce::Graphics& g, P c, float radius, juce::Colour colour)
    {
        g.setColour (colour);
        g.fillEllipse (R (radius * 2.0f, radius * 2.0f).withCentre (c));
    }

    // Fills the area with an opaque gradient, then adds the grain and the light, so it has to come
    // before anything else in that area. The fixed random seed gives the same grain on every run,
    // and the same grain on the panel in both background pictures.
    void paintBase (juce::Graphics& g, R area)
    {
        juce::ColourGradient base (colours::panelTop, area.getTopLeft(), colours::panelBottom, area.getBottomLeft(), false);
        g.setGradientFill (base);
        g.fillRect (area);

        // Brushed finish.
        juce::Random random (735);
        // One line per pixel row, lighter or darker by at most 3.5 percent. The start varies by up
        // to 20 px to either side, and the extra 40 px of width keep the right end covered: even a
        // line starting 20 px early ends 20 px past the edge.
        for (int y = (int) area.getY(); y < (int) area.getBottom(); ++y)
        {
            const auto alpha = random.nextFloat() * 0.035f;
            g.setColour ((random.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
            const auto start = area.getX() + random.nextFloat() * 40.0f - 20.0f;
            g.fillRect (R (start, (float) y, area.getWidth() + 40.0f, 1.0f));
        }

        // Soft light from above.
        juce::ColourGradient light (juce::Colours::white.withAlpha (0.05f), { area.getCentreX(), area.getY() - 100.0f },
                                    juce::Colours::white.withAlpha (0.0f), { area.getCentreX(), area.getY() + 900.0f }, true);
        // The gradient is radial. Its centre lies 100 px above the area and its radius is 1000 px,
        // so on the centre line the light has faded out 900 px below the top.
        g.setGradientFill (light);
        g.fillRect (area);
    }

    // Scale around a round knob: a dot per value and a number where there is room for it (the
    // last number always stays). Numbers keep the same gap to the dots whatever their width.
    void knobScale (juce::Graphics& g, P centre, float dotRadius, float labelGap,
                    const std::vector<std::pair<float, juce::String>>& marks, const juce::Font& font,
                    float minimumGap = 17.0f)
    {
        // Labels are collected first and drawn at the end, because the last number may still
        // remove the one before it. Marks have to come in order along the travel, since a new
        // label is compared just with the latest one kept.
        std::vector<std::pair<P, juce::String>> labels;

        for (size_t i = 0; i < marks.size(); ++i)
        {
            const auto& [p, text] = marks[i];
            const auto angle = L::knobAngle (p);
            // The dot comes before the test for text, so a mark with an empty string still gets
            // its dot.
            dot (g, polar (centre, dotRadius, angle), 1.25f, colours::print.withAlpha (0.85f));

            if (text.isEmpty())
                continue;

            const auto halfWidth = font.getStringWidthFloat (text) / 2.0f;
            const auto halfHeight = font.getAscent() * 0.5f;
            // Approximate half size of the text in the direction away from the knob: half the
            // width at the sides, half the height at the top. A number 20 px wide straight to the
            // side is moved out by 10 px more, so its inner edge keeps the same gap as a narrow
            // one.
            const auto extent = std::abs (std::sin (angle)) * halfWidth + std::abs (std::cos (angle)) * halfHeight;
            const auto at = polar (centre, dotRadius + labelGap + extent, angle);

            // A number too close to the one before it is left out, unless it belongs to the last
            // mark. That one takes the place of its neighbour, so the end of the scale stays
            // readable.
            if (! labels.empty() && labels.back().first.getDistanceFrom (at) < minimumGap)
            {
                if (i + 1 != marks.size())
                    continue;
                labels.pop_back();
            }
            labels.push_back ({ at, text });
        }

        for (const auto& [at, text] : labels)
            drawTextCentred (g, text, at, font, colours::print.withAlpha (0.92f));
    }

    // Ticks outside a curved slot and numbers beside it.
    void curveScale (juce::Graphics& g, const Track& track, bool outwardIsNormal,
                     const std::vector<std::tuple<float, juce::String, bool>>& marks,
                     float labelOffset, const juce::Font& font, bool besideTicks = false)
    {
        for (const auto& [fraction, text, major] : marks)
        {
            const auto point = track.at (fraction);
            // The normal is flipped where it points to the wrong side of the slot. Ticks go out
            // along n, and so do numbers with a positive labelOffset; a negative offset puts the
            // numbers on the opposite side of the slot.
            const auto n = track.normalAt (fraction) * (outwardIsNormal ? 1.0f : -1.0f);
            g.setColour (colours::print.withAlpha (major ? 0.85f : 0.45f));
            g.drawLine ({ point + n * 6.5f, point + n * (major ? 12.0f : 9.5f) }, major ? 1.4f : 1.0f);

            if (text.isEmpty())
                continue;

            // Beside the ticks: level with the point, clear of the tick's end.
            const auto side = n.x < 0.0f ? -1.0f : 1.0f;
            // Moving the centre by half the text width keeps the inner edge at labelOffset from
            // the point whatever the text. With an offset of 15, a text 16 px wide is centred 23
            // px out and begins at 15, which is past the 12 px end of a major tick.
            const auto at = besideTicks ? point + P (side * (labelOffset + font.getStringWidthFloat (text) / 2.0f), 0.5f)
                                        : point + n * labelOffset;
            drawTextCentred (g, text, at, font, colours::print.withAlpha (0.92f));
        }
    }

    void paintHeader (juce::Graphics& g)
    {
        // Preset bar channel and the options key beside it.
        drawRecess (g, { 0.5f, 3.5f, 401.0f, 41.0f }, 6.0f, 1.3f);

        g.setColour (colours::printDim);
        g.setFont (makeFont (fonts().bold, 9.0f, 0.42f));
        g.drawText ("OSTRELKA", R (22.0f, 54.0f, 200.0f, 12.0f), juce::Justification::centredLeft, false);

        g.setColour (colours::print);
        g.setFont (makeFont (fonts().bold, 31.0f, 0.02f));
        g.drawText ("K735", R (20.0f, 66.0f, 120.0f, 36.0f), juce::Justification::centredLeft, false);
        // Measured with the same font settings as the text just drawn, so the next word starts 9
        // px after it. If one of the two fonts changes, the other has to follow.
        const auto k735Width = makeFont (fonts().bold, 31.0f, 0.02f).getStringWidthFloat ("K735");
        g.setColour (colours::accent);
        g.setFont (makeFont (fonts().light, 31.0f, 0.06f));
        g.drawText ("ONDREL", R (20.0f + k735Width + 9.0f, 66.0f, 200.0f, 36.0f), juce::Justification::centredLeft, false);

        g.setColour (colours::printDim);
        g.setFont (makeFont (fonts().medium, 8.5f, 0.30f));
        g.drawText ("TWO-CHANNEL COLOUR EQUALISER", R (22.0f, 102.0f, 300.0f, 12.0f), juce::Justification::centredLeft, false);

        // Mix.
        const auto mixPicture = L::imageRect (L::mix, 70.0f, 34.0f, 0.5f);
        // The size passed above is the frame size of mixKnobStrip, which draws its knob at the
        // middle of the frame. The centre of the picture is therefore the centre of the knob, and
        // the scale would drift off it if the sizes differed.
        const auto c = mixPicture.getCentre();
        drawTextCentred (g, "MIX", { c.x, 58.5f }, labelFont (8.5f), colours::print);
        // The last mark has no text, so knobScale draws just its dot; the 100 is placed by hand
        // below, at its own radius and 1 px further right.
        knobScale (g, c, 19.5f, 3.0f, { { 0.0f, "0" }, { 0.5f, "" }, { 1.0f, "" } }, scaleFont (7.5f));
        drawTextCentred (g, "100", polar (c, 27.0f, L::knobAngle (1.0f)).translated (1.0f, 0.0f), scaleFont (7.5f),
                         colours::print.withAlpha (0.92f));
        drawTextCentred (g, "% DRY", { c.x, 117.0f }, makeFont (fonts().medium, 7.5f, 0.12f), colours::printDim);
    }

    void paintBand (juce::Graphics& g, const L::Band& band)
    {
        // Frequency scale at the nominal steps.
        const auto picture = L::imageRect (band.freq, (float) band.freqFrameSize, (float) band.freqFrameHeight, 0.8f);
        const auto centre = picture.getCentre();
        // The dots sit 2 px beyond half the frame width, outside the lit ring: for a 177 px frame
        // they are at radius 90.5, while the ring has radius 78.8.
        const auto half = (float) band.freqFrameSize / 2.0f;

        std::vector<std::pair<float, juce::String>> marks;
        // Uses the band's own range and skew, so that a dot lies where the knob points at that
        // frequency. The steps have to follow the travel, because knobScale thins out the numbers
        // by comparing neighbours.
        for (auto hz : band.steps)
            marks.push_back ({ L::proportion (hz, band.freqStart, band.freqEnd, band.freqSkew), L::frequencyLabel (hz) });
        knobScale (g, centre, half + 2.0f, 4.0f, marks, scaleFont (8.6f));

        // On switch: a pill with the band name beside the lamp.
        const auto& on = band.onSwitch;
        const auto pill = R (on.getX() + on.getWidth() * 0.1f, on.getY() + on.getHeight() * 0.2f,
                             on.getWidth() * band.hitWidth, on.getHeight() * 0.6f);
        drawRecess (g, pill, pill.getHeight() / 2.0f, 1.2f);
        g.setColour (colours::print);
        g.setFont (labelFont (10.0f));
        // The name gets the room from 41 px right of the switch's left edge, past the lamp, to 4
        // px before the end of the pill.
        g.drawText (band.name, R (on.getX() + 41.0f, pill.getY(), pill.getRight() - on.getX() - 45.0f, pill.getHeight()),
                    juce::Justification::centred, false);

        // Type selector plate with its three positions.
        const auto& type = band.type;
        drawRecess (g, type.reduced (1.0f, 2.0f), 5.0f, 1.2f);
        // The cells are not equally wide, so both edges are listed: 45, 38 and 37 px, 120 in
        // total, which is the width of the PCT_mode picture. The names are centred at 22.5, 64 and
        // 101.5. A divider is drawn at the left edge of the second and third cell.
        const float cellLeft[] = { 0.0f, 45.0f, 83.0f }, cellRight[] = { 45.0f, 83.0f, 120.0f };
        const char* names[] = { "Punchx1", "Punchx2", "Peak" };
        for (int i = 0; i < 3; ++i)
        {
            const auto cx = type.getX() + (cellLeft[i] + cellRight[i]) / 2.0f;
            drawTextCentred (g, names[i], { cx, type.getY() + 16.0f }, makeFont (fonts().medium, 9.0f, 0.0f, 0.86f),
                             colours::print);
            if (i > 0)
            {
                g.setColour (juce::Colours::black.withAlpha (0.6f));
                g.fillRect (R (type.getX() + cellLeft[i] - 0.5f, type.getY() + 7.0f, 1.0f, 28.0f));
            }
        }

        // Gain scale along the slot.
        const auto track = L::curveFor (L::Curve::bulgeRight, band.gain);
        std::vector<std::tuple<float, juce::String, bool>> gains;
        // Nine marks, 3 dB apart. Multiples of 6 are major and carry a number, with a plus sign
        // above zero; the remainder test also holds for negative values, as -9 % 6 is -3 and so
        // not major.
        for (int db = -12; db <= 12; db += 3)
        {
            const auto major = db % 6 == 0;
            const auto text = major ? (db > 0 ? "+" + juce::String (db) : juce::String (db)) : juce::String();
            // Track fractions run from the top down while gain rises upwards, hence the 1 minus:
            // +12 falls on fraction 0 and -12 on 1.
            gains.push_back ({ 1.0f - L::proportion ((float) db, -12.0f, 12.0f, band.gainSkew), text, major });
        }
        // Ticks are on the side of the normal; the negative offset puts the numbers on the other
        // side of the slot.
        curveScale (g, track, true, gains, -15.0f, scaleFont (8.5f));

        drawTextCentred (g, "STEP", { band.step.getCentreX(), band.step.getBottom() + 5.0f }, labelFont (7.5f),
                         colours::printDim);
    }

    void paintFilters (juce::Graphics& g)
    {
        // Both lists run from the lowest position of the selector to the highest. Their lengths, 9
        // and 13, are repeated in the loop limits below, and the divisors 8 and 12 are one less.
        const char* lp[] = { "800", "3.5K", "5K", "6K", "8K", "10K", "15K", "20K", "OFF" };
        const char* hp[] = { "OFF", "20", "30", "40", "50", "70", "80", "90", "125", "160", "190", "250", "400" };

        const auto lpTrack = L::curveFor (L::Curve::bulgeLeft, L::lpSelector);
        std::vector<std::tuple<float, juce::String, bool>> lpMarks;
        // Positions are evenly spaced whatever their frequencies: 8K is entry 4 and lies at 1 - 4
        // / 8 = 0.5, the middle of the slot. The top entry gets a tick but an empty text, as its
        // label is drawn separately further down.
        for (int i = 0; i < 9; ++i)
            lpMarks.push_back ({ 1.0f - (float) i / 8.0f, i == 8 ? "" : lp[i], true });
        curveScale (g, lpTrack, false, lpMarks, 15.0f, scaleFont (8.5f), true);

        const auto hpTrack = L::curveFor (L::Curve::bulgeLeft, L::hpSelector);
        std::vector<std::tuple<float, juce::String, bool>> hpMarks;
        for (int i = 0; i < 13; ++i)
            hpMarks.push_back ({ 1.0f - (float) i / 12.0f, i == 12 ? "" : hp[i], true });
        curveScale (g, hpTrack, true, hpMarks, -15.0f, scaleFont (8.0f));

        // The on switches cover the top ends of both curves: their labels sit beside the ends,
        // clear of the handle at the neighbouring position.
        drawTextCentred (g, lp[8], lpTrack.at (0.0f).translated (20.0f, 3.0f), scaleFont (8.5f), colours::print.withAlpha (0.92f));
        drawTextCentred (g, hp[12], hpTrack.at (0.0f).translated (15.0f, 7.0f), scaleFont (8.0f), colours::print.withAlpha (0.92f));

        drawTextCentred (g, "LPF", { L::lpOn.getX() - 20.0f, L::lpOn.getCentreY() }, labelFont (10.0f), colours::print);
        drawTextCentred (g, "HPF", { L::hpOn.getX() - 20.0f, L::hpOn.getCentreY() }, labelFont (10.0f), colours::print);
        drawTextCentred (g, "Hz", lpTrack.at (1.0f).translated (-4.0f, 14.0f), makeFont (fonts().medium, 7.5f, 0.1f),
                         colours::printDim);

        drawTextCentred (g, "HPF POS", { L::hpPosition.getCentreX(), L::hpPosition.getBottom() + 7.0f }, labelFont (7.5f),
                         colours::printDim);
    }

    void paintSmallKnob (juce::Graphics& g, R slider, const juce::String& name, const juce::String& low,
                         const juce::String& high)
    {
        const auto picture = L::imageRect (slider, 100.0f, 74.0f, 0.8f);
        const auto c = picture.getCentre();
        drawTextCentred (g, name, { c.x, slider.getY() + 6.0f }, labelFont (9.5f), colours::print);

        // Eleven marks without text, which give a ring of dots in steps of a tenth. The two end
        // labels are drawn by hand below, each shifted 2 px sideways and 2 px down from its place
        // on the circle of radius 45.
        std::vector<std::pair<float, juce::String>> marks;
        for (int i = 0; i <= 10; ++i)
            marks.push_back ({ (float) i / 10.0f, "" });
        knobScale (g, c, 37.5f, 4.0f, marks, scaleFont());
        drawTextCentred (g, low, polar (c, 45.0f, L::knobAngle (0.0f)).translated (-2.0f, 2.0f), scaleFont (8.5f),
                         colours::print.withAlpha (0.92f));
        drawTextCentred (g, high, polar (c, 45.0f, L::knobAngle (1.0f)).translated (2.0f, 2.0f), scaleFont (8.5f),
                         colours::print.withAlpha (0.92f));
    }

    void paintMeter (juce::Graphics& g)
    {
        drawRecess (g, { 46.0f, 663.0f, 78.0f, 130.0f }, 6.0f, 1.0f);

        // The two display windows are painted empty: a dark fill, a faint shine that fades out 14
        // px below the top edge, and a black outline.
        for (auto window : { R (53.0f, 690.0f, 64.0f, 36.0f), R (53.0f, 754.0f, 64.0f, 36.0f) })
        {
            g.setColour (juce::Colour (0xff050607));
            g.fillRoundedRectangle (window, 3.0f);
            juce::ColourGradient glass (juce::Colours::white.withAlpha (0.05f), window.getTopLeft(),
                                        juce::Colours::white.withAlpha (0.0f), window.getTopLeft().translated (0.0f, 14.0f), false);
            g.setGradientFill (glass);
            g.fillRoundedRectangle (window.reduced (1.0f), 2.5f);
            g.setColour (juce::Colours::black);
            g.drawRoundedRectangle (window, 3.0f, 1.0f);
            g.setColour (juce::Colours::white.withAlpha (0.07f));
            // A faint light line just under the window makes it look sunk into the plate. It stops
            // 3 px short at both ends, where the rounded corners begin.
            g.drawLine (window.getX() + 3.0f, window.getBottom() + 0.8f, window.getRight() - 3.0f, window.getBottom() + 0.8f, 1.0f);
        }

        drawTextCentred (g, "dBFS", { 85.0f, 800.0f }, makeFont (fonts().medium, 7.5f, 0.15f), colours::printDim);
    }

    void paintBottom (juce::Graphics& g)
    {
        // Tremor.
        const auto tremorTrack = L::curveFor (L::Curve::bulgeDown, L::tremor);
        std::vector<std::tuple<float, juce::String, bool>> tremor;
        // Here the fraction is not inverted, unlike on the upright slots: 0 is at the start of the
        // track and 1 at its end. The middle mark is major but has no number.
        for (int i = 0; i <= 10; ++i)
            tremor.push_back ({ (float) i / 10.0f, i == 0 ? "0" : (i == 10 ? "1" : ""), i % 5 == 0 });
        curveScale (g, tremorTrack, false, tremor, 19.0f, scaleFont (8.5f));
        drawTextCentred (g, "TREMOR", tremorTrack.at (0.5f).translated (0.0f, 22.0f), labelFont (9.5f), colours::print);

        // Shelves.
        const auto lsPicture = L::imageRect (L::lsFreq, 105.0f, 105.0f, 0.75f);
        // Widths 105 and 104 are those of the KM1 and KM2 frames. The scale radii below are half
        // of each plus 2 px, 54.5 and 54, so they change together with the frames.
        const auto hsPicture = L::imageRect (L::hsFreq, 104.0f, 105.0f, 0.75f);
        std::vector<std::pair<float, juce::String>> ls, hs;
        for (auto hz : { 20.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f })
            ls.push_back ({ L::proportion (hz, 20.0f, 5000.0f, 0.6f), L::frequencyLabel (hz) });
        for (auto hz : { 60.0f, 3000.0f, 6000.0f, 9000.0f, 12000.0f, 15000.0f, 18000.0f })
            hs.push_back ({ L::proportion (hz, 60.0f, 18000.0f, 1.0f), L::frequencyLabel (hz) });
        knobScale (g, lsPicture.getCentre(), 54.5f, 4.0f, ls, scaleFont (8.5f));
        knobScale (g, hsPicture.getCentre(), 54.0f, 4.0f, hs, scaleFont (8.5f));

        // The range is linear, so 0 has the proportion 0.5 / 1.5 = 1/3 and is printed at fraction
        // 2/3 of the slot. The shelf sliders start their lit part at the same 1/3.
        const auto shelfGain = [] (float v) { return L::proportion (v, -0.5f, 1.0f, 1.0f); };
        std::vector<std::tuple<float, juce::String, bool>> shelf {
            { 1.0f - shelfGain (-0.5f), "-.5", true }, { 1.0f - shelfGain (-0.25f), "", false },
            { 1.0f - shelfGain (0.0f), "0", true }, { 1.0f - shelfGain (0.25f), "", false },
            { 1.0f - shelfGain (0.5f), ".5", true }, { 1.0f - shelfGain (0.75f), "", false },
            { 1.0f - shelfGain (1.0f), "", true } };   // the on switch covers the top end
        // The same marks serve both shelves. The slots bulge in opposite directions and the normal
        // is flipped for one of them, which mirrors the scales. The offset of 21 px puts the
        // numbers beyond the ticks.
        curveScale (g, L::curveFor (L::Curve::bulgeLeft, L::lsGain), false, shelf, 21.0f, scaleFont (8.5f));
        curveScale (g, L::curveFor (L::Curve::bulgeRight, L::hsGain), true, shelf, 21.0f, scaleFont (8.5f));

        drawTextCentred (g, "LOW SHELF", { L::lsOn.getCentreX(), L::lsOn.getY() - 8.0f }, labelFont (9.0f), colours::print);
        drawTextCentred (g, "HIGH SHELF", { L::hsOn.getCentreX(), L::hsOn.getY() - 8.0f }, labelFont (9.0f), colours::print);

        // Bottom row.
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // A dark line directly above a light one reads as a groove across the plate.
        g.fillRect (R (6.0f, 1320.0f, 468.0f, 1.0f));
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.fillRect (R (6.0f, 1321.0f, 468.0f, 1.0f));

        const std::pair<R, const char*> keys[] = {
            { L::bypass, "BYPASS" }, { L::polarity, "POLARITY" }, { L::oversampling, "OS" }, { L::hammer, "HAMMER" },
            { L::dualMono, "DUAL MONO" }, { L::compare, "A / B" }, { L::compareCopy, "COPY" }, { L::size, "SIZE" } };
        for (const auto& [area, text] : keys)
        {
            auto centre = P (area.getCentreX(), 1328.5f);
            // SIZE has its own fixed centre at x 445 instead of the middle of its area. The exact
            // comparison of rectangles works because the entry is a copy of the same constant.
            if (area == L::size)
                centre.x = 410.0f + 35.0f;
            drawTextCentred (g, text, centre, makeFont (fonts().bold, 7.2f, 0.08f, 0.92f), colours::printDim);
        }
    }

    // The base has to come first because it covers the whole plate, and the edges come last so
    // that nothing is painted over them. Both background pictures are made through this function,
    // so their panel parts match.
    void paintPanel (juce::Graphics& g)
    {
        const auto area = R (0.0f, 0.0f, 480.0f, 1378.0f);
        paintBase (g, area);
        paintHeader (g);

        for (const auto& band : L::bands())
            paintBand (g, band);

        paintFilters (g);
        paintSmallKnob (g, L::voicing, "VOICING", "-100", "+100");
        paintSmallKnob (g, L::output, "OUTPUT", "-12", "+12");
        paintMeter (g);
        paintBottom (g);

        // Edges of the plate.
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.fillRect (R (0.0f, 0.0f, 480.0f, 1.0f));
        g.fillRect (R (0.0f, 0.0f, 1.0f, 1378.0f));
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRect (R (0.0f, 1377.0f, 480.0f, 1.0f));
    }
}

juce::Image panelBackground()
{
    // No alpha channel is needed, since paintBase fills every pixel. The software image type makes
    // JUCE draw with its own renderer instead of the platform's.
    juce::Image image (juce::Image::RGB, 480, 1378, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paintPanel (g);
    return image;
}

juce::Image wideBackground()
{
    juce::Image image (juce::Image::RGB, 1680, 1378, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    {
        juce::Graphics::ScopedSaveState state (g);
        // The grain lines of paintBase run at least 20 px past the right edge of their area, and
        // here the picture goes on beyond the panel. The clip stops them at x 480, and the saved
        // state lifts it again for the parts that follow.
        g.reduceClipRegion (0, 0, 480, 1378);
        paintPanel (g);
    }

    // The graph paints its own area; this is what shows while it opens.
    const auto graph = L::graphArea;
    g.setColour (juce::Colour (0xff1c1c1c));
    g.fillRect (graph);
    // The casts drop fractions so that the plot's offsets and size are whole pixels: 7 percent of
    // 1150 would be 80.5 and becomes 80.
    const auto plot = R (graph.getX() + (float) (int) (graph.getWidth() * 0.07f), graph.getY() + (float) (int) (graph.getHeight() * 0.15f),
                         (float) (int) (graph.getWidth() * 0.85f), (float) (int) (graph.getHeight() * 0.7f));
    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillRoundedRectangle (plot, 5.0f);
    g.setColour (juce::Colour (0xff555555));
    g.drawRoundedRectangle (plot, 5.0f, 1.0f);

    // Shadow of the panel's edge on the graph.
    juce::ColourGradient shade (juce::Colours::black.withAlpha (0.55f), { 480.0f, 0.0f }, juce::Colours::black.withAlpha (0.0f),
                                { 492.0f, 0.0f }, false);
    // Drawn after the graph so that it lies on top of it; it fades from 55 percent black to
    // nothing over the 12 px right of the panel.
    g.setGradientFill (shade);
    g.fillRect (R (480.0f, 0.0f, 12.0f, 1378.0f));

    // Zoom strip.
    const auto strip = L::zoomStrip;
    paintBase (g, strip);
    drawRecess (g, strip.reduced (6.0f, 44.0f), 8.0f, 1.3f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillRect (R (strip.getX(), 0.0f, 1.0f, 1378.0f));

    for (auto [button, plus] : { std::pair<R, bool> { L::zoomIn, true }, std::pair<R, bool> { L::zoomOut, false } })
    {
        // The keys are moved 2 px away from the middle of their button areas, plus upwards and
        // minus downwards.
        const auto key = R (34.0f, 30.0f).withCentre (button.getCentre().translated (0.0f, plus ? -2.0f : 2.0f));
        drawKeycap (g, key, false, colours::accent, 5.0f);
        juce::Path sign;
        const auto c = key.getCentre();
        sign.startNewSubPath (c.x - 6.0f, c.y);
        sign.lineTo (c.x + 6.0f, c.y);
        // Both signs share the horizontal bar of 12 px; the plus adds a second, vertical stroke of
        // the same length through the same centre.
        if (plus)
        {
            sign.startNewSubPath (c.x, c.y - 6.0f);
            sign.lineTo (c.x, c.y + 6.0f);
        }
        g.setColour (colours::print);
        g.strokePath (sign, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    return image;
}

// The index follows L::bands(), whose first entry is HB, and must lie within it. Pixels outside
// the band's overlay area stay transparent, so the picture can be laid over the whole panel.
juce::Image bandOverlay (int band)
{
    juce::Image image (juce::Image::ARGB, 480, 1378, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const auto area = L::bands()[(size_t) band].overlayArea.toFloat();
    g.reduceClipRegion (L::bands()[(size_t) band].overlayArea);

    // A veil with soft edges that dims the band's printing while the band is off.
    for (int i = 0; i < 12; ++i)
    {
        // Twelve veils lie on top of one another, each 1.6 px further in than the last, and their
        // opacity adds up. At the rim there is one layer of 7.5 percent; from 17.6 px inwards
        // there are all twelve, which together cover 1 - 0.925^12, about 61 percent.
        g.setColour (juce::Colour (0xff0a0b0d).withAlpha (0.075f));
        g.fillRoundedRectangle (area.reduced ((float) i * 1.6f), 28.0f - (float) i);
    }

    return image;
}

juce::Image logoImage()
{
    juce::Image image (juce::Image::ARGB, 512, 512, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const auto c = P (256.0f, 256.0f);

    // Rim and face.
    const auto disc = R (480.0f, 480.0f).withCentre (c);
    // The shadow is 6 px larger than the disc and 4 px lower. The disc and the face are then
    // painted over it, and the face is 16 px smaller all round, which leaves the rim visible.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillEllipse (disc.expanded (6.0f).translated (0.0f, 4.0f));
    juce::ColourGradient rim (juce::Colour (0xffd9dbde), disc.getTopLeft(), juce::Colour (0xff2d3034), disc.getBottomRight(), false);
    g.setGradientFill (rim);
    g.fillEllipse (disc);
    const auto face = disc.reduced (16.0f);
    juce::ColourGradient faceFill (colours::panelTop.brighter (0.15f), face.getTopLeft(), colours::panelBottom.darker (0.3f),
                                   face.getBottomRight(), false);
    g.setGradientFill (faceFill);
    g.fillEllipse (face);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawEllipse (face, 2.0f);

    // Ring of ticks.
    for (int i = 0; i <= 30; ++i)
    {
        // The 31 ticks span the same travel as a knob. Every fifth one, seven in total, is longer,
        // thicker and brighter.
        const auto angle = L::knobAngle ((float) i / 30.0f);
        g.setColour (colours::print.withAlpha (i % 5 == 0 ? 0.9f : 0.4f));
        g.drawLine ({ polar (c, 196.0f, angle), polar (c, i % 5 == 0 ? 212.0f : 206.0f, angle) }, i % 5 == 0 ? 3.0f : 2.0f);
    }

    // The curve.
    juce::Path curve;
    for (int i = 0; i <= 200; ++i)
    {
        const auto x = 96.0f + 320.0f * (float) i / 200.0f;
        const auto t = (float) i / 200.0f;
        // As y grows downwards, the subtracted bell is a peak of 46 px at t = 0.28 and the added
        // one a dip of 30 px at t = 0.7, while the last term lifts the right end by 14 px. At the
        // peak y is about 300 - 46 - 3.9 = 250.1.
        const auto y = 300.0f - 46.0f * std::exp (-std::pow ((t - 0.28f) / 0.11f, 2.0f))
                     + 30.0f * std::exp (-std::pow ((t - 0.7f) / 0.09f, 2.0f)) - 14.0f * t;
        if (i == 0)
            curve.startNewSubPath (x, y);
        else
            curve.lineTo (x, y);
    }
    strokeGlow (g, curve, colours::accent, 5.0f, 14.0f);

    // The lettering comes after the curve so that the glow cannot cover it.
    drawTextCentred (g, "OSTRELKA", { 256.0f, 150.0f }, makeFont (fonts().bold, 22.0f, 0.45f), colours::printDim);
    drawTextCentred (g, "K735", { 256.0f, 218.0f }, makeFont (fonts().bold, 78.0f, 0.02f), colours::print);
    drawTextCentred (g, "ONDREL", { 256.0f, 372.0f }, makeFont (fonts().light, 46.0f, 0.18f), colours::accent);
    return image;
}

} // namespace imagegen
