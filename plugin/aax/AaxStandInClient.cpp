// Stand-in AAX client layer: exports the AAX entry points and makes instances through
// createPluginFilter with JUCE's AAX wrapper type, as the real client does.

#include "plugin/aax/AaxStandIn.h"
#include "plugin/PluginIdentity.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include <cstring>

// C linkage keeps the names unmangled, and default visibility exports them even when the build
// hides symbols.
#define ONDREL_AAX_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace
{
// The host's thread for everything but audio: timers and GUI work run here.
class ClientMessageThread : private juce::Thread
{
public:
    ClientMessageThread() : juce::Thread ("Ondrel AAX message thread")
    {
        startThread();
        // Holds the caller until run() has claimed the message thread role, for at most 10
        // seconds, so that later calls find a thread to go to.
        started.wait (10000);
    }

    ~ClientMessageThread() override
    {
        // The dispatch loop must be told to end first. It does not watch the thread's exit flag,
        // so stopThread alone would wait out its timeout.
        juce::MessageManager::getInstance()->stopDispatchLoop();
        stopThread (10000);
    }

private:
    void run() override
    {
        // JUCE takes the calling thread as the message thread, so this has to run here, before the
        // signal lets the constructor return.
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        started.signal();
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

    juce::WaitableEvent started;
};

// Guards startupCount and messageThread, which host calls from different threads may reach.
std::mutex clientLock;
// Starts not yet matched by a stop; JUCE and the message thread live while it is above 0.
int startupCount = 0;
std::unique_ptr<ClientMessageThread> messageThread;

// Only the first start does the work. A registration after ACFStartup just moves the count from 1
// to 2 and back, and the running thread stays.
void startClient()
{
    const std::lock_guard<std::mutex> guard (clientLock);
    if (startupCount++ == 0)
    {
        // JUCE is initialised on the caller's thread first; the new thread then takes over the
        // message thread role.
        juce::initialiseJuce_GUI();
        messageThread = std::make_unique<ClientMessageThread>();
    }
}

void stopClient()
{
    const std::lock_guard<std::mutex> guard (clientLock);
    // A stop without a start leaves the count at 0 and does nothing.
    if (startupCount > 0 && --startupCount == 0)
    {
        // The thread's loop uses the MessageManager, which the JUCE shutdown deletes, so the
        // thread has to end first.
        messageThread.reset();
        juce::shutdownJuce_GUI();
    }
}

// Runs fn on the message thread and returns when it is done, which is why callers can capture
// locals by reference and read results afterwards. Pass the function object as a temporary, as the
// callers do: for a named one Fn would be a reference type and Fn* would not compile.
template <typename Fn>
void onMessageThread (Fn&& fn)
{
    auto* mm = juce::MessageManager::getInstance();
    if (mm->isThisTheMessageThread())
    {
        fn();
        return;
    }

    // JUCE takes a plain function pointer, so the lambda captures nothing and gets fn through the
    // data pointer.
    mm->callFunctionOnMessageThread ([] (void* data) -> void*
                                     {
                                         (*static_cast<Fn*> (data))();
                                         return nullptr;
                                     },
                                     &fn);
}

// Holds the plug-in's editor as the host's view of it, and takes the editor's size.
class View : public juce::Component
{
public:
    // The editor pointer is null when the processor has no editor; openView checks this through
    // hasEditor.
    explicit View (juce::AudioProcessor& processor) : editor (processor.createEditorIfNeeded())
    {
        setOpaque (true);
        if (editor != nullptr)
        {
            addAndMakeVisible (*editor);
            setSize (editor->getWidth(), editor->getHeight());
        }
    }

    ~View() override
    {
        if (editor != nullptr)
        {
            // Open menus may still refer to the editor, so they go first. The processor must then
            // forget its active editor before the member is destroyed after this body; JUCE
            // asserts this in the editor's destructor.
            juce::PopupMenu::dismissAllActiveMenus();
            editor->processor.editorBeingDeleted (editor.get());
        }
        removeFromDesktop();
    }

    bool hasEditor() const { return editor != nullptr; }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    // When the editor resizes itself, the view takes the new size, which getViewSize then reports.
    void childBoundsChanged (juce::Component*) override
    {
        if (editor != nullptr)
            setSize (editor->getWidth(), editor->getHeight());
    }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// One plug-in as the host sees it, passed through the C interface as a void pointer.
struct Instance
{
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<View> view; // deleted before the processor
    // Kept between blocks and cleared before each one, since processBlock needs a MIDI buffer even
    // though the interface carries no MIDI.
    juce::MidiBuffer midi;
};

Instance* asInstance (void* p) { return static_cast<Instance*> (p); }

// The returned length leaves out the closing NUL, so a full copy needs one byte more. "Ondrel"
// into a buffer of 4 writes "Ond" and returns 6.
int32_t copyText (const juce::String& text, char* buffer, int32_t size)
{
    const auto utf8 = text.toStdString();
    if (buffer != nullptr && size > 0)
    {
        const auto n = std::min<size_t> (utf8.size(), (size_t) size - 1);
        std::memcpy (buffer, utf8.data(), n);
        buffer[n] = 0;
    }
    return (int32_t) utf8.size();
}

// The casts to uint8_t keep a character above 127 from spreading its sign bits over the other
// bytes.
uint32_t fourCharCode (const char* c)
{
    return (uint32_t (uint8_t (c[0])) << 24) | (uint32_t (uint8_t (c[1])) << 16)
         | (uint32_t (uint8_t (c[2])) << 8) | uint32_t (uint8_t (c[3]));
}

// The processor is built on the message thread. The host owns the result until it passes it to
// destroyInstance.
void* createInstance()
{
    auto* instance = new Instance();
    onMessageThread ([instance] { instance->processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_AAX); });
    return instance;
}

void destroyInstance (void* p)
{
    auto* instance = asInstance (p);
    onMessageThread ([instance]
                     {
                         // The view's editor refers to the processor, so it goes first. Both are
                         // gone before the delete below, which runs on the caller's thread.
                         instance->view.reset();
                         instance->processor.reset();
                     });
    delete instance;
}

OndrelAaxResult prepare (void* p, double sampleRate, int32_t maxBlockSize, int32_t numChannels)
{
    auto& processor = *asInstance (p)->processor;
    bool ok = false;
    onMessageThread ([&]
                     {
                         // Counts other than 1 pick stereo here, but the check below refuses all
                         // except 1 and 2 before the layout is applied.
                         const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
                         juce::AudioProcessor::BusesLayout layout;
                         layout.inputBuses.add (set);
                         layout.outputBuses.add (set);
                         ok = (numChannels == 1 || numChannels == 2) && processor.setBusesLayout (layout);
                         if (ok)
                         {
                             // Layout, rate and block size are set before prepareToPlay, so the
                             // processor can read them there. A refused layout skips both calls.
                             processor.setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
                             processor.prepareToPlay (sampleRate, maxBlockSize);
                         }
                     });
    return ok ? 0 : -1;
}

// Runs on the caller's thread, not the message thread, and works in place on the host's channels.
OndrelAaxResult processWith (void* p, float* const* channels, int32_t numChannels, int32_t numSamples, bool bypassed)
{
    auto* instance = asInstance (p);
    auto& processor = *instance->processor;
    // The width must match the current layout: after a stereo prepare, a call with one channel
    // returns -1.
    if (numChannels != processor.getTotalNumOutputChannels() || numSamples < 0)
        return -1;

    // The buffer refers to the host's memory and copies no samples.
    juce::AudioBuffer<float> buffer (channels, numChannels, numSamples);
    instance->midi.clear();

    // Held across the test and the processing, so that suspendProcessing, which takes the same
    // lock, cannot change the state in between. A suspended processor gives silence and still
    // reports success.
    const juce::ScopedLock sl (processor.getCallbackLock());
    if (processor.isSuspended())
        buffer.clear();
    else if (bypassed)
        processor.processBlockBypassed (buffer, instance->midi);
    else
        processor.processBlock (buffer, instance->midi);
    return 0;
}

OndrelAaxResult process (void* p, float* const* channels, int32_t numChannels, int32_t numSamples)
{
    return processWith (p, channels, numChannels, numSamples, false);
}

OndrelAaxResult processBypassed (void* p, float* const* channels, int32_t numChannels, int32_t numSamples)
{
    return processWith (p, channels, numChannels, numSamples, true);
}

int32_t getLatencySamples (void* p) { return asInstance (p)->processor->getLatencySamples(); }

int32_t getNumParameters (void* p) { return asInstance (p)->processor->getParameters().size(); }

int32_t getHostFormatName (void* p, char* buffer, int32_t size)
{
    const auto& processor = *asInstance (p)->processor;
    return copyText (juce::AudioProcessor::getWrapperTypeDescription (processor.wrapperType), buffer, size);
}

// JUCE's array returns null for an index out of range, negative ones included, so callers test the
// pointer instead of the index.
juce::AudioProcessorParameter* parameterAt (void* p, int32_t index)
{
    return asInstance (p)->processor->getParameters()[index];
}

int32_t getParameterId (void* p, int32_t index, char* buffer, int32_t size)
{
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameterAt (p, index)))
        return copyText (withId->paramID, buffer, size);
    // Reached for a bad index as well as for a parameter without an ID, because dynamic_cast of
    // null gives null. The text is empty and the length 0.
    return copyText ({}, buffer, size);
}

