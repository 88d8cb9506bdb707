/*
 * Turns one voicing value into two drives and an output level and passes them as one set to the
 * processing thread. setVoicing computes and publishes a set, applyPendingSettings moves a newer
 * one into the units and outputGain, and processChannels uses what was adopted last. process does
 * both steps; a direct caller of processChannels has to call applyPendingSettings itself.
 */
#include "dsp/VoicedSaturator.h"

#include "dsp/CubicThenSine.h"
#include "dsp/DecibelGain.h"

VoicedSaturator::VoicedSaturator (SampleRateContext* contextToUse)
    : sineUnit (std::make_unique<K_264> (contextToUse)),
      cubicUnit (std::make_unique<K_264> (contextToUse))
{
}

// Changes no drive by itself: the new mode takes effect at the next setVoicing.
void VoicedSaturator::setMode (bool newMode) noexcept
{
    mode.store (newMode, std::memory_order_relaxed);
}

void VoicedSaturator::publishDrives (float sineDrive, float cubicDrive, float outputDb) noexcept
{
    published.publish ({ sineDrive, cubicDrive, outputDb, decibelsToGain (outputDb) });
}

void VoicedSaturator::setVoicing (float v) noexcept
{
    voicing.store (v, std::memory_order_relaxed);

    const bool mode1 = mode.load (std::memory_order_relaxed);
    const auto& preset = mode1 ? mode1Preset : mode0Preset;

    // The levels match the ramp's end at voicing 0: -(1.6 + 0.1) = -1.7 and -(2.4 + 1.8) = -4.2,
    // so there is no jump.
    if (v > 0.0f)
    {
        publishDrives (preset.sineDrive, preset.cubicDrive, mode1 ? -1.7f : -4.2f);
        return;
    }

    // Linear from the bottom of the range up to the preset at voicing 0.
    const float m = voicingMin.load (std::memory_order_relaxed);
    const float e = mode1 ? 0.01f : 0.2f;
    const float d = mode1 ? 1.6f : 2.3999998569488525f;
    const float k = mode1 ? 0.1f : 1.8f;

    // In mode 0 with m = -100, v = -50 is halfway: the sine drive is 0.0225, the cubic drive 0.385
    // and the level -3.0 dB.
    const float sineDrive = (v - m) * (preset.sineDrive - 0.0f) / (0.0f - m) + 0.0f;
    const float cubicDrive = (v - m) * (preset.cubicDrive - e) / (0.0f - m) + e;
    const float outputDb = -((v - m) * d / (0.0f - m) + k);
    publishDrives (sineDrive, cubicDrive, outputDb);
}

void VoicedSaturator::prepare (const juce::dsp::ProcessSpec& spec, float voicingMinimum) noexcept
{
    // setVoicing divides by 0 - voicingMin.
    jassert (voicingMinimum < 0.0f);

    sineUnit->prepare (spec);
    cubicUnit->prepare (spec);
    sineUnit->setShaper (K_264::sineShaper);
    cubicUnit->setShaper (K_264::cubicShaper);
    // Replaces any value given to setCutoff earlier.
    setCutoff (cutoff);
    voicingMin.store (voicingMinimum, std::memory_order_relaxed);

    // The level survives; the drives stay 0 until the next setVoicing.
    publishDrives (0.0f, 0.0f, getOutputDb());
    applyPendingSettings();
}

void VoicedSaturator::reset() noexcept
{
    sineUnit->reset();
    cubicUnit->reset();
}

void VoicedSaturator::setCutoff (float hertz) noexcept
{
    sineUnit->setCutoff (hertz);
    cubicUnit->setCutoff (hertz);
}

void VoicedSaturator::applyPendingSettings() noexcept
{
    Settings settings;

    if (! published.takeNewer (settings))
        return;

    sineUnit->setDrive (settings.sineDrive);
    cubicUnit->setDrive (settings.cubicDrive);
    outputGain = settings.outputGain;
}

void VoicedSaturator::process (juce::AudioBuffer<double>& buffer) noexcept
{
    applyPendingSettings();
    processChannels (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void VoicedSaturator::processChannels (double* const* channels, int numChannels, int numSamples) noexcept
{
    processCubicThenSine (*cubicUnit, *sineUnit, outputGain, channels, numChannels, numSamples);
}
