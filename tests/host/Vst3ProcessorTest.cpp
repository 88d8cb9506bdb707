/*
 * Tests the plug-in as a host drives it, through JUCE's hosted instance: parameter layout and
 * texts, channel layouts, latency, long blocks and saved state. The layout table holds the
 * expected names, defaults and ranges, and its row numbers are the parameter indices, so the
 * helpers can turn a plain value into the 0 to 1 value a hosted parameter takes. Audio tests call
 * prepareToPlay before they render, and wherever an effect of a parameter change may arrive
 * through the message loop they pump it before looking.
 */
#include "tests/support/HostedPlugin.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
const juce::String bundle = HostedPlugin::builtBundle();

// A plain value's place in the range, raised to the skew. For LB Freq, 220 lies halfway between 20
// and 420, so it becomes 0.5 to the power 0.4, about 0.76; with a skew of 1 the mapping is linear.
// The interval does not round the result here.
struct Range
{
    float start, end, interval, skew;
    float toNormalised (float v) const { return juce::NormalisableRange<float> (start, end, interval, skew).convertTo0to1 (v); }
};

struct ParameterRow
{
    const char* name;
    float defaultPlain; // switches: 0 off, 1 on
    Range range;        // switches: 0 to 1
};

// Maps 0 to 0 and 1 to 1, so a switch has the same plain and normalised value.
const Range none { 0, 1, 1, 1 };

// The host's view: index, display name, default (plain) and range of every parameter.
const ParameterRow layout[] = {
    { "Dump Info", 0, none }, { "Bypass", 0, none }, { "Polarity", 0, none }, { "OS", 0, none },
    { "LB SW", 1, none }, { "LMB SW", 1, none }, { "HMB SW", 1, none }, { "HB SW", 1, none },
    { "LB Step SW", 1, none }, { "LMB Step SW", 1, none }, { "HMB Step SW", 1, none }, { "HB Step SW", 1, none },
    { "LB Freq", 20, { 20, 420, 1, 0.4f } }, { "LMB Freq", 70, { 70, 1000, 1, 0.5f } },
    { "HMB Freq", 800, { 800, 11500, 1, 0.65f } }, { "HB Freq", 2500, { 2500, 18500, 1, 0.7f } },
    { "LB Gain", 0, { -12, 12, 0.01f, 1 } }, { "LMB Gain", 0, { -12, 12, 0.01f, 1 } },
    { "HMB Gain", 0, { -12, 12, 0.01f, 1 } }, { "HB Gain", 0, { -12, 12, 0.01f, 1.05f } },
    { "Hammer SW", 0, none }, { "Voicing", 0, { -100, 100, 0.1f, 1 } }, { "HP SW", 1, none },
    { "HP Freq", 1, { 0, 12, 1, 1 } }, { "LP SW", 0, none }, { "LP Freq", 7, { 0, 8, 1, 1 } },
    { "Tremor Gain", 0, { 0, 1, 0.001f, 1 } }, { "Main Out", 0, { -12, 12, 0.01f, 1 } },
    { "LB Type", 0, { 0, 2, 1, 1 } }, { "LMB Type", 0, { 0, 2, 1, 1 } }, { "HMB Type", 0, { 0, 2, 1, 1 } },
    { "HB Type", 0, { 0, 2, 1, 1 } }, { "LS SW", 1, none }, { "LS Freq", 100, { 20, 5000, 1, 0.6f } },
    { "LS Gain", 0, { -0.5f, 1, 0.001f, 1 } }, { "HS SW", 1, none }, { "HS Freq", 10000, { 60, 18000, 1, 1 } },
    { "HS Gain", 0, { -0.5f, 1, 0.001f, 1 } }, { "Mix", 0, { 0, 100, 1, 1 } }, { "Dual Mono", 1, none },
    { "HPF Pos", 1, none },
};

