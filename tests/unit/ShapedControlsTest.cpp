/*
 * Checks which pixels of shaped sliders and toggle buttons take the mouse, and how drags turn into
 * stepped values. The hit tests give a slider the shape of a style and compare hitTest with tables
 * of points. One test asks a parent component instead, so that a miss has to reach whatever lies
 * behind. The interval tests bind a slider to a parameter, feed it made-up mouse events and then
 * read both slider and parameter. The last test repeats presses and drags through a displayed
 * window, where the events take the window's own route to the components.
 */
#include <gtest/gtest.h>

#include "LafTestSupport.h"
#include "core/Identifiers.h"
#include "gui/MSlider.h"
#include "gui/MToggleButton.h"
#include "gui/SliderShape.h"
#include "tests/support/DisplayTest.h"
#include "tests/support/LayoutHost.h"

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace
{
    // A pixel in the component's own coordinates, the answer hitTest must give there, and a label
    // for the failure message.
    struct Point
    {
        int x, y;
        bool hits;
        const char* what;
    };

    // A slider of a panel style at a panel size, shaped as the panel shapes it.
    std::unique_ptr<MSlider> shapedSlider (int style, int width, int height)
    {
        auto slider = std::make_unique<MSlider> ("slider");
        slider->setSize (width, height);
        SliderShape::forStyle (style).applyTo (*slider);
        return slider;
    }

    void expectPoints (MSlider& slider, std::initializer_list<Point> points, const juce::String& context)
    {
        // EXPECT rather than ASSERT, so one wrong pixel does not hide the others; the message
        // names the point and its position.
        for (const auto& p : points)
            EXPECT_EQ (slider.hitTest (p.x, p.y), p.hits) << context << ": " << p.what << " (" << p.x << ", " << p.y << ")";
    }

    // Points of a cubic Bezier given in fractions of w x h, and the unit normal there.
    struct CurvePoint
    {
        // The position is in pixels of the component. The normal has length 1, so multiplying it
        // by an offset moves a point that many pixels off the line.
        juce::Point<float> at, normal;
    };

    // The array holds four control points as x, y pairs: c[0], c[1] is the start, c[6], c[7] the
    // end, and the two pairs between them pull the curve. The parameter t runs from 0 at the start
    // to 1 at the end.
    CurvePoint onCurve (const float (&c)[8], float w, float h, float t)
    {
        const auto u = 1.0f - t;
        // Weights of the four control points. They add up to 1; at t = 0.5 they are 0.125, 0.375,
        // 0.375 and 0.125.
        const auto b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        // Derivatives of the weights above with respect to t. They add up to 0; at t = 0.5 they
        // are -0.75, -0.75, 0.75 and 0.75.
        const auto d0 = -3 * u * u, d1 = 3 * u * u - 6 * u * t, d2 = 6 * u * t - 3 * t * t, d3 = 3 * t * t;
        const juce::Point<float> at { w * (b0 * c[0] + b1 * c[2] + b2 * c[4] + b3 * c[6]),
                                      h * (b0 * c[1] + b1 * c[3] + b2 * c[5] + b3 * c[7]) };
        // The tangent is scaled to pixels before the normal is taken from it. Width and height
        // differ, and a normal worked out in fractions would no longer be at a right angle after
        // stretching.
        const juce::Point<float> tangent { w * (d0 * c[0] + d1 * c[2] + d2 * c[4] + d3 * c[6]),
                                           h * (d0 * c[1] + d1 * c[3] + d2 * c[5] + d3 * c[7]) };
        const auto length = tangent.getDistanceFromOrigin();
        // A quarter turn of the tangent, divided by its length. The tangent must not be zero,
        // which holds for the curves and the values of t used here. On a curve that runs down the
        // screen a positive offset goes to the left.
        return { at, { -tangent.y / length, tangent.x / length } };
    }
}

// ---------------------------------------------------------------------------------------------
// Hit areas

