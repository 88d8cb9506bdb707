/*
 * Checks a real-input FFT against JUCE's complex transform fed the same samples with zero
 * imaginary parts. Each signal goes through both at each order, and the complex bins and the
 * separately computed magnitudes must agree with the reference within a tolerance that follows the
 * signal's largest bin.
 */
#include "dsp/RealFft.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>

// Every bin as JUCE's complex transform gives it for the same samples, to single-precision
// rounding, for signals whose spectra lie in one bin, at the ends and everywhere.
TEST (RealFft, BinsMatchTheComplexTransformOfTheSameSamples)
{
    struct Case
    {
        const char* name;
        std::function<float (int)> sample;
    };
    const Case cases[] = {
        { "impulse", [] (int i) { return i == 0 ? 1.0f : 0.0f; } },
        { "delayed impulse", [] (int i) { return i == 1 ? 1.0f : 0.0f; } },
        { "constant", [] (int) { return 0.5f; } },
        { "alternating", [] (int i) { return (i & 1) != 0 ? -1.0f : 1.0f; } },
        { "sine on bin 100", [] (int i) { return (float) std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * i / 8192.0); } },
        { "noise", [] (int i) { return juce::Random ((juce::int64) i * 7919 + 1).nextFloat() - 0.5f; } },
    };

    // 4, 32 and 8192 points. The sine falls exactly on bin 100 at 8192 only; shorter runs see just
    // its first samples.
    for (const int order : { 2, 5, 13 })
    {
        const auto n = 1 << order;
        RealFft fft (order);
        juce::dsp::FFT reference (order);
        ASSERT_EQ (fft.getSize(), n);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + ", order " + juce::String (order));
            std::vector<float> samples ((size_t) n);
            std::vector<juce::dsp::Complex<float>> in ((size_t) n), expected ((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                samples[(size_t) i] = c.sample (i);
                in[(size_t) i] = { samples[(size_t) i], 0.0f };
            }
            reference.perform (in.data(), expected.data(), false);

            // A real signal's upper bins mirror the lower ones, so n / 2 + 1 bins say everything.
            // The magnitudes stop one short, without the bin at n / 2, hence the check on k below.
            std::vector<std::complex<float>> bins ((size_t) n / 2 + 1);
            std::vector<float> magnitudes ((size_t) n / 2);
            fft.forward (samples.data(), bins.data());
            fft.forwardMagnitudes (samples.data(), magnitudes.data());

            // Starting at 1 keeps the tolerance above zero for weak spectra. The constant at order
            // 13 peaks at 0.5 * 8192 = 4096, which allows about 0.106.
            float peak = 1.0f;
            for (const auto& b : expected)
                peak = juce::jmax (peak, std::abs (b));
            const auto tolerance = 2.0e-6f * peak * (float) order;
            for (int k = 0; k <= n / 2; ++k)
            {
                ASSERT_NEAR (bins[(size_t) k].real(), expected[(size_t) k].real(), tolerance) << "bin " << k;
                ASSERT_NEAR (bins[(size_t) k].imag(), expected[(size_t) k].imag(), tolerance) << "bin " << k;
                if (k < n / 2)
                    ASSERT_NEAR (magnitudes[(size_t) k], std::abs (expected[(size_t) k]), tolerance) << "bin " << k;
            }
        }
    }
}
