#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

// Hosts the built VST3 bundle as a DAW would: the plug-in's editor in a top-level window of its
// own, and audio processed on another thread while the editor opens, works and closes.
class WindowHost
{
public:
    WindowHost (double sampleRate = 48000.0, int blockSize = 512);
    ~WindowHost();

    juce::AudioPluginInstance& plugin() { return *instance; }
    bool pluginHasEditor() const;

    // Opens the editor in its window and lets it draw; false when the plug-in gives no editor.
    bool openEditor();
    void closeEditor();
    bool isEditorOpen() const { return window != nullptr; }

    // The host's window around the editor, which follows the editor's size.
    juce::Component* getWindow() const;
    juce::String windowId() const;
    juce::Point<int> windowSize() const;

    void startAudio();
    void stopAudio();
    juce::int64 blocksProcessed() const { return blocks.load(); }
    bool audioStayedFinite() const { return ! nonFiniteOutput.load(); }

    // A parameter as the host sees it, found by its name; nullptr when there is none.
    juce::AudioProcessorParameter* parameterNamed (const juce::String& name) const;

private:
    class HostWindow;

    void processAudio();

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<HostWindow> window;
    double rate;
    int blockSize;
    std::thread audioThread;
    std::atomic<bool> audioRunning { false }, nonFiniteOutput { false };
    std::atomic<juce::int64> blocks { 0 };
};
