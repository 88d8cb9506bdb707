#include "SubProcessorTestSupport.h"

#include "core/PluginProcessor.h"
#include "dsp/IRProcessor.h"
#include "tests/support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using namespace chaintest;

// Hosts vary the block size: short blocks at loop points and around automation, mono blocks,
// a new size every block. A chain prepared once must treat each block as a chain fed fixed
// blocks would: the ramps that advance once a block finish over the same number of host blocks,
// and every prepared channel is processed.
namespace
{
constexpr double rate48 = 48000.0;
constexpr int maxBlock = 512;
constexpr int runLength = 16 * maxBlock;
constexpr int rampBlocks = 14; // the band-frequency ramp at 48 kHz lasts 12 blocks

struct BlockScenario
{
    const char* name;
    std::vector<int> openingSizes; // silent blocks before the change
    int openingChannels;
    bool randomSizes;    // the blocks after the change: random from 1 to 512, else 512
    bool chainOnly;      // a host never changes the channel count without preparing again
};

const BlockScenario fixedBlocks { "fixed blocks", {}, 2, false, false };

const BlockScenario scenarios[] = {
    { "a block of 511, then 512", { 511 }, 2, false, false },
    { "a block of 1, then 512", { 1 }, 2, false, false },
    { "a mono block, then stereo", { 512 }, 1, false, true },
    { "random sizes from 1 to 512", {}, 2, true, false },
    { "a block of 7, then random sizes", { 7 }, 2, true, false },
};

struct Result
{
    std::vector<float> rampLeft, rampRight; // the LB frequency after each host block
    juce::AudioBuffer<double> output;
};

// Drives anything that processes blocks: a warm-up of fixed blocks, the scenario's opening
// blocks, a new LB frequency, then noise in the scenario's block sizes.
struct Driver
{
    std::function<void (juce::AudioBuffer<double>&)> process;
    std::function<void()> changeFrequency;
    std::function<float (int channel)> frequency;

    Result run (const BlockScenario& s) const
    {
        juce::AudioBuffer<double> silence (2, maxBlock);
        for (int b = 0; b < 20; ++b)
        {
            silence.clear();
            process (silence);
        }

        for (const auto size : s.openingSizes)
        {
            juce::AudioBuffer<double> opening (s.openingChannels, size);
            opening.clear();
            process (opening);
        }

        changeFrequency();

        Result r;
        r.output = noise (2, runLength, 71, 0.5);
        juce::Random sizes (72);

        for (int start = 0; start < runLength;)
        {
            const auto n = juce::jmin (runLength - start, s.randomSizes ? 1 + sizes.nextInt (maxBlock) : maxBlock);
            juce::AudioBuffer<double> block (r.output.getArrayOfWritePointers(), 2, start, n);
            process (block);
            r.rampLeft.push_back (frequency (0));
            r.rampRight.push_back (frequency (1));
            start += n;
        }

        r.rampLeft.resize (rampBlocks);
        r.rampRight.resize (rampBlocks);
        return r;
    }
};

void expectSameAsFixedBlocks (const Result& actual, const Result& fixed)
{
    ASSERT_NE (fixed.rampLeft.front(), fixed.rampLeft.back()) << "the ramp must still move after the first block";
    EXPECT_EQ (actual.rampLeft, fixed.rampLeft);
    EXPECT_EQ (actual.rampRight, fixed.rampRight);

    // The band sits at 0 dB, so its frequency leaves the sound alone: what differs is the
    // bands' gain drift (well under 1 %). An unprocessed channel would be 6 dB too loud.
    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (testing::Message() << "channel " << ch);
        juce::AudioBuffer<double> a (const_cast<double* const*> (actual.output.getArrayOfReadPointers()) + ch, 1, runLength);
        juce::AudioBuffer<double> f (const_cast<double* const*> (fixed.output.getArrayOfReadPointers()) + ch, 1, runLength);
        EXPECT_LT (relativeDifference (a, f), 0.01);
    }
}

