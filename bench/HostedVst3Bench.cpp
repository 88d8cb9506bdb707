// The built VST3 bundle loaded through JUCE's VST3 hosting, as a DAW loads it, and its
// processBlock timed at 48 kHz stereo with 512-frame blocks of noise.
#include "BenchSupport.h"

#include "tests/support/HostedPlugin.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// A VST3 bundle keeps its binary two folders down, so three steps up give the bundle itself: from
// X.vst3/Contents/x86_64-linux/X.so to X.vst3.
const juce::String bundle = juce::File (ONDREL_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();

// Parameters by display name, with normalised values.
using Settings = std::vector<std::pair<juce::String, float>>;

Settings allSectionsWithHammer() { return benchsupport::allSectionsWithHammerByName(); }

// Google Benchmark may call this several times with growing iteration counts, and each call loads
// and sets up the plug-in anew, outside the timed loop. An empty settings list leaves the
// parameters as loaded.
void runHosted (benchmark::State& state, Settings settings, bool shortBlockFirst)
{
    // The plug-in scans its preset folder when it is made: keep that away from the user's.
    TempHome home;

    // home is declared before plugin and so is destroyed after it: the temporary home lasts for
    // the plug-in's whole life.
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
        // A name that matches nothing ends the run with an error. Otherwise a renamed parameter
        // would keep its old value unnoticed, and the figure would belong to other settings.
        if (! found)
        {
            state.SkipWithError (("no parameter " + name).toRawUTF8());
            return;
        }
    }

    plugin->setPlayConfigDetails (2, 2, rate, blockSize);
    plugin->prepareToPlay (rate, blockSize);

    const auto input = benchsupport::stereoNoise (blockSize);

    if (shortBlockFirst)
    {
        // One untimed block of 511 frames; the timed blocks after it have the full 512.
        juce::AudioBuffer<float> shortBlock (2, blockSize - 1);
        juce::MidiBuffer midi;
        for (int ch = 0; ch < 2; ++ch)
            shortBlock.copyFrom (ch, 0, input, ch, 0, blockSize - 1);
        plugin->processBlock (shortBlock, midi);
    }

    benchsupport::timeProcessBlock (state, *plugin, input, rate);
    plugin->releaseResources();
}
} // namespace

static void HostedVst3Defaults (benchmark::State& state) { runHosted (state, {}, false); }
// To be read against HostedVst3Defaults: the setup differs only in the 511-frame block, so a gap
// between the two shows what that block leaves behind.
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
