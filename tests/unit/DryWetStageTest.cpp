/*
 * Feeds the dry/wet stage constant signals, 1.0 for dry and 3.0 for wet, so a single output sample
 * reveals the mix in force: 3 - 2 * dry proportion once settled. The tests run their audio through
 * mixBlock, which hands over the wet block and then has the stage turn the dry block into the
 * blend in place. They cover settled gains, the glide after a mix change, the wet storage across
 * block lengths, and mix changes made while another thread processes.
 */
#include "dsp/DryWetStage.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr int blockSize = 256;

// One block of constant dry (1.0) and wet (3.0) signals through the stage; returns the output.
juce::AudioBuffer<double> mixBlock (DryWetStage& stage, int length = blockSize)
{
    juce::AudioBuffer<double> wet (2, length), dry (2, length);
    for (int ch = 0; ch < 2; ++ch)
    {
        juce::FloatVectorOperations::fill (wet.getWritePointer (ch), 3.0, length);
        juce::FloatVectorOperations::fill (dry.getWritePointer (ch), 1.0, length);
    }
    // The wet block has to be in the stage before process runs, because process blends it into the
    // dry buffer it is given.
    stage.setWetSamples (wet);
    stage.process (dry);
    return dry;
}
} // namespace

TEST (DryWetStage, BlendsLinearlyOnceTheGainsSettle)
{
    struct Case { float dryProportion; double expected; };
    const Case cases[] = {
        { 0.0f, 3.0 },   // fully processed
        { 1.0f, 1.0 },   // fully dry
        { 0.25f, 0.25 * 1.0 + 0.75 * 3.0 },
        { 1.5f, 1.0 },   // limited to [0, 1]
        { -0.5f, 3.0 },
    };

    for (const auto& c : cases)
    {
        // A new stage per case keeps the previous case's mix and glide out of the result.
        DryWetStage stage;
        stage.prepare ({ 48000.0, blockSize, 2 });
        stage.setMix (c.dryProportion);

        juce::AudioBuffer<double> out;
        for (int b = 0; b < 20; ++b) // 50 ms of smoothing at 48 kHz is under 10 blocks
            out = mixBlock (stage);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (out.getSample (ch, blockSize - 1), c.expected, 1e-9) << "dry " << c.dryProportion;
    }
}

TEST (DryWetStage, FullyProcessedRightAfterPrepareAndMixSetBeforePrepareHoldsAtOnce)
{
    DryWetStage stage;
    stage.prepare ({ 48000.0, blockSize, 2 });
    const auto wet = mixBlock (stage);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (wet.getSample (0, i), 3.0) << "sample " << i;

    // A new mix glides; the same mix after a fresh prepare is in force from the first sample.
    stage.setMix (1.0f);
    const auto gliding = mixBlock (stage);
    // 256 samples are 5.3 ms, about a tenth of the 50 ms glide, so the output is still closer to
    // wet; a jump would read 1.0 here.
    EXPECT_GT (gliding.getSample (0, blockSize - 1), 2.0);

    // No setMix follows, so this block shows that prepare keeps the mix and ends the glide.
    stage.prepare ({ 48000.0, blockSize, 2 });
    const auto dry = mixBlock (stage);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (dry.getSample (0, i), 1.0) << "sample " << i;
}

TEST (DryWetStage, ShorterBlocksKeepTheWetStorageAndSizeTheOutput)
{
    DryWetStage stage;
    stage.prepare ({ 48000.0, blockSize, 2 });
    const auto* storage = stage.wetBuffer.getReadPointer (0);

    // Going down to 100 and 1 and back up to the full block would expose storage that is
    // reallocated on a length change.
    for (const int length : { 100, blockSize, 1, blockSize })
    {
        const auto out = mixBlock (stage, length);
        EXPECT_EQ (out.getNumSamples(), length);
        EXPECT_EQ (out.getNumChannels(), 2);
        EXPECT_EQ (stage.wetBuffer.getReadPointer (0), storage) << "block of " << length;
    }
}

TEST (DryWetStage, MixFromAnotherThreadWhileProcessing)
{
    DryWetStage stage;
    stage.prepare ({ 48000.0, blockSize, 2 });

    std::atomic<bool> inRange { true }, done { false };
    std::thread audio ([&]
    {
        for (int b = 0; b < 2000; ++b)
        {
            const auto out = mixBlock (stage);
            // Gains that sum to one keep the blend between 1.0 and 3.0 at every point of a glide.
            // The negated condition also catches NaN, which fails both comparisons.
            for (int i = 0; i < blockSize; ++i)
                if (! (out.getSample (1, i) >= 1.0 - 1e-9 && out.getSample (1, i) <= 3.0 + 1e-9))
                    inRange.store (false);
        }
        done.store (true);
    });

    for (int i = 0; ! done.load(); ++i)
        stage.setMix ((float) (i % 101) / 100.0f);

    audio.join();
    EXPECT_TRUE (inRange.load());
}
