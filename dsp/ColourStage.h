#pragma once

#include "dsp/CascadeSaturator.h"
#include "dsp/DifferenceSaturator.h"
#include "dsp/VoicedSaturator.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

class SampleRateContext;

// The colour stage: adds to the signal a copy saturated 23 dB lower and mixed back 65 dB down.
// The owner sets the voiced saturator (mode 0) and the difference saturator on the members
// directly; their sets are taken at the start of a block. The working buffer is sized in prepare
// (channel count and maximum block size of the spec); longer blocks are worked through in pieces,
// channels beyond the prepared count pass unchanged.
class ColourStage
{
public:
    explicit ColourStage (SampleRateContext* contextToUse);

    void prepare (const juce::dsp::ProcessSpec& spec, float voicingMinimum);
    void setCutoff (float hertz) noexcept;
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    // Given to the voiced saturator as voicing and to the cascade as drive.
    static constexpr float fixedSetting = 0.0f;

    VoicedSaturator voicedSaturator;
    CascadeSaturator cascadeSaturator;
    DifferenceSaturator differenceSaturator;

private:
    juce::AudioBuffer<double> work;

    JUCE_DECLARE_NON_COPYABLE (ColourStage)
};
