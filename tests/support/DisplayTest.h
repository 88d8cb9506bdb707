#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Base of tests that need a real display: desktop windows, pop-up menus, mouse events through a
// window's peer. Give the suite a name ending in "OnDisplay" (a fixture deriving from this one):
// CTest labels such tests "display", runs them one at a time, and the test script runs them
// under a virtual X server. Without a display they are skipped.
class DisplayTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static bool hasDisplay();

    // Runs the message loop until done() holds or the time is up; answers done().
    static bool runUntil (const std::function<bool()>& done, int timeoutMs = 3000);
    // Runs the message loop for the given time.
    static void pump (int milliseconds);

    // Puts the component on the desktop as an active window with keyboard focus, as a host's
    // editor window is while the user works in it (pop-up menus close when the application loses
    // the focus), and waits until the window is up.
    static void showWindow (juce::Component& window);

    // Delivers a mouse event to the window's peer as the windowing system would: the event goes
    // through hit testing to the component under the point. position is relative to the window.
    void sendMouse (juce::Component& window, juce::Point<float> position, juce::ModifierKeys mods);

private:
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};
