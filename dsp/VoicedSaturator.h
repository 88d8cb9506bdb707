#pragma once

#include "dsp/K_264.h"
#include "dsp/PublishedSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>

class SampleRateContext;

// A sine unit and a cubic unit whose drives and output level follow the voicing value.
// setVoicing may run on any thread while the audio thread processes: the two drives and the output
// level are published as one set, taken at the start of a block. prepare and setCutoff must not
// run while processing.
class VoicedSaturator
{
public:
    struct Settings
    {
        float sineDrive = 0.0f;
        float cubicDrive = 0.0f;
        float outputDb = 0.0f;
        float outputGain = 1.0f;
    };

    explicit VoicedSaturator (SampleRateContext* contextToUse);

    void setMode (bool newMode) noexcept;
    void setVoicing (float v) noexcept;
    void prepare (const juce::dsp::ProcessSpec& spec, float voicingMinimum) noexcept;
    void setCutoff (float hertz) noexcept;

    // Both units' states back to rest.
    void reset() noexcept;

    void process (juce::AudioBuffer<double>& buffer) noexcept;

    // Audio thread: adopts the newest complete set; processChannels runs with the adopted set.
    void applyPendingSettings() noexcept;
    void processChannels (double* const* channels, int numChannels, int numSamples) noexcept;

    bool getMode() const noexcept { return mode.load (std::memory_order_relaxed); }
    float getVoicing() const noexcept { return voicing.load (std::memory_order_relaxed); }
    float getVoicingMin() const noexcept { return voicingMin.load (std::memory_order_relaxed); }
    // The most recently set drives and level.
    Settings getSettings() const noexcept { return published.latest(); }
    float getSineDrive() const noexcept { return getSettings().sineDrive; }
    float getCubicDrive() const noexcept { return getSettings().cubicDrive; }
    float getOutputDb() const noexcept { return getSettings().outputDb; }

    const K_264& getSineUnit() const noexcept { return *sineUnit; }
    const K_264& getCubicUnit() const noexcept { return *cubicUnit; }

    static constexpr float cutoff = 15.0f;

private:
    struct Preset
    {
        float sineDrive, cubicDrive;
    };

    static constexpr Preset mode1Preset { 0.015f, 0.19f };
    static constexpr Preset mode0Preset { 0.045f, 0.57f };

    void publishDrives (float sineDrive, float cubicDrive, float outputDb) noexcept;

    std::unique_ptr<K_264> sineUnit, cubicUnit;
    std::atomic<float> voicing { 0.0f };
    std::atomic<float> voicingMin { -100.0f };
    std::atomic<bool> mode { false };
    PublishedSettings<Settings> published;
    float outputGain = 1.0f; // the adopted set's level, audio thread

    JUCE_DECLARE_NON_COPYABLE (VoicedSaturator)
};
