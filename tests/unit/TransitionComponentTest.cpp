/*
 * Drives an overlay that fades to black over its parent, pauses and fades out again, with one
 * timer for each phase. The fixture calls timerCallback by hand, so no test waits for real time or
 * needs a message loop. Opacity is checked both as the reported alpha and as painted pixels, and
 * mouse hits are looked up through the parent's component tree.
 */
#include "gui/TransitionComponent.h"
#include "tests/unit/LafTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A control that counts the presses and releases it receives.
struct Clickable : juce::Component
{
    int presses = 0, releases = 0;
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }
};

// The overlay over a parent that holds one control.
struct Overlay : ::testing::Test
{
    // Members are destroyed in reverse order, so both children go before the parent they are
    // attached to.
    juce::Component parent;
    Clickable beneath;
    TransitionComponent overlay;

    Overlay()
    {
        parent.setBounds (0, 0, 200, 100);
        // A new juce::Component is hidden, and getComponentAt finds nothing inside a hidden one.
        parent.setVisible (true);
        parent.addAndMakeVisible (beneath);
        // Covers x 20 to 79 and y 20 to 49: the point (50, 35) hits it, (150, 80) hits the bare
        // parent.
        beneath.setBounds (20, 20, 60, 30);
    }

    void tickRunningTimer()
    {
        for (const int id : { TransitionComponent::fadeInTimer, TransitionComponent::pauseTimer, TransitionComponent::fadeOutTimer })
            if (overlay.isTimerRunning (id))
            {
                // Returns after one callback, because that callback may start the next phase's
                // timer, which the loop would then tick within the same call.
                overlay.timerCallback (id);
                return;
            }
        FAIL() << "no timer runs";
    }

    juce::Colour paintedOver()
    {
        // The image starts out transparent, so the alpha of the pixel read back comes from the
        // overlay alone.
        juce::Image image (juce::Image::ARGB, 4, 4, true);
        juce::Graphics g (image);
        overlay.paintOverChildren (g);
        return image.getPixelAt (1, 1);
    }

    // A press and release where the component tree says the mouse lands, as the desktop delivers it.
    void clickAt (juce::Point<int> point)
    {
        auto* target = parent.getComponentAt (point);
        ASSERT_NE (target, nullptr);
        // Mouse events carry coordinates of their target: (50, 35) in the parent becomes (30, 15)
        // in the control.
        const auto local = target->getLocalPoint (&parent, point).toFloat();
        target->mouseDown (laftest::mouseEvent (*target, local, juce::ModifierKeys::leftButtonModifier, local));
        // The release has no modifiers, since the button is already up by then.
        target->mouseUp (laftest::mouseEvent (*target, local, {}, local));
    }
};
} // namespace

TEST_F (Overlay, StartLaysItOverTheParentAsTopChild)
{
    // Off the origin, so that the expected bounds show what is taken from the parent: x, y and
    // width stay the same, and the height goes from 100 to 150.
    parent.setBounds (30, 40, 200, 100);
    // Hidden first, so the visibility check below proves that start shows it.
    overlay.setVisible (false);
    overlay.start (parent);

    EXPECT_EQ (overlay.getParentComponent(), &parent);
    EXPECT_EQ (parent.getChildren().getLast(), &overlay);
    EXPECT_TRUE (overlay.isVisible());
    // JUCE may skip painting whatever lies behind an opaque component, and the parent has to show
    // through during the fade.
    EXPECT_FALSE (overlay.isOpaque());
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (30, 40, 200, 150));
    EXPECT_TRUE (overlay.isTimerRunning (TransitionComponent::fadeInTimer));
    EXPECT_EQ (overlay.getTimerInterval (TransitionComponent::fadeInTimer), 10);

    // A child added later is on top until the next start.
    juce::Component later;
    parent.addAndMakeVisible (later);
    overlay.start (parent);
    EXPECT_EQ (parent.getChildren().getLast(), &overlay);
}

