/*
 * Feeds constant ones through a gain ramp, so each output sample is the gain applied to it. One
 * ramp is kept across the blocks of a test, because each block starts from the gain the previous
 * one ended on.
 */
#include "dsp/GainRamp.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioBuffer<double> ones (int channels, int length)
{
    juce::AudioBuffer<double> b (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), 1.0, length);
    return b;
}
} // namespace

TEST (GainRamp, RampsFromThePreviousBlocksGainToTheTarget)
{
    constexpr int n = 64;
    GainRamp ramp;

    struct Block { double target; double from, to; bool skippedBefore = false; };
    const Block blocks[] = {
        { 1.0, 0.0, 1.0 }, // the first block ramps up from 0
        { 0.5, 1.0, 0.5 },
        { 0.5, 0.5, 0.5 }, // unchanged: flat
        { 2.0, 0.5, 2.0 },
        { 0.1, 0.1, 0.1, true }, // after blocks that skipped it: flat at the target
        { 0.2, 0.1, 0.2 },
    };

    for (const auto& b : blocks)
    {
        if (b.skippedBefore)
        {
            // Neither the old gain 2.0 nor the skipped target 8.0 may show in the next block,
            // which is flat at 0.1.
            ramp.setTarget (8.0);
            ramp.skip();
            ramp.skip();
        }

        ramp.setTarget (b.target);
        auto buffer = ones (2, n);
        ramp.apply (buffer);

        // The ramp stops one step short of its target: from 1.0 to 0.5 over 64 samples, the last
        // sample is 0.5078.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR (buffer.getSample (ch, i), b.from + (b.to - b.from) * i / n, 1e-6)
                    << "target " << b.target << ", channel " << ch << ", sample " << i;
    }
}

TEST (GainRamp, ClearedAndEmptyBuffersStillAdvanceTheGain)
{
    GainRamp ramp;
    ramp.setTarget (0.25);

    juce::AudioBuffer<double> cleared (2, 32);
    cleared.clear();
    ramp.apply (cleared);
    EXPECT_TRUE (cleared.hasBeenCleared());

    // With no samples to scale, the gain must still move to 0.75, or the next block would ramp
    // from 0.25.
    juce::AudioBuffer<double> empty (2, 0);
    ramp.setTarget (0.75);
    ramp.apply (empty);

    auto buffer = ones (1, 16);
    ramp.apply (buffer);
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ (buffer.getSample (0, i), 0.75);
}
