/*
 * Drives the plug-in through a long run of blocks and expects its processing calls to neither
 * allocate nor free memory. One test loads the built VST3 bundle through HostedPlugin and repeats
 * the run for several set-ups; the other runs a PluginProcessor built into the test executable.
 * Both pass through countWhileProcessing, which opens the counting just before each processing
 * call and closes it right after. ThreadAllocations must first be told through attributeTo which
 * binary to answer for, so each test does that before it counts.
 */
#include "ThreadAllocations.h"

#include "core/PluginProcessor.h"
#include "tests/support/HostedPlugin.h"
#include "tests/support/TempHome.h"

#include <functional>
#include <iostream>
#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
// Long enough for automate to flip its switches twenty times, at blocks 0, 50 and so on up to 950.
constexpr int numBlocks = 1000;

// Parameter indices, in layout order.
enum Index
{
    // The names beginning with "first" start a run of four, one per band: firstBandGain + 3 is 19,
    // just before hammer. The numbers must follow the processor's parameter order, or the tests
    // set other parameters than they name.
    bypass = 1, polarity = 2, os = 3, firstBandSwitch = 4, firstStepSwitch = 8, firstBandFreq = 12,
    firstBandGain = 16, hammer = 20, voicing = 21, hpSwitch = 22, hpFreq = 23, lpSwitch = 24, lpFreq = 25,
    tremor = 26, mainOut = 27, firstBandType = 28, lsSwitch = 32, lsGain = 34, hsSwitch = 35, hsGain = 37,
    mix = 38, dualMono = 39
};

void set (juce::AudioProcessor& p, int index, float normalised)
{
    // The value is normalised, 0 to 1. juce::Array returns a null pointer for an index out of
    // range, so the index must exist.
    p.getParameters()[index]->setValueNotifyingHost (normalised);
}

// Every band, shelf and filter on with gain, the hammer section driven and oversampled.
void everyStageActive (juce::AudioProcessor& p)
{
    for (int band = 0; band < 4; ++band)
    {
        set (p, firstBandSwitch + band, 1.0f);
        set (p, firstBandGain + band, band % 2 == 0 ? 0.8f : 0.2f);
        // Bands 0 to 3 get 0, 0.5, 1 and 0, so three type values are in use at once.
        set (p, firstBandType + band, (float) (band % 3) / 2.0f);
    }

    for (const auto index : { lsSwitch, hsSwitch, hpSwitch, lpSwitch, hammer, os })
        set (p, index, 1.0f);

    set (p, lsGain, 0.7f);
    set (p, hsGain, 0.6f);
    set (p, lpFreq, 0.5f);
    set (p, voicing, 0.7f);
    set (p, tremor, 0.5f);
    set (p, mix, 0.8f);
}

// What a host's automation sends between blocks: continuous values every block, switches and
// stepped values now and then.
void automate (juce::AudioProcessor& p, int block)
{
    // Rises from 0 at block 0 to 1 at block 99 and drops back to 0 at block 100, so each hundred
    // blocks also holds one full-range jump.
    const auto sweep = (float) (block % 100) / 99.0f;
    for (int band = 0; band < 4; ++band)
    {
        set (p, firstBandFreq + band, sweep);
        set (p, firstBandGain + band, 1.0f - sweep);
    }

    set (p, voicing, sweep);
    set (p, mainOut, 0.5f * sweep);
    set (p, mix, sweep);
    set (p, tremor, sweep);

    if (block % 50 == 0)
    {
        // On at block 0, off at 50, on again at 100.
        const auto on = (block / 50) % 2 == 0 ? 1.0f : 0.0f;
        for (const auto index : { os, hammer, polarity, dualMono, lpSwitch })
            set (p, index, on);
        for (int band = 0; band < 4; ++band)
        {
            set (p, firstStepSwitch + band, on);
            // Moves each band on by one type at every switch: at block 50 the bands get 0.5, 1, 0
            // and 0.5.
            set (p, firstBandType + band, (float) ((block / 50 + band) % 3) / 2.0f);
        }
        set (p, hpFreq, (float) (block % 13) / 12.0f);
        set (p, lpFreq, (float) (block % 9) / 8.0f);
    }
}

