/*
 * Times the K_264 unit on two channels of noise, once for each pairing of shaper and calling
 * style. Both styles work in place on the same samples with the same settings, so their figures
 * set the cost of calls per sample against calls per block. The buffers are refilled inside the
 * timed loop, which adds the same copying to each figure.
 */
#include "dsp/K_264.h"
#include "dsp/SampleRateContext.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int blockSize = 512;

std::vector<double> benchSignal()
{
    juce::Random random (7);
    std::vector<double> signal (blockSize);
    for (auto& x : signal)
        x = (random.nextDouble() * 2.0 - 1.0) * 0.8;
    return signal;
}

void setNanosecondsPerSample (benchmark::State& state, int samplesPerIteration)
{
    state.SetItemsProcessed ((int64_t) state.iterations() * samplesPerIteration);
    // Samples of both channels are counted, not frames, so an iteration has 1024: if it takes
    // 10.24 microseconds, 1.024e-6 / 1.024e-5 gives the rate 0.1, and kInvert makes that 10 ns.
    state.counters["ns/sample"] = benchmark::Counter ((double) samplesPerIteration * 1e-9,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// range(0): shaper; range(1): 1 runs whole blocks, 0 one sample at a time.
void BM_K264 (benchmark::State& state)
{
    SampleRateContext context;
    K_264 unit (&context);
    unit.prepare ({ 44100.0, blockSize, 2 });
    unit.setShaper ((int) state.range (0));
    unit.setCutoff (25.0f);
    unit.setDrive (0.57f);

    const auto source = benchSignal();
    auto left = source, right = source;
    const bool wholeBlocks = state.range (1) != 0;

    for (auto _ : state)
    {
        if (wholeBlocks)
        {
            unit.processBlock (left.data(), blockSize, 0);
            unit.processBlock (right.data(), blockSize, 1);
        }
        else
        {
            // The channels alternate here sample by sample, 1024 calls an iteration, while the
            // block path makes two calls and finishes the left channel first.
            for (int i = 0; i < blockSize; ++i)
            {
                unit.processSample (left[(size_t) i], 0);
                unit.processSample (right[(size_t) i], 1);
            }
        }

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();

        // Keep the signal level from settling on the shaper's fixed points.
        left = source;
        right = source;
    }

    setNanosecondsPerSample (state, 2 * blockSize);
}
} // namespace

BENCHMARK (BM_K264)
    ->ArgNames ({ "shaper", "block" })
    ->Args ({ K_264::cubicShaper, 1 })
    ->Args ({ K_264::sineShaper, 1 })
    ->Args ({ K_264::cubicShaper, 0 })
    ->Args ({ K_264::sineShaper, 0 });
