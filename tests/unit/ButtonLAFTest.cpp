/*
 * Checks a look-and-feel that paints toggle buttons from strips of picture frames and runs their
 * release timers. Drawing tests call drawToggleButton on a blank image and compare the pixels with
 * a picture composed from the same embedded resources. Timer tests call mouseUp and timerCallback
 * directly, so nothing waits for real time. Order matters throughout: image bounds must be given
 * before a draw, and the draw after that binds the button which the timers act on.
 */
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "LafTestSupport.h"
#include "lookandfeel/ButtonLAF.h"

#include <memory>

using laftest::expected;
using laftest::frameOf;
using laftest::isEmpty;
using laftest::samePixels;

namespace
{
    // One embedded strip: the style number that should select it, its PNG bytes and the number of
    // equal frames it holds.
    struct Icon
    {
        int style;
        const char* data;
        int size;
        int frames;
    };

// Pastes the resource name into both symbols, so ICON_menu yields BinaryData::ICON_menu_png and
// BinaryData::ICON_menu_pngSize and the data cannot be paired with another picture's size.
#define ONDREL_ICON(style, id, frames) Icon { style, BinaryData::id##_png, BinaryData::id##_pngSize, frames }

    // Styles 0, 1, 6 and 7 have no entry and are expected to draw nothing. Style 17 is the only
    // strip with four frames.
    const Icon icons[] {
        ONDREL_ICON (2, ICON_bypass, 2), ONDREL_ICON (3, ICON_phase, 2), ONDREL_ICON (4, ICON_os, 2),
        ONDREL_ICON (5, ICON_dual_mono, 2), ONDREL_ICON (8, PCT_flt_hicut, 2), ONDREL_ICON (9, PCT_flt_locut, 2),
        ONDREL_ICON (10, PCT_shelf_low, 2), ONDREL_ICON (11, PCT_shelf_high, 2), ONDREL_ICON (12, PCT_step, 2),
        ONDREL_ICON (13, LED_green, 2), ONDREL_ICON (14, LED_blue, 2), ONDREL_ICON (15, ICON_Punch, 2),
        ONDREL_ICON (16, ICON_state_switch, 2), ONDREL_ICON (17, ICON_state_copy, 4), ONDREL_ICON (18, ICON_menu, 2),
        ONDREL_ICON (19, ICON_08_save, 2), ONDREL_ICON (20, ICON_12_save_as, 2), ONDREL_ICON (21, ICON_arrow_LEFT, 2),
        ONDREL_ICON (22, ICON_arrow_RIGHT, 2), ONDREL_ICON (23, S_button, 2), ONDREL_ICON (24, BTN_meter_mode_IN, 2),
        ONDREL_ICON (25, BTN_meter_mode_OUT, 2), ONDREL_ICON (26, PCT_hpf_hammer_mode, 2), ONDREL_ICON (27, Q_button, 2),
        ONDREL_ICON (28, ICONX_freq_spec, 2),
    };

#undef ONDREL_ICON

    // A button drawn by its own look-and-feel object; the button is cleared of it first on teardown.
    struct Drawn
    {
        // Declared before the button, so it is destroyed after it.
        std::unique_ptr<LAFs::ButtonLAF> laf;
        juce::ToggleButton button;

        Drawn (int style, int width, int height, bool blinkOnRelease = false, bool momentary = false)
            : laf (std::make_unique<LAFs::ButtonLAF> (style, blinkOnRelease, momentary))
        {
            button.setSize (width, height);
            button.setLookAndFeel (laf.get());
            // Zeros for size and centre ask for the whole button, so the expected area is simply
            // whole (width, height).
            laf->setImageBounds ((float) width, (float) height, 0, 0, 0, 0);
        }

        ~Drawn() { button.setLookAndFeel (nullptr); }

        // Sets the state silently, so drawing never adds to a listener's counts.
        juce::Image draw (bool on)
        {
            button.setToggleState (on, juce::dontSendNotification);
            return draw();
        }

        // Every call starts from a new transparent image, so a picture left by an earlier draw
        // cannot hide a missing one. The highlighted and pressed flags stay false.
        juce::Image draw()
        {
            juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
            juce::Graphics g (image);
            laf->drawToggleButton (g, button, false, false);
            return image;
        }
    };

