/*
 * Draws sliders through SliderLAF into images and compares them pixel by pixel with frames cut
 * from the embedded picture strips. A fixture holds a slider, its parent and its look-and-feel
 * object, since drawing, layout and font depend on all three. The first paint also sets up the
 * text box, so tests that look at pictures switch the box off beforehand, and tests of the box
 * paint once before they look at it. Mouse and timer callbacks are called directly, which makes
 * the fades and the fine dragging testable without waiting for real time.
 */
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "LafTestSupport.h"
#include "lookandfeel/SliderLAF.h"

#include <cmath>
#include <memory>

using laftest::expected;
using laftest::frameOf;
using laftest::isEmpty;
using laftest::samePixels;

namespace
{
    // One picture strip: the style it belongs to, the embedded file, the number of frames in it
    // and the factor that pictureArea uses to place a frame vertically.
    struct Strip
    {
        int style;
        const char* data;
        int size;
        int frames;
        float verticalFactor;
    };

// Pastes the identifier into the two names BinaryData has for a file, so KB1 gives KB1_png and
// KB1_pngSize. A row therefore cannot pair the data of one picture with the size of another.
#define ONDREL_STRIP(style, id, frames, factor) Strip { style, BinaryData::id##_png, BinaryData::id##_pngSize, frames, factor }

    // One-image styles and the lit image of the two-image styles.
    const Strip strips[] {
        ONDREL_STRIP (1, KB1, 161, 0.8f), ONDREL_STRIP (2, KB2, 161, 0.8f), ONDREL_STRIP (3, KB3, 161, 0.8f),
        ONDREL_STRIP (4, KB4, 161, 0.8f), ONDREL_STRIP (5, SL1L, 92, 1.0f), ONDREL_STRIP (6, SL2L, 82, 1.0f),
        ONDREL_STRIP (7, SL3L, 72, 1.0f), ONDREL_STRIP (8, SL4L, 72, 1.0f), ONDREL_STRIP (9, KS1, 121, 0.8f),
        ONDREL_STRIP (10, SL5L, 92, 1.0f), ONDREL_STRIP (11, SL6L, 72, 1.0f), ONDREL_STRIP (12, SL7L, 91, 0.8f),
        ONDREL_STRIP (13, KS2, 121, 0.8f), ONDREL_STRIP (14, PCT_mode, 3, 1.0f), ONDREL_STRIP (15, KM1, 131, 0.75f),
        ONDREL_STRIP (16, SL8L, 54, 1.0f), ONDREL_STRIP (17, KM2, 131, 0.75f), ONDREL_STRIP (18, SL9L, 54, 1.0f),
        ONDREL_STRIP (19, KNB_SCRW, 140, 0.5f), ONDREL_STRIP (20, Q_zoom, 1, 1.0f),
    };

#undef ONDREL_STRIP

    // A rotary slider in a panel of the picture size, drawn by its own look-and-feel object.
    struct SliderFixture
    {
        // The slider is declared after its look-and-feel object and is therefore destroyed before
        // it.
        juce::Component parent;
        std::unique_ptr<LAFs::SliderLAF> laf;
        juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };

        // The parent's size is a parameter because the text box and its font are measured from the
        // parent, not from the slider.
        SliderFixture (int style, int width, int height, int parentWidth = 480, int parentHeight = 1378)
            : laf (std::make_unique<LAFs::SliderLAF> (style))
        {
            parent.setSize (parentWidth, parentHeight);
            parent.addAndMakeVisible (slider);
            slider.setBounds (0, 0, width, height);
            slider.setLookAndFeel (laf.get());
            slider.setRange (0.0, 1.0);
            // The picture size has to be given before the first paint; without it nothing is
            // drawn, as a test below shows.
            laf->setImageBounds ((float) width, (float) height, 0, 0, 0, 0);
        }

        // Runs before the members are destroyed, so the look-and-feel object is no longer in use
        // by the slider when it goes.
        ~SliderFixture() { slider.setLookAndFeel (nullptr); }

        // The slider painted as JUCE paints it, value proportion included.
        juce::Image paint()
        {
            // Cleared to transparent, so that a paint which draws nothing can be recognised.
            // Calling paint directly leaves out child components, and the text box does not show
            // up in the picture.
            juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
            juce::Graphics g (image);
            slider.paint (g);
            return image;
        }

