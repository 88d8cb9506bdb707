/*
 * Runs a cubic and a sine shaper in series and trims the result. New drives wait in the published
 * settings until applyPendingSettings hands them to the units, which process does before each
 * block. A caller that uses processChannels directly has to call applyPendingSettings first, or
 * the units keep their old drives.
 */
#include "dsp/ShaperPair.h"

#include "dsp/CubicThenSine.h"
#include "dsp/DecibelGain.h"

ShaperPair::ShaperPair (SampleRateContext* contextToUse)
    : sineUnit (std::make_unique<K_264> (contextToUse)),
      cubicUnit (std::make_unique<K_264> (contextToUse)),
      outputGain (decibelsToGain (outputDb))
{
}

void ShaperPair::setDrives (float cubicDrive, float sineDrive) noexcept
{
    published.publish ({ cubicDrive, sineDrive });
}

void ShaperPair::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    sineUnit->prepare (spec);
    cubicUnit->prepare (spec);
    sineUnit->setShaper (K_264::sineShaper);
    cubicUnit->setShaper (K_264::cubicShaper);
    sineUnit->setCutoff (cutoff);
    cubicUnit->setCutoff (cutoff);
    // Zero drives replace whatever was published before, so an owner has to call setDrives after
    // prepare, not ahead of it.
    published.publish ({ 0.0f, 0.0f });
    applyPendingSettings();
}

void ShaperPair::reset() noexcept
{
    sineUnit->reset();
    cubicUnit->reset();
}

void ShaperPair::applyPendingSettings() noexcept
{
    Settings settings;

    if (! published.takeNewer (settings))
        return;

    sineUnit->setDrive (settings.sineDrive);
    cubicUnit->setDrive (settings.cubicDrive);
}

void ShaperPair::process (juce::AudioBuffer<double>& buffer) noexcept
{
    applyPendingSettings();
    processChannels (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void ShaperPair::processChannels (double* const* channels, int numChannels, int numSamples) noexcept
{
    processCubicThenSine (*cubicUnit, *sineUnit, outputGain, channels, numChannels, numSamples);
}
