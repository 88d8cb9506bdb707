#pragma once

#include "dsp/FilterSection.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

// One equaliser band: a main bell whose Q follows the gain, an auxiliary bell that reshapes cuts
// and a "Punch" bell a golden ratio below the band frequency with the opposite gain.
//
// Threads: the owner's fields are atomics and may be written from any thread; update may run on
// the owner's thread and on the processing thread at once (the sections take their targets as
// whole pairs). prepare runs while nothing processes.
class EqBand
{
public:
    enum Type
    {
        punchx1 = 0,
        punchx2 = 1,
        peakOnly = 2
    };

    EqBand (int modeToUse, const juce::String& nameToUse);

    void prepare (const juce::dsp::ProcessSpec& spec);

    // Derives every section's frequency, Q and gain from the fields.
    void update();

    // Clears the sections' filter memories. Processing thread only.
    void reset() noexcept;

    // Throttled update, then the sections in place.
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    // Same as process on each band in turn, with the sections of all of them run as one cascade.
    static void processBands (EqBand* const* bands, int count, juce::AudioBuffer<double>& buffer) noexcept;
    static constexpr int maxBands = FilterSection::maxCascade / 3;

    const int mode;
    const juce::String name;

    FilterSection mainSection;
    FilterSection cutSection;
    FilterSection punchSection;

    std::atomic<float> frequency { 10.0f };
    std::atomic<float> gainDb { -2.0f };
    std::atomic<int> type { peakOnly };
    std::atomic<bool> off { false };
    std::atomic<bool> perChannel { true };
    // Relative gain deviations; a right value of -1 makes the right channel follow the left.
    std::array<std::atomic<float>, 2> gainDrift;
    std::atomic<float> updateInterval { 46.97f }; // ms
    std::atomic<float> updateJitter { 0.0f };     // relative lengthening of the interval

    juce::uint32 lastUpdate = 0;
    double sampleRate = 44100.0;

    static constexpr double phi = 1.618033988749895;

private:
    // The throttled update, then the sections this block runs, in order, into sections;
    // answers their number.
    int beginBlock (FilterSection** sections) noexcept;
};
