#include "SubProcessorTestSupport.h"

#include "core/PluginProcessor.h"
#include "dsp/StepTables.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace chaintest;

namespace
{
// Runs changes on a second thread for as long as the first processes blocks. The changer has
// begun before the first block, and the processing goes on until it has made some changes.
template <typename Change, typename ProcessBlock>
int runAgainstChanges (Change change, ProcessBlock processBlock, int minimumBlocks)
{
    std::atomic<bool> started { false }, stop { false };
    std::atomic<int> changes { 0 };

    std::thread changer ([&] {
        juce::Random random (99);
        started = true;
        while (! stop.load())
        {
            change (random);
            changes.fetch_add (1);
            std::this_thread::yield();
        }
    });

    while (! started.load())
        std::this_thread::yield();

    const auto changesAtStart = changes.load();
    int blocks = 0;

    while (blocks < minimumBlocks || changes.load() < changesAtStart + 50)
        processBlock (blocks++);

    stop = true;
    changer.join();
    return changes.load() - changesAtStart;
}

TEST (SubProcessorThreads, AutomationWhileProcessing)
{
    // Every parameter and every stage flag changes on another thread while both chains process:
    // the hand-over keeps the chains free of data races (checked under the thread sanitizer)
    // and their output finite.
    const auto& infos = parameterInfos();
    const juce::String* controls[] = { &qd_k735_mix_sldr, &qd_k735_lpf_btn, &qd_k735_eq4gain_sldr, &qd_k735_eq3freq_sldr,
                                       &qd_k735_eq2stpfreq_sldr, &qd_k735_eq1gain_sldr, &qd_k735_hpf_sldr, &qd_k735_lsfreq_sldr,
                                       &qd_k735_lsgain_sldr, &qd_k735_trgain_btn, &qd_k735_voicing_sldr };

    Chain main;
    Chain measured ("IIR");
    const auto settings = defaultsWith ({ { qd_k735_os_btn, 1.0f }, { qd_k735_hammeractv_btn, 1.0f } });
    main.prepare (44100.0, 256, 2, settings);
    measured.prepare (44100.0, 256, 1, settings);

    juce::AudioBuffer<double> block (2, 256), mono (1, 256);
    bool finite = true;

    const auto changes = runAgainstChanges (
        [&] (juce::Random& random) {
            const auto& info = infos[(size_t) random.nextInt ((int) infos.size())];
            const auto value = info.start + random.nextFloat() * (info.end - info.start);
            main->parameterChanged (info.id, value);
            measured->parameterChanged (info.id, value);

            const auto* control = controls[random.nextInt ((int) std::size (controls))];
            main->setStageEnabled (*control, random.nextInt (2));
            (void) main->isStageEnabled (*control);
            (void) main->latency.load();
        },
        [&] (int b) {
            const auto source = noise (2, 256, b, 0.8);
            block.makeCopyOf (source, true);
            main->process (block);
            mono.copyFrom (0, 0, source, 0, 0, 256);
            measured->process (mono);
            finite = finite && allFinite (block) && allFinite (mono);
        },
        200);

    EXPECT_GT (changes, 0);
    EXPECT_TRUE (finite);
}

TEST (SubProcessorThreads, EveryBlockRunsWithOneSetOfSettings)
{
    // Polarity and output gain flip on another thread. Each block of the live chain must be the
    // reference chain's block times one factor: +-1 or +-(-6 dB), the same for all its samples.
    // The high-pass group runs before the output gain, so nothing after the gain keeps a memory
    // of earlier blocks.
    Chain live, reference;
    live.prepare (44100.0, 512, 2, steadySettings ({ { qd_k735_hpfpos_btn, 0.0f } }));
    reference.prepare (44100.0, 512, 2, steadySettings ({ { qd_k735_hpfpos_btn, 0.0f } }));
    disableDriftingStages (*live);
    disableDriftingStages (*reference);

    const auto input = noise (2, 512 * 400, 61, 0.5);
    juce::AudioBuffer<double> a (2, 512), b (2, 512);
    int mixedBlocks = 0, flippedBlocks = 0;
    const auto minus6 = (double) std::pow (10.0f, -6.0f * 0.05f);

    runAgainstChanges (
        [&] (juce::Random& random) {
            live->parameterChanged (qd_k735_pol_btn, (float) random.nextInt (2));
            live->parameterChanged (qd_k735_outgain_btn, random.nextBool() ? -6.0f : 0.0f);
        },
        [&] (int blockIndex) {
            const auto start = (blockIndex % 400) * 512;
            for (int ch = 0; ch < 2; ++ch)
            {
                a.copyFrom (ch, 0, input, ch, start, 512);
                b.copyFrom (ch, 0, input, ch, start, 512);
            }
            live->process (a);
            reference->process (b);

            // The factor from the largest sample, then every sample against it.
            int k = 0;
            for (int i = 1; i < 512; ++i)
                if (std::abs (b.getSample (0, i)) > std::abs (b.getSample (0, k)))
                    k = i;
            const auto factor = a.getSample (0, k) / b.getSample (0, k);
            double nearest = 1.0;
            for (const auto candidate : { 1.0, -1.0, minus6, -minus6 })
                if (std::abs (factor - candidate) < std::abs (factor - nearest))
                    nearest = candidate;

            flippedBlocks += nearest < 0.0 ? 1 : 0;
            bool mixed = std::abs (factor - nearest) > 1.0e-3;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    mixed = mixed || std::abs (a.getSample (ch, i) - nearest * b.getSample (ch, i)) > 1.0e-4 * std::abs (b.getSample (0, k));
            mixedBlocks += mixed ? 1 : 0;
        },
        400);

    EXPECT_EQ (mixedBlocks, 0);
    EXPECT_GT (flippedBlocks, 0);
}
TEST (SubProcessorThreads, ReplayOnAHostThreadAndControlChangesOnTheMessageThread)
{
    // While the processor prepares and replays every parameter on a host thread, controls change
    // parameters on this thread: both apply settings at once to the suspended chains, and the
    // unit setters behind them (filter cutoffs, shelf coefficients, saturator slots) must never
    // be written by both together (checked under the thread sanitizer).
    TempHome home;
    PluginProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 256);
    processor.prepareToPlay (44100.0, 256);

