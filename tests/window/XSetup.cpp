// JUCE leaves Xlib's thread support and error handling to the host unless it is a standalone
// application, as when it runs inside a plug-in host; this test executable is such a host. Both
// must be in place before the first Xlib call, hence before main.
#include <X11/Xlib.h>

namespace
{
// Without a window manager some window-manager atoms do not exist, and JUCE sets them anyway.
int ignoreXError (Display*, XErrorEvent*) { return 0; }

const bool xReady = [] {
    XInitThreads();
    XSetErrorHandler (ignoreXError);
    return true;
}();
} // namespace