float getParameterNormalised (void* p, int32_t index)
{
    auto* param = parameterAt (p, index);
    // A bad index reads as 0, just like a parameter at its minimum.
    return param != nullptr ? param->getValue() : 0.0f;
}

OndrelAaxResult setParameterNormalised (void* p, int32_t index, float value)
{
    auto* param = parameterAt (p, index);
    if (param == nullptr)
        return -1;
    // Returns after the value is set and the parameter's listeners have been told.
    onMessageThread ([param, value] { param->setValueNotifyingHost (value); });
    return 0;
}

// A host can call this with a null buffer to learn the size, then again with enough room. The
// state is written afresh on each call.
int32_t getState (void* p, void* buffer, int32_t size)
{
    juce::MemoryBlock block;
    onMessageThread ([&] { asInstance (p)->processor->getStateInformation (block); });
    // The chunk is copied whole or not at all: 300 bytes for a buffer of 200 leave it untouched
    // and return 300.
    if (buffer != nullptr && (size_t) size >= block.getSize())
        std::memcpy (buffer, block.getData(), block.getSize());
    return (int32_t) block.getSize();
}

OndrelAaxResult setState (void* p, const void* data, int32_t size)
{
    if (data == nullptr || size < 0)
        return -1;
    // The call waits for the processor to finish, so the host has to keep data valid only until it
    // returns.
    onMessageThread ([&] { asInstance (p)->processor->setStateInformation (data, size); });
    return 0;
}

