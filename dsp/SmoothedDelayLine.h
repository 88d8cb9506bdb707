#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

// Delays channels 0 and 1 by a whole number of samples. The delay may be changed from another
// thread while the line processes: each channel's delay is handed over as one atomic value.
class SmoothedDelayLine
{
public:
    explicit SmoothedDelayLine (int maximumDelayInSamples);

    // The line holds one second: its length becomes the sample rate truncated to an int.
    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    // Channel -1 sets both channels. The delay is limited to [0, length - 1].
    void setDelay (double newDelayInSamples, int channel) noexcept;

    void pushSample (int channel, double x) noexcept;
    // A delay of 0 or more is set on the channel first.
    double popSample (int channel, double delayInSamples = -1.0) noexcept;

    // Channels 0 and 1 in place, each sample pushed and then popped; further channels are left as they are.
    void process (juce::AudioBuffer<double>& buffer) noexcept;

private:
    bool isValidChannel (int channel) const noexcept;

    double sampleRate = 44100.0;
    std::atomic<int> totalSize;
    juce::AudioBuffer<double> buffer;
    std::vector<int> writePositions, readPositions;
    std::array<std::atomic<double>, 2> delay {};

    JUCE_DECLARE_NON_COPYABLE (SmoothedDelayLine)
};
