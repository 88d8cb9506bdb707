#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// The editor of a hosted VST3 plug-in through its own VST3 view, attached to an X window of the
// caller's, as a desktop host embeds it. The view comes from an edit controller of its own that
// is connected to the hosted instance's component, so that it shows that instance. The plug-in's
// file descriptors and timers run on this process's message loop (MessageLoop::pump), as a
// host's run loop runs them.
class Vst3ViewHost
{
public:
    // The instance must outlive this host, and no other editor of it may be open meanwhile.
    explicit Vst3ViewHost (juce::AudioPluginInstance& hosted);
    ~Vst3ViewHost();

    bool isValid() const { return controller != nullptr; }

    // Creates the editor's view without attaching it, so that its size can be asked first; false
    // when there is none.
    bool makeView();
    // Attaches the view (made first if need be) to the X window; false when there is none.
    bool open (unsigned long parentWindow);
    // Detaches and releases the view.
    void close();
    bool isOpen() const { return view != nullptr; }

    // What the host does when the view asks for a size; unset, the view gets it at once.
    void onResizeRequest (std::function<void (juce::Point<int>)> grant);

    // The view's own idea of its size; none without a view.
    juce::Point<int> viewSize() const;
    // Tells the view its size, without asking it first.
    void resizeView (juce::Point<int> size);
    // What the view answers when asked about a size; none without a view.
    juce::Point<int> constrain (juce::Point<int> size) const;

private:
    class Frame;

    void* module = nullptr;
    void* controller = nullptr;     // Steinberg::Vst::IEditController
    void* componentPoint = nullptr; // Steinberg::Vst::IConnectionPoint of the hosted component
    void* view = nullptr;           // Steinberg::IPlugView
    bool attached = false;
    std::unique_ptr<Frame> frame;
};
