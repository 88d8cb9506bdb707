#pragma once

#include "dsp/CascadeSaturator.h"
#include "dsp/VoicedSaturator.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

class SampleRateContext;

// The drive stage: a voiced saturator (mode 1) and a cascade between trims of -18 dB and +18 dB.
// The owner sets the voicing and the cascade drive on the members directly; both sets are taken at
// the start of a block, before any sample is processed.
class DriveStage
{
public:
    explicit DriveStage (SampleRateContext* contextToUse);

    void prepare (const juce::dsp::ProcessSpec& spec, float voicingMinimum) noexcept;
    void setCutoff (float hertz) noexcept;
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    VoicedSaturator voicedSaturator;
    CascadeSaturator cascadeSaturator;

private:
    JUCE_DECLARE_NON_COPYABLE (DriveStage)
};