OndrelAaxResult openView (void* p, void* nativeParent)
{
    auto* instance = asInstance (p);
    bool opened = false;
    onMessageThread ([&]
                     {
                         // The returns in here leave only the lambda; opened then stays false and
                         // the host gets -1.
                         if (instance->view != nullptr)
                             return;
                         // Held locally until all checks pass, so a view without an editor is
                         // deleted right here on the message thread.
                         auto view = std::make_unique<View> (*instance->processor);
                         if (! view->hasEditor())
                             return;
                         if (nativeParent != nullptr)
                         {
                             view->setVisible (true);
                             // Style flags of 0 ask for no title bar or other window decoration
                             // inside the host's window.
                             view->addToDesktop (0, nativeParent);
                         }
                         instance->view = std::move (view);
                         opened = true;
                     });
    return opened ? 0 : -1;
}

void closeView (void* p)
{
    auto* instance = asInstance (p);
    // Does nothing when no view is open.
    onMessageThread ([instance] { instance->view.reset(); });
}

OndrelAaxResult getViewSize (void* p, int32_t* width, int32_t* height)
{
    auto* instance = asInstance (p);
    bool open = false;
    onMessageThread ([&]
                     {
                         // On failure neither output is written.
                         if (instance->view == nullptr || width == nullptr || height == nullptr)
                             return;
                         *width = instance->view->getWidth();
                         *height = instance->view->getHeight();
                         open = true;
                     });
    return open ? 0 : -1;
}

