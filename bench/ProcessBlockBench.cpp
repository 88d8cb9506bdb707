// The whole audio road of the processor, as the host calls it: 48 kHz stereo, 512-sample blocks.
#include "BenchSupport.h"

#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

void runProcessBlock (benchmark::State& state, bool hammerOversampled)
{
    // The processor scans its preset folder when it is made: keep that away from the user's.
    TempHome home;

    PluginProcessor processor;
    if (hammerOversampled)
        for (const auto& id : { qd_k735_hammeractv_btn, qd_k735_os_btn })
            processor.getValueTreeState().getParameter (id)->setValueNotifyingHost (1.0f);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    benchsupport::timeProcessBlock (state, processor, benchsupport::stereoNoise (blockSize), rate);
}
} // namespace

static void ProcessBlockDefaults (benchmark::State& state) { runProcessBlock (state, false); }
static void ProcessBlockHammerOversampled (benchmark::State& state) { runProcessBlock (state, true); }
BENCHMARK (ProcessBlockDefaults);
BENCHMARK (ProcessBlockHammerOversampled);