    // Counts both kinds of callback separately, because a silent toggle must cause neither.
    struct CountingListener : juce::Button::Listener
    {
        int clicks = 0, stateChanges = 0;
        void buttonClicked (juce::Button*) override { ++clicks; }
        void buttonStateChanged (juce::Button*) override { ++stateChanges; }
    };

    juce::Rectangle<float> whole (int width, int height) { return { 0.0f, 0.0f, (float) width, (float) height }; }
}

TEST (ButtonLAF, DrawsTheOffFrameWhileOffAndTheOnFrameWhileOn)
{
    for (const auto& icon : icons)
    {
        SCOPED_TRACE (icon.style);
        // Frame 0 is the off picture and frame 1 the on picture, in the four-frame strip as well.
        const auto off = frameOf (icon.data, icon.size, 0, icon.frames);
        const auto on = frameOf (icon.data, icon.size, 1, icon.frames);
        const auto w = off.getWidth(), h = off.getHeight();
        // The button is exactly one frame in size, so the pictures are compared unscaled.
        Drawn d (icon.style, w, h);

        EXPECT_TRUE (samePixels (d.draw (false), expected (w, h, whole (w, h), { off })));
        EXPECT_TRUE (samePixels (d.draw (true), expected (w, h, whole (w, h), { on })));
        // If both frames were alike, the two checks above could not tell the states apart.
        EXPECT_FALSE (samePixels (off, on));
    }
}

TEST (ButtonLAF, StylesWithoutAnIconDrawNothing)
{
    // The gaps in the icon table, plus one number past its end and one below zero.
    for (int style : { 0, 1, 6, 7, 29, -1 })
    {
        SCOPED_TRACE (style);
        Drawn d (style, 60, 40);
        EXPECT_TRUE (isEmpty (d.draw (false)));
        EXPECT_TRUE (isEmpty (d.draw (true)));
    }
}

TEST (ButtonLAF, NothingIsDrawnBeforeTheImageBoundsAreGiven)
{
    // Built by hand because Drawn gives the image bounds in its constructor.
    LAFs::ButtonLAF laf (2, false, false);
    juce::ToggleButton button;
    button.setSize (45, 38);
    juce::Image image (juce::Image::ARGB, 45, 38, true);
    juce::Graphics g (image);
    laf.drawToggleButton (g, button, false, false);
    EXPECT_TRUE (isEmpty (image));
}

TEST (ButtonLAF, ImageBoundsFallBackOnTheButton)
{
    // Image width and height, then the centre point, then the area they should produce. With all
    // four given, 40 x 20 centred on (10, 50) starts at (10 - 20, 50 - 10) = (-10, 40). With only
    // a width of 40 on a 90-pixel button, the left edge is (90 - 40) / 2 = 25.
    struct Case { float iw, ih, cx, cy; juce::Rectangle<float> area; };
    const Case cases[] {
        { 0, 0, 0, 0, { 0, 0, 90, 60 } },          // whole button
        { 40, 0, 0, 0, { 25, 0, 40, 60 } },        // as high as the button, centred
        { 0, 30, 0, 15, { 0, 0, 90, 30 } },        // as wide as the button
        { 40, 20, 10, 50, { -10, 40, 40, 20 } },   // all given
        { -5, -5, -1, -1, { 0, 0, 90, 60 } },      // negatives count as not given
    };

    const auto off = frameOf (BinaryData::ICON_bypass_png, BinaryData::ICON_bypass_pngSize, 0, 2);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString());
        Drawn d (2, 90, 60);
        // Replaces the full-size bounds that Drawn has already set.
        d.laf->setImageBounds (90, 60, c.iw, c.ih, c.cx, c.cy);
        EXPECT_TRUE (samePixels (d.draw (false), expected (90, 60, c.area, { off })));
    }
}

