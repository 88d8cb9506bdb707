/*
 * Runs a block in place through two saturating units in series and then scales it.
 */
#include "dsp/CubicThenSine.h"

#include "dsp/K_264.h"

#include <juce_audio_basics/juce_audio_basics.h>

void processCubicThenSine (K_264& cubicUnit, K_264& sineUnit, float outputGain,
                           double* const* channels, int numChannels, int numSamples) noexcept
{
    cubicUnit.processChannels (channels, numChannels, numSamples);
    sineUnit.processChannels (channels, numChannels, numSamples);

    // The gain comes last, so it sets the level without changing what either unit receives.
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::multiply (channels[ch], (double) outputGain, numSamples);
}