TEST (MSliderHitTest, RoundKnobsTakeTheCircleAndTheValueStripOnly)
{
    // One style at one size. The points come in pairs close to an edge where it matters: for style
    // 4, (64, 2) is 63.28 pixels from the centre and hits a radius of 64, while (64, 1) is 64.28
    // away and misses.
    struct Knob
    {
        int style, width, height;
        // The list refers to an array that lives as long as the braced table it is written in, so
        // a row must not be copied to somewhere that outlives the table.
        std::initializer_list<Point> points;
    };

    // Panel sizes on the design grid; circle and strip worked out from the shape table.
    const Knob knobs[] {
        // Band frequency: centre (64.5, 65.28), radius 64; strip x 12.9..116.1, y from 128.
        { 4, 129, 160, { { 64, 65, true, "centre" }, { 64, 2, true, "top of the circle" },
                         { 64, 1, false, "just above the circle" }, { 2, 2, false, "top-left corner" },
                         { 127, 2, false, "top-right corner" }, { 2, 158, false, "bottom-left corner, left of the strip" },
                         { 64, 150, true, "value strip" }, { 13, 130, true, "strip, left edge" },
                         { 12, 150, false, "left of the strip" }, { 116, 150, true, "strip, right edge" },
                         { 117, 150, false, "right of the strip" } } },
        // The step selector over a frequency knob has the same shape.
        { 0, 129, 160, { { 64, 65, true, "centre" }, { 2, 2, false, "corner" }, { 64, 150, true, "value strip" } } },
        // Voicing: centre (50, 51), radius 40; strip x 5..95, y from 90.
        { 9, 100, 125, { { 50, 51, true, "centre" }, { 50, 12, true, "top of the circle" },
                         { 50, 10, false, "above the circle" }, { 89, 51, true, "right of the circle" },
                         { 91, 51, false, "beside the circle" }, { 4, 100, false, "left of the strip" },
                         { 5, 100, true, "strip, left edge" }, { 94, 124, true, "strip, bottom right" },
                         { 95, 100, false, "right of the strip" } } },
        // Shelf frequency: centre (52.5, 56), radius 52; strip x 10.5..94.5, y from 105.
        { 15, 105, 140, { { 52, 56, true, "centre" }, { 52, 5, true, "top of the circle" },
                          { 52, 3, false, "above the circle" }, { 5, 120, false, "left of the strip" },
                          { 11, 120, true, "strip" } } },
        // Mix: centre (35, 17.5), radius 21; the whole lower half is the strip.
        { 19, 70, 70, { { 35, 17, true, "centre" }, { 5, 5, false, "top-left corner" },
                        { 64, 5, false, "top-right corner" }, { 69, 34, false, "right, above the strip" },
                        { 0, 35, true, "strip, top left" }, { 69, 69, true, "strip, bottom right" } } },
    };

    for (const auto& k : knobs)
    {
        auto slider = shapedSlider (k.style, k.width, k.height);
        expectPoints (*slider, k.points, "style " + juce::String (k.style));
    }
}