TEST_F (Overlay, FadesInOverFiveTicksPausesThenFadesOutOverNine)
{
    struct Step
    {
        float alpha;
        int running;   // timer left running after the tick
        int interval;
    };
    // Each row is the state after one tick: five steps of 0.2 up, one tick of pause, then nine
    // down. The steps down are 0.1, except that the last goes from 0.2 straight to 0.
    const Step steps[] {
        { 0.2f, 0, 10 }, { 0.4f, 0, 10 }, { 0.6f, 0, 10 }, { 0.8f, 0, 10 }, { 1.0f, 1, 10 },
        { 1.0f, 2, 20 },
        { 0.9f, 2, 20 }, { 0.8f, 2, 20 }, { 0.7f, 2, 20 }, { 0.6f, 2, 20 }, { 0.5f, 2, 20 },
        { 0.4f, 2, 20 }, { 0.3f, 2, 20 }, { 0.2f, 2, 20 }, { 0.0f, -1, 0 },
    };

    overlay.start (parent);
    EXPECT_EQ (overlay.getFadeAlpha(), 0.0f);
    int tick = 0;
    for (const auto& s : steps)
    {
        SCOPED_TRACE ("tick " + juce::String (++tick));
        tickRunningTimer();
        EXPECT_NEAR (overlay.getFadeAlpha(), s.alpha, 1.0e-6f);
        // Exactly one timer may run after a tick; with running at -1 the same check demands that
        // none does.
        for (int id = 0; id < 3; ++id)
            EXPECT_EQ (overlay.isTimerRunning (id), id == s.running) << "timer " << id;
        if (s.running >= 0)
        {
            EXPECT_EQ (overlay.getTimerInterval (s.running), s.interval);
        }
    }
    EXPECT_EQ (overlay.getFadeAlpha(), 0.0f);
    // The end of the fade neither detaches nor hides the overlay; it only stops being seen because
    // its opacity is 0.
    EXPECT_EQ (overlay.getParentComponent(), &parent);
    EXPECT_TRUE (overlay.isVisible());
}

TEST_F (Overlay, FillsBlackWithTheAlphaByteOfItsOpacity)
{
    EXPECT_EQ (paintedOver().getAlpha(), 0);   // idle: nothing

    overlay.start (parent);
    // Steps of 0.2 * 255 = 51.
    const juce::uint8 fadeIn[] { 51, 102, 153, 204, 255 };
    for (const auto expected : fadeIn)
    {
        tickRunningTimer();
        const auto pixel = paintedOver();
        EXPECT_EQ (pixel.getAlpha(), expected) << "alpha " << overlay.getFadeAlpha();
        // The OR of the three channels is 0 only if each of them is 0.
        EXPECT_EQ (pixel.getRed() | pixel.getGreen() | pixel.getBlue(), 0);
    }

    // The pause and nine steps out; a fade that never ends fails here.
    for (int tick = 0; tick < 10 && overlay.getFadeAlpha() > 0.0f; ++tick)
        tickRunningTimer();
    ASSERT_EQ (overlay.getFadeAlpha(), 0.0f) << "the fade ends ten ticks after it is fully black";
    EXPECT_EQ (paintedOver().getAlpha(), 0);
}

TEST_F (Overlay, StartDuringAFadeGoesOnFromTheCurrentOpacity)
{
    overlay.start (parent);
    // Five ticks in, one of pause and three out: 1.0 - 3 * 0.1 = 0.7.
    for (int i = 0; i < 9; ++i)   // fade in, pause, fade out to 0.7
        tickRunningTimer();
    ASSERT_NEAR (overlay.getFadeAlpha(), 0.7f, 1.0e-6f);

    overlay.start (parent);
    EXPECT_TRUE (overlay.isTimerRunning (TransitionComponent::fadeOutTimer));
    // The fade-out timer is still running too, so the tick names its timer. 0.7 + 0.2 gives 0.9; a
    // start that reset the opacity would give 0.2.
    overlay.timerCallback (TransitionComponent::fadeInTimer);
    EXPECT_NEAR (overlay.getFadeAlpha(), 0.9f, 1.0e-6f);
}

TEST_F (Overlay, ClicksPassThroughToTheControlBeneathAtAnyOpacity)
{
    overlay.start (parent);
    // 5 + 1 + 9 ticks make a whole cycle, and the hits are checked before each tick, from opacity
    // 0 up to 1 and back down.
    for (int tick = 0; tick < 15; ++tick)
    {
        SCOPED_TRACE ("alpha " + juce::String (overlay.getFadeAlpha()));
        EXPECT_EQ (parent.getComponentAt (juce::Point<int> (50, 35)), &beneath);
        EXPECT_EQ (parent.getComponentAt (juce::Point<int> (150, 80)), &parent);
        tickRunningTimer();
    }

    // A click while fully black.
    overlay.start (parent);
    for (int i = 0; i < 5; ++i)
        tickRunningTimer();
    // Makes sure the click below really meets a fully black overlay.
    ASSERT_EQ (overlay.getFadeAlpha(), 1.0f);
    clickAt ({ 50, 35 });
    EXPECT_EQ (beneath.presses, 1);
    EXPECT_EQ (beneath.releases, 1);
}
