#include "Vst3ViewHost.h"

#include "tests/support/HostedPlugin.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <dlfcn.h>

#include <map>

using namespace Steinberg;

// The host's side of the view: its frame and its run loop. Owned by the host; the plug-in's
// references do not count.
class Vst3ViewHost::Frame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    ~Frame()
    {
        for (auto& [handler, fd] : fds)
            juce::LinuxEventLoop::unregisterFdCallback (fd);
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

    tresult PLUGIN_API resizeView (IPlugView* v, ViewRect* newSize) override
    {
        return v != nullptr && newSize != nullptr ? v->onSize (newSize) : kInvalidArgument;
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (handler == nullptr)
            return kInvalidArgument;
        fds.emplace (handler, fd);
        juce::LinuxEventLoop::registerFdCallback (fd, [handler] (int f) { handler->onFDIsSet (f); });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        const auto range = fds.equal_range (handler);
        for (auto it = range.first; it != range.second; ++it)
            juce::LinuxEventLoop::unregisterFdCallback (it->second);
        fds.erase (range.first, range.second);
        return kResultTrue;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        if (handler == nullptr)
            return kInvalidArgument;
        auto& timer = timers[handler];
        timer = std::make_unique<TimerCall> (handler);
        timer->startTimer ((int) milliseconds);
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        timers.erase (handler);
        return kResultTrue;
    }

private:
    struct TimerCall final : juce::Timer
    {
        explicit TimerCall (Linux::ITimerHandler* h) : handler (h) {}
        void timerCallback() override { handler->onTimer(); }
        Linux::ITimerHandler* handler;
    };

    std::multimap<Linux::IEventHandler*, int> fds;
    std::map<Linux::ITimerHandler*, std::unique_ptr<TimerCall>> timers;
};

namespace
{
template <typename Interface>
Interface* query (FUnknown* object)
{
    void* result = nullptr;
    return object != nullptr && object->queryInterface (Interface::iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
}

Vst::IConnectionPoint* connectionOf (void* controller)
{
    return query<Vst::IConnectionPoint> (static_cast<Vst::IEditController*> (controller));
}
} // namespace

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
    auto* pluginFactory = getFactory != nullptr ? getFactory() : nullptr;
    factory = pluginFactory;

    void* created = nullptr;
    if (pluginFactory == nullptr || pluginFactory->createInstance (controllerId, Vst::IEditController::iid, &created) != kResultOk)
        return;
    auto* editController = static_cast<Vst::IEditController*> (created);
    editController->initialize (nullptr);

    auto* ours = query<Vst::IConnectionPoint> (editController);
    auto* theirs = query<Vst::IConnectionPoint> (component);
    const auto connected = ours != nullptr && theirs != nullptr && ours->connect (theirs) == kResultTrue;
    if (theirs != nullptr)
        theirs->release();
    if (ours != nullptr)
        ours->release();
    if (! connected)
    {
        editController->terminate();
        editController->release();
        return;
    }
    controller = editController;
}

Vst3ViewHost::~Vst3ViewHost()
{
    close();
    if (auto* editController = static_cast<Vst::IEditController*> (controller))
    {
        if (auto* connection = connectionOf (controller))
        {
            connection->disconnect (nullptr);
            connection->release();
        }
        editController->terminate();
        editController->release();
    }
    if (factory != nullptr)
        static_cast<IPluginFactory*> (factory)->release();
    frame.reset();
    if (module != nullptr)
        dlclose (module);
}

bool Vst3ViewHost::open (unsigned long parentWindow)
{
    if (view != nullptr || controller == nullptr)
        return view != nullptr;

    auto* created = static_cast<Vst::IEditController*> (controller)->createView (Vst::ViewType::kEditor);
    if (created == nullptr)
        return false;

    if (created->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue
        || created->setFrame (frame.get()) != kResultTrue
        || created->attached (reinterpret_cast<void*> (parentWindow), kPlatformTypeX11EmbedWindowID) != kResultTrue)
    {
        created->setFrame (nullptr);
        created->release();
        return false;
    }

    view = created;
    return true;
}

void Vst3ViewHost::close()
{
    if (auto* v = static_cast<IPlugView*> (view))
    {
        v->removed();
        v->setFrame (nullptr);
        v->release();
        view = nullptr;
    }
}
