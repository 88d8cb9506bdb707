#include "dsp/API5500.h"

#include <benchmark/benchmark.h>

#include <cmath>

// Stereo blocks of 512 samples at 48 kHz through one filter, ramp on and drifting, as the chain
// runs it. Reported as nanoseconds per sample.
static void API5500_Process (benchmark::State& state)
{
    constexpr int channels = 2, blockSize = 512;
    API5500<double> filter ("TXTR");
    filter.setType ((int) state.range (0));
    filter.prepare ({ 48000.0, (juce::uint32) blockSize, (juce::uint32) channels });
    filter.setCutoff (1000.0);
    filter.setQ (0.7);
    filter.setGain (0.5);
    filter.setDriftPercent (1.0);
    filter.enableGainRamp();

    juce::AudioBuffer<double> block (channels, blockSize);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (ch, i, std::sin (0.05 * i + ch));

    int blocks = 0;
    for (auto _ : state)
    {
        if (++blocks % 64 == 0) // a drift step now and then restarts the ramp
            filter.timerCallback (API5500<double>::driftTimerId);

        filter.process (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    const auto samples = (double) state.iterations() * channels * blockSize;
    state.counters["per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (API5500_Process)->ArgName ("type")->DenseRange (0, 5);
