#include "dsp/SimdSupport.h"
#include "dsp/VectorSine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Sines of a stretch of 128 values in the sine shapers' range: range(0) 0 is std::sin one by one,
// otherwise VectorSine at the vector level range(0) (capped by what the processor has).
static void VectorSine_Stretch (benchmark::State& state)
{
    std::vector<float> source (128), data (128);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = (float) std::sin (0.37 * (double) i) * 1.4f + 0.2f;

    const auto level = (int) state.range (0);
    SimdSupport::setLimit ((SimdSupport::Level) std::max (level, 1));

    for (auto _ : state)
    {
        data = source;

        if (level == 0)
            for (auto& x : data)
                x = VectorSine::reference (x);
        else
            VectorSine::process (data.data(), (int) data.size());

        benchmark::DoNotOptimize (data.data());
        benchmark::ClobberMemory();
    }

    SimdSupport::setLimit (SimdSupport::avx2);
    state.counters["ns/sine"] = benchmark::Counter ((double) source.size() * 1e-9,
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK (VectorSine_Stretch)->ArgName ("level")->DenseRange (0, 2);