        juce::Image paintAt (double value)
        {
            // The value is set without notifying listeners; the paint that follows reads it from
            // the slider.
            slider.setValue (value, juce::dontSendNotification);
            return paint();
        }

        // Answers null when the slider has no text box, which tests use to check that the box is
        // gone. The pointer is good until the slider drops or rebuilds its box.
        juce::Label* label() const
        {
            for (auto* child : slider.getChildren())
                if (auto* l = dynamic_cast<juce::Label*> (child))
                    return l;
            return nullptr;
        }
    };

    // Where a frame of w x h lands in a slider of the frame's size: full width, centred with the
    // style's vertical factor.
    juce::Rectangle<float> pictureArea (float w, float h, float factor)
    {
        // A factor of 1 leaves the frame at the top edge. A smaller one moves it up: with h = 178
        // and 0.8 the offset is 89 x 0.8 - 89 = -17.8, and what lies above the slider is cut off.
        return { 0.0f, h / 2.0f * factor - h / 2.0f, w, h };
    }
}

TEST (SliderLAF, FrameFollowsTheValueAcrossTheRange)
{
    for (const auto& s : strips)
    {
        SCOPED_TRACE (s.style);
        const auto first = frameOf (s.data, s.size, 0, s.frames);
        const auto w = first.getWidth(), h = first.getHeight();
        SliderFixture f (s.style, w, h);
        // With the box on, a paint would also change the slider's text box settings; here the
        // picture alone is wanted.
        f.laf->setTextBoxEnabled (false);
        const auto area = pictureArea ((float) w, (float) h, s.verticalFactor);
        const auto last = s.frames - 1;
        // The frame numbers run from 0 to frames - 1. With 161 frames the middle is 80; with 92 it
        // is 45.5, which roundf takes to 46. A strip with a single frame gives 0 for start, middle
        // and end.
        const auto middle = (int) std::roundf ((float) last * 0.5f);

        EXPECT_EQ (f.laf->getFrameCount(), s.frames);
        EXPECT_TRUE (samePixels (f.paintAt (0.0), expected (w, h, area, { first })));
        EXPECT_TRUE (samePixels (f.paintAt (1.0), expected (w, h, area, { frameOf (s.data, s.size, last, s.frames) })));
        EXPECT_TRUE (samePixels (f.paintAt (0.5), expected (w, h, area, { frameOf (s.data, s.size, middle, s.frames) })));
    }
}

TEST (SliderLAF, FrameIndexRoundsHalfAwayFromZeroAndFollowsTheSkew)
{
    // A value range with its skew, a value in it and the frame that has to appear. With three
    // frames, the proportion of the value is multiplied by 2 and rounded.
    struct Case { double start, end, skew, value; int frame; };
    const Case typeSelector[] {
        { 0, 2, 1, 0.0, 0 }, { 0, 2, 1, 1.0, 1 }, { 0, 2, 1, 2.0, 2 },
        { 0, 2, 1, 0.5, 1 },    // 2 x 0.25 = 0.5 exactly: away from zero
        { 0, 2, 1, 1.5, 2 },    // 1.5 exactly
        { 0, 2, 1, 0.49, 0 },
    };

    for (const auto& c : typeSelector)
    {
        SCOPED_TRACE (c.value);
        SliderFixture f (14, 120, 42);
        f.laf->setTextBoxEnabled (false);
        // The interval is 0, so the slider does not snap the value: 0.49 has to stay 0.49 to show
        // that it rounds down to frame 0.
        f.slider.setNormalisableRange ({ c.start, c.end, 0.0, c.skew });
        EXPECT_TRUE (samePixels (f.paintAt (c.value),
                                 expected (120, 42, { 0, 0, 120, 42 },
                                           { frameOf (BinaryData::PCT_mode_png, BinaryData::PCT_mode_pngSize, c.frame, 3) })));
    }

    // LB frequency: 100 Hz on 20-420 Hz with skew 0.4 is proportion 0.5253, frame 84 of 161.
    SliderFixture f (1, 177, 178);
    f.laf->setTextBoxEnabled (false);
    // Without the skew the same value would be at (100 - 20) / 400 = 0.2, which is frame 32. The
    // skew makes it 0.2 to the power of 0.4 = 0.5253, and 0.5253 x 160 = 84.05.
    f.slider.setNormalisableRange ({ 20.0, 420.0, 1.0, 0.4 });
    EXPECT_TRUE (samePixels (f.paintAt (100.0),
                             expected (177, 178, pictureArea (177, 178, 0.8f),
                                       { frameOf (BinaryData::KB1_png, BinaryData::KB1_pngSize, 84, 161) })));
}

