/*
 * Runs two saturators in series between a level drop and an equal level lift, so both see a
 * quieter signal than the one around the stage. Each block first adopts the waiting settings of
 * both, then trims, saturates and restores the level in place.
 */
#include "dsp/DriveStage.h"

#include <cmath>

namespace
{
// 10^-0.9 is about 0.126 and 10^0.9 about 7.94. Their product is 1, so the trims alone leave the
// level unchanged.
const double inputTrim = std::pow (10.0, -18 * 0.05);
const double outputTrim = std::pow (10.0, 18 * 0.05);
} // namespace

DriveStage::DriveStage (SampleRateContext* contextToUse)
    : voicedSaturator (contextToUse),
      cascadeSaturator (contextToUse)
{
}

void DriveStage::prepare (const juce::dsp::ProcessSpec& spec, float voicingMinimum) noexcept
{
    voicedSaturator.prepare (spec, voicingMinimum);
    voicedSaturator.setMode (true);
    cascadeSaturator.prepare (spec);
}

void DriveStage::setCutoff (float hertz) noexcept
{
    voicedSaturator.setCutoff (hertz);
    cascadeSaturator.setCutoff (hertz);
}

void DriveStage::process (juce::AudioBuffer<double>& buffer) noexcept
{
    voicedSaturator.applyPendingSettings();
    cascadeSaturator.applyPendingSettings();

    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::multiply (channels[ch], inputTrim, numSamples);

    // The cascade distorts what the voiced saturator puts out, so the order of these two calls
    // shapes the sound.
    voicedSaturator.processChannels (channels, numChannels, numSamples);
    cascadeSaturator.processChannels (channels, numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::multiply (channels[ch], outputTrim, numSamples);
}
