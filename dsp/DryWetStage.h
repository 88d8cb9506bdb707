#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

// Blends the unprocessed and the processed signal with a linear dry/wet mixer.
// setMix may come from another thread; the proportion reaches the mixer at the start of process.
class DryWetStage
{
public:
    DryWetStage();

    void prepare (const juce::dsp::ProcessSpec& spec);

    // 0 passes the processed signal, 1 the dry one.
    void setMix (float dryProportion) noexcept;

    // Copies the processed block into wetBuffer, which keeps its prepared size; what lies beyond
    // the prepared channels and length is left out.
    void setWetSamples (const juce::AudioBuffer<double>& processed) noexcept;

    // dry holds the unprocessed block on entry and the blend of it with the wet block on return,
    // over the channels and length the two have in common.
    void process (juce::AudioBuffer<double>& dry) noexcept;

    // Clears the mixer's memory; its proportions jump to their targets.
    void reset() noexcept;

    juce::AudioBuffer<double> wetBuffer { 2, 4096 };

private:
    void applyMix() noexcept;

    int wetChannels = 0, wetSamples = 0;

    juce::dsp::DryWetMixer<double> mixer { 0 };
    std::atomic<double> wetProportion { 1.0 };
    double appliedWetProportion = 1.0;

    static_assert (std::atomic<double>::is_always_lock_free);
};