TEST (MSliderHitTest, SlotsTakeTenPixelsEitherSideOfTheCentreLine)
{
    // The curve is given in fractions of width and height, in the order onCurve reads it. The
    // points cover what the curve loop leaves out: the value strip and the empty parts of the
    // bounds.
    struct Slot
    {
        int style, width, height;
        float curve[8];
        std::initializer_list<Point> points;
    };

    const Slot slots[] {
        // High-pass selector: slot bulging left.
        { 10, 124, 236, { 0.8f, 0.05f, 0.3f, 0.2f, 0.3f, 0.6f, 0.7f, 0.85f },
          { { 105, 106, false, "empty right half" }, { 62, 220, true, "value strip" } } },
        // Band gain: slot bulging right.
        { 5, 124, 236, { 0.2f, 0.05f, 0.7f, 0.2f, 0.7f, 0.6f, 0.3f, 0.85f },
          { { 19, 106, false, "empty left half" }, { 62, 220, true, "value strip" } } },
        // Tremor gain: horizontal slot bulging down, strip 53.5..160.5 x 81..121.5.
        { 12, 214, 135, { 0.1f, 0.15f, 0.3f, 0.55f, 0.7f, 0.55f, 0.93f, 0.2f },
          { { 107, 13, false, "empty top" }, { 21, 121, false, "bottom-left corner" },
            { 107, 114, true, "strip" }, { 161, 100, false, "right of the strip" } } },
    };

    for (const auto& s : slots)
    {
        auto slider = shapedSlider (s.style, s.width, s.height);
        const auto context = "style " + juce::String (s.style);

        // These positions must stay clear of the value strip, or a probe meant to miss would land
        // on it. For style 12 the line is at y 61.6 at t = 0.5, so the probe 12 pixels below is at
        // 73.6 and the strip starts at 81.
        for (auto t : { 0.2f, 0.5f, 0.8f })
        {
            const auto p = onCurve (s.curve, (float) s.width, (float) s.height, t);

            for (auto offset : { -8.0f, 0.0f, 8.0f })
            {
                // Rounding to whole pixels shifts a point by up to 0.71 pixels. Probes at 8 and 12
                // therefore stay on their own side of a limit at 10, which a probe at 10 itself
                // would not.
                const auto q = (p.at + p.normal * offset).roundToInt();
                EXPECT_TRUE (slider->hitTest (q.x, q.y)) << context << ": t " << t << ", " << offset << " px off the line";
            }

            for (auto offset : { -12.0f, 12.0f })
            {
                const auto q = (p.at + p.normal * offset).roundToInt();
                EXPECT_FALSE (slider->hitTest (q.x, q.y)) << context << ": t " << t << ", " << offset << " px off the line";
            }
        }

        expectPoints (*slider, s.points, context);
    }
}

TEST (MSliderHitTest, OtherModesAndAnUnknownOutline)
{
    MSlider slider ("slider");
    slider.setSize (100, 80);

    // One slider serves the whole loop: hitMode is a plain member, and the next hitTest has to go
    // by its new value. A mode number without a shape of its own must count the full bounds,
    // corners included.
    for (auto mode : { 0, 3, 7, -1 })
    {
        slider.hitMode = mode;
        expectPoints (slider, { { 0, 0, true, "corner" }, { 99, 79, true, "far corner" }, { 50, 40, true, "centre" } },
                      "mode " + juce::String (mode));
    }

    // x 25..75, y 40..60.
    slider.hitMode = MSlider::proportionalRectangle;
    // Left, top, width and height as fractions of the size. On 100 x 80 the left edge is 0.25 x
    // 100 = 25 and the right edge 25 + 50 = 75. Left and top belong to the rectangle, right and
    // bottom do not.
    slider.proportionalRect = { 0.25f, 0.5f, 0.5f, 0.25f };
    expectPoints (slider, { { 25, 40, true, "top-left corner" }, { 74, 59, true, "bottom-right pixel" },
                            { 75, 50, false, "right edge" }, { 50, 60, false, "bottom edge" },
                            { 24, 50, false, "left of it" }, { 50, 39, false, "above it" } },
                  "mode 1");

    // Without a curve only the strip counts.
    auto hp = shapedSlider (10, 124, 236);
    // Replaces the outline that the style has just set. The point (51, 97) is the middle of the
    // style 10 curve, which lies at (51.15, 97.35) for t = 0.5, so it would hit if the curve were
    // still in use.
    hp->outlineShape = 3;
    expectPoints (*hp, { { 51, 97, false, "on the high-pass curve" }, { 62, 220, true, "value strip" } }, "outline 3");
}

