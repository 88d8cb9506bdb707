/*
 * Starts each block at the gain where the last one ended; an empty block applies nothing yet still
 * moves that start to the target.
 */
#include "dsp/GainRamp.h"

void GainRamp::setTarget (double gain) noexcept
{
    target.store (gain);
}

void GainRamp::apply (juce::AudioBuffer<double>& buffer) noexcept
{
    const auto t = target.load();
    const auto p = skipped ? t : previous.load();
    const auto numSamples = buffer.getNumSamples();
    skipped = false;

    if (numSamples > 0)
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.applyGainRamp (channel, 0, numSamples, p, t);

    previous.store (t);
}
