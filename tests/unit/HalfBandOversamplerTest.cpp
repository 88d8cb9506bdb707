/*
 * Runs the project's half-band oversampler beside JUCE's and requires equal latency, factor and
 * samples. Both get the same noise in blocks of uneven length, go up, pass the same nonlinearity
 * and come down again. Upsampled data is compared before it is shaped, so a mismatch is pinned to
 * the way up or the way down.
 */
#include "dsp/HalfBandOversampler.h"
#include "tests/unit/SignalTestSupport.h"
#include "tests/unit/SimdTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// The reference is JUCE's own oversampler with the filters the chain used to take from it.
namespace
{
using Reference = juce::dsp::Oversampling<double>;

std::unique_ptr<Reference> makeReference (size_t channels, size_t stages, size_t maxBlock)
{
    // The last two arguments ask for the maximum-quality filters and leave the latency fractional
    // instead of rounding it to whole samples.
    auto r = std::make_unique<Reference> (channels, stages, Reference::filterHalfBandFIREquiripple, true, false);
    r->initProcessing (maxBlock);
    return r;
}

// What the hammer section does in between, roughly: a nonlinearity on the oversampled signal.
void shape (juce::dsp::AudioBlock<double>& block)
{
    // Works in place on the block it is given, so the oversampler's own upsampled data changes
    // before it is taken down.
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            block.setSample ((int) ch, (int) i, std::tanh (1.5 * block.getSample ((int) ch, (int) i)));
}
} // namespace

TEST (HalfBandOversampler, LatencyAndFiltersAreThoseOfTheReference)
{
    // Stage 0 is included, where the factor is 1. Each further stage doubles it, up to 8.
    for (size_t stages = 0; stages < 4; ++stages)
    {
        HalfBandOversampler ours (2, stages);
        const auto reference = makeReference (2, stages, 64);
        EXPECT_EQ (ours.getLatencyInSamples(), reference->getLatencyInSamples()) << stages;
        EXPECT_EQ (ours.getOversamplingFactor(), reference->getOversamplingFactor());
    }

    // 59 samples at 4x (48 kHz), as the host is told.
    EXPECT_EQ ((int) HalfBandOversampler (2, 2).getLatencyInSamples(), 59);
}

TEST (HalfBandOversampler, UpAndDownMatchTheReferenceBitForBit)
{
    constexpr int maxBlock = 512, length = 3000;
    // The lengths sum to 1398, so a pass runs the list twice, then 1 and 7, and ends on a block
    // cut to 196 samples. Very short, odd and full blocks test the state carried between calls.
    const int blockLengths[] = { 1, 7, 511, 512, 64, 3, 300 };

    forEachSimdLevel ([&] {
        for (const size_t stages : { 1u, 2u, 3u })
            for (const int channels : { 1, 2, 3 })
            {
                SCOPED_TRACE (testing::Message() << stages << " stages, " << channels << " channels");
                HalfBandOversampler ours ((size_t) channels, stages);
                ours.initProcessing (maxBlock);
                auto reference = makeReference ((size_t) channels, stages, maxBlock);
                const auto input = chaintest::noise (channels, length, 11 + channels, 0.9);
                juce::AudioBuffer<double> a (channels, maxBlock), b (channels, maxBlock);

                // The second pass repeats the same input, so any state that survives the reset
                // shows up as a difference.
                for (int pass = 0; pass < 2; ++pass)
                {
                    for (int start = 0, k = 0; start < length; ++k)
                    {
                        const auto n = std::min (blockLengths[k % 7], length - start);

                        for (int ch = 0; ch < channels; ++ch)
                        {
                            a.copyFrom (ch, 0, input, ch, start, n);
                            b.copyFrom (ch, 0, input, ch, start, n);
                        }

                        // The blocks only point into a and b. The downsampled result therefore
                        // lands in those buffers, where it is compared below.
                        juce::dsp::AudioBlock<double> blockA (a.getArrayOfWritePointers(), (size_t) channels, (size_t) n);
                        juce::dsp::AudioBlock<double> blockB (b.getArrayOfWritePointers(), (size_t) channels, (size_t) n);
                        auto upA = ours.processSamplesUp (blockA);
                        auto upB = reference->processSamplesUp (blockB);
                        ASSERT_EQ (upA.getNumSamples(), upB.getNumSamples());

                        for (int ch = 0; ch < channels; ++ch)
                            for (size_t i = 0; i < upA.getNumSamples(); ++i)
                                ASSERT_EQ (upA.getSample (ch, (int) i), upB.getSample (ch, (int) i))
                                    << "up, channel " << ch << " at " << start << " + " << i;

                        // The upsampled blocks are equal at this point, so the same shaping gives
                        // both down filters the same input.
                        shape (upA);
                        shape (upB);
                        ours.processSamplesDown (blockA);
                        reference->processSamplesDown (blockB);

                        for (int ch = 0; ch < channels; ++ch)
                            for (int i = 0; i < n; ++i)
                                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "down, channel " << ch << " at " << start + i;

                        start += n;
                    }

                    // After a reset both start again from silence.
                    ours.reset();
                    reference->reset();
                }
            }
    });
}