// Main Out at -6 dB, the LB band at 0 dB with its step switch off, the other drifting stages out.
Settings bandRampSettings()
{
    return steadySettings ({ { qd_k735_outgain_btn, -6.0f }, { qd_k735_lbstp_btn, 0.0f }, { qd_k735_eq1freq_sldr, 100.0f } });
}

Result runChain (const BlockScenario& s)
{
    Chain chain;
    chain.prepare (rate48, maxBlock, 2, bandRampSettings());
    disableDriftingStages (*chain);
    chain->setStageEnabled (qd_k735_eq1freq_sldr, 1);

    return Driver { [&chain] (juce::AudioBuffer<double>& b) { chain->process (b); },
                    [&chain] { chain->parameterChanged (qd_k735_eq1freq_sldr, 300.0f); },
                    [&chain] (int channel) { return chain->bandLB.mainSection.getFrequency (channel); } }
        .run (s);
}

TEST (SubProcessorBlockSizes, EveryBlockIsProcessedAsAChainFedFixedBlocks)
{
    const auto fixed = runChain (fixedBlocks);

    for (const auto& s : scenarios)
    {
        SCOPED_TRACE (s.name);
        expectSameAsFixedBlocks (runChain (s), fixed);
    }
}

// The same through the processor's audio road, as the host calls it.
struct ProcessorRun : ProcessorRig
{
    Result run (const BlockScenario& s)
    {
        for (const auto& [id, value] : bandRampSettings())
            set (id, value);

        processor.setRateAndBufferSizeDetails (rate48, maxBlock);
        processor.prepareToPlay (rate48, maxBlock);

        for (const auto* id : { &qd_k735_trgain_btn, &qd_k735_eq2freq_sldr, &qd_k735_eq2stpfreq_sldr, &qd_k735_eq2gain_sldr,
                                &qd_k735_eq3freq_sldr, &qd_k735_eq3stpfreq_sldr, &qd_k735_eq3gain_sldr,
                                &qd_k735_eq4freq_sldr, &qd_k735_eq4stpfreq_sldr, &qd_k735_eq4gain_sldr })
            processor.setStageEnabledInChains (*id, false);

        juce::AudioBuffer<float> floats (2, maxBlock);
        return Driver { [this, &floats] (juce::AudioBuffer<double>& b) {
                           juce::AudioBuffer<float> view (floats.getArrayOfWritePointers(), b.getNumChannels(), b.getNumSamples());
                           for (int ch = 0; ch < b.getNumChannels(); ++ch)
                               for (int i = 0; i < b.getNumSamples(); ++i)
                                   view.setSample (ch, i, (float) b.getSample (ch, i));
                           processor.processBlock (view, midi);
                           for (int ch = 0; ch < b.getNumChannels(); ++ch)
                               for (int i = 0; i < b.getNumSamples(); ++i)
                                   b.setSample (ch, i, (double) view.getSample (ch, i));
                       },
                       [this] { set (qd_k735_eq1freq_sldr, 300.0f); },
                       [this] (int channel) { return processor.mainSubProcessor.bandLB.mainSection.getFrequency (channel); } }
            .run (s);
    }
};

TEST (SubProcessorBlockSizes, ThroughTheProcessorEveryBlockIsProcessedAsFixedBlocks)
{
    const auto fixed = ProcessorRun().run (fixedBlocks);

    for (const auto& s : scenarios)
    {
        if (s.chainOnly)
            continue;

        SCOPED_TRACE (s.name);
        expectSameAsFixedBlocks (ProcessorRun().run (s), fixed);
    }
}

