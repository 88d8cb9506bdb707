/*
 * Splits one drive over two cubic units and runs a block through them in series. setDrive only
 * publishes the split; applyPendingSettings hands it to the units, and process calls that before
 * processChannels. Callers that use processChannels directly have to do the same for a new drive
 * to take effect.
 */
#include "dsp/CascadeSaturator.h"

CascadeSaturator::CascadeSaturator (SampleRateContext* contextToUse)
    : firstUnit (std::make_unique<K_264> (contextToUse)),
      secondUnit (std::make_unique<K_264> (contextToUse))
{
}

void CascadeSaturator::setDrive (float x) noexcept
{
    // A drive of 0.75 gives 0.75 and 0, and a drive of 1.5 gives 1 and 0.5.
    published.publish ({ x <= 1.0f ? x : 1.0f, x > 1.0f ? x - 1.0f : 0.0f });
}

void CascadeSaturator::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    firstUnit->prepare (spec);
    secondUnit->prepare (spec);
    firstUnit->setShaper (K_264::cubicShaper);
    secondUnit->setShaper (K_264::cubicShaper);
    setCutoff (cutoff);
    // Drives start from 0 after each prepare, which replaces a value published earlier, so
    // setDrive has to follow prepare.
    published.publish ({ 0.0f, 0.0f });
    applyPendingSettings();
}

void CascadeSaturator::reset() noexcept
{
    firstUnit->reset();
    secondUnit->reset();
}

void CascadeSaturator::setCutoff (float hertz) noexcept
{
    firstUnit->setCutoff (hertz);
    secondUnit->setCutoff (hertz);
}

void CascadeSaturator::applyPendingSettings() noexcept
{
    Settings settings;

    if (! published.takeNewer (settings))
        return;

    firstUnit->setDrive (settings.firstDrive);
    secondUnit->setDrive (settings.secondDrive);
}

void CascadeSaturator::process (juce::AudioBuffer<double>& buffer) noexcept
{
    applyPendingSettings();
    processChannels (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void CascadeSaturator::processChannels (double* const* channels, int numChannels, int numSamples) noexcept
{
    // Each unit keeps its own per-channel state, so running the first over the block and then the
    // second gives what running both on each sample in turn gives.
    firstUnit->processChannels (channels, numChannels, numSamples);
    secondUnit->processChannels (channels, numChannels, numSamples);
}
