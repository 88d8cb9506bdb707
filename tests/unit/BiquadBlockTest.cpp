/*
 * Drives a biquad bell filter through its public members and checks the sound that comes out
 * rather than the coefficients. Most tests share one path: a Design is written into the block,
 * prepare takes it up, and run filters a buffer in place, so the buffer holds input before the
 * call and output after it. Spectrum checks measure the impulse response; the others look at the
 * memory between blocks, which persists until reset. The last test adds a second thread that
 * changes the design while filtering goes on.
 */
#include "dsp/BiquadBlock.h"

#include "tests/unit/FilterResponse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

using namespace filterresponse;

namespace
{
// Values are given by position, so the field order matters. The bandwidth is a fraction of the
// centre frequency: 12000 Hz with factor 0.5 is 6000 Hz wide. The gain is linear, so 2.0 is a
// boost of about 6 dB and 0.25 a cut of about 12 dB.
struct Design
{
    double sampleRate, frequency, bandwidthFactor, gain;
};

// Only stores the three fields; the sample rate goes in through prepare. A caller follows up with
// prepare or updateCoefficients.
void configure (BiquadBlock& block, const Design& d)
{
    block.frequency = d.frequency;
    block.bandwidthFactor = d.bandwidthFactor;
    block.gain = d.gain;
}

// The design is stored before prepare because most tests never call updateCoefficients and rely on
// prepare alone to take it up. The process spec lists block size ahead of channel count, the
// reverse of this parameter list.
void prepareFor (BiquadBlock& block, const Design& d, int numChannels, int blockSize)
{
    configure (block, d);
    block.prepare ({ d.sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
}

// The audio block refers to the buffer's own samples, so the replacing context overwrites the
// input with the output.
void run (BiquadBlock& block, juce::AudioBuffer<double>& buffer)
{
    juce::dsp::AudioBlock<double> audio (buffer);
    block.process (juce::dsp::ProcessContextReplacing<double> (audio));
}

// Impulse response of channel 0, processed in blocks.
std::vector<double> impulseResponse (BiquadBlock& block, int length, int blockSize)
{
    // Gives the block the process (buffer) form the measuring helper calls. It holds a reference,
    // so the filter memory carries on from one chunk to the next.
    struct Adapter
    {
        BiquadBlock& b;
        void process (juce::AudioBuffer<double>& buffer) { run (b, buffer); }
    } adapter { block };

    return impulseResponses (adapter, 1, length, blockSize)[0];
}

// Angular frequency (rad per sample) where the response crosses the level, by bisection.
double crossing (const std::vector<double>& ir, double fs, double level, double lo, double hi)
{
    // magnitudeAt wants hertz, so w is converted first: at 48000 Hz, w = pi becomes 24000 Hz.
    auto at = [&] (double w) { return magnitudeAt (ir, w * fs / (2.0 * pi), fs) - level; };
    // Remembering the side of the lower end lets the same loop follow a rising or a falling curve.
    // The level must be crossed between lo and hi, or the result just runs to one end.
    const bool loAbove = at (lo) > 0.0;

    // Sixty halvings shrink a bracket of width pi to about 3e-18, finer than a double can resolve
    // at these values.
    for (int i = 0; i < 60; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        ((at (mid) > 0.0) == loAbove ? lo : hi) = mid;
    }

    return 0.5 * (lo + hi);
}
} // namespace

class BiquadBlockResponse : public ::testing::TestWithParam<Design>
{
};

// The measured spectrum hits the peak gain at the centre, unity at DC, the analogue prototype's
// gain at the Nyquist frequency, and the band edges (at the peak's decibels / sqrt 2) lie the
// bandwidth apart.
TEST_P (BiquadBlockResponse, MatchesThePrescribedPoints)
{
    const auto d = GetParam();
    BiquadBlock block;
    prepareFor (block, d, 1, 512);
    const auto ir = impulseResponse (block, 65536, 512);

    const double fs = d.sampleRate;
    const double w0 = 2.0 * pi * d.frequency / fs;
    const double dw = w0 * d.bandwidthFactor;
    const double nyquistGain = prototypeMagnitude (pi, w0, dw, d.gain);

    // The tolerance scales with the gain, so the 0.01 design is held to 1e-9 rather than 1e-7.
    EXPECT_NEAR (magnitudeAt (ir, d.frequency, fs), d.gain, 1e-7 * d.gain);
    EXPECT_NEAR (magnitudeAt (ir, 0.0, fs), 1.0, 1e-7);
    EXPECT_NEAR (magnitudeAt (ir, 0.5 * fs, fs), nyquistGain, 1e-7);

    // The centre is the extreme of the bell.
    const double centre = magnitudeAt (ir, d.frequency, fs);
    // Three percent keeps both probes below the Nyquist frequency even for the highest centre:
    // 22000 Hz gives 22660 of 24000.
    for (double ratio : { 0.97, 1.03 })
    {
        const double beside = magnitudeAt (ir, d.frequency * ratio, fs);
        if (d.gain > 1.0)
            EXPECT_LT (beside, centre);
        else
            EXPECT_GT (beside, centre);
    }

    // Band edges, where the upper one lies below the Nyquist frequency.
    const double edgeGain = bandEdgeGain (d.gain);
    // The product is negative only if the centre and Nyquist gains lie on opposite sides of the
    // edge gain. For gain 2 the edge is about 1.63, so a Nyquist gain near 1 means the upper edge
    // exists and can be bracketed.
    if ((nyquistGain - edgeGain) * (d.gain - edgeGain) < 0.0)
    {
        // Both searches share w0 as a limit, which puts one edge on each side of the centre.
        const double lower = crossing (ir, fs, edgeGain, 1e-6, w0);
        const double upper = crossing (ir, fs, edgeGain, w0, pi - 1e-9);
        EXPECT_NEAR (upper - lower, dw, 1e-6 * dw);
    }
}

// Boosts and cuts are mixed, with centres from 200 Hz up to 2000 Hz below the Nyquist frequency,
// where the bell's upper side is cut short.
INSTANTIATE_TEST_SUITE_P (Designs,
                          BiquadBlockResponse,
                          ::testing::Values (Design { 44100.0, 1000.0, 1.0, 2.0 },
                                             Design { 48000.0, 12000.0, 0.5, 0.25 },
                                             Design { 96000.0, 30000.0, 0.2, 4.0 },
                                             Design { 44100.0, 18000.0, 1.0, 3.0 },
                                             Design { 44100.0, 200.0, 0.3, 0.1 },
                                             Design { 48000.0, 22000.0, 0.2, 0.01 },
                                             Design { 192000.0, 5000.0, 0.8, 5.0 }));

TEST (BiquadBlock, UnityGainPassesTheSignalUnchanged)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);

