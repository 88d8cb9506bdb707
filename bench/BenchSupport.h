#pragma once

// Shared by the benchmarks of the whole audio road: the settings they measure, the input and the
// timed loop. xRealTime: seconds of audio processed per second of CPU time on one core.

#include <benchmark/benchmark.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

namespace benchsupport
{
// Every band and shelf in use, the low-pass on and the hammer on: parameters by display name,
// with normalised values.
inline std::vector<std::pair<juce::String, float>> allSectionsWithHammerByName()
{
    return { { "LB Gain", 0.75f }, { "LMB Gain", 0.75f }, { "HMB Gain", 0.25f }, { "HB Gain", 0.75f }, // +-6 dB
             { "LS Gain", 1.0f }, { "HS Gain", 1.0f },                                                   // both shelves at 1
             { "LP SW", 1.0f }, { "LP Freq", 0.5f },                                                     // low-pass step 4
             { "Hammer SW", 1.0f } };
}

// One block of stereo noise at a quarter of full scale, the same on every run.
inline juce::AudioBuffer<float> stereoNoise (int samples)
{
    juce::AudioBuffer<float> input (2, samples);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < samples; ++i)
            input.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));
    return input;
}

// processBlock timed on a fresh copy of the input in every iteration.
template <typename Processor>
void timeProcessBlock (benchmark::State& state, Processor& processor, const juce::AudioBuffer<float>& input, double rate)
{
    const auto blockSize = input.getNumSamples();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, blockSize);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["xRealTime"] = benchmark::Counter ((double) blockSize / rate, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace benchsupport