namespace
{
    // Compares field by field, so a failure shows which one is off. The comparison allows a few
    // float roundings, because a fraction such as 0.1 has no exact float.
    void expectRectangle (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
    {
        EXPECT_FLOAT_EQ (actual.getX(), expected.getX());
        EXPECT_FLOAT_EQ (actual.getY(), expected.getY());
        EXPECT_FLOAT_EQ (actual.getWidth(), expected.getWidth());
        EXPECT_FLOAT_EQ (actual.getHeight(), expected.getHeight());
    }
}

TEST (MSliderHitTest, HitRectPixelsFollowTheSize)
{
    for (auto style : { 4, 10 })
    {
        auto slider = shapedSlider (style, 129, 160);
        // The answer is of no interest here. The call is made because hitRectPixels is read after
        // a hit test has run at the current size; the second call below does the same after the
        // resize.
        slider->hitTest (0, 0);
        expectRectangle (slider->hitRectPixels, { 12.9f, 128.0f, 103.2f, 32.0f });

        slider->setSize (258, 320);
        slider->hitTest (0, 0);
        expectRectangle (slider->hitRectPixels, { 25.8f, 256.0f, 206.4f, 64.0f });
    }
}

// The hit rectangle is given as fractions and compared without rounding it to pixels first. With a
// top edge at 10.8, row 10 misses and row 11 hits; with a bottom edge at 43.2, row 43 still hits
// and row 44 misses.
TEST (MToggleButtonHitTest, HitRectangleWithOpenRightAndBottomEdges)
{
    struct Case
    {
        juce::Rectangle<float> hitRect;
        int width, height;
        std::initializer_list<Point> points;
    };

    const Case cases[] {
        { { 0.0f, 0.0f, 1.0f, 1.0f }, 45, 38,
          { { 0, 0, true, "top-left pixel" }, { 44, 37, true, "bottom-right pixel" },
            { 45, 10, false, "x = width" }, { 10, 38, false, "y = height" } } },
        // Band on switch: x 12..96, y 10.8..43.2.
        { { 0.1f, 0.2f, 0.7f, 0.6f }, 120, 54,
          { { 12, 11, true, "top-left" }, { 95, 43, true, "bottom-right" }, { 11, 20, false, "left margin" },
            { 96, 20, false, "right margin" }, { 50, 10, false, "top margin" }, { 50, 44, false, "bottom margin" } } },
    };

    for (const auto& c : cases)
    {
        MToggleButton button;
        button.setSize (c.width, c.height);
        button.hitRect = c.hitRect;

        for (const auto& p : c.points)
            EXPECT_EQ (button.hitTest (p.x, p.y), p.hits) << p.what;
    }
}

// Asks the parent which component is at a point. The search runs from the front child to the back
// one and passes over a child whose hitTest answers false, so the order in which the children are
// added is part of the test: beneath, knob, switch.
TEST (MSliderHitTest, ClicksOutsideTheShapesReachWhatLiesBeneath)
{
    juce::Component panel, beneath;
    panel.setSize (400, 300);
    // A new component starts invisible, and getComponentAt finds nothing in an invisible one.
    panel.setVisible (true);
    panel.addAndMakeVisible (beneath);
    beneath.setBounds (panel.getLocalBounds());

    auto knob = shapedSlider (4, 129, 160);
    panel.addAndMakeVisible (*knob);
    knob->setTopLeftPosition (50, 50);

    MToggleButton onSwitch;
    onSwitch.hitRect = { 0.1f, 0.2f, 0.7f, 0.6f };
    panel.addAndMakeVisible (onSwitch);
    onSwitch.setBounds (100, 40, 120, 54);

    // Positions are in panel coordinates. The knob starts at (50, 50), so (114, 115) is its pixel
    // (64, 65), the centre. At (103, 65) the switch sees x = 3, left of its hit area at 12, and
    // the knob behind it takes the point.
    struct Route
    {
        int x, y;
        juce::Component* target;
        const char* what;
    };

    const Route routes[] {
        { 52, 52, &beneath, "knob corner" },     { 114, 115, knob.get(), "knob centre" },
        { 114, 200, knob.get(), "value strip" }, { 52, 208, &beneath, "knob corner beside the strip" },
        { 160, 65, &onSwitch, "switch" },        { 103, 65, knob.get(), "switch margin over the knob" },
        { 215, 65, &beneath, "switch margin" },
    };

    for (const auto& r : routes)
        EXPECT_EQ (panel.getComponentAt (r.x, r.y), r.target) << r.what;
}

// ---------------------------------------------------------------------------------------------
// Drags and the slider's own step interval

namespace
{
    // Presses at a point of the parent, moves by (dx, dy) one pixel step at a time and releases,
    // delivering the events to whichever component the parent's hit tests find under the press.
    // Answers the values the slider took during the drag.
    std::vector<double> drag (juce::Component& parent, juce::Slider& slider, juce::Point<int> press, int dx, int dy)
    {
        // Looked up once, at the press. The later events stay with this component even where the
        // drag leaves its bounds.
        auto* target = parent.getComponentAt (press);
        std::vector<double> values;

        // An empty result means that nothing was under the press. Callers must rule that out
        // before they use back().
        if (target == nullptr)
            return values;

        // Mouse events carry positions relative to the component that receives them, so the press
        // point is converted from the parent's coordinates.
        const auto local = target->getLocalPoint (&parent, press).toFloat();
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        // The longer axis sets the number of steps. If both distances are 0 the loop does not run,
        // which also keeps its division by steps away from zero.
        const auto steps = juce::jmax (std::abs (dx), std::abs (dy));

        target->mouseDown (laftest::mouseEvent (*target, local, mods, local));

        for (int i = 1; i <= steps; ++i)
        {
            // Multiplies before the integer division. The longer axis moves exactly one pixel per
            // step, the shorter one follows in whole pixels, cut towards zero.
            const auto at = local + juce::Point<float> ((float) (dx * i / steps), (float) (dy * i / steps));
            target->mouseDrag (laftest::mouseEvent (*target, at, mods, local));
            values.push_back (slider.getValue());
        }

        target->mouseUp (laftest::mouseEvent (*target, local + juce::Point<float> ((float) dx, (float) dy), {}, local));
        return values;
    }

