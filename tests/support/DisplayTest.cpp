#include "tests/support/DisplayTest.h"

#include "tests/support/MessageLoop.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

#include <X11/Xlib.h>

namespace
{
    // A plug-in leaves X error handling to its host, and Xlib's default handler ends the
    // process. Without a window manager JUCE sets a few window properties through atoms that
    // only a window manager creates, which the server rejects; a host reports such errors and
    // goes on, and so does this.
    int reportXError (Display*, XErrorEvent* event)
    {
        std::fprintf (stderr, "X error %d, request %d\n", (int) event->error_code, (int) event->request_code);
        return 0;
    }

    void installHostLikeXErrorHandler()
    {
        using SetHandler = XErrorHandler (*) (XErrorHandler);
        static const auto done = []
        {
            if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
                if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                    set (reportXError);
            return true;
        }();
        (void) done;
    }
}

bool DisplayTest::hasDisplay()
{
    const auto* name = std::getenv ("DISPLAY");
    return name != nullptr && *name != 0 && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void DisplayTest::SetUp()
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";

    installHostLikeXErrorHandler();
}

void DisplayTest::TearDown()
{
    juce::PopupMenu::dismissAllActiveMenus();
    pump (50);
}

bool DisplayTest::runUntil (const std::function<bool()>& done, int timeoutMs) { return MessageLoop::runUntil (done, timeoutMs); }

void DisplayTest::pump (int milliseconds) { MessageLoop::pump (milliseconds); }

void DisplayTest::showWindow (juce::Component& window)
{
    window.setWantsKeyboardFocus (true);
    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (true);
    runUntil ([&] { return window.getPeer() != nullptr && window.getPeer()->isFocused(); }, 1000);
    window.grabKeyboardFocus();
    pump (20);
}

void DisplayTest::sendMouse (juce::Component& window, juce::Point<float> position, juce::ModifierKeys mods)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    eventTime += 20;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            eventTime);
}
