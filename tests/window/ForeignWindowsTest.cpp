// The editor embedded in a desktop host that, as GTK hosts do, exits on any X error, even one raised
// on the plug-in's own connection: Xlib has one error handler for the whole process. This host
// counts the errors instead, while it and another client do to the embedded editor what hosts,
// window managers and users do: focus windows come and go, the host's socket sends its XEmbed
// focus messages, the host destroys the window the editor was in and opens it in a new one.
#include "Vst3ViewHost.h"
#include "WindowHost.h"

#include "tests/support/MessageLoop.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
struct XErrors
{
    std::atomic<int> count { 0 };
    std::atomic<int> code { 0 }, request { 0 };
    std::atomic<Display*> display { nullptr };
};

XErrors errors;

int recordXError (Display* display, XErrorEvent* event)
{
    if (errors.count++ == 0)
    {
        errors.code = event->error_code;
        errors.request = event->request_code;
        errors.display = display;
    }
    return 0;
}

// XEmbed messages (XEmbed protocol 0).
enum : long
{
    xembedWindowActivate = 1,
    xembedWindowDeactivate = 2,
    xembedFocusIn = 4,
    xembedFocusOut = 5,
    xembedFocusCurrent = 0
};

struct EmbeddedEditorUnderForeignWindows : ::testing::Test
{
    TempHome home;
    Display* x = nullptr;     // the host's connection
    Display* other = nullptr; // another client's
    XErrorHandler previousHandler = nullptr;
    std::unique_ptr<WindowHost> host;
    std::unique_ptr<Vst3ViewHost> viewHost;
    Window parent = 0;

    void SetUp() override
    {
        x = XOpenDisplay (nullptr);
        other = XOpenDisplay (nullptr);
        if (x == nullptr || other == nullptr)
            GTEST_SKIP() << "No X display.";

        // Before the plug-in opens its connection, as a host's handler is.
        errors.count = 0;
        previousHandler = XSetErrorHandler (recordXError);

        host = std::make_unique<WindowHost>();
        if (! host->pluginHasEditor())
            GTEST_SKIP() << "The plug-in reports no editor.";
        viewHost = std::make_unique<Vst3ViewHost> (host->plugin());
        ASSERT_TRUE (viewHost->isValid()) << "no edit controller for the hosted component";
    }

    void TearDown() override
    {
        viewHost.reset();
        host.reset();
        if (parent != 0)
            XDestroyWindow (x, parent);
        if (x != nullptr)
            XSync (x, False);
        if (previousHandler != nullptr)
            XSetErrorHandler (previousHandler);
        for (auto* d : { x, other })
            if (d != nullptr)
                XCloseDisplay (d);
    }

    std::string describeErrors() const
    {
        return std::to_string (errors.count.load()) + " X errors, the first: error code " + std::to_string (errors.code.load())
             + ", request code " + std::to_string (errors.request.load()) + ", on "
             + (errors.display == x ? "the host's connection" : errors.display == other ? "the other client's connection" : "the plug-in's connection");
    }

    void makeParent()
    {
        parent = XCreateSimpleWindow (x, DefaultRootWindow (x), 20, 20, 480, 1400, 0, 0, 0);
        XMapWindow (x, parent);
        XSync (x, False);
    }

    void destroyParent()
    {
        XDestroyWindow (x, parent);
        XSync (x, False);
        parent = 0;
    }

    Window pluginWindow() const
    {
        Window root = 0, up = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (parent != 0 && XQueryTree (x, parent, &root, &up, &children, &count) != 0 && count > 0)
            found = children[0];
        if (children != nullptr)
            XFree (children);
        return found;
    }

    // Opens the editor in a new parent window and waits until its window is there.
    bool openInNewParent()
    {
        makeParent();
        return viewHost->open (parent) && MessageLoop::runUntil ([this] { return pluginWindow() != 0; }, 10000);
    }

    void sendXEmbed (Window to, long message, long detail = 0)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = to;
        event.xclient.message_type = XInternAtom (x, "_XEMBED", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = message;
        event.xclient.data.l[2] = detail;
        XSendEvent (x, to, False, NoEventMask, &event);
    }

    // The focus moves to the innermost of a nest of windows that the other client destroys,
    // a little later in each cycle, while the editor answers the socket's focus messages.
    void focusAWindowThatGoes (Window editorWindow, int cycle)
    {
        const auto root = DefaultRootWindow (other);
        // Out of a window manager's hands, so that it is viewable once mapped.
        XSetWindowAttributes attributes {};
        attributes.override_redirect = True;
        const auto top = XCreateWindow (other, root, 0, 0, 40, 40, 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect, &attributes);
        auto inner = top;
        for (int depth = 0; depth < 24; ++depth)
        {
            inner = XCreateSimpleWindow (other, inner, 0, 0, 40, 40, 0, 0, 0);
            XMapWindow (other, inner);
        }
        XMapWindow (other, top);
        XSync (other, False);
        XSetInputFocus (other, inner, RevertToPointerRoot, CurrentTime);
        XSync (other, False);

        sendXEmbed (editorWindow, xembedWindowActivate);
        sendXEmbed (editorWindow, xembedFocusIn, xembedFocusCurrent);
        XFlush (x);
        std::thread destroyer ([this, top, cycle] {
            std::this_thread::sleep_for (std::chrono::microseconds (100 * (cycle % 25)));
            XDestroyWindow (other, top);
            XSync (other, False);
        });
        MessageLoop::pump (10);
        destroyer.join();

        sendXEmbed (editorWindow, xembedFocusOut);
        sendXEmbed (editorWindow, xembedWindowDeactivate);
        XFlush (x);
        MessageLoop::pump (5);
    }
};
} // namespace

TEST_F (EmbeddedEditorUnderForeignWindows, HostSurvivesFocusChangesParentDestructionAndReopening)
{
    host->startAudio();
    ASSERT_TRUE (openInNewParent()) << "the editor's window did not appear in the host's window";
    MessageLoop::pump (100);
    ASSERT_EQ (errors.count.load(), 0) << "opening the editor: " << describeErrors();

    for (int cycle = 0; cycle < 200; ++cycle)
    {
        focusAWindowThatGoes (pluginWindow(), cycle);
        ASSERT_EQ (errors.count.load(), 0) << "focus, cycle " << cycle << ": " << describeErrors();

        viewHost->close();
        destroyParent();
        ASSERT_EQ (errors.count.load(), 0) << "closing, cycle " << cycle << ": " << describeErrors();

        ASSERT_TRUE (openInNewParent()) << "cycle " << cycle << ": the editor's window did not appear";
        MessageLoop::pump (30);
        ASSERT_EQ (errors.count.load(), 0) << "reopening, cycle " << cycle << ": " << describeErrors();
    }

    EXPECT_GT (host->blocksProcessed(), 0);
    EXPECT_TRUE (host->audioStayedFinite());
    viewHost->close();
    MessageLoop::pump (20);
    EXPECT_EQ (errors.count.load(), 0) << describeErrors();
}
