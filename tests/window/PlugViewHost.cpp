#include "PlugViewHost.h"

#include "XTools.h"
#include "tests/support/MessageLoop.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <dlfcn.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace
{
using namespace Steinberg;

juce::Point<int> sizeOf (const ViewRect& r) { return { r.getWidth(), r.getHeight() }; }
ViewRect rectOf (juce::Point<int> size) { return { 0, 0, size.x, size.y }; }

// The host's frame around the view, and the run loop on which the plug-in's events and timers
// arrive: this host's message thread. It lives as long as the host, so it counts no references.
class Frame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    std::function<void (juce::Point<int>)> resizeRequested;

    ~Frame()
    {
        for (const auto& entry : handlers)
            juce::LinuxEventLoop::unregisterFdCallback (entry.first);
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            *obj = static_cast<IPlugFrame*> (this);
        else if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
            *obj = static_cast<Linux::IRunLoop*> (this);
        else
            *obj = nullptr;
        return *obj != nullptr ? kResultOk : kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API resizeView (IPlugView*, ViewRect* newSize) override
    {
        if (newSize == nullptr)
            return kInvalidArgument;
        if (resizeRequested)
            resizeRequested (sizeOf (*newSize));
        return kResultTrue;
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (handler == nullptr)
            return kInvalidArgument;
        auto& forFd = handlers[fd];
        if (forFd.empty())
            juce::LinuxEventLoop::registerFdCallback (fd, [this] (int descriptor)
                                                      {
                                                          for (auto* h : std::vector (handlers[descriptor]))
                                                              h->onFDIsSet (descriptor);
                                                      });
        forFd.push_back (handler);
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        for (auto it = handlers.begin(); it != handlers.end();)
        {
            auto& forFd = it->second;
            forFd.erase (std::remove (forFd.begin(), forFd.end(), handler), forFd.end());
            if (forFd.empty())
            {
                juce::LinuxEventLoop::unregisterFdCallback (it->first);
                it = handlers.erase (it);
            }
            else
            {
                ++it;
            }
        }
        return kResultTrue;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        if (handler == nullptr || milliseconds == 0)
            return kInvalidArgument;
        auto& timer = timers[handler];
        timer = std::make_unique<Ticker>();
        timer->handler = handler;
        timer->startTimer ((int) milliseconds);
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        timers.erase (handler);
        return kResultTrue;
    }

private:
    struct Ticker : juce::Timer
    {
        Linux::ITimerHandler* handler = nullptr;
        void timerCallback() override { handler->onTimer(); }
    };

    std::map<int, std::vector<Linux::IEventHandler*>> handlers;
    std::map<Linux::ITimerHandler*, std::unique_ptr<Ticker>> timers;
};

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

    ~ParentWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::magenta); }
};

template <typename Interface>
Interface* queried (FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (result);
}
} // namespace

struct PlugViewHost::Parts : private juce::AsyncUpdater
{
    explicit Parts (juce::AudioPluginInstance& hosted)
    {
        struct : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Vst::IComponent* component = nullptr;
        } visitor;
        hosted.getExtensions (visitor);

        TUID controllerId = {};
        module = dlopen (ONDREL_VST3_BINARY, RTLD_LAZY | RTLD_NOLOAD);
        auto* getFactory = module == nullptr ? nullptr : reinterpret_cast<IPluginFactory* (*)()> (dlsym (module, "GetPluginFactory"));
        if (visitor.component == nullptr || getFactory == nullptr || visitor.component->getControllerClassId (controllerId) != kResultOk)
            return;

        auto* factory = getFactory();
        void* made = nullptr;
        if (factory->createInstance (controllerId, Vst::IEditController::iid, &made) == kResultOk)
            controller = static_cast<Vst::IEditController*> (made);
        factory->release();
        if (controller == nullptr)
            return;

        // Connected to the instance's component, the controller finds the instance's processor.
        controller->initialize (nullptr);
        controllerPoint = queried<Vst::IConnectionPoint> (controller);
        componentPoint = queried<Vst::IConnectionPoint> (visitor.component);
        if (controllerPoint != nullptr && componentPoint != nullptr)
            controllerPoint->connect (componentPoint);

        frame.resizeRequested = [this] (juce::Point<int> size)
        {
            // Granted later, as a toolkit allocates sizes, and never below the host's width.
            pending = juce::Point<int> (juce::jmax (size.x, minimumWidth), size.y);
            triggerAsyncUpdate();
        };
    }

    ~Parts() override
    {
        cancelPendingUpdate();
        closeView();
        if (controllerPoint != nullptr)
        {
            controllerPoint->disconnect (componentPoint);
            controllerPoint->release();
        }
        if (componentPoint != nullptr)
            componentPoint->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (module != nullptr)
            dlclose (module);
    }

    void handleAsyncUpdate() override
    {
        if (pending)
            impose (*std::exchange (pending, std::nullopt));
    }

    void impose (juce::Point<int> size)
    {
        if (view == nullptr || window == nullptr)
            return;
        window->setSize (size.x, size.y);
        auto rect = rectOf (size);
        view->onSize (&rect);
    }

    void closeView()
    {
        if (view != nullptr)
        {
            view->removed();
            view->setFrame (nullptr);
            view->release();
            view = nullptr;
        }
        window.reset();
    }

    void* module = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint *controllerPoint = nullptr, *componentPoint = nullptr;
    IPlugView* view = nullptr;
    Frame frame;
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
    if (parts->controller == nullptr)
        return false;
    parts->view = parts->controller->createView (Vst::ViewType::kEditor);
    if (parts->view == nullptr)
        return false;

    parts->minimumWidth = minimumWidth;
    parts->view->setFrame (&parts->frame);
    ViewRect rect;
    parts->view->getSize (&rect);
    const auto size = sizeOf (rect);
    parts->window = std::make_unique<ParentWindow> (juce::Point<int> (juce::jmax (size.x, minimumWidth), size.y));
    MessageLoop::pump (50);

    const auto parent = (juce::pointer_sized_uint) parts->window->getPeer()->getNativeHandle();
    if (parts->view->attached ((void*) parent, kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return false;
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

void PlugViewHost::impose (juce::Point<int> size) { parts->impose (size); }

juce::Point<int> PlugViewHost::constrain (juce::Point<int> size)
{
    auto rect = rectOf (size);
    if (parts->view == nullptr || parts->view->checkSizeConstraint (&rect) != kResultTrue)
        return {};
    return sizeOf (rect);
}

juce::Point<int> PlugViewHost::viewSize()
{
    ViewRect rect;
    if (parts->view == nullptr || parts->view->getSize (&rect) != kResultTrue)
        return {};
    return sizeOf (rect);
}

juce::String PlugViewHost::windowId() const { return parts->window == nullptr ? juce::String() : XTools::windowIdOf (*parts->window); }

juce::Point<int> PlugViewHost::windowSize() const
{
    return parts->window == nullptr ? juce::Point<int>() : juce::Point<int> (parts->window->getWidth(), parts->window->getHeight());
}