    for (const auto& d : { Design { 44100.0, 1000.0, 1.0, 1.0 },
                           Design { 48000.0, 20000.0, 0.2, 1.0 },
                           Design { 96000.0, 5.0, 1.0, 1.0 } })
    {
        BiquadBlock block;
    prepareFor (block, d, 2, 256);
        juce::AudioBuffer<double> buffer (2, 256);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, noise (rng));

        juce::AudioBuffer<double> input (buffer);
        // Each pass filters the previous output with the memory left over, so a deviation too
        // small for one pass has four chances to show in the exact comparison.
        for (int pass = 0; pass < 4; ++pass)
            run (block, buffer);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << d.frequency;
    }
}

TEST (BiquadBlock, ChannelsKeepTheirOwnMemory)
{
    BiquadBlock block;
    prepareFor (block, { 48000.0, 1000.0, 1.0, 4.0 }, 2, 64);
    juce::AudioBuffer<double> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 0, 1.0);

    // Channel 1 gets only silence. The second run has no input at all, so what sounds there comes
    // from memory alone.
    run (block, buffer);
    buffer.clear();
    run (block, buffer);

    // Proves the filter still rings; without it, the zeros on channel 1 would prove little.
    EXPECT_NE (buffer.getSample (0, 10), 0.0);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (buffer.getSample (1, i), 0.0);
}

