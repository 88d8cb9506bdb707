/*
 * The constructor has the factory of the module already in memory create an edit controller and
 * connects it to the hosted component. makeView() asks that controller for a view and gives it the
 * frame, open() attaches it to the X window, and close() undoes both. Meanwhile the plug-in calls
 * back into Frame, which passes on size requests and relays descriptors and timers from JUCE's
 * message loop. Teardown runs view, connection, controller, frame, module, since the earlier ones
 * may still use the later ones.
 */
#include "Vst3ViewHost.h"

#include "tests/support/HostedPlugin.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace Steinberg;

namespace
{
juce::Point<int> sizeOf (const ViewRect& r) { return { r.getWidth(), r.getHeight() }; }
ViewRect rectOf (juce::Point<int> size) { return { 0, 0, size.x, size.y }; }

// The result carries a reference of its own, which the caller must release; a null object or an
// unsupported interface gives nullptr.
template <typename Interface>
Interface* query (FUnknown* object)
{
    void* result = nullptr;
    return object != nullptr && object->queryInterface (Interface::iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
}

Vst::IEditController* editControllerOf (void* controller) { return static_cast<Vst::IEditController*> (controller); }
IPlugView* plugViewOf (void* view) { return static_cast<IPlugView*> (view); }
} // namespace

// The host's side of the view: its frame and its run loop, on this process's message thread.
// Owned by the host; the plug-in's references do not count.
class Vst3ViewHost::Frame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    std::function<void (juce::Point<int>)> grant;