TEST (SliderLAF, StylesWithoutAnImageDrawNothing)
{
    // Numbers on either side of the styles 1 to 20 in the table above, one of them negative. They
    // still report a frame count, 100, but both ends of the range must leave the image untouched.
    for (int style : { 0, 21, -3 })
    {
        SCOPED_TRACE (style);
        SliderFixture f (style, 100, 100);
        f.laf->setTextBoxEnabled (false);
        EXPECT_EQ (f.laf->getFrameCount(), 100);
        EXPECT_TRUE (isEmpty (f.paintAt (0.0)));
        EXPECT_TRUE (isEmpty (f.paintAt (1.0)));
    }
}

TEST (SliderLAF, NothingIsDrawnBeforeTheImageBoundsAreGiven)
{
    // Built by hand because the fixture would already give the image bounds in its constructor.
    LAFs::SliderLAF laf (5);
    juce::Component parent;
    parent.setSize (480, 1378);
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    parent.addAndMakeVisible (slider);
    slider.setBounds (0, 0, 124, 236);
    laf.setTextBoxEnabled (false);

    juce::Image image (juce::Image::ARGB, 124, 236, true);
    juce::Graphics g (image);
    // Called directly with a proportion of 0.5, in place of the slider's own paint; the two zeros
    // before the slider are the rotary angles.
    laf.drawRotarySlider (g, 0, 0, 124, 236, 0.5f, 0, 0, slider);
    EXPECT_TRUE (isEmpty (image));
    // This test does not go through setLookAndFeel, so the mouse and key listener entries are
    // taken off by hand while both objects still exist.
    slider.removeMouseListener (&laf);
    slider.removeKeyListener (&laf);
}