// Runs numBlocks blocks through process, counting only what happens inside each call.
ThreadAllocations::Counts countWhileProcessing (int channels,
                                                const std::function<void (juce::AudioBuffer<float>&, juce::MidiBuffer&)>& process,
                                                const std::function<void (int)>& betweenBlocks)
{
    const auto input = HostedPlugin::noise (channels, blockSize, 3);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    // Reserved before counting starts, so that events added to the buffer within this size do not
    // allocate during a counted call.
    midi.ensureSize (256);

    ThreadAllocations::Counts total;
    for (int block = 0; block < numBlocks; ++block)
    {
        // Runs before counting starts, so what setting parameters allocates here is left out; an
        // empty function means no changes.
        if (betweenBlocks)
            betweenBlocks (block);
        // Processing overwrites the buffer in place, so every block starts again from the same
        // noise.
        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, blockSize);

        ThreadAllocations::start();
        process (buffer, midi);
        const auto counts = ThreadAllocations::stop();

        // Keeps the stack from the earliest block that supplied one; later ones do not replace it.
        if (total.firstAllocationStack.empty())
            total.firstAllocationStack = counts.firstAllocationStack;
        total.allocations += counts.allocations;
        total.deallocations += counts.deallocations;
        total.hostAllocations += counts.hostAllocations;
        total.hostDeallocations += counts.hostDeallocations;
    }

    return total;
}

struct Case
{
    const char* name;
    // May be empty, which leaves the parameters as loaded.
    std::function<void (juce::AudioProcessor&)> setUp;
    bool automated;
    bool hostBypass;
    int channels;
};
} // namespace

TEST (AudioThreadAllocation, NoneInAThousandHostedBlocks)
{
    TempHome home;
    const auto bundle = HostedPlugin::builtBundle();

    auto probe = HostedPlugin::loadVst3 (bundle, sampleRate, blockSize);
    ASSERT_NE (probe, nullptr);
    ASSERT_TRUE (ThreadAllocations::attributeTo (ONDREL_VST3_BINARY));

    // The counts are worth something only if the plug-in's allocations reach this host's operator
    // new: saving its state allocates inside its binary.
    {
        juce::MemoryBlock state;
        ThreadAllocations::start();
        probe->getStateInformation (state);
        ASSERT_GT (ThreadAllocations::stop().allocations, 0) << "the plug-in does not allocate through the test host";
    }
    // The probe only served the check above; each case loads an instance of its own, so no
    // parameter values carry over.
    probe.reset();

    const Case cases[] = {
        { "defaults", {}, false, false, 2 },
        { "every stage active, hammer section oversampled", everyStageActive, false, false, 2 },
        { "parameter changes between blocks", everyStageActive, true, false, 2 },
        { "bypassed by the host, hammer section oversampled", everyStageActive, false, true, 2 },
        { "mono, every stage active, hammer section oversampled", everyStageActive, false, false, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto plugin = HostedPlugin::loadVst3 (bundle, sampleRate, blockSize);
        ASSERT_NE (plugin, nullptr);
        if (c.channels == 1)
        {
            // The layout is changed before prepareToPlay, so that the instance is prepared for one
            // channel in and out.
            juce::AudioProcessor::BusesLayout mono;
            mono.inputBuses.add (juce::AudioChannelSet::mono());
            mono.outputBuses.add (juce::AudioChannelSet::mono());
            ASSERT_TRUE (plugin->setBusesLayout (mono));
        }
        if (c.setUp)
            c.setUp (*plugin);
        // Comes after the set-up and outside the counting, so memory taken while preparing is not
        // held against the processing.
        plugin->prepareToPlay (sampleRate, blockSize);

        auto& instance = *plugin;
        const auto counts = countWhileProcessing (
            c.channels,
            [&instance, &c] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m)
            {
                if (c.hostBypass)
                    instance.processBlockBypassed (b, m);
                else
                    instance.processBlock (b, m);
            },
            c.automated ? std::function<void (int)> ([&instance] (int block) { automate (instance, block); }) : nullptr);

        EXPECT_EQ (counts.allocations, 0) << "first allocation:\n" << counts.firstAllocationStack;
        EXPECT_EQ (counts.deallocations, 0);
        // The hosting code's own, reported but not the plug-in's to answer for.
        std::cout << c.name << ": the host allocated " << counts.hostAllocations << " times, freed "
                  << counts.hostDeallocations << " times\n";
    }
}

// The processor's own bypass road, which the VST3 client does not take while the processor names a
// bypass parameter, but other clients may.
TEST (AudioThreadAllocation, NoneInTheProcessorsBypassRoad)
{
    TempHome home;
    // On Linux this path leads to the running executable.
    ASSERT_TRUE (ThreadAllocations::attributeTo ("/proc/self/exe")) << "the processor runs inside the test executable";
    PluginProcessor processor;
    everyStageActive (processor);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto counts = countWhileProcessing (
        2,
        [&processor] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { processor.processBlockBypassed (b, m); },
        [&processor] (int block)
        {
            // everyStageActive has already switched os on, so the first real change comes at block
            // 50, when it goes off.
            if (block % 50 == 0)
                set (processor, os, (block / 50) % 2 == 0 ? 1.0f : 0.0f);
        });

    EXPECT_EQ (counts.allocations, 0) << "first allocation:\n" << counts.firstAllocationStack;
    EXPECT_EQ (counts.deallocations, 0);
}
