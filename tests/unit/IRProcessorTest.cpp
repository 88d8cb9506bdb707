/*
 * Compares the measured magnitude spectrum of simple processing functions with their closed-form
 * responses, and pins what happens around readiness. The working order is prepare, set a function,
 * measure, then read the magnitudes. The second test leaves out or withdraws one of these steps at
 * a time and checks what remains readable.
 */
#include "dsp/IRProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (IRProcessor, MeasuresTheMagnitudeOfKnownFunctions)
{
    using Function = IRProcessor::ProcessFunction;
    struct Case
    {
        const char* what;
        Function function;
        std::function<double (int bin)> expected;
    };

    const auto pi = juce::MathConstants<double>::pi;
    const Case cases[] = {
        { "identity", [] (juce::AudioBuffer<double>&) {}, [] (int) { return 1.0; } },
        { "half gain", [] (juce::AudioBuffer<double>& b) { b.applyGain (0.5); }, [] (int) { return 0.5; } },
        { "one-sample delay",
          [] (juce::AudioBuffer<double>& b)
          {
              auto* d = b.getWritePointer (0);
              // Runs from the last sample down so that d[i - 1] still holds its old value; running
              // upwards would copy sample 0 over the whole buffer.
              for (int i = b.getNumSamples(); --i > 0;)
                  d[i] = d[i - 1];
              d[0] = 0.0;
          },
          [] (int) { return 1.0; } },
        { "first difference",
          [] (juce::AudioBuffer<double>& b)
          {
              // The response is |1 - e^(-jw)| = 2 |sin(w / 2)| with w = 2 pi k / fftSize: 0 at bin
              // 0, rising towards 2 at the top bin.
              auto* d = b.getWritePointer (0);
              for (int i = b.getNumSamples(); --i > 0;)
                  d[i] -= d[i - 1];
          },
          [pi] (int k) { return 2.0 * std::abs (std::sin (pi * k / IRProcessor::fftSize)); } },
    };

    for (const auto& c : cases)
    {
        IRProcessor ir;
        ir.prepare ({ 48000.0, 512, 1 });
        ir.setProcessFunction (c.function);

        // Measured twice: each measurement starts from a fresh impulse.
        for (int round = 0; round < 2; ++round)
        {
            ir.measure();
            const auto magnitudes = ir.getMagnitudes();
            ASSERT_EQ (magnitudes.size(), (size_t) IRProcessor::fftSize / 2) << c.what;

            for (int k = 0; k < (int) magnitudes.size(); ++k)
                ASSERT_NEAR (magnitudes[(size_t) k], c.expected (k), 1e-5) << c.what << ", round " << round << ", bin " << k;
        }
    }
}

TEST (IRProcessor, NotReadyBeforePrepareAndKeepsTheLastTransformWithoutAFunction)
{
    IRProcessor ir;
    EXPECT_FALSE (ir.isReady());
    ir.measure();
    EXPECT_TRUE (ir.getMagnitudes().empty());

    ir.prepare ({ 44100.0, 256, 1 });
    EXPECT_TRUE (ir.isReady());
    ir.measure(); // no function yet: nothing transformed
    // Once prepared, the result has its full length and is all zeros, unlike the empty one before.
    EXPECT_EQ (ir.getMagnitudes(), std::vector<double> (IRProcessor::fftSize / 2, 0.0));

    ir.setProcessFunction ([] (juce::AudioBuffer<double>& b) { b.applyGain (0.25); });
    ir.measure();
    ir.setProcessFunction (nullptr);
    ir.measure();
    for (const auto m : ir.getMagnitudes())
        ASSERT_NEAR (m, 0.25, 1e-6);

    // A block size of 0 takes an already prepared object back to not ready.
    ir.prepare ({ 44100.0, 0, 1 });
    EXPECT_FALSE (ir.isReady());
}