// Row numbers in layout, which must change together with the table. Rows without a name here are
// used by number below: 13 is LMB Freq, 14 HMB Freq, 17 LMB Gain and 34 LS Gain.
enum Index
{
    dumpInfo = 0, bypass = 1, os = 3, lbStep = 8, lbFreq = 12, lbGain = 16, hammer = 20, voicing = 21,
    hpFreq = 23, lpFreq = 25, tremor = 26, mainOut = 27, hbType = 31, lsSwitch = 32, lsFreq = 33,
    hsFreq = 36, mix = 38, hpfPos = 40
};

juce::AudioProcessorParameter& param (juce::AudioPluginInstance& p, int index) { return *p.getParameters()[index]; }

// Takes the value in the units of the layout table. A Main Out of -3.5 is sent as (-3.5 + 12) /
// 24, about 0.354.
void setPlain (juce::AudioPluginInstance& p, int index, float plain)
{
    const auto& r = layout[index].range;
    param (p, index).setValueNotifyingHost (r.toNormalised (plain));
}

// Leaves the input untouched and processes a copy in place. The instance must already be prepared;
// blockSize may exceed the size it was prepared with, which the long-block test relies on.
juce::AudioBuffer<float> render (juce::AudioPluginInstance& p, const juce::AudioBuffer<float>& input, int blockSize)
{
    auto out = input;
    juce::MidiBuffer midi;
    for (int start = 0; start < out.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, out.getNumSamples() - start);
        // The view refers to out's own samples, so what the plug-in writes lands directly in the
        // result. The last block is shorter when the length is not a multiple of blockSize.
        juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), out.getNumChannels(), start, n);
        p.processBlock (view, midi);
    }
    return out;
}

void pumpMessages (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

// Renders and lets the processor's timers run until the latency the host sees satisfies predicate.
template <typename Predicate>
int waitForLatency (juce::AudioPluginInstance& p, Predicate predicate)
{
    const auto input = HostedPlugin::noise (2, 512, 1);
    // The predicate is asked before each round, so nothing is rendered if it already holds. After
    // 20 rounds, about half a second of pumping, the loop gives up and the current latency is
    // returned anyway, so callers must check the result.
    for (int tick = 0; tick < 20 && ! predicate (p.getLatencySamples()); ++tick)
    {
        render (p, input, 512);
        pumpMessages (25);
    }
    return p.getLatencySamples();
}

// Each test gets its own instance, so no settings carry over. home is declared before plugin: it
// exists before the plug-in loads and outlives it. Loading can yield null, hence the first
// assertion of each test.
struct Vst3Processor : ::testing::Test
{
    TempHome home;
    std::unique_ptr<juce::AudioPluginInstance> plugin = HostedPlugin::loadVst3 (bundle, 44100.0, 512);
};
} // namespace

TEST_F (Vst3Processor, FortyOneParametersInLayoutOrder)
{
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), 41);
    for (int i = 0; i < 41; ++i)
    {
        EXPECT_EQ (params[i]->getName (100), layout[i].name) << "index " << i;
        EXPECT_NEAR (params[i]->getDefaultValue(), layout[i].range.toNormalised (layout[i].defaultPlain), 1.0e-6) << layout[i].name;
        // A newly loaded instance must also sit at its defaults, not merely report them.
        EXPECT_NEAR (params[i]->getValue(), params[i]->getDefaultValue(), 1.0e-6) << layout[i].name;
    }
    EXPECT_EQ (plugin->getBypassParameter(), params[bypass]) << "the host's bypass is \"Bypass\"";
}