// Memory values at or below the single-precision 1e-8 are set to zero after each block. With a
// unity design the second memory value moves into the first, which the next input sample shows.
TEST (BiquadBlock, FlushesTinyMemoryValuesAfterEachBlock)
{
    struct Case
    {
        double memory;
        double expectedNextOutput;
    };

    // The float nearest 1e-8 is slightly below it, about 9.99999994e-9, once widened to double.
    // The tests at the limit therefore use this value and not the double literal 1e-8.
    const double threshold = (double) 1.0e-8f;
    for (const auto& c : { Case { threshold, 0.0 },
                           Case { -threshold, 0.0 },
                           Case { 1.0e-300, 0.0 },
                           Case { 4.9e-324, 0.0 },
                           Case { 1.0000001e-8, 1.0000001e-8 },
                           Case { -2.0e-8, -2.0e-8 } })
    {
        BiquadBlock block;
    prepareFor (block, { 48000.0, 1000.0, 1.0, 1.0 }, 1, 1);
        // The loaded value must still come out of the first block, since flushing follows the
        // processing. With one-sample blocks, the second run is the first that can show a flushed
        // value.
        block.reset (c.memory);

        juce::AudioBuffer<double> buffer (1, 1);
        buffer.clear();
        run (block, buffer);
        EXPECT_EQ (buffer.getSample (0, 0), c.memory);

        buffer.clear();
        run (block, buffer);
        EXPECT_EQ (buffer.getSample (0, 0), c.expectedNextOutput) << c.memory;
    }
}

TEST (BiquadBlock, SilenceAfterALoudBlockDecaysToExactZero)
{
    BiquadBlock block;
    prepareFor (block, { 44100.0, 300.0, 0.2, 5.0 }, 2, 512);
    juce::AudioBuffer<double> buffer (2, 512);
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (ch, i, noise (rng));
    run (block, buffer);

    int silentBlocks = -1;
    // Up to 400 blocks of 512 samples, about 4.6 seconds at 44100 Hz, stopping at the first block
    // that is zero throughout.
    for (int b = 0; b < 400 && silentBlocks < 0; ++b)
    {
        buffer.clear();
        run (block, buffer);

        bool allZero = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                const double v = buffer.getSample (ch, i);
                ASSERT_NE (std::fpclassify (v), FP_SUBNORMAL);
                allZero = allZero && v == 0.0;
            }

        if (allZero)
            silentBlocks = b;
    }

    // Fails for -1, when silence never came, and for 0, when there was no tail to decay.
    ASSERT_GE (silentBlocks, 1) << "the tail should last beyond the first silent block";

    // One more block shows that the memory is zero too, not just the last output.
    buffer.clear();
    run (block, buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), 0.0);
}

// A second thread keeps switching between two designs while this one filters impulses: every
// block's output is exactly the response of one of the designs, never a mixture.
TEST (BiquadBlock, DesignsChangedFromAnotherThreadArriveAsWholeSets)
{
    const Design first { 48000.0, 1000.0, 1.0, 2.0 };
    const Design second { 48000.0, 6000.0, 0.3, 0.3 };
    constexpr int length = 48;

    auto referenceOf = [] (const Design& d)
    {
        BiquadBlock reference;
        prepareFor (reference, d, 1, length);
        return impulseResponse (reference, length, length);
    };
    const auto firstResponse = referenceOf (first);
    const auto secondResponse = referenceOf (second);
    ASSERT_NE (firstResponse, secondResponse);

    BiquadBlock block;
    prepareFor (block, first, 1, length);
    std::atomic<bool> stop { false };

    std::thread designer ([&]
    {
        // Between configure's three writes the fields hold a blend, such as 6000 Hz with the first
        // design's gain of 2.0. Only updateCoefficients marks a set as finished.
        while (! stop.load())
        {
            configure (block, second);
            block.updateCoefficients();
            configure (block, first);
            block.updateCoefficients();
        }
    });

    int seenFirst = 0, seenSecond = 0, mixed = 0;
    juce::AudioBuffer<double> buffer (1, length);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);

    // Runs at least 2000 rounds, then until each design was seen 50 times, bounded by 200000
    // rounds and the deadline.
    for (int i = 0; i < 200000 && (i < 2000 || seenFirst < 50 || seenSecond < 50); ++i)
    {
        if (std::chrono::steady_clock::now() > deadline)
            break;

        // Clears the ringing of the previous impulse, which would otherwise match neither
        // reference.
        block.reset();
        buffer.clear();
        buffer.setSample (0, 0, 1.0);
        run (block, buffer);

        const std::vector<double> out (buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
        if (out == firstResponse)
            ++seenFirst;
        else if (out == secondResponse)
            ++seenSecond;
        else
            ++mixed;
    }

    // The thread is joined before the checks, and nothing in between returns early: destroying a
    // joinable thread would end the program.
    stop.store (true);
    designer.join();

    EXPECT_EQ (mixed, 0);
    EXPECT_GT (seenFirst, 0);
    EXPECT_GT (seenSecond, 0);
}