TEST (SliderLAF, VariantSwitchesBetweenLitAndDarkImages)
{
    // A style with both of its pictures. The two strips of a style have the same number of frames,
    // so one value picks the same frame in either.
    struct Case { int style; const char* lit; int litSize; const char* dark; int darkSize; int frames; };
    const Case cases[] {
        { 5, BinaryData::SL1L_png, BinaryData::SL1L_pngSize, BinaryData::SL1D_png, BinaryData::SL1D_pngSize, 92 },
        { 11, BinaryData::SL6L_png, BinaryData::SL6L_pngSize, BinaryData::SL6D_png, BinaryData::SL6D_pngSize, 72 },
        { 18, BinaryData::SL9L_png, BinaryData::SL9L_pngSize, BinaryData::SL9D_png, BinaryData::SL9D_pngSize, 54 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        const auto lit = frameOf (c.lit, c.litSize, 30, c.frames);
        const auto dark = frameOf (c.dark, c.darkSize, 30, c.frames);
        const auto w = lit.getWidth(), h = lit.getHeight();
        const auto area = juce::Rectangle<float> (0, 0, (float) w, (float) h);
        SliderFixture f (c.style, w, h);
        f.laf->setTextBoxEnabled (false);
        // Chosen to land on frame 30: the proportion is multiplied by frames - 1 again when
        // drawing, for 92 frames 30 / 91 x 91.
        const auto value = 30.0 / (c.frames - 1);

        EXPECT_TRUE (samePixels (f.paintAt (value), expected (w, h, area, { lit })));
        // The same value is painted again, so the change in the picture can come from the variant
        // alone.
        f.laf->setVariant (false);
        EXPECT_TRUE (samePixels (f.paintAt (value), expected (w, h, area, { dark })));
        // Guards the test itself: if the two frames were equal, the comparisons around it would
        // pass without any switching.
        EXPECT_FALSE (samePixels (lit, dark));
        f.laf->setVariant (true);
        EXPECT_TRUE (samePixels (f.paintAt (value), expected (w, h, area, { lit })));
    }

    // A one-image style keeps its picture.
    SliderFixture f (9, 100, 74);
    f.laf->setTextBoxEnabled (false);
    const auto before = f.paintAt (0.3);
    // There is no dark picture to change to, so the request must leave the drawing as it was
    // rather than empty it.
    f.laf->setVariant (false);
    EXPECT_TRUE (samePixels (f.paintAt (0.3), before));
}

// The size of the box follows the parent: 480 x 1378 gives 96 x 34 for three different sliders,
// and 240 x 689 gives 48 x 17. Across, it is centred on the slider, (100 - 96) / 2 = 2. On the
// slider 43 pixels wide the box is the wider one and starts left of it, at -9.
TEST (SliderLAF, LayoutOfSliderAndTextBox)
{
    struct Case { int style; int parentW, parentH; float w, h; juce::Rectangle<int> box; };
    const Case cases[] {
        { 9, 480, 1378, 100, 125, { 2, 90, 96, 34 } },      // k 0.0125
        { 5, 480, 1378, 124, 236, { 14, 198, 96, 34 } },    // k 0.015
        { 12, 480, 1378, 214, 135, { 59, 90, 96, 34 } },    // k 0.02
        { 1, 240, 689, 88, 109, { 20, 92, 48, 17 } },
        { 19, 300, 861, 43, 43, { -9, 22, 60, 21 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        SliderFixture f (c.style, (int) c.w, (int) c.h, c.parentW, c.parentH);
        f.laf->setImageBounds (c.w, c.h, 0, 0, 0, 0);
        const auto layout = f.laf->getSliderLayout (f.slider);
        EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 0, (int) c.w, (int) c.h));
        EXPECT_EQ (layout.textBoxBounds, c.box);
    }
}

TEST (SliderLAF, BindingDrawSetsUpAHiddenEditableTextBox)
{
    SliderFixture f (9, 100, 125);
    // The fixture's slider starts without a text box. This first paint connects the look-and-feel
    // object to the slider and switches the box on.
    f.paintAt (0.5);

    EXPECT_EQ (f.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (f.slider.isTextBoxEditable());
    // The size stored in the slider is not the size on screen: the height is 1 here, while the
    // label gets its real bounds from the layout, 96 x 34.
    EXPECT_EQ (f.slider.getTextBoxWidth(), 100);
    EXPECT_EQ (f.slider.getTextBoxHeight(), 1);

    auto* label = f.label();
    ASSERT_NE (label, nullptr);
    // The box is hidden by its alpha value and still exists as a child, which lets the fade bring
    // it in gradually.
    EXPECT_EQ (label->getAlpha(), 0.0f);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (2, 90, 96, 34));
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
    // The font height is a share of the parent's height: 0.022 x 1378 = 30.3 pixels.
    EXPECT_NEAR (label->getFont().getHeight(), 0.022f * 1378.0f, 0.01f);
    EXPECT_FLOAT_EQ (label->getFont().getHorizontalScale(), 0.8f);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (label->findColour (juce::Label::textWhenEditingColourId), juce::Colour (0xffffffff));
    // The first two hex digits are the alpha value. The background lets the picture through at
    // rest and is opaque while a value is being typed.
    EXPECT_EQ (label->findColour (juce::Label::backgroundColourId), juce::Colour (0xa6000000));
    EXPECT_EQ (label->findColour (juce::Label::backgroundWhenEditingColourId), juce::Colour (0xff000000));
    EXPECT_EQ (label->findColour (juce::Label::outlineColourId), juce::Colour (0x00000000));

    // Switching the box off applies at once, and back on after the next draw.
    f.laf->setTextBoxEnabled (false);
    EXPECT_EQ (f.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    // The label fetched earlier went with the box, so from here on the child is looked up afresh
    // each time.
    EXPECT_EQ (f.label(), nullptr);
    f.laf->setTextBoxEnabled (true);
    EXPECT_EQ (f.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    f.paintAt (0.5);
    ASSERT_NE (f.label(), nullptr);
    EXPECT_EQ (f.label()->getAlpha(), 0.0f);
}

// The timer callbacks are called by hand and counted, so the duration follows from ticks times
// interval: 5 x 25 ms for fading in, 10 x 50 ms for fading out.
TEST (SliderLAF, TextBoxFadesInOverTheSliderAndOutAfterLeaving)
{
    SliderFixture f (9, 100, 125);
    f.paintAt (0.5);
    auto* label = f.label();
    ASSERT_NE (label, nullptr);
    auto& laf = *f.laf;

    laf.mouseEnter (laftest::mouseEvent (f.slider, { 50, 50 }));
    ASSERT_TRUE (laf.isTimerRunning (LAFs::SliderLAF::fadeInTimerId));
    EXPECT_EQ (laf.getTimerInterval (LAFs::SliderLAF::fadeInTimerId), 25);

    laf.timerCallback (LAFs::SliderLAF::fadeInTimerId);
    EXPECT_FALSE (label->isEditableOnSingleClick());   // alpha was 0 at the tick
    // Starts at 1 for the tick above. The upper limit in the loop makes a fade that does not end
    // fail the count instead of hanging the test.
    int ticks = 1;
    while (laf.isTimerRunning (LAFs::SliderLAF::fadeInTimerId) && ticks < 20)
    {
        laf.timerCallback (LAFs::SliderLAF::fadeInTimerId);
        ++ticks;
    }
    EXPECT_EQ (ticks, 5);   // 125 ms
    EXPECT_EQ (label->getAlpha(), 1.0f);
    EXPECT_TRUE (label->isEditableOnSingleClick());
    EXPECT_FALSE (label->isEditableOnDoubleClick());

    // Leaving does not start the fade-out at once. A check timer runs first and looks whether the
    // mouse is over the slider or the box, since moving from one to the other also leaves the
    // slider.
    laf.mouseExit (laftest::mouseEvent (f.slider, { 200, 50 }));
    ASSERT_TRUE (laf.isTimerRunning (LAFs::SliderLAF::leaveCheckTimerId));
    laf.timerCallback (LAFs::SliderLAF::leaveCheckTimerId);   // the mouse is over neither
    EXPECT_FALSE (laf.isTimerRunning (LAFs::SliderLAF::leaveCheckTimerId));
    ASSERT_TRUE (laf.isTimerRunning (LAFs::SliderLAF::fadeOutTimerId));
    EXPECT_EQ (laf.getTimerInterval (LAFs::SliderLAF::fadeOutTimerId), 50);

    ticks = 0;
    while (laf.isTimerRunning (LAFs::SliderLAF::fadeOutTimerId) && ticks < 30)
    {
        laf.timerCallback (LAFs::SliderLAF::fadeOutTimerId);
        ++ticks;
    }
    // The tick that reaches alpha 0 also has to stop the timer, or the loop would run on to its
    // limit of 30.
    EXPECT_EQ (ticks, 10);
    EXPECT_EQ (label->getAlpha(), 0.0f);

    // Entering again during a fade-out takes over.
    laf.mouseExit (laftest::mouseEvent (f.slider, { 200, 50 }));
    // The leave check is still pending when the mouse comes back. Entering has to stop it,
    // otherwise its next tick could start a fade-out against the fade-in.
    laf.mouseEnter (laftest::mouseEvent (f.slider, { 50, 50 }));
    EXPECT_FALSE (laf.isTimerRunning (LAFs::SliderLAF::leaveCheckTimerId));
    EXPECT_TRUE (laf.isTimerRunning (LAFs::SliderLAF::fadeInTimerId));
}

TEST (SliderLAF, NoFadeWithoutTextBox)
{
    SliderFixture f (9, 100, 125);
    f.laf->setTextBoxEnabled (false);
    f.paintAt (0.5);
    f.laf->mouseEnter (laftest::mouseEvent (f.slider, { 50, 50 }));
    // A move over the slider must not start the fade either; entering is not the one event to
    // check.
    f.laf->mouseMove (laftest::mouseEvent (f.slider, { 51, 50 }));
    EXPECT_FALSE (f.laf->isTimerRunning (LAFs::SliderLAF::fadeInTimerId));
    EXPECT_EQ (f.label(), nullptr);
}

TEST (SliderLAF, MousePressSetsUpFineDragging)
{
    // The press sets the slider's velocity parameters for the left and right buttons. The middle
    // button must leave the values that a JUCE slider starts with: sensitivity 1, threshold 1,
    // offset 0.
    struct Case { juce::ModifierKeys mods; bool setsUp; };
    const Case cases[] {
        { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), true },
        { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), true },
        { juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier), false },
    };

    for (const auto& c : cases)
    {
        // A new slider for each button, because the velocity settings of one press stay on the
        // slider.
        SliderFixture f (9, 100, 125);
        f.laf->setTextBoxEnabled (false);
        f.paintAt (0.5);
        f.laf->mouseDown (laftest::mouseEvent (f.slider, { 50, 50 }, c.mods));
        EXPECT_EQ (f.slider.getVelocitySensitivity(), c.setsUp ? 0.01 : 1.0);
        EXPECT_EQ (f.slider.getVelocityThreshold(), c.setsUp ? 0 : 1);
        EXPECT_EQ (f.slider.getVelocityOffset(), c.setsUp ? 0.1 : 0.0);
        EXPECT_TRUE (f.slider.getVelocityModeIsSwappable());
    }
}

