// Prints the editor's cost on the host's message thread: the built VST3 bundle hosted through
// JUCE's VST3 hosting, audio processed at real-time pace (512 frames every 10.7 ms at 48 kHz) on
// another thread, and the process's CPU time measured first with no editor and then with the
// editor open, for the narrow window and the graph at one and two times its design size.
//
// Run it under a display large enough for the wide window at twice its size, for example
//   xvfb-run -a -s "-screen 0 3840x2160x24" build/tools/ondrel_editor_cost [seconds [layout [rounds]]]
// seconds per phase (6), layout picks the layouts whose name holds it (for example 1680; all when
// empty), rounds of closed and open phases per layout (3).
#include "core/PluginProcessor.h"
#include "gui/EditorSize.h"
#include "presets/PresetRewriting.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TempHome.h"
#include "tests/window/WindowHost.h"
#include "tests/window/XTools.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>
#include <thread>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// Share of one core the whole process takes while the message loop runs for the given time.
double coreShareOver (double seconds)
{
    const auto cpu = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    MessageLoop::pump ((int) (seconds * 1000.0));
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return (processCpuSeconds() - cpu) / wall.count();
}

// Stereo programme processed one block per block period, each period counted from the start so
// that the pace does not drift.
class PacedAudio
{
public:
    explicit PacedAudio (juce::AudioPluginInstance& p) : plugin (p), thread ([this] { run(); }) {}

    ~PacedAudio()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (735);
        const auto period = std::chrono::duration<double> (blockSize / rate);
        const auto start = std::chrono::steady_clock::now();
        float low = 0.0f;

        for (juce::int64 block = 0; running; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto white = random.nextFloat() * 2.0f - 1.0f;
                low += 0.05f * (white - low);
                const auto tone = (float) (0.2 * std::sin (juce::MathConstants<double>::twoPi * 440.0 * (double) (block * blockSize + i) / rate));
                buffer.setSample (0, i, tone + 0.5f * low + 0.03f * white);
                buffer.setSample (1, i, 0.8f * tone + 0.45f * low);
            }
            plugin.processBlock (buffer, midi);
            std::this_thread::sleep_until (start + std::chrono::duration_cast<std::chrono::steady_clock::duration> (period * (double) (block + 1)));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running { true };
    std::thread thread;
};

struct Layout
{
    const char* name;
    int scale;
    bool graphShown;
};

juce::Point<int> sizeOf (const Layout& layout)
{
    const auto designWidth = layout.graphShown ? EditorSize::wideDesignWidth : EditorSize::narrowDesignWidth;
    return { (int) designWidth * layout.scale, EditorSize::designHeight * layout.scale };
}

// The graph button's centre (454, 150, 26 x 82 on the grid of half design units) in the narrow window.
juce::Point<int> graphButtonIn (juce::Point<int> windowSize)
{
    return { (int) (467.0f * 0.5f * (float) windowSize.x / EditorSize::narrowDesignWidth),
             (int) (191.0f * 0.5f * (float) windowSize.y / (float) EditorSize::designHeight) };
}

// The editor's share in rounds of a phase with the editor closed and one with it open, the
// process's share of a core in each; the median of the rounds is the figure.
bool measure (const Layout& layout, double seconds, int rounds)
{
    TempHome home;
    if (layout.scale != 1)
    {
        // "Set Default Size": every new instance opens at this size.
        PluginProcessor setter;
        storeDefaultEditorSize (setter, EditorSize::narrowDesignWidth * (float) layout.scale,
                                (float) (EditorSize::designHeight * layout.scale), EditorSize::narrowDesignWidth);
    }

    WindowHost host (rate, blockSize);
    if (! host.pluginHasEditor())
    {
        std::cerr << "the bundle did not load or gives no editor" << std::endl;
        return false;
    }

    PacedAudio audio (host.plugin());
    MessageLoop::pump (1000);

    std::vector<double> shares;
    juce::String phases;
    for (int round = 0; round < rounds; ++round)
    {
        const auto idle = coreShareOver (seconds);

        if (! host.openEditor())
            return false;
        // The processor keeps the graph shown for the editors opened after the first.
        if (layout.graphShown && round == 0)
            XTools::click (host.windowId(), graphButtonIn (host.windowSize()));
        if (! MessageLoop::runUntil ([&] { return host.windowSize() == sizeOf (layout); }, 5000))
        {
            std::cerr << layout.name << ": the window is " << host.windowSize().toString() << ", not "
                      << sizeOf (layout).toString() << " (is the display large enough?)" << std::endl;
            return false;
        }
        MessageLoop::pump (1500); // the fade overlay ends

        const auto open = coreShareOver (seconds);
        host.closeEditor();
        MessageLoop::pump (500);

        shares.push_back (open - idle);
        phases << " " << juce::String (100.0 * idle, 1) << "/" << juce::String (100.0 * open, 1);
    }

    std::sort (shares.begin(), shares.end());
    std::cout << layout.name << ": editor's share of a core " << juce::String (100.0 * shares[shares.size() / 2], 1)
              << " % (median of " << rounds << " rounds; % of a core without/with the editor:" << phases << ")" << std::endl;
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto seconds = argc > 1 ? juce::jmax (1.0, juce::String (argv[1]).getDoubleValue()) : 6.0;

    const Layout layouts[] = { { "narrow 240x689", 1, false }, { "graph 840x689", 1, true }, { "graph 1680x1378", 2, true } };
    const auto only = argc > 2 ? juce::String (argv[2]) : juce::String();
    const auto rounds = argc > 3 ? juce::jmax (1, juce::String (argv[3]).getIntValue()) : 3;
    bool allMeasured = true;
    for (const auto& layout : layouts)
        if (juce::String (layout.name).contains (only))
            allMeasured = measure (layout, seconds, rounds) && allMeasured;

    return allMeasured ? 0 : 1;
}