    // Values come back from a float parameter.
    bool onGrid (double value, double step)
    {
        // Counts in steps and allows 1e-4 of a step. For 0.01 steps a float near 12 is already off
        // by about 5e-5 steps through rounding. With a step of 0.5, the value 0.25 gives n = 0.5
        // and is clearly off the grid.
        const auto n = value / step;
        return std::abs (n - std::round (n)) < 1.0e-4;
    }

    // An HB gain knob of the panel, attached to its parameter, in a panel.
    struct GainKnob
    {
        // The order of the members matters. They are destroyed from last to first, so the
        // attachment lets go of slider and tree while both still exist, and the slider goes before
        // its panel.
        LayoutHost host;
        juce::Component panel;
        MSlider slider { qd_k735_eq4gain_sldr };
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

        GainKnob()
        {
            panel.setSize (300, 300);
            panel.setVisible (true);
            slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
            panel.addAndMakeVisible (slider);
            slider.setBounds (20, 20, 119, 194);
            SliderShape::forStyle (8).applyTo (slider);
            // Made after the slider has its style, text box, bounds and shape. The attachment
            // gives the slider the parameter's range and interval, which the tests below take as
            // their starting point.
            attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (host.tree, qd_k735_eq4gain_sldr, slider);
        }

        // The raw value is in the parameter's own units, not normalised to 0..1, so it can be
        // compared with the slider's value directly.
        float parameterValue() { return host.tree.getRawParameterValue (qd_k735_eq4gain_sldr)->load(); }

        // A point on the slot, in panel coordinates.
        juce::Point<int> onSlot() const { return { 20 + 70, 20 + 80 }; }

