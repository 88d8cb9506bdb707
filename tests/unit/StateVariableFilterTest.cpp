/*
 * Runs the same noise through StateVariableFilter and the JUCE filter and compares the results
 * sample by sample. The type and channel loops build fresh filters on each pass, so no state
 * carries over between cases. One pair works in place on blocks of uneven length with setting
 * changes in between, and its two buffers are compared after the last block. A second pair then
 * goes through processSample.
 */
#include "dsp/StateVariableFilter.h"
#include "tests/unit/SignalTestSupport.h"

#include <gtest/gtest.h>

// The reference is JUCE's filter of the same structure, which the chain used before.
TEST (StateVariableFilter, MatchesTheReferenceBitForBit)
{
    using Type = juce::dsp::StateVariableTPTFilterType;
    const int blockLengths[] = { 1, 7, 511, 512, 64 };

    for (const auto type : { Type::lowpass, Type::bandpass, Type::highpass })
        for (const int channels : { 1, 2, 3 })
        {
            SCOPED_TRACE (testing::Message() << "type " << (int) type << ", " << channels << " channels");
            StateVariableFilter ours;
            juce::dsp::StateVariableTPTFilter<double> reference;

            ours.setType (type);
            reference.setType (type);
            ours.prepare ({ 48000.0, 512, (juce::uint32) channels });
            reference.prepare ({ 48000.0, 512, (juce::uint32) channels });

            // Noise, then a long fade into values small enough for the flush to matter.
            auto input = chaintest::noise (channels, 4000, 3 + channels, 0.8);
            // The first 2000 samples keep their level; after that each sample falls by a further
            // 0.12 dB, so the last one is scaled by about 1e-12.
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 2000; i < 4000; ++i)
                    input.setSample (ch, i, input.getSample (ch, i) * std::pow (10.0, -(i - 2000) * 0.006));

            // Both copies are filtered in place, which leaves input untouched for the per-sample
            // check further down.
            auto a = input, b = input;

            for (int start = 0, k = 0; start < 4000; ++k)
            {
                // The five lengths add up to 1095: three rounds reach 3285, then 1, 7 and 511
                // reach 3804, and the last block (k = 18) is cut from 512 to 196.
                const auto n = std::min (blockLengths[k % 5], 4000 - start);

                // The settings change at k = 1, 4, 7, 10, 13 and 16, which puts a change before
                // each of the five block lengths. Block 0 still runs on the defaults. The cutoff
                // goes from 230 to 3080 Hz.
                if (k % 3 == 1)
                {
                    const auto cutoff = 40.0 + 190.0 * k;
                    const auto resonance = 0.5 + 0.01 * k;
                    ours.setCutoffFrequency (cutoff);
                    ours.setResonance (resonance);
                    reference.setCutoffFrequency (cutoff);
                    reference.setResonance (resonance);
                }

                juce::dsp::AudioBlock<double> blockA (a.getArrayOfWritePointers(), (size_t) channels, (size_t) start, (size_t) n);
                juce::dsp::AudioBlock<double> blockB (b.getArrayOfWritePointers(), (size_t) channels, (size_t) start, (size_t) n);
                ours.process (juce::dsp::ProcessContextReplacing<double> (blockA));
                reference.process (juce::dsp::ProcessContextReplacing<double> (blockB));
                start += n;
            }

            chaintest::expectIdentical (a, b);

            // The scalar form gives the same as well.
            StateVariableFilter bySample;
            // New filters are needed here because the first pair still holds the state of 4000
            // samples. Cutoff and resonance stay at their defaults, so these are compared too.
            bySample.setType (type);
            bySample.prepare ({ 48000.0, 512, (juce::uint32) channels });
            juce::dsp::StateVariableTPTFilter<double> byReference;
            byReference.setType (type);
            byReference.prepare ({ 48000.0, 512, (juce::uint32) channels });

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 300; ++i)
                    ASSERT_EQ (bySample.processSample (ch, input.getSample (ch, i)), byReference.processSample (ch, input.getSample (ch, i)));
        }
}
