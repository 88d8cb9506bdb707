#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Reads a RIFF/WAVE file of 32-bit float samples (format 3, or extensible with a float sub-format).
namespace WavFile
{
bool readFloat (const juce::File& file, juce::AudioBuffer<float>& out, double& sampleRate);
}