TEST_F (Vst3Processor, ValueTextsAsTheHostShowsThem)
{
    ASSERT_NE (plugin, nullptr);
    struct Case
    {
        int index;
        float plain;
        const char* text;
    };
    // The pairs sit on the edges of the formats: 999 is written out while 1000 becomes 1.0K, and
    // the LS and HS frequencies show two decimals where the bands show one. HP Freq and LP Freq
    // hold positions in a list, so position 12 reads 400.
    const Case cases[] = {
        { lbFreq, 420, "420" }, { 13, 999, "999" }, { 13, 1000, "1.0K" }, { 14, 1234, "1.2K" }, { 14, 11500, "11.5K" },
        { lsFreq, 100, "100" }, { lsFreq, 1000, "1.00K" }, { hsFreq, 10000, "10.00K" },
        { lbGain, -3.5f, "-3.5" }, { mainOut, 0, "0.0dB" }, { mainOut, -3.5f, "-3.5dB" }, { voicing, 0, "0.0" },
        { tremor, 0.5f, "0.50" }, { 34, 0.25f, "0.25" }, { hpFreq, 0, "OFF" }, { hpFreq, 12, "400" },
        { lpFreq, 8, "OFF" }, { lpFreq, 7, "20K" }, { hbType, 0, "Punchx1" }, { hbType, 1, "Punchx2" }, { hbType, 2, "Peak" },
        { mix, 100, "100%D" }, { mix, 50, "50%D" }, { lsSwitch, 1, "HS ON" }, { lsSwitch, 0, "HS OFF" },
        { hpfPos, 1, "Post Hammer" }, { hpfPos, 0, "Pre Hammer" }, { bypass, 1, "ON" }, { bypass, 0, "OFF" },
        { dumpInfo, 1, " " }, { dumpInfo, 0, " " },
    };
    for (const auto& c : cases)
        EXPECT_EQ (param (*plugin, c.index).getText (layout[c.index].range.toNormalised (c.plain), 100), c.text)
            << layout[c.index].name << " at " << c.plain;

    // The band gain's decimals follow its step switch.
    setPlain (*plugin, lbStep, 0);
    // With the switch at its default of 1 the table above expects -3.5 for LB Gain; with it at 0
    // the same value must read -3.50.
    pumpMessages (20);
    EXPECT_EQ (param (*plugin, lbGain).getText (layout[lbGain].range.toNormalised (-3.25f), 100), "-3.25");
    EXPECT_EQ (param (*plugin, lbGain).getText (layout[lbGain].range.toNormalised (-3.5f), 100), "-3.50");
    EXPECT_EQ (param (*plugin, 17).getText (layout[17].range.toNormalised (-3.5f), 100), "-3.5") << "LMB follows its own switch";
}

TEST_F (Vst3Processor, TextsTypedIntoTheHost)
{
    ASSERT_NE (plugin, nullptr);
    struct Case
    {
        int index;
        const char* text;
        float plain;
    };
    // Typed text is expected to count as its leading number, limited to the range: "1.5K" is 1.5
    // and ends at LB Freq's minimum of 20, "20" ends at HP Freq's last position 12, and "ON" has
    // no number and gives 0.
    const Case cases[] = {
        { lbFreq, "1.5K", 20 }, { lbFreq, "300", 300 }, { hpFreq, "20", 12 }, { mainOut, "-3.5dB", -3.5f },
        { bypass, "ON", 0 }, { bypass, "1", 1 }, { mix, "50%D", 50 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (param (*plugin, c.index).getValueForText (c.text), layout[c.index].range.toNormalised (c.plain), 1.0e-4)
            << layout[c.index].name << " <- \"" << c.text << "\"";
}

TEST_F (Vst3Processor, AcceptsMonoAndStereoOnly)
{
    ASSERT_NE (plugin, nullptr);
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true }, { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false }, { Set::stereo(), Set::mono(), false },
    };
    for (const auto& c : cases)
    {
        // A proposed layout with one bus each way; asking whether it is supported does not change
        // the instance's current buses.
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (c.in);
        buses.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (buses), c.accepted) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_F (Vst3Processor, LatencyFollowsOversamplingWithinAFewTicks)
{
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 512);
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    setPlain (*plugin, hammer, 1);
    setPlain (*plugin, os, 1);
    const auto on = waitForLatency (*plugin, [] (int l) { return l > 0; });
    EXPECT_GT (on, 0) << "4x oversampling at 44.1 kHz has a latency";

    // The hammer section stays on, so a return to 0 ties the latency to oversampling alone.
    setPlain (*plugin, os, 0);
    EXPECT_EQ (waitForLatency (*plugin, [] (int l) { return l == 0; }), 0);
}

