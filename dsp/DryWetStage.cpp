#include "dsp/DryWetStage.h"

DryWetStage::DryWetStage()
{
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    mixer.setWetLatency (0.0);
}

void DryWetStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    maximumChannels = (int) spec.numChannels;
    maximumSamples = (int) spec.maximumBlockSize;
    wetBuffer.setSize (maximumChannels, maximumSamples);
    wetBuffer.clear();

    // Preparing resets the mixer's smoothing, so the last proportion is in force at once.
    applyMix();
    mixer.prepare (spec);
}

void DryWetStage::setMix (float dryProportion) noexcept
{
    wetProportion.store (juce::jlimit (0.0, 1.0, 1.0 - (double) dryProportion));
}

void DryWetStage::setWetSamples (const juce::AudioBuffer<double>& processed) noexcept
{
    const auto numChannels = processed.getNumChannels();
    const auto numSamples = processed.getNumSamples();
    jassert (numChannels <= maximumChannels && numSamples <= maximumSamples);

    wetBuffer.setSize (numChannels, numSamples, false, false, true);

    for (int channel = 0; channel < numChannels; ++channel)
        wetBuffer.copyFrom (channel, 0, processed, channel, 0, numSamples);
}

void DryWetStage::applyMix() noexcept
{
    const auto proportion = wetProportion.load();

    if (proportion != appliedWetProportion)
    {
        mixer.setWetMixProportion (proportion);
        appliedWetProportion = proportion;
    }
}

void DryWetStage::process (juce::AudioBuffer<double>& dry) noexcept
{
    applyMix();

    mixer.pushDrySamples (juce::dsp::AudioBlock<const double> (dry));
    mixer.mixWetSamples (juce::dsp::AudioBlock<double> (wetBuffer));

    const auto numChannels = wetBuffer.getNumChannels();
    const auto numSamples = wetBuffer.getNumSamples();
    dry.setSize (numChannels, numSamples, false, false, true);

    for (int channel = 0; channel < numChannels; ++channel)
        dry.copyFrom (channel, 0, wetBuffer, channel, 0, numSamples);
}
