#pragma once

#include "dsp/K_264.h"
#include "dsp/PublishedSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>

class SampleRateContext;

// A cubic unit then a sine unit at drives set by the owner, followed by a fixed trim of -0.1 dB.
// setDrives may run on any thread while the audio thread processes; the two drives are taken as
// one set at the start of a block. prepare must not run while processing.
class ShaperPair
{
public:
    struct Settings
    {
        float cubicDrive = 0.0f;
        float sineDrive = 0.0f;
    };

    explicit ShaperPair (SampleRateContext* contextToUse);

    void setDrives (float cubicDrive, float sineDrive) noexcept;
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    // Clears both units' DC trackers. Not while processing.
    void reset() noexcept;

    void process (juce::AudioBuffer<double>& buffer) noexcept;

    void applyPendingSettings() noexcept;
    void processChannels (double* const* channels, int numChannels, int numSamples) noexcept;

    Settings getSettings() const noexcept { return published.latest(); }
    const K_264& getSineUnit() const noexcept { return *sineUnit; }
    const K_264& getCubicUnit() const noexcept { return *cubicUnit; }

    static constexpr float outputDb = -0.1f;
    static constexpr float cutoff = 20.0f;

private:
    std::unique_ptr<K_264> sineUnit, cubicUnit;
    PublishedSettings<Settings> published;
    const float outputGain;

    JUCE_DECLARE_NON_COPYABLE (ShaperPair)
};
