/*
 * Sets up two filters alike and feeds them the same noise, one through process() and the other
 * through processSample(), then requires exactly equal output. This runs for types 0 to 5, with
 * and without the gain ramp, on one to three channels.
 */
#include "dsp/API5500.h"

#include <gtest/gtest.h>

namespace
{
void configure (API5500<double>& filter, int type, bool ramp, int channels)
{
    filter.setType (type);
    filter.prepare ({ 48000.0, 4096, (juce::uint32) channels });
    filter.setCutoff (700.0);
    filter.setQ (0.8);
    // Type 5 is tested with a negative gain and the others with a positive one.
    filter.setGain (type == 5 ? -0.4 : 0.7);
    if (ramp)
        filter.enableGainRamp();
}

// A block whose gain holds (the ramp has arrived, or is off) gives what processSample gives on
// every sample, channel after channel.
TEST (API5500Block, SteadyBlocksMatchSampleProcessing)
{
    for (int type = 0; type <= 5; ++type)
        for (const bool ramp : { true, false })
            for (const int channels : { 1, 2, 3 })
            {
                SCOPED_TRACE (testing::Message() << "type " << type << " ramp " << ramp << " channels " << channels);
                API5500<double> block ("block"), sample ("sample");
                configure (block, type, ramp, channels);
                configure (sample, type, ramp, channels);

                // Longer than the ramp, so that it arrives.
                juce::AudioBuffer<double> settle (channels, 12000);
                // A quarter of a second of silence at 48 kHz, given to both filters in the same
                // way so that they enter the comparison in the same state.
                settle.clear();
                block.process (settle);
                sample.process (settle);

                // The seed differs for each pair of type and channel count, so a failure can be
                // repeated with the same noise.
                juce::Random random (type * 10 + channels);
                // The filters are not reset between rounds, so state carried from one block to the
                // next is compared too.
                for (int round = 0; round < 3; ++round)
                {
                    juce::AudioBuffer<double> a (channels, 4096);
                    for (int ch = 0; ch < channels; ++ch)
                        for (int i = 0; i < 4096; ++i)
                            a.setSample (ch, i, random.nextDouble() * 2.0 - 1.0);
                    // Copied first, because process() overwrites its buffer.
                    auto b = a;

                    block.process (a);
                    {
                        for (int ch = 0; ch < channels; ++ch)
                            for (int i = 0; i < 4096; ++i)
                                b.setSample (ch, i, sample.processSample (ch, b.getSample (ch, i)));
                    }

                    for (int ch = 0; ch < channels; ++ch)
                        for (int i = 0; i < 4096; ++i)
                            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "round " << round << " channel " << ch << " sample " << i;
                }
            }
}
} // namespace
