/*
 * Drives the whole processor with short synthetic blocks and checks what comes out in the buffer,
 * the meters, the two sample queues and the reported latency. A test sets any parameters first,
 * then prepares, then processes, because preparation is what hands the values to both chains.
 * Processing overwrites the buffer in place, so tests that compare keep a copy of the input.
 */
#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "tests/support/ProcessorRig.h"

#include <gtest/gtest.h>

namespace
{
struct AudioRoad : ::testing::Test, ProcessorRig
{
    void prepare (double rate, int block, const juce::AudioChannelSet& set = juce::AudioChannelSet::stereo())
    {
        // ASSERT_TRUE returns only from this function: on failure the test is marked failed, but
        // its body still runs on.
        ASSERT_TRUE (ProcessorRig::prepare (rate, block, set));
    }

    static juce::AudioBuffer<float> impulseTrain (int channels, int samples)
    {
        juce::AudioBuffer<float> b (channels, samples);
        b.clear();
        // Channel 1 starts one sample later than channel 0, so mixed-up channels show. In 256
        // samples the pulses sit at 7, 104 and 201 on the left and at 8, 105 and 202 on the right.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 7 + ch; i < samples; i += 97)
                b.setSample (ch, i, 0.5f);
        return b;
    }

    int pulledBlocks (AudioBlockFifo& fifo, juce::AudioBuffer<float>& last)
    {
        int count = 0;
        while (fifo.pull (last))
            ++count;
        return count;
    }
};
} // namespace

TEST_F (AudioRoad, EmptyBlockPutsMetersAtTheFloorAndQueuesNothing)
{
    prepare (48000.0, 64);
    auto loud = impulseTrain (2, 64);
    loud.applyGain (1.9f);
    for (int i = 0; i < 4; ++i)
        processor.processBlock (loud, midi);
    // The meter must first have left the floor, or finding it there after the empty block would
    // prove nothing.
    EXPECT_GT (processor.getPeakMeterLevel (0), -60.0f);

    juce::AudioBuffer<float> scratch (1, 64);
    // Draining both queues first means that a block found at the end could only come from the
    // empty call.
    pulledBlocks (processor.inputFifo, scratch);
    pulledBlocks (processor.outputFifo, scratch);

    juce::AudioBuffer<float> empty (2, 0);
    processor.processBlock (empty, midi);
    for (int which : { 0, 1 })
    {
        EXPECT_FLOAT_EQ (processor.getPeakMeterLevel (which), -60.0f);
        EXPECT_FLOAT_EQ (processor.getRmsMeterLevel (which), -60.0f);
    }
    EXPECT_EQ (processor.inputFifo.getNumReady(), 0);
    EXPECT_EQ (processor.outputFifo.getNumReady(), 0);
}

TEST_F (AudioRoad, InputQueueGetsTheMonoMix)
{
    prepare (48000.0, 32);
    juce::AudioBuffer<float> b (2, 32);
    // Opposite values cancel to exactly 0 in the mix, whereas a queue fed from one channel alone
    // would show 1 or -1.
    for (int i = 0; i < 32; ++i)
    {
        b.setSample (0, i, 1.0f);
        b.setSample (1, i, -1.0f);
    }
    processor.processBlock (b, midi); // the queue hands a block on once the next one starts
    processor.processBlock (b, midi);

    juce::AudioBuffer<float> pulled (1, 32);
    ASSERT_TRUE (processor.inputFifo.pull (pulled));
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (pulled.getSample (0, i), 0.0f);
}

TEST_F (AudioRoad, MonoBusFeedsChannelZeroUnchanged)
{
    prepare (48000.0, 32, juce::AudioChannelSet::mono());
    EXPECT_EQ (processor.currentInputChannels, 1);
    auto b = impulseTrain (1, 32);
    const auto original = b;
    // The second call gets the already processed buffer, which does no harm: it only pushes the
    // first block out of the queue, and that block is compared with the untouched copy.
    processor.processBlock (b, midi);
    processor.processBlock (b, midi);

    juce::AudioBuffer<float> pulled (1, 32);
    ASSERT_TRUE (processor.inputFifo.pull (pulled));
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (pulled.getSample (0, i), original.getSample (0, i));
}

TEST_F (AudioRoad, DefaultsStillFilterAndColour)
{
    prepare (44100.0, 256);
    auto b = impulseTrain (2, 256);
    const auto original = b;
    processor.processBlock (b, midi);
    double difference = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
        {
            ASSERT_TRUE (std::isfinite (b.getSample (ch, i)));
            difference += std::abs (b.getSample (ch, i) - original.getSample (ch, i));
        }
    EXPECT_GT (difference, 1.0e-3);
}

TEST_F (AudioRoad, HostBypassPassesTheInputDelayedByTheLatencyWhileOversampling)
{
    for (const bool oversampling : { false, true })
    {
        set (qd_k735_hammeractv_btn, 1);
        set (qd_k735_os_btn, oversampling ? 1.0f : 0.0f);
        prepare (44100.0, 256);
        const int latency = processor.mainSubProcessor.latency.load();
        EXPECT_EQ (latency > 0, oversampling);

        const auto input = impulseTrain (2, 1024);
        auto b = input;
        for (int start = 0; start < 1024; start += 256)
        {
            // The view refers to the memory of b without copying, so the four calls rewrite b
            // piece by piece.
            juce::AudioBuffer<float> view (b.getArrayOfWritePointers(), 2, start, 256);
            processor.processBlockBypassed (view, midi);
        }
        // The first latency samples must be 0 and the rest the input shifted by that amount.
        // Without oversampling the latency is 0, so the output must equal the input from the first
        // sample.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1024; ++i)
                ASSERT_EQ (b.getSample (ch, i), i >= latency ? input.getSample (ch, i - latency) : 0.0f)
                    << "oversampling " << oversampling << " channel " << ch << " sample " << i;
    }
}

TEST_F (AudioRoad, PreparationReplaysEveryValueIntoBothChains)
{
    set (qd_k735_mix_sldr, 40);
    set (qd_k735_os_btn, 1);
    set (qd_k735_hammeractv_btn, 1);
    prepare (96000.0, 128);
    for (auto* chain : { &processor.mainSubProcessor, &processor.iirSubProcessor })
    {
        EXPECT_FLOAT_EQ (chain->getParameter (SubProcessor::mix), 40.0f) << chain->name;
        EXPECT_FLOAT_EQ (chain->getParameter (SubProcessor::oversamplingSwitch), 1.0f) << chain->name;
    }
    EXPECT_GT (processor.mainSubProcessor.latency.load(), 0) << "2x at 96 kHz";

    // Calling the callback directly brings the reported latency up to date without waiting for a
    // running timer.
    processor.timerCallback (11);
    EXPECT_EQ (processor.getLatencySamples(), processor.mainSubProcessor.latency.load());
}

TEST_F (AudioRoad, LongerBlockThanPreparedIsProcessedInPieces)
{
    prepare (48000.0, 64);
    auto b = impulseTrain (2, 200);
    processor.processBlock (b, midi);
    double energy = 0;
    // Counts only samples past the prepared 64. Channel 0 has pulses at 7 and 104, so the second
    // one enters within this range.
    for (int i = 64; i < 200; ++i)
        energy += std::abs (b.getSample (0, i));
    EXPECT_GT (energy, 0.0) << "the part past the prepared size is not dropped";
}
