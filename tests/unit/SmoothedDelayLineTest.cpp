/*
 * Drives the delay line with samples whose values tell their channel and position, so each output
 * can be compared exactly with the input it should be. One helper plays a ramp through block
 * processing for the tests of delay settings, further channels and reset. The other tests push and
 * pop single samples, and the last one holds both ways of use against each other. Each line is
 * prepared before a delay is set or a sample goes in.
 */
#include "dsp/SmoothedDelayLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Pushes a numbered ramp (1, 2, 3, ...) through the line in blocks and returns channel outputs.
std::vector<std::vector<double>> runRamp (SmoothedDelayLine& line, int channels, int length, int blockSize = 500)
{
    std::vector<std::vector<double>> out ((size_t) channels, std::vector<double> ((size_t) length));
    juce::AudioBuffer<double> block (channels, blockSize);

    for (int start = 0; start < length; start += blockSize)
    {
        const auto n = std::min (blockSize, length - start);
        block.setSize (channels, n, false, false, true);
        // Values start at 1, so a 0 in the output can only be the still empty line. The channels
        // lie 1000000 apart, more than the longest ramp used here (50000), so swapped channels
        // cannot look right.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample (ch, i, start + i + 1 + 1000000.0 * ch);

        line.process (block);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                out[(size_t) ch][(size_t) (start + i)] = block.getSample (ch, i);
    }

    return out;
}

// Must stay the same formula as in runRamp, since the tests compare against it.
double rampInput (int channel, int index) { return index + 1 + 1000000.0 * channel; }
} // namespace

TEST (SmoothedDelayLine, DelaysEachChannelByItsWholeNumberOfSamples)
{
    struct Setting { double delay; int channel; };
    struct Case
    {
        const char* what;
        std::vector<double> preparedRates; // prepared in this order
        std::vector<Setting> settings;     // applied after the first preparation
        int expectedLeft, expectedRight;
    };
    // A channel of -1 sets both channels. The upper limit is one sample less than a second at the
    // prepared rate, which is why 47999, valid at 48 kHz, becomes 44099 once the line is prepared
    // again at 44.1 kHz.
    const Case cases[] = {
        { "64 on both at 48 kHz", { 48000.0 }, { { 64.0, -1 } }, 64, 64 },
        { "zero returns the sample just pushed", { 48000.0 }, { { 0.0, -1 } }, 0, 0 },
        { "fractions are truncated", { 48000.0 }, { { 10.9, 0 }, { 3.2, 1 } }, 10, 3 },
        { "too long: one second less one sample", { 44100.0 }, { { 1.0e9, 0 }, { 5.0, 1 } }, 44099, 5 },
        { "negative: none", { 44100.0 }, { { 7.0, -1 }, { -3.0, 1 } }, 7, 0 },
        { "other channel numbers change nothing", { 48000.0 }, { { 12.0, -1 }, { 30.0, 2 } }, 12, 12 },
        { "a shorter line keeps the delay inside it", { 48000.0, 44100.0 }, { { 47999.0, -1 } }, 44099, 44099 },
    };

    for (const auto& c : cases)
    {
        SmoothedDelayLine line (500);
        line.prepare ({ c.preparedRates.front(), 500, 2 });
        for (const auto& s : c.settings)
            line.setDelay (s.delay, s.channel);
        for (size_t i = 1; i < c.preparedRates.size(); ++i)
            line.prepare ({ c.preparedRates[i], 500, 2 });

        const auto out = runRamp (line, 2, 50000);
        const int expected[] = { c.expectedLeft, c.expectedRight };

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 50000; ++i)
            {
                // With a delay of 64, outputs 0 to 63 are 0 and output 64 is input 0, the value 1.
                // Doubles hold these whole numbers exactly, so no tolerance is needed.
                const auto want = i < expected[ch] ? 0.0 : rampInput (ch, i - expected[ch]);
                ASSERT_EQ (out[(size_t) ch][(size_t) i], want) << c.what << ", channel " << ch << ", sample " << i;
            }
    }
}

TEST (SmoothedDelayLine, PopWithADelaySetsIt)
{
    SmoothedDelayLine line (500);
    line.prepare ({ 48000.0, 64, 1 });

    std::vector<double> out;
    for (int i = 0; i < 10; ++i)
    {
        line.pushSample (0, i + 1.0);
        // The pushes are 1 to 10. Pops 0 to 4 ask for a delay of 2 and give 0, 0, 1, 2, 3; the
        // later ones pass -1, which keeps the 2 and goes on with 4 to 8.
        out.push_back (line.popSample (0, i < 5 ? 2.0 : -1.0));
    }

    EXPECT_EQ (out, (std::vector<double> { 0, 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
}

TEST (SmoothedDelayLine, LeavesFurtherChannelsUntouchedAndResetClears)
{
    SmoothedDelayLine line (500);
    line.prepare ({ 48000.0, 500, 3 });
    line.setDelay (20.0, -1);

    const auto out = runRamp (line, 3, 1000);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (out[2][(size_t) i], rampInput (2, i)) << "sample " << i;

    // After a reset nothing that was pushed before comes out again.
    line.reset();
    // With a delay of 20, the last 20 samples of the ramp had not come out before the reset, and
    // this block is long enough to bring them out.
    juce::AudioBuffer<double> silence (2, 100);
    silence.clear();
    line.process (silence);
    EXPECT_EQ (silence.getMagnitude (0, 100), 0.0);
}

// Whole blocks against pushSample and popSample one sample at a time, while the delay changes
// between blocks and the positions wrap around the line.
TEST (SmoothedDelayLine, BlocksMatchSampleBySample)
{
    SmoothedDelayLine byBlock (500), bySample (500);
    for (auto* line : { &byBlock, &bySample })
        line->prepare ({ 1000.0, 512, 2 }); // a line of 1000 samples, so that it wraps often

    // Six lengths against seven delays: a pair would come again only after 42 blocks, so all 40
    // differ. Block 6 joins 512 samples with a delay of 600, together more than the 1000 slots, so
    // writing that whole block before reading would overwrite samples still to be read.
    const int blockLengths[] = { 512, 7, 300, 1, 129, 64 };
    const int delays[] = { 0, 59, 3, 400, 1, 0, 600 };
    int next = 1;

    for (int k = 0; k < 40; ++k)
    {
        const auto n = blockLengths[k % 6];
        const auto d = delays[k % 7];
        byBlock.setDelay (d, -1);
        bySample.setDelay (d, -1);

        juce::AudioBuffer<double> block (2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample (ch, i, next + i + 10000.0 * ch);
        next += n;

        // Copied before process, which works in place and overwrites the input.
        auto expected = block;
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                bySample.pushSample (ch, expected.getSample (ch, i));
                expected.setSample (ch, i, bySample.popSample (ch));
            }

        byBlock.process (block);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (block.getSample (ch, i), expected.getSample (ch, i)) << "block " << k << " channel " << ch << " at " << i;
    }
}
