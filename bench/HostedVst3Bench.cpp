// The built VST3 bundle loaded through JUCE's VST3 hosting, as a DAW loads it, and its
// processBlock timed at 48 kHz stereo with 512-frame blocks of noise.
// xRealTime: seconds of audio processed per second of CPU time on one core.
#include "tests/support/HostedPlugin.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

const juce::String bundle = juce::File (ONDREL_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();

// Parameters by display name, with normalised values.
using Settings = std::vector<std::pair<juce::String, float>>;

Settings allSectionsWithHammer()
{
    return { { "LB Gain", 0.75f }, { "LMB Gain", 0.75f }, { "HMB Gain", 0.25f }, { "HB Gain", 0.75f }, // +-6 dB
             { "LS Gain", 1.0f }, { "HS Gain", 1.0f },                                                   // both shelves at 1
             { "LP SW", 1.0f }, { "LP Freq", 0.5f },                                                     // low-pass step 4
             { "Hammer SW", 1.0f } };
}

void runHosted (benchmark::State& state, Settings settings, bool shortBlockFirst)
{
    // The plug-in scans its preset folder when it is made: keep that away from the user's.
    TempHome home;

    auto plugin = HostedPlugin::loadVst3 (bundle, rate, blockSize);
    if (plugin == nullptr)
    {
        state.SkipWithError ("the VST3 bundle did not load");
        return;
    }

    for (const auto& [name, value] : settings)
    {
        bool found = false;
        for (auto* p : plugin->getParameters())
            if (p->getName (64) == name)
            {
                p->setValueNotifyingHost (value);
                found = true;
            }
        if (! found)
        {
            state.SkipWithError (("no parameter " + name).toRawUTF8());
            return;
        }
    }

    plugin->setPlayConfigDetails (2, 2, rate, blockSize);
    plugin->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

    juce::MidiBuffer midi;
    if (shortBlockFirst)
    {
        juce::AudioBuffer<float> shortBlock (2, blockSize - 1);
        for (int ch = 0; ch < 2; ++ch)
            shortBlock.copyFrom (ch, 0, input, ch, 0, blockSize - 1);
        plugin->processBlock (shortBlock, midi);
    }

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, blockSize);
        plugin->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["xRealTime"] = benchmark::Counter ((double) blockSize / rate, benchmark::Counter::kIsIterationInvariantRate);
    plugin->releaseResources();
}
} // namespace

static void HostedVst3Defaults (benchmark::State& state) { runHosted (state, {}, false); }
static void HostedVst3DefaultsAfterAShortBlock (benchmark::State& state) { runHosted (state, {}, true); }
static void HostedVst3AllSectionsHammer (benchmark::State& state) { runHosted (state, allSectionsWithHammer(), false); }
static void HostedVst3AllSectionsHammerOversampled (benchmark::State& state)
{
    auto settings = allSectionsWithHammer();
    settings.emplace_back ("OS", 1.0f); // 4x at 48 kHz
    runHosted (state, settings, false);
}
static void HostedVst3AllSectionsHammerAfterAShortBlock (benchmark::State& state) { runHosted (state, allSectionsWithHammer(), true); }

BENCHMARK (HostedVst3Defaults);
BENCHMARK (HostedVst3DefaultsAfterAShortBlock);
BENCHMARK (HostedVst3AllSectionsHammer);
BENCHMARK (HostedVst3AllSectionsHammerOversampled);
BENCHMARK (HostedVst3AllSectionsHammerAfterAShortBlock);
