#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Renders stereo audio through the built VST3 bundle on a track of a headless Ardour session.
struct ArdourRender
{
    bool ok = false;
    juce::String log;             // what the session printed
    juce::AudioBuffer<float> out; // the exported master bus
};

namespace ArdourSession
{
bool available();

// params: plain parameter values by Ardour's parameter index.
// waitForLatency: the session waits until it has been told of a latency before rendering.
ArdourRender render (const juce::AudioBuffer<float>& input, double sampleRate,
                     const std::vector<std::pair<int, float>>& params = {}, bool waitForLatency = false);
} // namespace ArdourSession
