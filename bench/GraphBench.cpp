// The response graph's work on the message thread, as multiples of the timer period it runs in
// (xRealTime: timer period per CPU second of one tick; 1 means the tick takes the whole period).
#include "core/Identifiers.h"
#include "gui/IRGraph.h"
#include "dsp/RealFft.h"
#include "gui/SpectrumAnalyser.h"
#include "tests/support/GraphTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// One measurement tick (every 10 ms while the graph shows): the "IIR" chain on 8192 samples
// and the 8192-point transform.
void measurementTick (benchmark::State& state, bool hammerOversampled)
{
    graphtest::PreparedProcessor prepared (rate, blockSize);
    prepared.boostLowMidBand();
    if (hammerOversampled)
    {
        prepared.set (qd_k735_hammeractv_btn, 1.0f);
        prepared.set (qd_k735_os_btn, 1.0f);
    }

    IRGraph graph (prepared.processor, prepared.measuredSource());
    graph.setBounds (0, 0, 575, 689);
    graph.measureResponse();

    for (auto _ : state)
        benchmark::DoNotOptimize (graph.measureResponse());

    state.counters["xRealTime"] = benchmark::Counter (0.010, benchmark::Counter::kIsIterationInvariantRate);
}

// The curve rebuilt from the magnitudes (every 33 ms).
void GraphCurveRebuild (benchmark::State& state)
{
    graphtest::PreparedProcessor prepared (rate, blockSize);
    IRGraph graph (prepared.processor, prepared.measuredSource());
    graph.setBounds (0, 0, 575, 689);
    graph.measureResponse();

    for (auto _ : state)
    {
        graph.updatePath();
        benchmark::DoNotOptimize (graph.getCurve().getBounds());
    }

    state.counters["xRealTime"] = benchmark::Counter (0.033, benchmark::Counter::kIsIterationInvariantRate);
}

// One side of the analyser's 33 ms tick with the given number of queued 512-sample blocks: about
// 3 at 48 kHz, 999 after a hidden period.
void AnalyserTick (benchmark::State& state)
{
    const auto queued = (int) state.range (0);
    AudioBlockFifo fifo;
    fifo.prepare (blockSize);
    SpectrumAnalyser analyser (fifo);
    const auto signal = graphtest::noise (1, (queued + 1) * blockSize, 1, 0.5f);
    juce::AudioBuffer<float> block (1, blockSize);
    const juce::Rectangle<float> bounds (0.0f, 0.0f, 488.0f, 482.0f);

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            block.copyFrom (0, 0, signal, 0, start, blockSize);
            fifo.push (block);
        }
        state.ResumeTiming();

        analyser.process (bounds, rate);
        benchmark::DoNotOptimize (analyser.getCurrentPath().getBounds());
    }

    state.counters["xRealTime"] = benchmark::Counter (0.033, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

static void GraphMeasurementTickDefaults (benchmark::State& state) { measurementTick (state, false); }
static void GraphMeasurementTickHammerOversampled (benchmark::State& state) { measurementTick (state, true); }
BENCHMARK (GraphMeasurementTickDefaults)->Unit (benchmark::kMicrosecond);
BENCHMARK (GraphMeasurementTickHammerOversampled)->Unit (benchmark::kMicrosecond);
BENCHMARK (GraphCurveRebuild)->Unit (benchmark::kMicrosecond);
BENCHMARK (AnalyserTick)->Arg (3)->Arg (999)->Unit (benchmark::kMicrosecond);

namespace
{
// One frame of the wide editor's graph as the 33 ms repaint draws it: the plot area with the
// curve of a boosted band and both spectra of noise, at the given multiple of the design size.
void GraphFrame (benchmark::State& state)
{
    const auto scale = (int) state.range (0);
    graphtest::PreparedProcessor prepared (rate, blockSize);
    prepared.boostLowMidBand();
    IRGraph graph (prepared.processor, prepared.measuredSource());
    graph.setBounds (0, 0, 575 * scale, 689 * scale);
    graph.setGainRange (-6.0f, 6.0f);
    graph.setSpectrumHidden (false);
    prepared.play (graphtest::noise (2, 20 * blockSize, 7, 0.5f), blockSize);
    graph.measureResponse();
    graph.updatePath();
    graph.getAnalyser().timerCallback();

    juce::Image frame (juce::Image::ARGB, graph.getWidth(), graph.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        g.reduceClipRegion (graph.getPlotArea());
        graph.paintEntireComponent (g, false);
    }

    state.counters["xRealTime"] = benchmark::Counter (0.033, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK (GraphFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

namespace
{
// The 8192-point transform of real samples that the measurement and each analyser side run: our
// own real transform, and JUCE's complex one as it was used before.
void SpectrumTransform (benchmark::State& state)
{
    const auto samples = graphtest::noise (1, 8192, 3, 0.5f);
    if (state.range (0) == 0)
    {
        RealFft fft (13);
        std::vector<std::complex<float>> bins (4097);
        for (auto _ : state)
        {
            fft.forward (samples.getReadPointer (0), bins.data());
            benchmark::DoNotOptimize (bins.data());
        }
    }
    else
    {
        juce::dsp::FFT fft (13);
        std::vector<juce::dsp::Complex<float>> in (8192), out (8192);
        for (int i = 0; i < 8192; ++i)
            in[(size_t) i] = { samples.getSample (0, i), 0.0f };
        for (auto _ : state)
        {
            fft.perform (in.data(), out.data(), false);
            benchmark::DoNotOptimize (out.data());
        }
    }
}
} // namespace

BENCHMARK (SpectrumTransform)->ArgName ("juce")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