    // The callbacks capture this, so descriptors the plug-in left registered must be dropped here.
    // Remaining timers stop when the map destroys their Ticker objects.
    ~Frame()
    {
        for (const auto& entry : handlers)
            juce::LinuxEventLoop::unregisterFdCallback (entry.first);
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        // Both bases derive from FUnknown, so a direct cast to it would be ambiguous; going
        // through IPlugFrame gives the same pointer each time.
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

    tresult PLUGIN_API resizeView (IPlugView* v, ViewRect* newSize) override
    {
        if (v == nullptr || newSize == nullptr)
            return kInvalidArgument;
        // Without a callback the view is resized within its own request. With one, only the size
        // is passed on: a rect from (10, 10) to (250, 699) arrives as 240 x 689, and the caller
        // answers through Vst3ViewHost::resizeView.
        if (! grant)
            return v->onSize (newSize);
        grant (sizeOf (*newSize));
        return kResultTrue;
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (handler == nullptr)
            return kInvalidArgument;
        // Indexing creates an empty list for a new descriptor, which marks its first handler: JUCE
        // gets one callback per descriptor, and later handlers join the list.
        auto& forFd = handlers[fd];
        if (forFd.empty())
            juce::LinuxEventLoop::registerFdCallback (fd, [this] (int descriptor)
                                                      {
                                                          // Iterates over a copy, because a handler may
                                                          // register or unregister handlers from within
                                                          // onFDIsSet and so invalidate iterators into the
                                                          // stored list.
                                                          for (auto* h : std::vector (handlers[descriptor]))
                                                              h->onFDIsSet (descriptor);
                                                      });
        forFd.push_back (handler);
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        // A handler may sit under several descriptors, so all lists are searched; a descriptor
        // left without handlers loses its JUCE callback too.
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
        // One timer per handler: registering a handler again replaces its Ticker, and destroying
        // the old one stops it.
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

Vst3ViewHost::Vst3ViewHost (juce::AudioPluginInstance& hosted) : frame (std::make_unique<Frame>())
{
    auto* component = HostedPlugin::vst3Component (hosted);
    TUID controllerId {};
    if (component == nullptr || component->getControllerClassId (controllerId) != kResultOk)
        return;

    // The module that JUCE's hosting has loaded.
    module = dlopen (ONDREL_VST3_BINARY, RTLD_LAZY | RTLD_NOLOAD);
    using GetFactory = IPluginFactory* (PLUGIN_API*) ();
    auto getFactory = module != nullptr ? reinterpret_cast<GetFactory> (dlsym (module, "GetPluginFactory")) : nullptr;
    auto* factory = getFactory != nullptr ? getFactory() : nullptr;
    if (factory == nullptr)
        return;

    void* created = nullptr;
    const auto made = factory->createInstance (controllerId, Vst::IEditController::iid, &created) == kResultOk;
    factory->release();
    if (! made)
        return;
    auto* editController = static_cast<Vst::IEditController*> (created);
    editController->initialize (nullptr);

    // Connected to the instance's component, the controller finds the instance's processor.
    auto* ours = query<Vst::IConnectionPoint> (editController);
    auto* theirs = query<Vst::IConnectionPoint> (component);
    const auto connected = ours != nullptr && theirs != nullptr && ours->connect (theirs) == kResultTrue;
    if (ours != nullptr)
        ours->release();
    if (! connected)
    {
        if (theirs != nullptr)
            theirs->release();
        editController->terminate();
        editController->release();
        return;
    }
    // Set together, so a non-null controller implies a non-null componentPoint, which the
    // destructor relies on.
    componentPoint = theirs;
    controller = editController;
}

Vst3ViewHost::~Vst3ViewHost()
{
    close();
    if (auto* editController = editControllerOf (controller))
    {
        auto* theirs = static_cast<Vst::IConnectionPoint*> (componentPoint);
        if (auto* ours = query<Vst::IConnectionPoint> (editController))
        {
            ours->disconnect (theirs);
            ours->release();
        }
        theirs->release();
        editController->terminate();
        editController->release();
    }
    // The frame outlives the view and the controller, which may still unregister handlers and
    // timers while shutting down, and goes before the module that implements those handlers.
    frame.reset();
    // RTLD_NOLOAD loads nothing but still raises the library's reference count when it finds it,
    // so the handle has to be closed.
    if (module != nullptr)
        dlclose (module);
}

bool Vst3ViewHost::makeView()
{
    if (view != nullptr || controller == nullptr)
        return view != nullptr;

    auto* created = editControllerOf (controller)->createView (Vst::ViewType::kEditor);
    if (created == nullptr)
        return false;
    // The frame is set before attaching, so that the view can already obtain the run loop through
    // it.
    if (created->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue || created->setFrame (frame.get()) != kResultTrue)
    {
        created->setFrame (nullptr);
        created->release();
        return false;
    }
    view = created;
    return true;
}

bool Vst3ViewHost::open (unsigned long parentWindow)
{
    if (attached)
        return true;
    if (! makeView())
        return false;
    attached = plugViewOf (view)->attached (reinterpret_cast<void*> (parentWindow), kPlatformTypeX11EmbedWindowID) == kResultTrue;
    // attached is false here, so close() skips removed() and just releases the view.
    if (! attached)
        close();
    return attached;
}

void Vst3ViewHost::close()
{
    if (auto* v = plugViewOf (view))
    {
        // removed() pairs with a successful attached(), so a view that was only made does not get
        // it. The frame is still set at this point, which lets the view unregister its handlers
        // and timers.
        if (attached)
            v->removed();
        v->setFrame (nullptr);
        v->release();
        view = nullptr;
        attached = false;
    }
}

void Vst3ViewHost::onResizeRequest (std::function<void (juce::Point<int>)> grant) { frame->grant = std::move (grant); }

juce::Point<int> Vst3ViewHost::viewSize() const
{
    ViewRect rect;
    if (view == nullptr || plugViewOf (view)->getSize (&rect) != kResultTrue)
        return {};
    return sizeOf (rect);
}

void Vst3ViewHost::resizeView (juce::Point<int> size)
{
    auto rect = rectOf (size);
    if (view != nullptr)
        plugViewOf (view)->onSize (&rect);
}

juce::Point<int> Vst3ViewHost::constrain (juce::Point<int> size) const
{
    // checkSizeConstraint() may change the rect in place: asked about 100 x 100, a view that
    // writes 240 x 689 into it yields 240 x 689. A refusal gives 0 x 0, just as having no view
    // does.
    auto rect = rectOf (size);
    if (view == nullptr || plugViewOf (view)->checkSizeConstraint (&rect) != kResultTrue)
        return {};
    return sizeOf (rect);
}
