#pragma once

#include "dsp/K_264.h"
#include "dsp/PublishedSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>

class SampleRateContext;

// Two cubic-then-sine chains, one driven harder than the other; adds their difference (the extra
// distortion of the higher drive) to the signal and lowers the level as the drive rises.
// setDrive may run on any thread while the audio thread processes; the gain and the four drives
// are taken as one set at the start of a block. prepare and setCutoff must not run while
// processing.
class DifferenceSaturator
{
public:
    struct Settings
    {
        float gain = 1.0f;
        float cubicLow = 0.0f;
        float sineLow = 0.0f;
        float cubicHigh = 0.0f;
        float sineHigh = 0.0f;
    };

    explicit DifferenceSaturator (SampleRateContext* contextToUse);

    void setDrive (float a, float b, float c) noexcept;
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    void setCutoff (float hertz) noexcept;

    // Every unit's state back to rest.
    void reset() noexcept;

    void process (juce::AudioBuffer<double>& buffer) noexcept;

    void applyPendingSettings() noexcept;
    void processChannels (double* const* channels, int numChannels, int numSamples) noexcept;

    Settings getSettings() const noexcept { return published.latest(); }
    const K_264& getCubicLow() const noexcept { return *cubicLow; }
    const K_264& getCubicHigh() const noexcept { return *cubicHigh; }
    const K_264& getSineLow() const noexcept { return *sineLow; }
    const K_264& getSineHigh() const noexcept { return *sineHigh; }

    static constexpr float cutoff = 20.0f;

private:
    std::unique_ptr<K_264> cubicLow, cubicHigh, sineLow, sineHigh;
    PublishedSettings<Settings> published;
    float gain = 1.0f; // the adopted set's gain, audio thread

    JUCE_DECLARE_NON_COPYABLE (DifferenceSaturator)
};