TEST (ButtonLAF, HammerOverlayDrawsOverEitherPictureOnlyWhenOn)
{
    // The overlay is a single picture, not a strip, and is laid over the whole frame area.
    const auto overlay = juce::ImageCache::getFromMemory (BinaryData::PCT_hpf_hammer_mode_hold_png,
                                                          BinaryData::PCT_hpf_hammer_mode_hold_pngSize);
    const auto off = frameOf (BinaryData::PCT_hpf_hammer_mode_png, BinaryData::PCT_hpf_hammer_mode_pngSize, 0, 2);
    const auto on = frameOf (BinaryData::PCT_hpf_hammer_mode_png, BinaryData::PCT_hpf_hammer_mode_pngSize, 1, 2);
    const auto area = whole (56, 84);

    Drawn d (26, 56, 84);
    d.laf->overlayOn = true;
    EXPECT_TRUE (samePixels (d.draw (false), expected (56, 84, area, { off, overlay })));
    EXPECT_TRUE (samePixels (d.draw (true), expected (56, 84, area, { on, overlay })));

    // The overlay is decided anew at each draw, so clearing the flag must bring back the plain
    // picture.
    d.laf->overlayOn = false;
    EXPECT_TRUE (samePixels (d.draw (true), expected (56, 84, area, { on })));

    // Only the high-pass position style carries the overlay.
    const auto bypassOff = frameOf (BinaryData::ICON_bypass_png, BinaryData::ICON_bypass_pngSize, 0, 2);
    Drawn other (2, 45, 38);
    other.laf->overlayOn = true;
    EXPECT_TRUE (samePixels (other.draw (false), expected (45, 38, whole (45, 38), { bypassOff })));
}

TEST (ButtonLAF, CopyIconShowsItsSecondPairOnRequest)
{
    const auto frame = [] (int i) { return frameOf (BinaryData::ICON_state_copy_png, BinaryData::ICON_state_copy_pngSize, i, 4); };
    const auto area = whole (56, 38);
    Drawn d (17, 56, 38);

    // The second pair moves both states on by two frames: off shows 2 and on shows 3.
    d.laf->selectImagePair (true);
    EXPECT_TRUE (samePixels (d.draw (false), expected (56, 38, area, { frame (2) })));
    EXPECT_TRUE (samePixels (d.draw (true), expected (56, 38, area, { frame (3) })));

    // Going back proves that the choice is not final.
    d.laf->selectImagePair (false);
    EXPECT_TRUE (samePixels (d.draw (false), expected (56, 38, area, { frame (0) })));
    EXPECT_TRUE (samePixels (d.draw (true), expected (56, 38, area, { frame (1) })));

    // Any other style keeps its pictures.
    const auto onFrame = frameOf (BinaryData::ICON_state_switch_png, BinaryData::ICON_state_switch_pngSize, 1, 2);
    Drawn other (16, 80, 38);
    other.laf->selectImagePair (true);
    EXPECT_TRUE (samePixels (other.draw (true), expected (80, 38, whole (80, 38), { onFrame })));
}

TEST (ButtonLAF, MomentaryButtonSwitchesItselfOffWithoutNotifying)
{
    // A period of -1 means the test leaves momentaryPeriod alone, which should give 300 ms.
    struct Case { int period; int expectedInterval; };

    for (const auto& c : { Case { -1, 300 }, Case { 100, 100 } })
    {
        SCOPED_TRACE (c.expectedInterval);
        Drawn d (18, 46, 38, false, true);
        if (c.period > 0)
            d.laf->momentaryPeriod = c.period;

        d.draw (true);   // binds the look-and-feel to the button
        CountingListener listener;
        d.button.addListener (&listener);

        // The release only starts the timer. The button stays on until the callback, so the on
        // picture is visible for the length of the period.
        d.laf->mouseUp (laftest::mouseEvent (d.button, { 10, 10 }));
        ASSERT_TRUE (d.laf->isTimerRunning (LAFs::ButtonLAF::momentaryTimerId));
        EXPECT_EQ (d.laf->getTimerInterval (LAFs::ButtonLAF::momentaryTimerId), c.expectedInterval);
        EXPECT_TRUE (d.button.getToggleState());

        // Calling the callback by hand stands in for the elapsed interval. It must also stop the
        // timer, which makes it a single shot.
        d.laf->timerCallback (LAFs::ButtonLAF::momentaryTimerId);
        EXPECT_FALSE (d.button.getToggleState());
        EXPECT_FALSE (d.laf->isTimerRunning (LAFs::ButtonLAF::momentaryTimerId));
        EXPECT_EQ (listener.clicks, 0);
        EXPECT_EQ (listener.stateChanges, 0);
        d.button.removeListener (&listener);
    }
}

TEST (ButtonLAF, NonMomentaryReleaseStartsNoTimer)
{
    // Both behaviour flags are off here, so a release must leave the state to the button itself.
    Drawn d (2, 45, 38);
    d.draw (true);
    d.laf->mouseUp (laftest::mouseEvent (d.button, { 10, 10 }));
    EXPECT_FALSE (d.laf->isTimerRunning (LAFs::ButtonLAF::momentaryTimerId));
    EXPECT_FALSE (d.laf->isTimerRunning (LAFs::ButtonLAF::blinkTimerId));
    EXPECT_TRUE (d.button.getToggleState());
}