TEST (SubProcessorBlockSizes, TheMeasuredChainTakesEveryImpulseInPiecesOfThePreparedSize)
{
    // 8192 samples are no multiple of 3000: every measurement runs in pieces of 3000, 3000 and
    // 2192, as blocks of those sizes handed over one by one would.
    const auto rampOverMeasurements = [] (bool throughMeasurement) {
        Chain chain ("IIR");
        chain.prepare (rate48, 3000, 1, bandRampSettings());
        disableDriftingStages (*chain);
        chain->setStageEnabled (qd_k735_eq1freq_sldr, 1);

        IRProcessor measurement;
        measurement.prepare ({ rate48, 3000, 1 });
        measurement.setProcessFunction ([&chain] (juce::AudioBuffer<double>& b) { chain->process (b); });

        std::vector<float> ramp;
        for (int m = 0; m < 5; ++m)
        {
            if (m == 1)
                chain->parameterChanged (qd_k735_eq1freq_sldr, 300.0f);

            if (throughMeasurement)
            {
                measurement.measure();
            }
            else
            {
                juce::AudioBuffer<double> impulse (1, 8192);
                impulse.clear();
                impulse.setSample (0, 0, 1.0);
                for (const auto& [start, length] : { std::pair { 0, 3000 }, std::pair { 3000, 3000 }, std::pair { 6000, 2192 } })
                {
                    juce::AudioBuffer<double> piece (impulse.getArrayOfWritePointers(), 1, start, length);
                    chain->process (piece);
                }
            }
            ramp.push_back (chain->bandLB.mainSection.getFrequency (0));
        }
        return ramp;
    };

    const auto pieces = rampOverMeasurements (false);
    ASSERT_NE (pieces[2], pieces[4]) << "the ramp must still move in the third measurement";
    EXPECT_EQ (rampOverMeasurements (true), pieces);
}
//==============================================================================
// The voicing level glides 0.02 steps a sample over floor (rate / 1000) steps; a block moves it
// by the whole steps it has gathered, the rest carries over.
int samplesToLand (double rate, int blockSize)
{
    Chain chain;
    chain.prepare (rate, maxBlock, 2, steadySettings ({ { qd_k735_voicing_sldr, 0.0f } }));
    chain->parameterChanged (qd_k735_voicing_sldr, 30.0f); // level 6 -> 36

    juce::AudioBuffer<double> block (2, blockSize);
    int samples = 0;
    for (; samples < (int) rate && chain->voicingDb.getCurrentValue() != 36.0; samples += blockSize)
    {
        block.clear();
        chain->process (block);
    }
    return samples;
}

TEST (SubProcessorVoicing, TheGlideTakesTheSameTimeAtAnyBlockSize)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const auto steps = std::floor (rate * 0.001);
        const auto at512 = samplesToLand (rate, 512);
        EXPECT_NEAR (at512, steps / 0.02, 512);

        for (const int blockSize : { 1, 7, 32, 48, 100 })
        {
            SCOPED_TRACE (blockSize);
            EXPECT_NEAR (samplesToLand (rate, blockSize), steps / 0.02, blockSize);
        }
    }
}

TEST (SubProcessorVoicing, At512SampleBlocksEveryBlockMovesTenSteps)
{
    // Exactly as whole steps of (int) (512 * 0.02) a block, also when a new value comes in
    // mid-glide.
    for (const double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        Chain chain;
        chain.prepare (rate, maxBlock, 2, steadySettings ({ { qd_k735_voicing_sldr, 0.0f } }));

        juce::SmoothedValue<double> expected;
        expected.reset ((int) std::floor (rate * 0.001));
        expected.setCurrentAndTargetValue (6.0);

        const std::pair<int, float> changes[] = { { 0, 30.0f }, { 2, -50.0f }, { 9, 10.0f }, { 12, 11.5f } };
        juce::AudioBuffer<double> block (2, maxBlock);

        for (int b = 0; b < 20; ++b)
        {
            for (const auto& [at, value] : changes)
                if (at == b)
                {
                    chain->parameterChanged (qd_k735_voicing_sldr, value);
                    expected.setTargetValue (juce::jlimit (-36.0, 36.0, (double) value + 6.0));
                }

            block.clear();
            chain->process (block);
            expected.skip ((int) (maxBlock * 0.02));
            ASSERT_EQ (chain->voicingDb.getCurrentValue(), expected.getCurrentValue()) << "block " << b;
        }
    }
}
} // namespace