    const juce::String* controls[] = { &qd_k735_hpf_sldr, &qd_k735_hpactv_btn, &qd_k735_lpf_btn, &qd_k735_lpactv_btn,
                                       &qd_k735_lsfreq_sldr, &qd_k735_hsfreq_sldr, &qd_k735_lsfgain_sldr, &qd_k735_lsgain_sldr,
                                       &qd_k735_voicing_sldr, &qd_k735_eq1freq_sldr, &qd_k735_eq3gain_sldr, &qd_k735_mix_sldr,
                                       &qd_k735_os_btn, &qd_k735_hammeractv_btn };

    std::atomic<bool> stop { false };
    std::thread host ([&] {
        for (int i = 0; i < 30; ++i)
            processor.prepareToPlay (i % 2 == 0 ? 48000.0 : 44100.0, 256);
        stop = true;
    });

    juce::Random random (7);
    int changes = 0;
    while (! stop.load())
    {
        auto* p = processor.getValueTreeState().getParameter (*controls[random.nextInt ((int) std::size (controls))]);
        p->setValueNotifyingHost (random.nextFloat());
        ++changes;
    }
    host.join();
    EXPECT_GT (changes, 0);

    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    for (int b = 0; b < 8; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                block.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
        processor.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (ch, i)));
    }

    // No change was lost on the way: in both chains the stepped filters stand where the
    // parameters say.
    processor.iirSubProcessor.applyPendingSettings();
    const auto& tree = processor.getValueTreeState();
    for (auto* chain : { &processor.mainSubProcessor, &processor.iirSubProcessor })
    {
        SCOPED_TRACE (chain->name);
        EXPECT_EQ (chain->highPassFilter->getCutoffFrequency(), (double) hpFrequencies[(int) tree.getRawParameterValue (qd_k735_hpf_sldr)->load()]);
        EXPECT_EQ (chain->lowPassFilter->getCutoffFrequency(), (double) lpFrequencies[(int) tree.getRawParameterValue (qd_k735_lpf_btn)->load()]);
    }
}
} // namespace