TEST (ButtonLAF, TimersActOnTheButtonBoundAtTheLastDraw)
{
    auto laf = std::make_unique<LAFs::ButtonLAF> (18, false, true);
    // Both buttons start on, so whichever one the callback switches off is the one that was bound.
    juce::ToggleButton first, second;
    for (auto* b : { &first, &second })
    {
        b->setSize (46, 38);
        b->setToggleState (true, juce::dontSendNotification);
    }

    juce::Image image (juce::Image::ARGB, 46, 38, true);
    juce::Graphics g (image);
    // New bounds arm the binding, and the next draw takes the button it is given. That is first
    // here, so the draw of second below changes nothing.
    laf->setImageBounds (46, 38, 0, 0, 0, 0);
    laf->drawToggleButton (g, first, false, false);
    laf->drawToggleButton (g, second, false, false);   // no new binding without new bounds
    laf->timerCallback (LAFs::ButtonLAF::momentaryTimerId);
    EXPECT_FALSE (first.getToggleState());
    EXPECT_TRUE (second.getToggleState());

    // Giving the bounds again, even with the same values, makes the next draw bind second.
    laf->setImageBounds (46, 38, 0, 0, 0, 0);
    laf->drawToggleButton (g, second, false, false);
    laf->timerCallback (LAFs::ButtonLAF::momentaryTimerId);
    EXPECT_FALSE (second.getToggleState());

    laf.reset();   // unregisters from both buttons
}

TEST (ButtonLAF, BlinkAlternatesTheOnPictureAfterARelease)
{
    const auto frame = [] (int i) { return frameOf (BinaryData::ICON_12_save_as_png, BinaryData::ICON_12_save_as_pngSize, i, 2); };
    const auto area = whole (56, 38);
    Drawn d (20, 56, 38, true, true);
    d.draw (true);

    d.laf->mouseUp (laftest::mouseEvent (d.button, { 10, 10 }));
    ASSERT_TRUE (d.laf->isTimerRunning (LAFs::ButtonLAF::blinkTimerId));
    EXPECT_EQ (d.laf->getTimerInterval (LAFs::ButtonLAF::blinkTimerId), 500);

    // The first tick hides the lit picture, so while the button is on, ticks 0 to 3 show frames 0,
    // 1, 0, 1. The off picture is the same at every tick.
    for (int tick = 0; tick < 4; ++tick)
    {
        SCOPED_TRACE (tick);
        d.laf->timerCallback (LAFs::ButtonLAF::blinkTimerId);
        const auto shown = tick % 2 == 0 ? 0 : 1;
        EXPECT_TRUE (samePixels (d.draw (true), expected (56, 38, area, { frame (shown) })));
        EXPECT_TRUE (samePixels (d.draw (false), expected (56, 38, area, { frame (0) })));
    }

    // Blinking goes on until something stops it, unlike the momentary timer.
    EXPECT_TRUE (d.laf->isTimerRunning (LAFs::ButtonLAF::blinkTimerId));
}

TEST (ButtonLAF, TimerAfterTheButtonIsGoneDoesNothing)
{
    // Outlives the button in the inner scope. The button is only passed to the calls and never
    // given this look-and-feel, so no link needs clearing.
    LAFs::ButtonLAF laf (20, true, true);
    {
        juce::ToggleButton button;
        button.setSize (56, 38);
        button.setToggleState (true, juce::dontSendNotification);
        laf.setImageBounds (56, 38, 0, 0, 0, 0);
        juce::Image image (juce::Image::ARGB, 56, 38, true);
        juce::Graphics g (image);
        laf.drawToggleButton (g, button, false, false);
        // The release comes while the button still exists; the callbacks below then arrive after
        // its destruction and must not reach for it.
        laf.mouseUp (laftest::mouseEvent (button, { 5, 5 }));
    }

    laf.timerCallback (LAFs::ButtonLAF::momentaryTimerId);
    laf.timerCallback (LAFs::ButtonLAF::blinkTimerId);
    EXPECT_FALSE (laf.isTimerRunning (LAFs::ButtonLAF::momentaryTimerId));
}
