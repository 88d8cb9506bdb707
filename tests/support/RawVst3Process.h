#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Calls a hosted VST3 plug-in's audio processor directly, as a host does, with buffers and
// parameter changes of the caller's choosing. JUCE's hosting sends every change at offset 0 and
// never more samples than it announced; a host need do neither.
class RawVst3Process
{
public:
    // The instance must be prepared; it is not called through JUCE while this object is used.
    explicit RawVst3Process (juce::AudioPluginInstance& hosted);
    ~RawVst3Process();

    bool isValid() const { return processor != nullptr; }

    struct Change
    {
        int parameterIndex;
        int sampleOffset;
        double normalisedValue;
    };

    // One process call with 32-bit stereo buffers: the input channels in separate blocks of
    // exactly the call's length; outputs the same length, each followed by a guard that the
    // call must leave alone. Returns the output, or an empty buffer if the call failed or wrote
    // past the end of an output.
    juce::AudioBuffer<float> process (const juce::AudioBuffer<float>& input, int start, int numSamples,
                                      const std::vector<Change>& changes);

private:
    juce::AudioPluginInstance& instance;
    void* processor = nullptr; // Steinberg::Vst::IAudioProcessor
};
