/*
 * Measures what the filter section, the EQ band and the biquad cost on 512-frame blocks of stereo
 * noise. Setup stays outside the timed loop; inside it, the processing benchmarks copy the noise
 * into a work buffer and filter that in place, so the copy is part of their figures. After the
 * loop, report turns the total into time per frame. BiquadBlockDesign passes no audio: its plain
 * time per iteration is the cost of one coefficient update.
 */
#include "dsp/BiquadBlock.h"
#include "dsp/EqBand.h"
#include "dsp/FilterSection.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int channels = 2;

juce::AudioBuffer<double> noise()
{
    // The fixed seed repeats the same samples on every run, so figures stay comparable. Channel 0
    // is drawn in full first, so the two channels differ.
    std::mt19937 rng (17);
    std::uniform_real_distribution<double> dist (-0.5, 0.5);
    juce::AudioBuffer<double> buffer (channels, blockSize);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, dist (rng));
    return buffer;
}

// Nanoseconds per sample frame (both channels).
void report (benchmark::State& state)
{
    const auto frames = (double) state.iterations() * blockSize;
    // kIsRate divides by the elapsed seconds and kInvert takes the reciprocal: 1000 iterations are
    // 512,000 frames, held as 0.000512, and over 0.00512 s the rate 0.1 turns into 10 ns.
    state.counters["ns/sample"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, (juce::uint32) channels };

// Settled section: coefficients stay as they are.
void FilterSectionSteady (benchmark::State& state)
{
    FilterSection section ((int) state.range (0));
    section.prepare (spec);
    section.setFrequency (1000.0f, 1200.0f);
    section.setQ (1.2f, -1.0f);
    section.setGain (2.0f, 0.5f);

    const auto input = noise();
    juce::AudioBuffer<double> buffer (channels, blockSize);
    for (int i = 0; i < 16; ++i)
        section.process (buffer);

    for (auto _ : state)
    {
        // The section overwrites its input, so without a fresh copy each block would filter the
        // last result again. The flag keeps the memory already allocated, so no allocation is
        // timed.
        buffer.makeCopyOf (input, true);
        section.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    report (state);
}
BENCHMARK (FilterSectionSteady)->DenseRange (0, 3)->ArgName ("mode");

// A new target every few blocks keeps the ramps, and so the coefficient updates, running.
void FilterSectionRamping (benchmark::State& state)
{
    FilterSection section ((int) state.range (0));
    section.prepare (spec);
    const auto input = noise();
    juce::AudioBuffer<double> buffer (channels, blockSize);
    int block = 0;

    for (auto _ : state)
    {
        if (block++ % 8 == 0)
        {
            // The test above has already raised block, so it is 1, 9, 17 here: the division gives
            // 0, 1, 2 and up is true, false, true. Both targets thus swap at each change.
            const bool up = (block / 8) % 2 == 0;
            section.setFrequency (up ? 3000.0f : 1000.0f, -1.0f);
            section.setGain (up ? 2.0f : 0.5f, -1.0f);
        }

        buffer.makeCopyOf (input, true);
        section.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    report (state);
}
BENCHMARK (FilterSectionRamping)->DenseRange (0, 3)->ArgName ("mode");

// A cut of type "Punchx1", so all three bells run, with the chain's drift redrawn every block.
void EqBandCutWithPunch (benchmark::State& state)
{
    const int mode = (int) state.range (0);
    EqBand band (mode, mode == 3 ? "HB" : "LB");
    band.frequency = mode == 3 ? 6000.0f : 300.0f;
    band.gainDb = -6.0f;
    band.type = EqBand::punchx1;
    band.updateInterval = mode == 3 ? 7.0f : 39.0f;
    band.prepare (spec);

    const auto input = noise();
    juce::AudioBuffer<double> buffer (channels, blockSize);
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> drift (0.0f, 0.003f);

    for (auto _ : state)
    {
        band.gainDrift[0] = drift (rng);
        band.gainDrift[1] = drift (rng);
        buffer.makeCopyOf (input, true);
        band.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    report (state);
}
BENCHMARK (EqBandCutWithPunch)->Arg (2)->Arg (3)->ArgName ("mode");

void BiquadBlockStereo (benchmark::State& state)
{
    BiquadBlock block;
    block.frequency = 8000.0;
    block.bandwidthFactor = 0.5;
    block.gain = 2.0;
    block.prepare (spec);

    const auto input = noise();
    juce::AudioBuffer<double> buffer (channels, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        // The AudioBlock only refers to the buffer's memory, so the replacing context leaves its
        // result in buffer.
        juce::dsp::AudioBlock<double> audio (buffer);
        block.process (juce::dsp::ProcessContextReplacing<double> (audio));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    report (state);
}
BENCHMARK (BiquadBlockStereo);

// The designer's cost, paid per parameter change rather than per sample.
void BiquadBlockDesign (benchmark::State& state)
{
    BiquadBlock block;
    block.prepare (spec);
    double f = 1000.0;

    for (auto _ : state)
    {
        block.frequency = f;
        block.gain = 2.0;
        block.updateCoefficients();
        // Gives successive designs different frequencies: 232 steps of 1 % lead from 1000 to about
        // 10,059, which is still used once before the sweep restarts.
        f = f > 10000.0 ? 1000.0 : f * 1.01;
    }
}
BENCHMARK (BiquadBlockDesign);
} // namespace