        juce::Label& valueBox()
        {
            // The slider keeps its text box as a child label and has no accessor for it, hence the
            // search. Throwing ends the test with a failure instead of returning a reference to
            // nothing.
            for (auto* child : slider.getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    return *label;
            throw std::runtime_error ("no value box");
        }
    };
}

// The interval member is left as constructed. A drag of 40 pixels covers about 4.8 dB and so
// passes some ten half-decibel marks; with 0.01 steps more than 20 of the 40 values must lie
// between them.
TEST (MSliderValueInterval, MinusOneLeavesTheAttachedRangeAlone)
{
    GainKnob knob;
    // Makes sure that the slot point really hits the slider. Otherwise drag would answer an empty
    // list and back() below would have no value to read.
    ASSERT_EQ (knob.panel.getComponentAt (knob.onSlot()), &knob.slider);
    EXPECT_EQ (knob.slider.getName(), qd_k735_eq4gain_sldr);

    const auto values = drag (knob.panel, knob.slider, knob.onSlot(), 0, -40);

    EXPECT_FLOAT_EQ ((float) knob.slider.getInterval(), 0.01f);
    EXPECT_EQ (knob.slider.getRange(), juce::Range<double> (-12.0, 12.0));
    // About 0.12 dB per pixel: most values lie between the half-decibel steps.
    const auto offGrid = std::count_if (values.begin(), values.end(), [] (double v) { return ! onGrid (v, 0.5); });
    EXPECT_GT (offGrid, 20);
    EXPECT_GT (values.back(), 4.0);
}

TEST (MSliderValueInterval, TakesEffectAtTheNextDragAndSurvivesTheAttachment)
{
    GainKnob knob;
    knob.slider.valueInterval = 0.5f;
    // Setting the member alone changes nothing yet; the slider still has the interval from the
    // attachment until a drag begins.
    EXPECT_FLOAT_EQ ((float) knob.slider.getInterval(), 0.01f);

    const auto values = drag (knob.panel, knob.slider, knob.onSlot(), 0, -40);

    // One value per pixel. It has to be an ASSERT, because back() is used further down.
    ASSERT_EQ (values.size(), 40u);
    EXPECT_DOUBLE_EQ (knob.slider.getInterval(), 0.5);
    EXPECT_EQ (knob.slider.getRange(), juce::Range<double> (-12.0, 12.0));
    std::set<double> distinct (values.begin(), values.end());
    // The grid check alone would also pass for a slider stuck at 0. Some 4.8 dB in steps of 0.5
    // gives around ten different values, so 8 leaves room for rounding.
    EXPECT_GE (distinct.size(), 8u);
    for (auto v : values)
        EXPECT_TRUE (onGrid (v, 0.5)) << v;
    EXPECT_TRUE (onGrid (knob.parameterValue(), 0.5)) << knob.parameterValue();
    EXPECT_FLOAT_EQ (knob.parameterValue(), (float) values.back());

    // Back to fine steps, as when the band's step switch goes off.
    knob.slider.valueInterval = 0.01f;
    // Goes on from the value the first drag left behind, this time downwards. The new interval
    // must replace the 0.5 that the slider itself now holds.
    const auto fine = drag (knob.panel, knob.slider, knob.onSlot(), 0, 20);
    EXPECT_FLOAT_EQ ((float) knob.slider.getInterval(), 0.01f);
    const auto offGrid = std::count_if (fine.begin(), fine.end(), [] (double v) { return ! onGrid (v, 0.5); });
    EXPECT_GT (offGrid, 10);
    for (auto v : fine)
        EXPECT_TRUE (onGrid (v, 0.01)) << v;
}

TEST (MSliderValueInterval, AppliesToTypedValues)
{
    GainKnob knob;
    knob.slider.valueInterval = 0.5f;

    // Typing reaches the slider through the label's synchronous notification, with no drag before
    // it. 3.3 / 0.5 = 6.6 rounds to 7 steps, which is 3.5.
    knob.valueBox().setText ("3.3", juce::sendNotificationSync);

    EXPECT_DOUBLE_EQ (knob.slider.getValue(), 3.5);
    EXPECT_FLOAT_EQ (knob.parameterValue(), 3.5f);
}

TEST (SliderShapeTest, FullSweepDragDistanceByStyle)
{
    // The sweep is the distance in pixels that takes the value from one end of the range to the
    // other.
    struct Case
    {
        int style, height, sweep;
    };

    // Band frequency and shelf frequency twice the height, voicing and mix three times, slots,
    // type selectors and styles without a row of their own once.
    const Case cases[] { { 4, 160, 320 }, { 0, 160, 320 }, { 15, 140, 280 }, { 9, 125, 375 }, { 19, 70, 210 },
                         { 10, 236, 236 }, { 5, 236, 236 }, { 12, 135, 135 }, { 14, 42, 42 }, { 16, 161, 161 },
                         { 99, 50, 50 } };

    for (const auto& c : cases)
    {
        juce::Component panel;
        panel.setSize (600, 600);
        panel.setVisible (true);
        MSlider slider ("slider");
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, 1.0);
        panel.addAndMakeVisible (slider);
        slider.setBounds (0, 0, 200, c.height);
        SliderShape::forStyle (c.style).applyTo (slider);

        // Press where every shape hits: on the value strip of the knobs and slots.
        slider.hitMode = MSlider::wholeComponent;
        // The value starts at 0, so half the sweep has to end near 0.5. Odd sweeps are cut to
        // whole pixels: 375 / 2 = 187, and 187 / 375 = 0.499, well within the tolerance.
        const auto values = drag (panel, slider, { 100, c.height - 2 }, 0, -c.sweep / 2);
        ASSERT_FALSE (values.empty());
        EXPECT_NEAR (values.back(), 0.5, 0.01) << "style " << c.style;
    }
}

// ---------------------------------------------------------------------------------------------
// Through a real window: presses go to the component that the shapes say.

namespace
{
    // Lies behind the knob and counts the presses that the knob lets through.
    struct PressRecorder : juce::Component
    {
        int presses = 0;
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
    };

