/*
 * Renders test signals through the built plug-in in an Ardour session and checks the audio and the
 * session's log. With "Bypass" on, the output must equal the input sample for sample, shifted by
 * the reported latency where there is one. With default settings the sound varies from run to run,
 * so the render is compared by spectrum with one made in a JUCE host.
 */
#include "tests/support/ArdourSession.h"
#include "tests/support/HostedPlugin.h"
#include "tests/support/SpectrumCompare.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
const juce::String bundle = HostedPlugin::builtBundle();

// Ardour's parameter indices are the plug-in's.
constexpr int bypass = 1, oversampling = 3, hammer = 20;

// The fixed seed gives the same signal in each run. The channels differ, so swapped or merged
// channels would be noticed. The noise adds at most 0.05 to the left sine's 0.5, which keeps the
// peak below full scale.
juce::AudioBuffer<float> testSignal (int frames)
{
    juce::AudioBuffer<float> b (2, frames);
    juce::Random random (735);
    for (int i = 0; i < frames; ++i)
    {
        b.setSample (0, i, 0.5f * std::sin (0.031f * (float) i) + 0.1f * (random.nextFloat() - 0.5f));
        b.setSample (1, i, 0.3f * std::sin (0.017f * (float) i + 1.0f));
    }
    return b;
}

struct ArdourRenderTest : ::testing::Test
{
    // A skip or a fatal failure here keeps the test body from running.
    void SetUp() override
    {
#if ONDREL_SANITIZED
        GTEST_SKIP() << "a sanitized plug-in cannot be loaded into the unsanitized DAW";
#endif
        ASSERT_TRUE (ArdourSession::available()) << "Ardour is not installed";
    }

    // Exact comparison without tolerance; a NaN on either side fails too, as it equals nothing. A
    // failed ASSERT leaves this helper, not the test that called it.
    static void expectIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
        ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;
    }
};
} // namespace

TEST_F (ArdourRenderTest, BypassSetByTheSessionPassesTheInputBitExact)
{
    const auto input = testSignal (9600);
    const auto render = ArdourSession::render (input, 48000.0, { { bypass, 1.0f } });
    ASSERT_TRUE (render.ok) << render.log;
    EXPECT_TRUE (render.log.contains ("PLUGIN K735 Ondrel by Ostrelka")) << render.log;
    EXPECT_TRUE (render.log.contains ("PARAMETERS 41")) << render.log;
    expectIdentical (render.out, input);
}

TEST_F (ArdourRenderTest, TheSessionSeesTheLatencyByWhichTheOutputIsDelayed)
{
    // With the hammer section oversampled and "Bypass" on, the chain outputs its input delayed by
    // its latency; the DAW must have been told exactly that latency.
    const auto input = testSignal (9600);
    const auto render = ArdourSession::render (input, 48000.0, { { hammer, 1.0f }, { oversampling, 1.0f }, { bypass, 1.0f } }, true);
    ASSERT_TRUE (render.ok) << render.log;

    // If the log has no "LATENCY " the remaining text is empty and parses as 0, which the next
    // check rejects.
    const auto reported = render.log.fromFirstOccurrenceOf ("LATENCY ", false, false).getIntValue();
    EXPECT_GT (reported, 0) << render.log;

    // With a reported latency of 32, samples 0 to 31 are silent and input sample 0 is expected at
    // 32; the last 32 input samples fall off the end. The buffer must be cleared, since its
    // constructor leaves the samples uninitialised.
    juce::AudioBuffer<float> expected (2, input.getNumSamples());
    expected.clear();
    for (int ch = 0; ch < 2; ++ch)
        expected.copyFrom (ch, reported, input, ch, 0, input.getNumSamples() - reported);
    expectIdentical (render.out, expected);
}

TEST_F (ArdourRenderTest, DefaultSettingsSoundAsInAnotherHost)
{
    // Declared before the plug-in, so it is destroyed after it.
    TempHome home;
    juce::AudioBuffer<float> input (2, 96000);
    juce::Random random (735);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

    const auto render = ArdourSession::render (input, 48000.0);
    ASSERT_TRUE (render.ok) << render.log;

    auto plugin = HostedPlugin::loadVst3 (bundle, 48000.0, 1024);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 1024);
    // A copy, because processBlock overwrites its buffer and the dry input is needed again below.
    auto reference = input;
    juce::MidiBuffer midi;
    // 96000 samples make 93 full blocks and a last one of 768, which jmin cuts to size.
    for (int start = 0; start < reference.getNumSamples(); start += 1024)
    {
        // Refers to the samples of reference without copying them, so the output lands there
        // directly.
        juce::AudioBuffer<float> view (reference.getArrayOfWritePointers(), 2, start, juce::jmin (1024, reference.getNumSamples() - start));
        plugin->processBlock (view, midi);
    }

    // The component drift is random and its ramps advance per block, so the renders are compared
    // by their long-term spectra (two hosts' block sizes move them by about 0.25 dB).
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto daw = SpectrumCompare::thirdOctaveLevels (render.out, ch, 4800, 48000.0, 25.0, 16000.0);
        const auto other = SpectrumCompare::thirdOctaveLevels (reference, ch, 4800, 48000.0, 25.0, 16000.0);
        const auto dry = SpectrumCompare::thirdOctaveLevels (input, ch, 4800, 48000.0, 25.0, 16000.0);
        // Twice the 0.25 dB that block sizes alone account for.
        EXPECT_LT (SpectrumCompare::largestDifference (daw, other), 0.5) << "channel " << ch;
        // Guards the check above, which would also pass if both hosts returned the input
        // unprocessed.
        EXPECT_GT (SpectrumCompare::largestDifference (daw, dry), 1.0) << "the defaults filter the lowest bands";
    }
}
