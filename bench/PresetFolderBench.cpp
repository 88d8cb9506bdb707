// Instance start-up and the preset bar's scan over a preset folder of 100 to 10,000 files, as
// multiples of the time allowed for them (xRealTime: allowed seconds per CPU second; 1 means the
// work takes all of it): 1 s for a start, 0.3 s for the bar's scan when the editor opens.
#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "presets/PresetFiles.h"
#include "presets/PresetManagerGui.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/stat.h>

namespace
{
constexpr double startBudget = 1.0;
constexpr double scanBudget = 0.3;

// A folder of presets named as users name them, each a whole state. Written "as copied in": the
// index and name entries are not yet those of the folder, so the first start rewrites them all.
struct PresetFolder
{
    explicit PresetFolder (int presets) : count (presets)
    {
        PluginProcessor p;
        p.getStateInformation (state);
        folder = getPresetFolder();
        fill();
    }

    void fill() const
    {
        const auto document = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        for (int i = 0; i < count; ++i)
        {
            const auto name = juce::String (i % 2 == 0 ? "Mix " : "bass ") + juce::String ((i * 7919) % count).paddedLeft ('0', 5);
            auto* index = document->createNewChildElement (extraType);
            index->setAttribute ("id", qd_k735_presetindex);
            index->setAttribute ("value", "7");
            juce::MemoryBlock bytes;
            juce::AudioProcessor::copyXmlToBinary (*document, bytes);
            document->removeChildElement (index, true);
            folder.getChildFile (name + presetExtension).replaceWithData (bytes.getData(), bytes.getSize());
        }
    }

    // As a start in a process of its own sees the folder: the files are right, but this process
    // has not yet looked at them (a change of mode gives every file a new change time).
    void unseen() const
    {
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
            ::chmod (file.getFullPathName().toRawUTF8(), 0644);
    }

    TempHome home;
    int count;
    juce::MemoryBlock state;
    juce::File folder;
};

void setBudget (benchmark::State& state, double seconds)
{
    state.counters["xRealTime"] = benchmark::Counter (seconds, benchmark::Counter::kIsIterationInvariantRate);
}

// The first start after the presets were copied in: every file is rewritten.
void PresetFirstStart (benchmark::State& state)
{
    PresetFolder presets ((int) state.range (0));
    for (auto _ : state)
    {
        state.PauseTiming();
        presets.fill();
        state.ResumeTiming();
        PluginProcessor p;
        benchmark::DoNotOptimize (p.presetList.size());
    }
    setBudget (state, startBudget);
}

// A later start: the files are already right. In a process of its own, or in one where another
// instance started before.
void laterStart (benchmark::State& state, bool inNewProcess)
{
    PresetFolder presets ((int) state.range (0));
    {
        PluginProcessor first;
    }
    for (auto _ : state)
    {
        if (inNewProcess)
        {
            state.PauseTiming();
            presets.unseen();
            state.ResumeTiming();
        }
        PluginProcessor p;
        benchmark::DoNotOptimize (p.presetList.size());
    }
    setBudget (state, startBudget);
}

void PresetLaterStartInNewProcess (benchmark::State& state) { laterStart (state, true); }

void PresetLaterStart (benchmark::State& state) { laterStart (state, false); }

// The preset bar as the editor opens, after its instance started: scan, order, check every file
// and fill the list.
void PresetBarScan (benchmark::State& state)
{
    PresetFolder presets ((int) state.range (0));
    PluginProcessor p;
    for (auto _ : state)
    {
        PresetManagerGui bar (p);
        benchmark::DoNotOptimize (bar.presetList.size());
    }
    setBudget (state, scanBudget);
}
} // namespace

BENCHMARK (PresetFirstStart)->Arg (100)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (PresetLaterStartInNewProcess)->Arg (100)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (PresetLaterStart)->Arg (100)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (PresetBarScan)->Arg (100)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
