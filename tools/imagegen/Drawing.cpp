/*
 * Supplies the shared painting primitives: centred text, glows, halos, frame strips, caps,
 * recesses, a layered knob and a cubic curve measured by arc length. The painting functions draw
 * straight into the context they are given and leave their last colour or gradient set in it, so a
 * caller sets its own before drawing on. Angles are in radians from twelve o'clock, clockwise, for
 * arcs and polar alike, which keeps ring, ridges and pointer of the knob in step. Track measures
 * itself once on construction, and its position queries then go through that table.
 */
#include "tools/imagegen/Drawing.h"

#include <cmath>

namespace imagegen
{

Fonts& fonts()
{
    // Created on the first call and shared by reference afterwards. Its typeface pointers are null
    // until assigned through this reference, so that has to happen before text is drawn.
    static Fonts instance;
    return instance;
}

juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height, float tracking, float horizontalScale)
{
    juce::Font font (typeface);
    font.setHeight (height);
    // Tracking is a proportion of the font height, not pixels: 0.06 at height 14 adds about 0.84
    // pixels per letter.
    font.setExtraKerningFactor (tracking);
    font.setHorizontalScale (horizontalScale);
    return font;
}

void drawTextCentred (juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                      const juce::Font& font, juce::Colour colour)
{
    g.setFont (font);
    g.setColour (colour);
    // The box is measured from the text plus a small margin, so rounding in the layout does not
    // cut the last letter. Nothing limits it to the surrounding shape; long text simply spreads to
    // both sides.
    const auto width = font.getStringWidthFloat (text) + 4.0f;
    const auto height = font.getHeight() + 2.0f;
    g.drawText (text, juce::Rectangle<float> (width, height).withCentre (centre), juce::Justification::centred, false);
}

juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    // Y grows downwards, so the cosine is subtracted. With centre (10, 10) and radius 5, angle 0
    // gives (10, 5) and a quarter turn gives (15, 10).
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

void strokeGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float coreWidth, float spread,
                 float strength)
{
    constexpr int passes = 6;

    // Runs from the widest pass to the narrowest, so the faint strokes pile up towards the core.
    // At strength 1 the first pass has alpha 0.009 and width coreWidth + 2 * spread, the last
    // about 0.047 and coreWidth + spread / 3.
    for (int i = passes; i >= 1; --i)
    {
        const auto t = (float) i / (float) passes;
        g.setColour (colour.withAlpha (0.045f * strength * (1.2f - t)));
        g.strokePath (path, juce::PathStrokeType (coreWidth + spread * t * 2.0f, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }

    // The core's strength is capped at 1, so a larger value brightens only the surrounding glow.
    g.setColour (colour.withMultipliedAlpha (juce::jmin (1.0f, strength)));
    g.strokePath (path, juce::PathStrokeType (coreWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (colours::accentHot.interpolatedWith (colour, 0.35f).withAlpha (0.75f * juce::jmin (1.0f, strength)));
    g.strokePath (path, juce::PathStrokeType (coreWidth * 0.35f, juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}

void fillHalo (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float alpha)
{
    juce::ColourGradient gradient (colour.withAlpha (alpha), centre, colour.withAlpha (0.0f),
                                   centre.translated (radius, 0.0f), true);
    // The extra stop makes the light drop quickly near the centre: at 35 % of the radius 45 % of
    // the alpha is left, where a plain gradient would still have 65 %.
    gradient.addColour (0.35, colour.withAlpha (alpha * 0.45f));
    g.setGradientFill (gradient);
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
}

juce::Image makeStrip (int width, int frameHeight, int frameCount,
                       const std::function<void (juce::Graphics&, int, juce::Rectangle<float>)>& paint)
{
    // Starts fully transparent, so whatever a painter leaves untouched stays see-through. The
    // software type keeps the pixels in ordinary memory.
    juce::Image strip (juce::Image::ARGB, width, frameHeight * frameCount, true, juce::SoftwareImageType());
    juce::Graphics g (strip);

    for (int i = 0; i < frameCount; ++i)
    {
        // Restores clip and origin after each frame. Without it the origins would add up and the
        // clips would intersect to nothing from the second frame on.
        juce::Graphics::ScopedSaveState state (g);
        const auto area = juce::Rectangle<int> (0, i * frameHeight, width, frameHeight);
        // The clip is set before the origin moves because area is in strip coordinates. For height
        // 38, frame 1 is clipped to rows 38 to 75, while its painter still sees an area starting
        // at (0, 0).
        g.reduceClipRegion (area);
        g.setOrigin (area.getPosition());
        paint (g, i, area.withZeroOrigin().toFloat());
    }

    return strip;
}

void drawKeycap (juce::Graphics& g, juce::Rectangle<float> area, bool lit, juce::Colour litColour, float corner)
{
    // Drop shadow and the hole in the panel.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // Grown by 1 and moved down by 1, the shadow reaches 2 pixels below the area, so the caller
    // has to leave that margin inside its frame.
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f).expanded (1.0f), corner + 1.0f);

    juce::ColourGradient body (colours::capTop, area.getTopLeft(), colours::capBottom, area.getBottomLeft(), false);
    g.setGradientFill (body);
    g.fillRoundedRectangle (area, corner);

    // Top face, a little lighter in the middle.
    const auto face = area.reduced (1.5f);
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.06f), face.getTopLeft(),
                                juce::Colours::white.withAlpha (0.0f), face.getBottomLeft(), false);
    g.setGradientFill (sheen);
    g.fillRoundedRectangle (face, corner - 1.0f);

    if (lit)
    {
        g.setColour (litColour.withAlpha (0.10f));
        g.fillRoundedRectangle (face, corner - 1.0f);
    }

    g.setColour (juce::Colours::white.withAlpha (0.10f));
    // The highlight starts and ends one corner radius in, otherwise it would stick out past the
    // rounding.
    g.drawLine (area.getX() + corner, area.getY() + 0.75f, area.getRight() - corner, area.getY() + 0.75f, 0.8f);
    g.setColour (juce::Colours::black.withAlpha (0.9f));
    g.drawRoundedRectangle (area, corner, 1.0f);

    if (lit)
    {
        // The lit rim lies just inside the black outline and is drawn after it, so the outline
        // does not cover it.
        g.setColour (litColour.withAlpha (0.35f));
        g.drawRoundedRectangle (area.reduced (1.0f), corner - 0.5f, 0.8f);
    }
}

void drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner, float depth)
{
    // Depth multiplies each alpha here; 1.2 turns 0.35 into 0.42. The outline's 0.6 reaches full
    // opacity first, at a depth of about 1.67.
    g.setColour (juce::Colours::black.withAlpha (0.35f * depth));
    g.fillRoundedRectangle (area, corner);
    // The inner shadow ends 6 pixels below the top edge whatever the height of the area; below
    // that the gradient stays transparent.
    juce::ColourGradient inner (juce::Colours::black.withAlpha (0.35f * depth), area.getTopLeft(),
                                juce::Colours::black.withAlpha (0.0f), area.getTopLeft().translated (0.0f, 6.0f), false);
    g.setGradientFill (inner);
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colours::black.withAlpha (0.6f * depth));
    g.drawRoundedRectangle (area, corner, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f * depth));
    g.drawLine (area.getX() + corner, area.getBottom() + 0.5f, area.getRight() - corner, area.getBottom() + 0.5f, 1.0f);
}

