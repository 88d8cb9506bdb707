#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Steinberg::Vst
{
class IComponent;
}

// Loads the built VST3 bundle through JUCE's own VST3 hosting, as a DAW would.
namespace HostedPlugin
{
// The bundle folder of the VST3 built with the tests.
juce::String builtBundle();
juce::PluginDescription describeVst3 (const juce::String& bundlePath);
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::String& bundlePath, double sampleRate, int blockSize);

// The VST3 component behind a hosted instance; nullptr for a plug-in of another format.
Steinberg::Vst::IComponent* vst3Component (juce::AudioPluginInstance& hosted);

// White noise of peak 0.5, the same for the same seed.
juce::AudioBuffer<float> noise (int channels, int samples, int seed);
} // namespace HostedPlugin
