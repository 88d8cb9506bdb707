/*
 * Runs JUCE's classes and the project's own through the same templates, so that both sides get the
 * same calls on the same noise and only the class differs. Each benchmark function picks the class
 * from range(0), the template sets it up and times it, and perFrame adds the figure. Both classes
 * of a pair must therefore accept the same calls.
 */
#include "dsp/HalfBandOversampler.h"
#include "dsp/StateVariableFilter.h"

#include <benchmark/benchmark.h>

// Units of the hammer section's oversampling and the stepped filters, stereo 512-frame blocks at
// 48 kHz, against the JUCE classes they replace (range(0): 0 JUCE, 1 ours). ns per frame.
namespace
{
constexpr int blockSize = 512;

juce::AudioBuffer<double> noise()
{
    juce::Random random (3);
    juce::AudioBuffer<double> buffer (2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextDouble() - 0.5);
    return buffer;
}

void perFrame (benchmark::State& state)
{
    // A frame is one sample of both channels at the input rate, so the 4x case still counts 512 an
    // iteration, though it holds 2048 per channel between the two steps.
    state.counters["ns/frame"] = benchmark::Counter ((double) blockSize * 1e-9, benchmark::Counter::kIsIterationInvariantRate
                                                                                    | benchmark::Counter::kInvert);
}

// Up to 4x and back down, as the chain runs it around the hammer units.
template <typename Oversampler>
void upAndDown (benchmark::State& state, Oversampler& oversampler)
{
    oversampler.initProcessing (blockSize);
    auto buffer = noise();

    for (auto _ : state)
    {
        juce::dsp::AudioBlock<double> block (buffer);
        auto up = oversampler.processSamplesUp (block);
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        // Must follow processSamplesUp, whose result is kept inside the oversampler and is read
        // here. The output goes into buffer, so the next iteration starts from it.
        oversampler.processSamplesDown (block);
        benchmark::ClobberMemory();
    }

    perFrame (state);
}

void Oversampler4x (benchmark::State& state)
{
    if (state.range (0) == 0)
    {
        // The second 2 is an exponent: two doublings, hence 4x. The last two arguments ask for
        // maximum quality and leave the latency unrounded, so it need not be a whole number of
        // samples.
        juce::dsp::Oversampling<double> juceOversampler (2, 2, juce::dsp::Oversampling<double>::filterHalfBandFIREquiripple, true, false);
        upAndDown (state, juceOversampler);
    }
    else
    {
        HalfBandOversampler ours (2, 2);
        upAndDown (state, ours);
    }
}

template <typename Filter>
void filterBlocks (benchmark::State& state, Filter& filter)
{
    filter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    filter.prepare ({ 48000.0, (juce::uint32) blockSize, 2 });
    filter.setCutoffFrequency (120.0);
    filter.setResonance (0.7);
    auto buffer = noise();

    for (auto _ : state)
    {
        juce::dsp::AudioBlock<double> block (buffer);
        filter.process (juce::dsp::ProcessContextReplacing<double> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    perFrame (state);
}

void StateVariable (benchmark::State& state)
{
    if (state.range (0) == 0)
    {
        juce::dsp::StateVariableTPTFilter<double> juceFilter;
        filterBlocks (state, juceFilter);
    }
    else
    {
        StateVariableFilter ours;
        filterBlocks (state, ours);
    }
}
} // namespace

BENCHMARK (Oversampler4x)->ArgName ("ours")->DenseRange (0, 1);
BENCHMARK (StateVariable)->ArgName ("ours")->DenseRange (0, 1);