void drawKnob (juce::Graphics& g, juce::Point<float> c, const KnobLook& look, float angle, float litFrom, float litTo)
{
    // The travel runs from -135 to +135 degrees, leaving a quarter turn open at the bottom. The
    // angles passed in are not clamped to it.
    const auto startAngle = -juce::MathConstants<float>::pi * 0.75f;
    const auto endAngle = juce::MathConstants<float>::pi * 0.75f;
    const auto R = look.bodyRadius;

    // Ring: a groove over the whole travel and the lit part of it.
    {
        juce::Path ring;
        ring.addCentredArc (c.x, c.y, look.ringRadius, look.ringRadius, 0.0f, startAngle, endAngle, true);
        g.setColour (juce::Colours::black.withAlpha (0.85f));
        g.strokePath (ring, juce::PathStrokeType (look.ringWidth + 2.0f, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
        g.setColour (juce::Colour (0xff1a1c1f));
        g.strokePath (ring, juce::PathStrokeType (look.ringWidth, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));

        // Sorted so that the lit part may grow either way from its origin: litFrom 0 and litTo -1
        // light the arc from -1 to 0.
        const auto from = juce::jmin (litFrom, litTo);
        const auto to = juce::jmax (litFrom, litTo);
        juce::Path lit;
        // An arc of almost no length would leave nothing to stroke, so a stub of 0.02 radians is
        // lit instead. At ring radius 48 that is about one pixel, which the round ends turn into a
        // dot.
        if (to - from > 0.002f)
            lit.addCentredArc (c.x, c.y, look.ringRadius, look.ringRadius, 0.0f, from, to, true);
        else
            lit.addCentredArc (c.x, c.y, look.ringRadius, look.ringRadius, 0.0f, from - 0.01f, from + 0.01f, true);
        strokeGlow (g, lit, colours::accent, look.ringWidth * 0.9f, look.ringWidth * 1.3f);
    }

    // Shadow under the knob.
    {
        const auto shadowCentre = c.translated (0.0f, R * 0.10f);
        juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.75f), shadowCentre,
                                     juce::Colours::black.withAlpha (0.0f), shadowCentre.translated (R * 1.16f, 0.0f), true);
        // This stop lies at about 0.9 R, so the shadow stays dense beneath the body and fades
        // mostly outside it. With R = 40 it ends 50.4 pixels below the knob's centre but only 42.4
        // above.
        shadow.addColour (0.78, juce::Colours::black.withAlpha (0.55f));
        g.setGradientFill (shadow);
        g.fillEllipse (juce::Rectangle<float> (R * 2.32f, R * 2.32f).withCentre (shadowCentre));
    }

    // Skirt with knurling: ridges turn with the knob, the light stays above-left.
    {
        juce::ColourGradient skirt (juce::Colour (0xff3b3e43), c.translated (0.0f, -R), juce::Colour (0xff111214),
                                    c.translated (0.0f, R), false);
        g.setGradientFill (skirt);
        g.fillEllipse (juce::Rectangle<float> (R * 2.0f, R * 2.0f).withCentre (c));

        const auto lightAngle = -0.6f;
        for (int i = 0; i < look.ridges; ++i)
        {
            const auto a = angle + juce::MathConstants<float>::twoPi * (float) i / (float) look.ridges;
            // Half a ridge takes 42 % of half the pitch. With 36 ridges the pitch is 10 degrees
            // and a ridge covers 4.2 at the rim, narrowing to 60 % of that inwards. With 0 ridges
            // the loop never runs, so nothing is divided by zero.
            const auto half = juce::MathConstants<float>::pi / (float) look.ridges * 0.42f;
            juce::Path ridge;
            ridge.startNewSubPath (polar (c, R * 0.995f, a - half));
            ridge.lineTo (polar (c, R * 0.995f, a + half));
            ridge.lineTo (polar (c, R * 0.84f, a + half * 0.6f));
            ridge.lineTo (polar (c, R * 0.84f, a - half * 0.6f));
            ridge.closeSubPath();
            // Brightness compares the ridge's turned position with a fixed light angle, so it is 1
            // facing the light and 0 opposite. The shading therefore stays put while the ridges
            // move through it.
            const auto light = 0.5f + 0.5f * std::cos (a - lightAngle);
            g.setColour (juce::Colour (0xff4a4e54).interpolatedWith (juce::Colour (0xff0e0f11), 1.0f - light).withAlpha (0.9f));
            g.fillPath (ridge);
        }

        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawEllipse (juce::Rectangle<float> (R * 2.0f, R * 2.0f).withCentre (c), 1.0f);
    }

    // Cap: spun aluminium in dark anodising.
    {
        const auto r = R * 0.80f;
        const auto cap = juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (c);

        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillEllipse (cap.expanded (1.2f).translated (0.0f, 0.8f));

        juce::ColourGradient face (juce::Colour (0xff4b4f55), c.translated (-r * 0.5f, -r), juce::Colour (0xff1d1f22),
                                   c.translated (r * 0.4f, r), false);
        g.setGradientFill (face);
        g.fillEllipse (cap);

        for (float rr = r - 1.0f; rr > 1.5f; rr -= 1.3f)
        {
            // The light or dark choice depends only on the ring's radius, so the grain is
            // identical in successive frames and does not flicker as the knob turns.
            const auto shade = std::fmod (rr * 7.31f, 1.0f);
            g.setColour ((shade > 0.5f ? juce::Colours::white : juce::Colours::black).withAlpha (0.035f));
            g.drawEllipse (juce::Rectangle<float> (rr * 2.0f, rr * 2.0f).withCentre (c), 0.7f);
        }

        // Fixed reflections of the spun surface.
        for (auto base : { -0.75f, 2.39f })
        {
            // The two bases are half a turn apart and ignore angle, so the reflections stay still,
            // the upper-left one being the stronger.
            juce::Path wedge;
            wedge.addPieSegment (cap.reduced (1.0f), base - 0.35f, base + 0.35f, 0.05f);
            juce::ColourGradient shine (juce::Colours::white.withAlpha (base < 0.0f ? 0.13f : 0.06f), c,
                                        juce::Colours::white.withAlpha (0.0f), polar (c, r, base), false);
            g.setGradientFill (shine);
            g.fillPath (wedge);
        }

        juce::ColourGradient bevel (juce::Colours::white.withAlpha (0.22f), cap.getTopLeft(),
                                    juce::Colours::black.withAlpha (0.5f), cap.getBottomRight(), false);
        g.setGradientFill (bevel);
        g.drawEllipse (cap.reduced (0.5f), 1.0f);
    }

    // Pointer.
    {
        const auto inner = polar (c, R * 0.30f, angle);
        const auto outer = polar (c, R * 0.74f, angle);
        // The pointer scales with the body but never gets thinner than 1.6 pixels, a limit that
        // takes over below a radius of about 21.
        const auto width = juce::jmax (1.6f, R * 0.075f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawLine ({ inner.translated (0.0f, 0.8f), outer.translated (0.0f, 0.8f) }, width + 1.0f);
        g.setColour (juce::Colour (0xfff4f4ef));
        juce::Path line;
        line.startNewSubPath (inner);
        line.lineTo (outer);
        g.strokePath (line, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        const auto tip = polar (c, R * 0.92f, angle);
        g.setColour (juce::Colour (0xffe8e8e2));
        g.fillEllipse (juce::Rectangle<float> (width * 1.1f, width * 1.1f).withCentre (tip));
    }
}

Track::Track (juce::Point<float> p0, juce::Point<float> p1, juce::Point<float> p2, juce::Point<float> p3)
    : p { p0, p1, p2, p3 }
{
    constexpr int steps = 512;
    lengths.reserve (steps + 1);
    // Entry i holds the length from the start to t = i / 512, summed from straight chords. The
    // table starts at 0 and never decreases, which the binary search in parameterFor relies on.
    lengths.push_back (0.0f);
    auto previous = bezier (0.0f);

    for (int i = 1; i <= steps; ++i)
    {
        const auto next = bezier ((float) i / (float) steps);
        lengths.push_back (lengths.back() + previous.getDistanceFrom (next));
        previous = next;
    }
}

juce::Point<float> Track::bezier (float t) const
{
    const auto u = 1.0f - t;
    return p[0] * (u * u * u) + p[1] * (3.0f * u * u * t) + p[2] * (3.0f * u * t * t) + p[3] * (t * t * t);
}

float Track::parameterFor (float fraction) const
{
    const auto target = juce::jlimit (0.0f, 1.0f, fraction) * lengths.back();
    // Finds the first entry not below the target, then interpolates from the one before. With
    // lengths 0, 1, 3 and target 2 the index is 2, within is 0.5 and the result (2 - 1 + 0.5) / 2
    // = 0.75.
    const auto it = std::lower_bound (lengths.begin(), lengths.end(), target);
    const auto index = (int) std::distance (lengths.begin(), it);

    // A target of 0, which a curve of no length also gives, has no earlier entry to interpolate
    // from.
    if (index <= 0)
        return 0.0f;

    const auto steps = (float) (lengths.size() - 1);
    const auto before = lengths[(size_t) index - 1];
    const auto after = lengths[(size_t) index];
    const auto within = after > before ? (target - before) / (after - before) : 0.0f;
    return ((float) index - 1.0f + within) / steps;
}

juce::Point<float> Track::at (float fraction) const
{
    return bezier (parameterFor (fraction));
}

juce::Point<float> Track::normalAt (float fraction) const
{
    const auto t = parameterFor (fraction);
    // The tangent comes from two nearby points; at either end the clamp makes the difference
    // one-sided instead of leaving the curve.
    const auto a = bezier (juce::jmax (0.0f, t - 0.002f));
    const auto b = bezier (juce::jmin (1.0f, t + 0.002f));
    const auto d = b - a;
    const auto length = std::hypot (d.x, d.y);
    // Turns the tangent a quarter to the left: travel to the right, (1, 0), gives (0, -1), up on
    // the screen. If both points coincide, up is returned instead of dividing by zero.
    return length > 0.0f ? juce::Point<float> (d.y / length, -d.x / length) : juce::Point<float> (0.0f, -1.0f);
}

juce::Path Track::segment (float from, float to) const
{
    juce::Path path;
    constexpr int steps = 96;
    // The path runs from the lower fraction to the higher whatever the argument order, so swapping
    // them does not reverse it.
    const auto a = juce::jmin (from, to);
    const auto b = juce::jmax (from, to);

    for (int i = 0; i <= steps; ++i)
    {
        const auto point = at (a + (b - a) * (float) i / (float) steps);
        if (i == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }

    return path;
}

Track Track::offset (juce::Point<float> delta) const
{
    // Moves all four control points and measures the new curve afresh. This is a plain shift, not
    // a parallel curve at constant distance.
    return { p[0] + delta, p[1] + delta, p[2] + delta, p[3] + delta };
}

} // namespace imagegen
