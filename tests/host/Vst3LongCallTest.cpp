#include "tests/support/HostedPlugin.h"
#include "tests/support/RawVst3Process.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
constexpr int announced = 512;
constexpr int bypass = 1, os = 3, hammer = 20;

// With Bypass on and the hammer section oversampled the output is the delayed input, the same
// bit for bit in every instance; switching oversampling off changes the delay.
std::unique_ptr<juce::AudioPluginInstance> bypassedAndOversampled()
{
    auto plugin = HostedPlugin::loadVst3 (HostedPlugin::builtBundle(), 44100.0, announced);
    if (plugin == nullptr)
        return plugin;

    for (const auto index : { bypass, hammer, os })
        plugin->getParameters()[index]->setValueNotifyingHost (1.0f);
    plugin->prepareToPlay (44100.0, announced);

    // A block through JUCE's hosting hands the settings over.
    juce::AudioBuffer<float> silence (2, announced);
    silence.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (silence, midi);
    return plugin;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (! std::equal (a.getReadPointer (ch), a.getReadPointer (ch) + a.getNumSamples(), b.getReadPointer (ch)))
            return false;
    return true;
}

// Oversampling switched off at offset within a stream of length samples: in one call, or in
// calls of the announced size with the change in the call that holds its offset.
juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int offset, bool inOneCall)
{
    auto plugin = bypassedAndOversampled();
    if (plugin == nullptr)
        return {};
    RawVst3Process host (*plugin);
    if (! host.isValid())
        return {};

    const auto length = input.getNumSamples();
    if (inOneCall)
        return host.process (input, 0, length, { { os, offset, 0.0 } });

    // Offsets past the end of a call belong to its last sample.
    const auto changeAt = juce::jlimit (0, length - 1, offset);
    juce::AudioBuffer<float> out (2, length);
    for (int start = 0; start < length; start += announced)
    {
        const auto n = juce::jmin (announced, length - start);
        std::vector<RawVst3Process::Change> changes;
        if (changeAt >= start && changeAt < start + n)
            changes.push_back ({ os, changeAt - start, 0.0 });

        const auto piece = host.process (input, start, n, changes);
        if (piece.getNumSamples() != n)
            return {};
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, piece, ch, 0, n);
    }
    return out;
}
} // namespace

// A host's call longer than the announced maximum gives what calls of the announced size give,
// with every parameter change taking effect in the same place, and nothing written past the
// host's buffers.
TEST (Vst3LongCall, ProcessedAsCallsOfTheAnnouncedSize)
{
    TempHome home;
    const auto input = HostedPlugin::noise (2, 3 * announced, 11);

    // Changes on the boundaries of the pieces belong to the piece they start.
    const int offsets[] = { 0, 100, announced, announced + 100, 2 * announced, 3 * announced - 1, 5 * announced };
    std::vector<juce::AudioBuffer<float>> outputs;
    for (const auto offset : offsets)
    {
        SCOPED_TRACE ("change at " + std::to_string (offset));
        const auto inOneCall = render (input, offset, true);
        ASSERT_EQ (inOneCall.getNumSamples(), input.getNumSamples()) << "the call failed or wrote past an output";
        const auto inAnnouncedCalls = render (input, offset, false);
        ASSERT_EQ (inAnnouncedCalls.getNumSamples(), input.getNumSamples());
        EXPECT_TRUE (identical (inOneCall, inAnnouncedCalls));
        outputs.push_back (inOneCall);
    }

    // A change in another piece gives another output, so the comparisons above can tell where a
    // change took effect.
    EXPECT_FALSE (identical (outputs[1], outputs[3]));
    EXPECT_FALSE (identical (outputs[3], outputs[5]));
}
