#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The editor of a hosted VST3 plug-in through its own VST3 view, attached to an X window of the
// caller's, as a desktop host embeds it. The view comes from an edit controller of its own that
// is connected to the hosted instance's component, so that it shows that instance. The plug-in's
// file descriptors and timers run on this process's message loop (MessageLoop::pump), as a
// host's run loop runs them.
class Vst3ViewHost
{
public:
    explicit Vst3ViewHost (juce::AudioPluginInstance& hosted);
    ~Vst3ViewHost();

    bool isValid() const { return controller != nullptr; }

    // Creates the editor's view and attaches it to the X window; false when there is none.
    bool open (unsigned long parentWindow);
    // Detaches and releases the view.
    void close();
    bool isOpen() const { return view != nullptr; }

private:
    class Frame;

    void* module = nullptr;
    void* factory = nullptr;    // Steinberg::IPluginFactory
    void* controller = nullptr; // Steinberg::Vst::IEditController
    void* view = nullptr;       // Steinberg::IPlugView
    std::unique_ptr<Frame> frame;
};
