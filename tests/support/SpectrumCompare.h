#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Long-term spectra of rendered audio: the power of one channel in third-octave bands, averaged
// over Hann-windowed frames (in dB).
namespace SpectrumCompare
{
std::vector<double> thirdOctaveLevels (const juce::AudioBuffer<float>& audio, int channel, int startSample,
                                       double sampleRate, double lowestHz, double highestHz);

// The largest difference in dB between two sets of band levels.
double largestDifference (const std::vector<double>& a, const std::vector<double>& b);
} // namespace SpectrumCompare