// The entries are positional and must follow the order of OndrelAaxFactory. Swapping process and
// processBypassed would still compile, as their types are the same.
const OndrelAaxFactory factory {
    ondrelAaxInterfaceVersion,
    createInstance,
    destroyInstance,
    prepare,
    process,
    processBypassed,
    getLatencySamples,
    getNumParameters,
    getHostFormatName,
    getParameterId,
    getParameterNormalised,
    setParameterNormalised,
    getState,
    setState,
    openView,
    closeView,
    getViewSize,
};

// Static, because the host gets a pointer to it that must outlast the call. Each registration
// fills it again.
OndrelAaxDescription description {};

// Registration makes one temporary instance to describe the plug-in and deletes it again.
OndrelAaxResult describe (const OndrelAaxDescription** out)
{
    if (out == nullptr)
        return -1;

    // Registration may come before ACFStartup, so it starts the client for itself. The temporary
    // dies at the end of the lambda, while the message thread still runs.
    startClient();
    onMessageThread ([]
                     {
                         auto temporary = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_AAX);
                         description.name = PluginIdentity::name;
                         description.vendor = PluginIdentity::vendor;
                         description.version = PluginIdentity::version;
                         description.category = PluginIdentity::aaxCategory;
                         description.effectId = PluginIdentity::aaxEffectId;
                         description.manufacturerCode = fourCharCode (PluginIdentity::manufacturerCode);
                         description.productCode = fourCharCode (PluginIdentity::pluginCode);
                         description.numParameters = temporary->getParameters().size();
                         description.mainBusChannels = temporary->getMainBusNumOutputChannels();
                     });
    stopClient();
    *out = &description;
    return 0;
}
} // namespace

ONDREL_AAX_EXPORT OndrelAaxResult ACFRegisterPlugin (void*, const OndrelAaxDescription** out) { return describe (out); }

ONDREL_AAX_EXPORT OndrelAaxResult ACFRegisterComponent (void*, uint32_t index, const OndrelAaxDescription** out)
{
    // There is one component, at index 0.
    return index == 0 ? describe (out) : -1;
}

// Must come before instances are made, since createInstance needs the running message thread. Each
// call needs its own ACFShutdown.
ONDREL_AAX_EXPORT OndrelAaxResult ACFStartup (void*)
{
    startClient();
    return 0;
}

ONDREL_AAX_EXPORT OndrelAaxResult ACFShutdown (void*)
{
    stopClient();
    return 0;
}

// Reports the version of this C interface, the same number the factory carries.
ONDREL_AAX_EXPORT OndrelAaxResult ACFGetSDKVersion (uint64_t* version)
{
    if (version == nullptr)
        return -1;
    *version = ondrelAaxInterfaceVersion;
    return 0;
}

ONDREL_AAX_EXPORT OndrelAaxResult ACFCanUnloadNow (void*)
{
    const std::lock_guard<std::mutex> guard (clientLock);
    // 0 means the library may be unloaded; 1 means a start is still unmatched.
    return startupCount == 0 ? 0 : 1;
}

// The ids are ignored and each caller gets the same static table, which the host must not free.
ONDREL_AAX_EXPORT OndrelAaxResult ACFGetClassFactory (void*, const void*, const void*, const OndrelAaxFactory** out)
{
    if (out == nullptr)
        return -1;
    *out = &factory;
    return 0;
}
