#pragma once

#include "dsp/K_264.h"
#include "dsp/PublishedSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>

class SampleRateContext;

// Two cubic units in series sharing one drive: the first takes up to 1, the second the rest.
// setDrive may run on any thread while the audio thread processes; the pair of drives is taken as
// one set at the start of a block. prepare and setCutoff must not run while processing.
class CascadeSaturator
{
public:
    struct Settings
    {
        float firstDrive = 0.0f;
        float secondDrive = 0.0f;
    };

    explicit CascadeSaturator (SampleRateContext* contextToUse);

    void setDrive (float x) noexcept;
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    void setCutoff (float hertz) noexcept;

    // Both units' states back to rest.
    void reset() noexcept;

    void process (juce::AudioBuffer<double>& buffer) noexcept;

    void applyPendingSettings() noexcept;
    void processChannels (double* const* channels, int numChannels, int numSamples) noexcept;

    Settings getSettings() const noexcept { return published.latest(); }
    const K_264& getFirstUnit() const noexcept { return *firstUnit; }
    const K_264& getSecondUnit() const noexcept { return *secondUnit; }

    static constexpr float cutoff = 15.0f;

private:
    std::unique_ptr<K_264> firstUnit, secondUnit;
    PublishedSettings<Settings> published;

    JUCE_DECLARE_NON_COPYABLE (CascadeSaturator)
};
