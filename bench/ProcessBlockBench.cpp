// The whole audio road of the processor, as the host calls it: 48 kHz stereo, 512-sample blocks.
// xRealTime: seconds of audio processed per second of CPU time on one core.
#include "core/Identifiers.h"
#include "core/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

void runProcessBlock (benchmark::State& state, bool hammerOversampled)
{
    // The processor scans its preset folder when it is made: keep that away from the user's.
    const auto home = juce::File::createTempFile ("bench-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    PluginProcessor processor;
    if (hammerOversampled)
        for (const auto& id : { qd_k735_hammeractv_btn, qd_k735_os_btn })
            processor.getValueTreeState().getParameter (id)->setValueNotifyingHost (1.0f);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, blockSize);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["xRealTime"] = benchmark::Counter ((double) blockSize / rate, benchmark::Counter::kIsIterationInvariantRate);
    home.deleteRecursively();
}
} // namespace

static void ProcessBlockDefaults (benchmark::State& state) { runProcessBlock (state, false); }
static void ProcessBlockHammerOversampled (benchmark::State& state) { runProcessBlock (state, true); }
BENCHMARK (ProcessBlockDefaults);
BENCHMARK (ProcessBlockHammerOversampled);
