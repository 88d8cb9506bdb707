#include "BenchSupport.h"

#include "core/Identifiers.h"
#include "core/ParameterLayout.h"
#include "dsp/SampleRateContext.h"
#include "dsp/SubProcessor.h"
#include "tests/support/LayoutHost.h"

#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

// The whole "Main" chain at 48 kHz, stereo, 512-sample blocks, reported as a multiple of real
// time (xRealTime: seconds of audio per CPU second).
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512, channels = 2;

// The layout's parameters with their defaults, read from a parameter tree as the processor builds it.
std::vector<std::pair<juce::String, float>> parameterDefaults() { return LayoutHost().defaults(); }

// shortBlockFirst: one block a sample short of the prepared size comes first, as hosts send at a
// loop point; the blocks after it must cost what they cost without it.
void runChain (benchmark::State& state, const std::vector<std::pair<juce::String, float>>& changes, bool shortBlockFirst = false)
{
    SampleRateContext context;
    context.setSampleRate (sampleRate);
    SubProcessor chain (&context, "Main");

    auto settings = parameterDefaults();
    settings.insert (settings.end(), changes.begin(), changes.end());

    chain.setProcessingSuspended (true);
    chain.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });
    for (const auto& [id, value] : settings)
        chain.parameterChanged (id, value);
    chain.setProcessingSuspended (false);

    juce::Random random (5);
    juce::AudioBuffer<double> source (channels, blockSize), block (channels, blockSize);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (ch, i, (random.nextDouble() * 2.0 - 1.0) * 0.5);

    if (shortBlockFirst)
    {
        juce::AudioBuffer<double> shortBlock (channels, blockSize - 1);
        shortBlock.clear();
        chain.process (shortBlock);
    }

    for (auto _ : state)
    {
        block.makeCopyOf (source, true);
        chain.process (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.counters["xRealTime"] = benchmark::Counter (blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

std::vector<std::pair<juce::String, float>> boostedHammer()
{
    return { { qd_k735_eq1gain_sldr, 12.0f }, { qd_k735_eq2gain_sldr, 12.0f }, { qd_k735_eq3gain_sldr, 12.0f },
             { qd_k735_eq4gain_sldr, 12.0f }, { qd_k735_lsfgain_sldr, 1.0f }, { qd_k735_lsgain_sldr, 1.0f },
             { qd_k735_trgain_btn, 1.0f }, { qd_k735_hammeractv_btn, 1.0f } };
}

// The host-path benchmark's settings (display names, normalised values) as plain values, so that
// the bare chain and the hosted bundle are measured alike.
std::vector<std::pair<juce::String, float>> allSectionsWithHammer()
{
    const auto byName = benchsupport::allSectionsWithHammerByName();
    LayoutHost host;
    std::vector<std::pair<juce::String, float>> plain;

    for (const auto& [name, value] : byName)
        for (const auto& id : host.parameterIds)
            if (host.parameter (id).getName (64) == name)
                plain.emplace_back (id, host.parameter (id).convertFrom0to1 (value));

    jassert (plain.size() == byName.size());
    return plain;
}

// The settings with the oversampling switch on: 4x at 48 kHz.
std::vector<std::pair<juce::String, float>> oversampled (std::vector<std::pair<juce::String, float>> changes)
{
    changes.emplace_back (qd_k735_os_btn, 1.0f);
    return changes;
}

void SubProcessor_AllSectionsHammer (benchmark::State& state)
{
    runChain (state, allSectionsWithHammer());
}

void SubProcessor_AllSectionsHammerOversampled (benchmark::State& state)
{
    runChain (state, oversampled (allSectionsWithHammer()));
}

void SubProcessor_Defaults (benchmark::State& state)
{
    runChain (state, {});
}

void SubProcessor_DefaultsAfterAShortBlock (benchmark::State& state)
{
    runChain (state, {}, true);
}

void SubProcessor_BoostedHammer (benchmark::State& state)
{
    runChain (state, boostedHammer());
}

void SubProcessor_BoostedHammerOversampled (benchmark::State& state)
{
    runChain (state, oversampled (boostedHammer()));
}
} // namespace

BENCHMARK (SubProcessor_Defaults);
BENCHMARK (SubProcessor_DefaultsAfterAShortBlock);
BENCHMARK (SubProcessor_BoostedHammer);
BENCHMARK (SubProcessor_BoostedHammerOversampled);
BENCHMARK (SubProcessor_AllSectionsHammer);
BENCHMARK (SubProcessor_AllSectionsHammerOversampled);
