#include "dsp/CubicThenSine.h"

#include "dsp/K_264.h"

#include <juce_audio_basics/juce_audio_basics.h>

void processCubicThenSine (K_264& cubicUnit, K_264& sineUnit, float outputGain,
                           double* const* channels, int numChannels, int numSamples) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
        cubicUnit.processBlock (channels[ch], numSamples, ch);

    // The sine unit's trackers are per channel, so channel order does not change the result.
    for (int ch = 0; ch < numChannels; ++ch)
        sineUnit.processBlock (channels[ch], numSamples, ch);

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::multiply (channels[ch], (double) outputGain, numSamples);
}
