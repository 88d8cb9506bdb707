#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Shows a hosted VST3 plug-in's editor as a desktop host does through the plug-in's own view:
// a second edit controller of the instance makes the view, which is embedded into a parent
// window of this host, runs on this host's run loop, and takes whatever size the host gives it.
// Like such a host, this one keeps its window at least minimumWidth wide: a view that asks to be
// narrower still gets that width.
class PlugViewHost
{
public:
    // The instance must outlive this host, and no other editor of it may be open meanwhile.
    explicit PlugViewHost (juce::AudioPluginInstance& hosted);
    ~PlugViewHost();

    // Opens the view in a parent window of the view's own size, widened to minimumWidth; false
    // when the plug-in gives no view.
    bool open (int minimumWidth);
    void close();

    // The host sizes its window and tells the view, without asking it first.
    void impose (juce::Point<int> size);
    // What the view answers when the host asks about a size.
    juce::Point<int> constrain (juce::Point<int> size);
    // The view's own idea of its size.
    juce::Point<int> viewSize();

    // The host's window, with the view drawn into it, for screenshots and clicks.
    juce::String windowId() const;
    juce::Point<int> windowSize() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};
