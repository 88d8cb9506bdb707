/*
 * Adds a quiet saturated copy of the signal to the signal itself. process copies each piece into
 * work at the send level, runs it through the voiced, difference and cascade saturators in that
 * order, and mixes the result back. prepare has to come first, since it sizes work.
 */
#include "dsp/ColourStage.h"

#include <cmath>

namespace
{
// Sending and restoring cancel, 0.0708 times 14.125 being 1, so returnLevel, about 0.00056, sets
// how loud the copy is mixed in.
const double sendLevel = std::pow (10.0, -1.15);
const double sendRestore = std::pow (10.0, 1.15);
const double returnLevel = std::pow (10.0, -3.25);
} // namespace

ColourStage::ColourStage (SampleRateContext* contextToUse)
    : voicedSaturator (contextToUse),
      cascadeSaturator (contextToUse),
      differenceSaturator (contextToUse)
{
}

void ColourStage::prepare (const juce::dsp::ProcessSpec& spec, float voicingMinimum)
{
    voicedSaturator.prepare (spec, voicingMinimum);
    voicedSaturator.setMode (false);
    cascadeSaturator.prepare (spec);
    differenceSaturator.prepare (spec);
    work.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
}

void ColourStage::setCutoff (float hertz) noexcept
{
    voicedSaturator.setCutoff (hertz);
    cascadeSaturator.setCutoff (hertz);
    differenceSaturator.setCutoff (hertz);
}

void ColourStage::process (juce::AudioBuffer<double>& buffer) noexcept
{
    voicedSaturator.applyPendingSettings();
    differenceSaturator.applyPendingSettings();
    cascadeSaturator.applyPendingSettings();

    jassert (buffer.getNumChannels() <= work.getNumChannels());

    const auto numChannels = juce::jmin (buffer.getNumChannels(), work.getNumChannels());
    const auto numSamples = buffer.getNumSamples();
    const auto capacity = work.getNumSamples();

    // With zero capacity, start would not advance and the loop below would not end.
    if (numChannels == 0 || capacity == 0)
        return;

    // Read once up front, because getWritePointer in the mixing loop drops the cleared flag.
    // Silent input still runs through the saturators, so their states move on.
    const bool silent = buffer.hasBeenCleared();
    auto* const* w = work.getArrayOfWritePointers();

    // With room for 512 samples, a block of 1200 goes in pieces of 512, 512 and 176.
    for (int start = 0; start < numSamples; start += capacity)
    {
        const auto n = juce::jmin (capacity, numSamples - start);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (silent)
                juce::FloatVectorOperations::clear (w[ch], n);
            else
                juce::FloatVectorOperations::copy (w[ch], buffer.getReadPointer (ch, start), n);

            juce::FloatVectorOperations::multiply (w[ch], sendLevel, n);
        }

        voicedSaturator.processChannels (w, numChannels, n);
        differenceSaturator.processChannels (w, numChannels, n);
        cascadeSaturator.processChannels (w, numChannels, n);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = buffer.getWritePointer (ch, start);
            const auto* wet = w[ch];

            for (int i = 0; i < n; ++i)
                out[i] = out[i] + wet[i] * sendRestore * returnLevel;
        }
    }
}