namespace
{
    // Value change of a 40-pixel upward drag that starts with a press seen by the look-and-feel.
    double dragChange (juce::ModifierKeys mods)
    {
        SliderFixture f (9, 100, 125);
        f.laf->setTextBoxEnabled (false);
        f.paintAt (0.5);
        f.slider.setRange (0.0, 100.0);
        f.slider.setValue (50.0, juce::dontSendNotification);
        // A drag of 200 pixels covers the full range of 100, so a plain drag of 40 pixels changes
        // the value by 20.
        f.slider.setMouseDragSensitivity (200);

        const auto start = juce::Point<float> (50, 60);
        const auto down = laftest::mouseEvent (f.slider, start, mods, start);
        // The look-and-feel object has to see the press before the slider does, so that the
        // velocity settings are in place when the slider begins its drag. Calling the slider's
        // handler directly does not inform its listeners, hence the two calls.
        f.laf->mouseDown (down);
        f.slider.mouseDown (down);

        for (int step = 1; step <= 4; ++step)
            f.slider.mouseDrag (laftest::mouseEvent (f.slider, start.translated (0, -10.0f * (float) step), mods, start));

        f.slider.mouseUp (laftest::mouseEvent (f.slider, start.translated (0, -40.0f), mods, start));
        return f.slider.getValue() - 50.0;
    }
}

