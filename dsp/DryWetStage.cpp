/*
 * Blends a stored copy of the processed signal with the dry one. For each block the caller first
 * hands over the processed samples, then passes the dry block, which is overwritten with the
 * blend. The proportion crosses threads as an atomic and is given to the mixer only when it has
 * changed.
 */
#include "dsp/DryWetStage.h"

DryWetStage::DryWetStage()
{
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    mixer.setWetLatency (0.0);
}

void DryWetStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    wetBuffer.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
    wetBuffer.clear();
    // With both counts at zero, process leaves the dry block untouched until setWetSamples has
    // run.
    wetChannels = wetSamples = 0;

    // Preparing resets the mixer's smoothing, so the last proportion is in force at once.
    applyMix();
    mixer.prepare (spec);
}

void DryWetStage::reset() noexcept
{
    mixer.reset();
    wetBuffer.clear();
}

void DryWetStage::setMix (float dryProportion) noexcept
{
    // The mixer takes the wet share: a dry value of 0.25 is stored as 0.75, and 1.5 is limited to
    // 0.
    wetProportion.store (juce::jlimit (0.0, 1.0, 1.0 - (double) dryProportion));
}

void DryWetStage::setWetSamples (const juce::AudioBuffer<double>& processed) noexcept
{
    jassert (processed.getNumChannels() <= wetBuffer.getNumChannels() && processed.getNumSamples() <= wetBuffer.getNumSamples());
    wetChannels = juce::jmin (processed.getNumChannels(), wetBuffer.getNumChannels());
    wetSamples = juce::jmin (processed.getNumSamples(), wetBuffer.getNumSamples());

    for (int channel = 0; channel < wetChannels; ++channel)
        wetBuffer.copyFrom (channel, 0, processed, channel, 0, wetSamples);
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

    const auto numChannels = juce::jmin (dry.getNumChannels(), wetChannels);
    const auto numSamples = juce::jmin (dry.getNumSamples(), wetSamples);

    if (numChannels <= 0 || numSamples <= 0)
        return;

    const auto dryBlock = juce::dsp::AudioBlock<double> (dry).getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) numSamples);
    const auto wetBlock = juce::dsp::AudioBlock<double> (wetBuffer).getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) numSamples);

    mixer.pushDrySamples (juce::dsp::AudioBlock<const double> (dryBlock));
    // The mixer writes the blend into wetBuffer itself, so the processed signal is gone afterwards
    // and the next block needs a new setWetSamples.
    mixer.mixWetSamples (wetBlock);
    dryBlock.copyFrom (wetBlock);
}
