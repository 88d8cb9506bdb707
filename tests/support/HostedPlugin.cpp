/*
 * Finds the built bundle from the path of its binary, asks JUCE's VST3 format what the bundle
 * holds and creates an instance from that description. Failures are recorded through non-fatal
 * gtest expectations, so a caller still gets a value back, either an empty description or a null
 * instance.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace HostedPlugin
{
juce::String builtBundle()
{
    // The binary sits in <bundle>/Contents/<architecture>/.
    return juce::File (ONDREL_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
}

juce::PluginDescription describeVst3 (const juce::String& bundlePath)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundlePath);
    EXPECT_EQ (found.size(), 1) << "no plug-in found in " << bundlePath;
    return found.isEmpty() ? juce::PluginDescription() : *found[0];
}

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::String& bundlePath, double sampleRate, int blockSize)
{
    juce::AudioPluginFormatManager manager;
    // The manager takes ownership of the format.
    manager.addFormat (new juce::VST3PluginFormat());
    juce::String error;
    auto instance = manager.createPluginInstance (describeVst3 (bundlePath), sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

Steinberg::Vst::IComponent* vst3Component (juce::AudioPluginInstance& hosted)
{
    struct : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    // Only a VST3 instance calls visitVST3Client, so for other formats the pointer keeps its null.
    hosted.getExtensions (visitor);
    return visitor.component;
}

juce::AudioBuffer<float> noise (int channels, int samples, int seed)
{
    juce::AudioBuffer<float> b (channels, samples);
    juce::Random random (seed);
    // One generator runs through the channels in turn, so they carry different noise, and another
    // sample count changes the channels after the first.
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
    return b;
}
} // namespace HostedPlugin