TEST (SliderLAF, CtrlDragAndRightDragMoveFinely)
{
    const auto plain = dragChange (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    const auto withCtrl = dragChange (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    const auto right = dragChange (juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));

    EXPECT_NEAR (plain, 20.0, 0.5);   // 40 of 200 pixels
    // How far a fine drag goes is not pinned down. It must move in the same direction as the plain
    // one and stay below a quarter of it, which is about 5 here.
    EXPECT_GT (withCtrl, 0.0);
    EXPECT_LT (withCtrl, plain / 4.0);
    EXPECT_GT (right, 0.0);
    EXPECT_LT (right, plain / 4.0);
}

// Answering false lets a key travel on to other components. The second call passes no component,
// which the handler has to accept.
TEST (SliderLAF, KeysAreNeverConsumed)
{
    SliderFixture f (9, 100, 125);
    EXPECT_FALSE (f.laf->keyPressed (juce::KeyPress ('a'), &f.slider));
    EXPECT_FALSE (f.laf->keyPressed (juce::KeyPress (juce::KeyPress::upKey), nullptr));
}

TEST (SliderLAF, CallbacksAfterTheSliderIsGoneDoNothing)
{
    // Declared outside the block so that it outlives the slider and its parent.
    LAFs::SliderLAF laf (5);
    {
        juce::Component parent;
        parent.setSize (480, 1378);
        juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        parent.addAndMakeVisible (slider);
        slider.setBounds (0, 0, 124, 236);
        slider.setLookAndFeel (&laf);
        laf.setImageBounds (124, 236, 0, 0, 0, 0);
        juce::Image image (juce::Image::ARGB, 124, 236, true);
        juce::Graphics g (image);
        slider.paint (g);
        // Comes after the paint that connects the two, so a fade is under way when the slider goes
        // away.
        laf.mouseEnter (laftest::mouseEvent (slider, { 5, 5 }));
        slider.setLookAndFeel (nullptr);
    }

    // The ticks that might still arrive after the slider is gone. They and the two setters below
    // must find no slider to work on, and no fade may be running at the end.
    for (int id : { 0, 1, 2 })
        laf.timerCallback (id);
    laf.setVariant (false);
    laf.setTextBoxEnabled (true);
    EXPECT_FALSE (laf.isTimerRunning (LAFs::SliderLAF::fadeInTimerId));
}
