/*
 * Checks the built VST3 bundle from the host's side: one test reads the description a host gets
 * without processing audio, the other takes an instance through load, prepare, eight sine blocks
 * and release. Both hold a TempHome while they use the plug-in. The audio test compares no levels;
 * it asks only that each output sample is finite.
 */
#include "tests/support/HostedPlugin.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
const juce::String bundle = HostedPlugin::builtBundle();
}

TEST (Vst3Host, IdentityAsTheHostSeesIt)
{
    TempHome home;
    const auto d = HostedPlugin::describeVst3 (bundle);
    EXPECT_EQ (d.name, "K735 Ondrel");
    EXPECT_EQ (d.manufacturerName, "Ostrelka");
    EXPECT_EQ (d.version, "1.5.3");
    EXPECT_EQ (d.category, "Fx|EQ|Filter");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_EQ (juce::File (bundle).getFileName(), "K735 Ondrel.vst3");
}

TEST (Vst3Host, InstantiatesPreparesAndProcessesStereo)
{
    TempHome home;
    constexpr int blockSize = 256;
    auto plugin = HostedPlugin::loadVst3 (bundle, 48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "K735 Ondrel");
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);

    plugin->prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        // processBlock works in place, so the input is written anew for each block. The phase runs
        // on: block 1 starts at sample 256, where block 0 ended.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.25f * std::sin (0.01f * float (block * blockSize + i) + float (ch)));
        plugin->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }
    plugin->releaseResources();
    plugin.reset();
}
