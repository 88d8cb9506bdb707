/*
 * Embeds a plug-in's VST3 view in a parent window and plays the host's side of the sizing. Opening
 * makes the view, builds a window from its size, attaches the view and then imposes the window's
 * size on it. A size the view asks for waits in a single slot until the message loop runs the
 * async update, which goes through the same impose step.
 */
#include "PlugViewHost.h"

#include "Vst3ViewHost.h"
#include "XTools.h"
#include "tests/support/MessageLoop.h"

#include <optional>
#include <utility>

namespace
{
// The host's window: it shows magenta wherever the view leaves it uncovered.
struct ParentWindow : juce::Component
{
    explicit ParentWindow (juce::Point<int> size)
    {
        setOpaque (true);
        setSize (size.x, size.y);
        setTopLeftPosition (20, 20);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    // Leaves the desktop while this is still a whole ParentWindow, before the base class is
    // destroyed.
    ~ParentWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::magenta); }
};
} // namespace

struct PlugViewHost::Parts : private juce::AsyncUpdater
{
    explicit Parts (juce::AudioPluginInstance& hosted) : viewHost (hosted)
    {
        // A later request overwrites one still waiting, so the last size wins. With a minimumWidth
        // of 392, a request for 240 x 689 becomes 392 x 689.
        viewHost.onResizeRequest ([this] (juce::Point<int> size)
                                  {
                                      // Granted later, as a toolkit allocates sizes, and never below the host's width.
                                      pending = juce::Point<int> (juce::jmax (size.x, minimumWidth), size.y);
                                      triggerAsyncUpdate();
                                  });
    }

    ~Parts() override
    {
        // Cancelled first, so that no update is left to run on a destroyed object.
        cancelPendingUpdate();
        closeView();
    }

    void handleAsyncUpdate() override
    {
        // The slot is emptied before impose runs, so a request the view makes in answer is kept
        // for the next update.
        if (pending)
            impose (*std::exchange (pending, std::nullopt));
    }

    void impose (juce::Point<int> size)
    {
        // An update may arrive when the view is closed or not yet attached; it is then dropped.
        if (! viewHost.isOpen() || window == nullptr)
            return;
        window->setSize (size.x, size.y);
        viewHost.resizeView (size);
    }

    // The view leaves before its parent window does.
    void closeView()
    {
        viewHost.close();
        window.reset();
    }

    Vst3ViewHost viewHost;
    std::unique_ptr<ParentWindow> window;
    int minimumWidth = 0;
    std::optional<juce::Point<int>> pending;
};

PlugViewHost::PlugViewHost (juce::AudioPluginInstance& hosted) : parts (std::make_unique<Parts> (hosted)) {}

PlugViewHost::~PlugViewHost()
{
    parts.reset();
    MessageLoop::pump (50);
}

bool PlugViewHost::open (int minimumWidth)
{
    close();
    // The view has to exist before the window, which takes its size from it.
    if (! parts->viewHost.makeView())
        return false;

    // Set before the view is attached, since it may ask for a size while opening.
    parts->minimumWidth = minimumWidth;
    const auto size = parts->viewHost.viewSize();
    parts->window = std::make_unique<ParentWindow> (juce::Point<int> (juce::jmax (size.x, minimumWidth), size.y));
    MessageLoop::pump (50);

    // The peer exists because ParentWindow puts itself on the desktop in its constructor. On
    // failure the window stays until the next close or the destructor.
    if (! parts->viewHost.open ((unsigned long) (juce::pointer_sized_uint) parts->window->getPeer()->getNativeHandle()))
        return false;
    // Tells the view the widened size, which it has not asked for.
    parts->impose ({ parts->window->getWidth(), parts->window->getHeight() });
    // Until the plug-in's window has been mapped and drawn.
    MessageLoop::pump (300);
    return true;
}

void PlugViewHost::close()
{
    parts->closeView();
    MessageLoop::pump (50);
}

// Applied at once and without the minimumWidth floor.
void PlugViewHost::impose (juce::Point<int> size) { parts->impose (size); }

juce::Point<int> PlugViewHost::constrain (juce::Point<int> size) { return parts->viewHost.constrain (size); }

juce::Point<int> PlugViewHost::viewSize() { return parts->viewHost.viewSize(); }

juce::String PlugViewHost::windowId() const { return parts->window == nullptr ? juce::String() : XTools::windowIdOf (*parts->window); }

juce::Point<int> PlugViewHost::windowSize() const
{
    return parts->window == nullptr ? juce::Point<int>() : juce::Point<int> (parts->window->getWidth(), parts->window->getHeight());
}
