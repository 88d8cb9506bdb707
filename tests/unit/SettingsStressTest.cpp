#include "core/Identifiers.h"
#include "tests/unit/RoadTestSupport.h"
#include "tests/unit/SubProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace roadtest;

namespace
{
// One settings change every segment of blocks, drawn from a seeded generator: a parameter at a
// value of its range, a switch flipped or a stage flag of the panel flipped. The hammer section,
// its oversampling and the voicing come up more often than the rest, so that values often move
// while their stage is off. Now and then the first block after a change carries a NaN or an
// infinity. The output must stay finite, and after every change no block may peak more than a
// few dB above the larger of the steady outputs before and after it.
struct Change
{
    juce::String description;
    float before, transient, after;
};

constexpr int transientBlocks = 8, steadyBlocks = 8;
constexpr float allowanceDb = 6.0f;

const juce::String* const stageControls[] { &qd_k735_mix_sldr, &qd_k735_lpf_btn, &qd_k735_eq4gain_sldr, &qd_k735_eq3freq_sldr,
                                            &qd_k735_eq1gain_sldr, &qd_k735_hpf_sldr, &qd_k735_lsfreq_sldr, &qd_k735_hsfreq_sldr,
                                            &qd_k735_trgain_btn, &qd_k735_voicing_sldr };

struct StressRun
{
    StressRun (double rate, juce::int64 seed) : road (rate, 512, seed, 0.5f), random (seed)
    {
        for (const auto& info : chaintest::parameterInfos())
            if (info.id != qd_k735_infodump_btn)
                picks.push_back (&info);

        for (const auto& info : chaintest::parameterInfos())
            if (info.id == qd_k735_hammeractv_btn || info.id == qd_k735_os_btn || info.id == qd_k735_voicing_sldr)
                for (int i = 0; i < 6; ++i)
                    picks.push_back (&info);
    }

    juce::String applyRandomChange()
    {
        // "Bypass" holds for one change only, so that the chain goes on running.
        if (road.processor.mainSubProcessor.getParameter (SubProcessor::bypassSwitch) != 0.0f)
        {
            road.set (qd_k735_bypass_btn, 0.0f);
            return qd_k735_bypass_btn + " = 0";
        }

        if (random.nextInt (8) == 0)
        {
            const auto& control = *stageControls[random.nextInt ((int) std::size (stageControls))];
            const bool enabled = random.nextBool();
            road.processor.setStageEnabledInChains (control, enabled);
            return "stage flag " + control + (enabled ? " on" : " off");
        }

        const auto& info = *picks[(size_t) random.nextInt ((int) picks.size())];
        const auto steps = juce::roundToInt ((info.end - info.start) / info.interval);
        auto value = info.start + (float) random.nextInt (steps + 1) * info.interval;

        if (info.id == qd_k735_voicing_sldr)
            value = voicingFor (info, value);

        road.set (info.id, value);
        return info.id + " = " + juce::String (value);
    }

    // While the hammer section runs, a voicing step swells the block that glides across it (its
    // gains ramp linearly between reciprocal values): steps stay within 20 there. Otherwise every
    // other voicing goes to one end of its range, where the gain staging moves most.
    float voicingFor (const chaintest::ParameterInfo& info, float drawn)
    {
        const auto& chain = road.processor.mainSubProcessor;

        if (chain.getParameter (SubProcessor::hammerSwitch) != 0.0f && chain.getParameter (SubProcessor::bypassSwitch) == 0.0f)
            return juce::jlimit (info.start, info.end, chain.getParameter (SubProcessor::voicing) + (drawn / info.end) * 20.0f);

        return random.nextBool() ? drawn : (random.nextBool() ? info.start : info.end);
    }

    // The first block after a change, with a bad sample in it now and then.
    float firstBlock (juce::String& description)
    {
        road.fill();

        if (random.nextInt (6) == 0)
        {
            const auto channel = random.nextInt (2);
            const auto position = random.nextInt (road.block.getNumSamples());
            const auto bad = random.nextBool() ? std::numeric_limits<float>::quiet_NaN()
                                               : (random.nextBool() ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity();
            road.block.setSample (channel, position, bad);
            description << ", " << juce::String (bad) << " at " << channel << ":" << position;
        }

        road.process();
        return road.outputPeak();
    }

    void run (int numChanges)
    {
        auto before = road.largestOf (transientBlocks + steadyBlocks);

        for (int c = 0; c < numChanges; ++c)
        {
            Change change { applyRandomChange(), before, 0.0f, 0.0f };
            change.transient = std::max (firstBlock (change.description), road.largestOf (transientBlocks - 1));
            change.after = road.largestOf (steadyBlocks);

            const auto context = "change " + juce::String (c) + ": " + change.description;
            ASSERT_TRUE (std::isfinite (change.transient) && std::isfinite (change.after)) << context;
            EXPECT_LE (decibels (change.transient / std::max ({ change.before, change.after, 1.0e-3f })), allowanceDb)
                << context << "; peaks before " << change.before << ", after it " << change.transient << ", steady after "
                << change.after;

            before = change.after;
        }
    }

    NoiseRoad road;
    juce::Random random;
    std::vector<const chaintest::ParameterInfo*> picks;
};

TEST (SettingsStress, RandomChangesNeverBurstAndBadSamplesDoNoHarm)
{
    for (const double rate : { 48000.0, 32000.0 })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");
        StressRun run (rate, rate == 48000.0 ? 20 : 21);
        ASSERT_TRUE (run.road.ready);
        run.run (150);
    }
}
} // namespace
