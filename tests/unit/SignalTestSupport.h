#pragma once

// Test signals for the signal-chain tests, a block-wise runner, measurements and a
// sample-for-sample comparison.

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace chaintest
{
constexpr double pi = 3.141592653589793;

inline juce::AudioBuffer<double> noise (int numChannels, int numSamples, juce::int64 seed, double peak)
{
    juce::Random random (seed);
    juce::AudioBuffer<double> buffer (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, (random.nextDouble() * 2.0 - 1.0) * peak);

    return buffer;
}

inline juce::AudioBuffer<double> sine (int numChannels, int numSamples, double frequency, double rate, double amplitude)
{
    juce::AudioBuffer<double> buffer (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, amplitude * std::sin (2.0 * pi * frequency * i / rate));

    return buffer;
}

// Runs a long signal through a chain (or a unit) in blocks and returns the result.
template <typename Processor>
juce::AudioBuffer<double> run (Processor& chain, const juce::AudioBuffer<double>& input, int blockSize)
{
    juce::AudioBuffer<double> output (input);
    juce::AudioBuffer<double> block (input.getNumChannels(), blockSize);

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, input.getNumSamples() - start);
        block.setSize (input.getNumChannels(), n, false, false, true);

        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            block.copyFrom (ch, 0, input, ch, start, n);

        chain.process (block);

        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);
    }

    return output;
}

// Amplitude of the component at one frequency over [start, end) of a channel (a DFT term over a
// whole number of periods gives the exact amplitude of a steady sine).
inline double amplitudeAt (const juce::AudioBuffer<double>& buffer, int channel, double frequency, double rate, int start, int end)
{
    double re = 0.0, im = 0.0;

    for (int i = start; i < end; ++i)
    {
        const auto phase = 2.0 * pi * frequency * i / rate;
        re += buffer.getSample (channel, i) * std::cos (phase);
        im += buffer.getSample (channel, i) * std::sin (phase);
    }

    return 2.0 * std::hypot (re, im) / (end - start);
}

inline double peakOf (const juce::AudioBuffer<double>& buffer, int channel, int start, int end)
{
    double peak = 0.0;

    for (int i = start; i < end; ++i)
        peak = std::max (peak, std::abs (buffer.getSample (channel, i)));

    return peak;
}

inline bool allFinite (const juce::AudioBuffer<double>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}

// Residual energy of actual against expected, in dB of the expected signal's energy.
inline double residualDb (const double* actual, const double* expected, size_t n)
{
    double error = 0.0, energy = 0.0;

    for (size_t i = 0; i < n; ++i)
    {
        error += (actual[i] - expected[i]) * (actual[i] - expected[i]);
        energy += expected[i] * expected[i];
    }

    return error == 0.0 ? -400.0 : 10.0 * std::log10 (error / std::max (energy, 1.0e-300));
}

// The same but for the rounding of single-precision sines: the vector sine may differ from
// std::sin by one unit in the last place, which a sine shaper carries to its output as a few
// float ulps of the shaped value. Each sample within 1e-5, the whole within -120 dB.
inline void expectSameToSineRounding (const double* actual, const double* expected, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        ASSERT_NEAR (actual[i], expected[i], 1.0e-5) << "sample " << i;

    EXPECT_LE (residualDb (actual, expected, n), -120.0);
}

inline void expectSameToSineRounding (const juce::AudioBuffer<double>& actual, const juce::AudioBuffer<double>& expected)
{
    ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());

    for (int ch = 0; ch < actual.getNumChannels(); ++ch)
    {
        SCOPED_TRACE (testing::Message() << "channel " << ch);
        expectSameToSineRounding (actual.getReadPointer (ch), expected.getReadPointer (ch), (size_t) actual.getNumSamples());
    }
}

// Largest difference between two buffers relative to the larger of the expected peak and 1e-12.
template <typename Sample>
double relativeDifference (const juce::AudioBuffer<Sample>& actual, const juce::AudioBuffer<Sample>& expected, int start = 0)
{
    double worst = 0.0, peak = 1.0e-12;
    for (int ch = 0; ch < expected.getNumChannels(); ++ch)
        for (int i = start; i < expected.getNumSamples(); ++i)
        {
            worst = std::max (worst, (double) std::abs (actual.getSample (ch, i) - expected.getSample (ch, i)));
            peak = std::max (peak, (double) std::abs (expected.getSample (ch, i)));
        }
    return worst / peak;
}

// Every sample the same, to the bit.
inline void expectIdentical (const juce::AudioBuffer<double>& actual, const juce::AudioBuffer<double>& expected)
{
    ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());
    for (int ch = 0; ch < actual.getNumChannels(); ++ch)
        for (int i = 0; i < actual.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << " sample " << i;
}
} // namespace chaintest