    struct ShapedControlsOnDisplay : DisplayTest
    {
    };
}

TEST_F (ShapedControlsOnDisplay, PressesAndDragsThroughTheWindow)
{
    LayoutHost host;
    juce::Component window;
    PressRecorder beneath;
    MSlider knob { qd_k735_eq4gain_sldr };

    window.setBounds (20, 20, 300, 300);
    window.addAndMakeVisible (beneath);
    beneath.setBounds (window.getLocalBounds());
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    window.addAndMakeVisible (knob);
    knob.setBounds (20, 20, 119, 194);
    SliderShape::forStyle (8).applyTo (knob);
    // Declared after the tree and the knob, so it is destroyed before either of them.
    juce::AudioProcessorValueTreeState::SliderAttachment attachment (host.tree, qd_k735_eq4gain_sldr, knob);
    knob.valueInterval = 0.5f;

    showWindow (window);

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    // In the knob's empty top-right corner: the press goes beneath, the knob keeps its value.
    sendMouse (window, { 130.0f, 25.0f }, {});
    // Each call states the position and the buttons held. None, left, none at the same place makes
    // one press and one release.
    sendMouse (window, { 130.0f, 25.0f }, left);
    sendMouse (window, { 130.0f, 25.0f }, {});
    EXPECT_EQ (beneath.presses, 1);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.0);

    // On the slot: a drag upwards steps by 0.5.
    std::vector<double> values;
    // In the knob's own coordinates this is (70, 80), the same slot point that GainKnob uses for a
    // slider of this size and style.
    const juce::Point<float> slot { 90.0f, 100.0f };
    sendMouse (window, slot, {});
    sendMouse (window, slot, left);
    for (int i = 1; i <= 30; ++i)
    {
        sendMouse (window, slot.translated (0.0f, (float) -i), left);
        values.push_back (knob.getValue());
    }
    sendMouse (window, slot.translated (0.0f, -30.0f), {});

    // Still the one press from the corner: the press on the slot has not reached the component
    // behind.
    EXPECT_EQ (beneath.presses, 1);
    EXPECT_DOUBLE_EQ (knob.getInterval(), 0.5);
    EXPECT_GT (values.back(), 2.0);
    for (auto v : values)
        EXPECT_TRUE (onGrid (v, 0.5)) << v;
    EXPECT_FLOAT_EQ (host.tree.getRawParameterValue (qd_k735_eq4gain_sldr)->load(), (float) values.back());

    // The locals are destroyed in reverse order, knob and recorder before the window, so the
    // window leaves the screen while its children still exist.
    window.removeFromDesktop();
}