// Some hosts hand over more samples than they announced. With Bypass on and the hammer section
// oversampled the output is the input delayed by the reported latency, bit for bit, so blocks
// longer than the announced maximum must give exactly what announced-size blocks give.
TEST_F (Vst3Processor, BlocksLongerThanAnnouncedGiveTheSameOutput)
{
    ASSERT_NE (plugin, nullptr);
    constexpr int announced = 512;
    plugin->prepareToPlay (44100.0, announced);
    for (const auto index : { bypass, hammer, os })
        setPlain (*plugin, index, 1);
    const auto latency = waitForLatency (*plugin, [] (int l) { return l > 0; });
    ASSERT_GT (latency, 0);

    // 12411 samples: 24 blocks of 512, 16 of 768 or 8 of 1536, each followed by a short block of
    // 123, so every run also covers an incomplete last block.
    const auto input = HostedPlugin::noise (2, 8 * 3 * announced + 123, 5);
    for (const auto blockSize : { announced, announced * 3 / 2, announced * 3 })
    {
        SCOPED_TRACE (blockSize);
        // A fresh start, so that the delay holds silence.
        plugin->releaseResources();
        // The announced size stays 512 for all three runs; only the blocks handed over grow.
        plugin->prepareToPlay (44100.0, announced);
        const auto out = render (*plugin, input, blockSize);

        for (int ch = 0; ch < 2; ++ch)
        {
            int mismatches = 0;
            // The first latency samples must be exact silence, and sample i after them must equal
            // input sample i - latency. Counting the misses gives one failure per channel instead
            // of one per sample.
            for (int i = 0; i < input.getNumSamples(); ++i)
                mismatches += out.getSample (ch, i) != (i < latency ? 0.0f : input.getSample (ch, i - latency)) ? 1 : 0;
            EXPECT_EQ (mismatches, 0) << "channel " << ch;
        }
    }
}

TEST_F (Vst3Processor, StateRestoredIntoAFreshInstance)
{
    ASSERT_NE (plugin, nullptr);
    // Every value differs from its default, so a restore that did nothing would fail the
    // comparison below.
    const std::pair<int, float> settings[] = { { lbGain, 6.5f }, { 17, -4.0f }, { hammer, 1 }, { voicing, 20 }, { mix, 30 }, { hbType, 2 }, { lpFreq, 3 } };
    for (const auto& [index, plain] : settings)
        setPlain (*plugin, index, plain);
    pumpMessages (50);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);

    auto restored = HostedPlugin::loadVst3 (bundle, 44100.0, 512);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages (50);
    for (int i = 0; i < 41; ++i)
        EXPECT_NEAR (restored->getParameters()[i]->getValue(), plugin->getParameters()[i]->getValue(), 1.0e-6) << layout[i].name;

    // The same settings give the same sound; the chains' component drift is random, so the
    // outputs agree closely rather than bit for bit.
    plugin->prepareToPlay (44100.0, 512);
    restored->prepareToPlay (44100.0, 512);
    const auto input = HostedPlugin::noise (2, 44100, 7);
    const auto a = render (*plugin, input, 512);
    const auto b = render (*restored, input, 512);
    double difference = 0, level = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 4410; i < input.getNumSamples(); ++i)
        {
            difference += juce::square ((double) a.getSample (ch, i) - b.getSample (ch, i));
            level += juce::square ((double) a.getSample (ch, i));
        }
    EXPECT_GT (level, 0.0);
    // The root of the two energies' ratio: 0.05 puts the difference about 26 dB below the signal.
    // The level check above rules out two silent renders, which would divide zero by zero.
    EXPECT_LT (std::sqrt (difference / level), 0.05) << "relative RMS difference of the two renders";
}
