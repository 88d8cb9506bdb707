#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

// Input and output level meters in dB: peak meters with a hold, RMS meters that rise at once
// and fall smoothly, and RMS hold trackers that only take part in the hold timing.
//
// Meter indices: 0-3 RMS hold trackers (input L, input R, output L, output R), 4-7 peak holds,
// 8-11 RMS meters, in the same channel order.
//
// Threads: the audio thread calls the update functions and setAllToFloor; the message thread
// calls resetMeters, setNumChannels, advance, takeHoldRestart and releaseHold; readers may call
// the getters from any thread. Each change of one meter is made under a spin lock shared by the
// audio thread and the message thread and held only for that meter's few arithmetic steps; each
// meter's current value is published as an atomic double, so readers never take the lock.
//
// The audio thread never starts a timer. A new maximum on a hold meter records the time of the
// maximum for its side; the owner collects it with takeHoldRestart on the message thread and
// (re)starts the side's hold timer with the interval it answers.
class LevelMeters
{
public:
    static constexpr int numMeters = 12;
    static constexpr float meterFloor = -60.0f;
    static constexpr double silenceLevel = -100.0;
    static constexpr int holdMs = 1000;

    enum Side
    {
        left = 0,
        right = 1
    };

    enum class HoldMode
    {
        peak = 0,
        rms = 1
    };

    LevelMeters();

    // The millisecond clock that times the holds; juce::Time::getMillisecondCounter unless a test
    // sets another before the meters are used.
    using Clock = juce::uint32 (*)() noexcept;
    void setClock (Clock newClock) noexcept { clock = newClock; }

    // Sets every ramp length for the sample rate and puts every meter at meterFloor.
    void resetMeters (double sampleRate);

    // Channel count of the main bus (input and output have the same width).
    void setNumChannels (int numChannels) noexcept;
    int getNumChannels() const noexcept { return numChannels.load(); }

    // Audio thread. Called by processBlock in this order on each block with samples:
    // updateLeftInputMeters and updateRightInputMeters on the input (or updateInputMeters, the
    // two in one pass over the samples), then updateOutputMeters on the processed buffer. A
    // block without samples calls setAllToFloor instead.
    void updateHoldMeter (int meter, const juce::AudioBuffer<double>& buffer, int channel, HoldMode mode);
    void updateSmoothedMeter (int meter, const juce::AudioBuffer<double>& buffer, int channel);
    void updateLeftInputMeters (const juce::AudioBuffer<double>& input);
    void updateRightInputMeters (const juce::AudioBuffer<double>& input);
    void updateInputMeters (const juce::AudioBuffer<double>& input);
    void updateOutputMeters (const juce::AudioBuffer<double>& output);
    void setAllToFloor();

    // Message thread, every 50 ms: moves each running ramp on by 100 ms worth of samples.
    void advance();

    // Message thread. When a new maximum was measured on the side since the last call, answers the
    // interval in ms (1 to holdMs) after which the side's hold timer must next fire so that the hold
    // ends holdMs after that maximum; otherwise answers -1.
    int takeHoldRestart (int side);

    // Message thread, when the side's hold timer fires: marks the side's hold as run out, unless a
    // new maximum is waiting for takeHoldRestart (its own timer will end the hold).
    void releaseHold (int side);

    bool isHoldReleased (int side) const noexcept;

    // which: 0 input, 1 output. Values in dB.
    float getPeakMeterLevel (int which) const noexcept;
    float getRmsMeterLevel (int which) const noexcept;

    // Current value of one meter in dB.
    double getMeterValue (int meter) const noexcept;

private:
    // A block's levels in dB for channels 0 and 1.
    struct Levels
    {
        std::array<double, 2> rms { silenceLevel, silenceLevel }, peak { silenceLevel, silenceLevel };
        double of (int channel, HoldMode mode) const noexcept { return mode == HoldMode::rms ? rms[(size_t) channel] : peak[(size_t) channel]; }
    };

    // Levels of the channels from first up to (not including) end, at most channel 1: RMS and
    // peak of each in one pass over its samples.
    static Levels measure (const juce::AudioBuffer<double>& buffer, int first, int end) noexcept;

    // now: the millisecond counter, read once per update.
    void holdFrom (int meter, int channel, double level, juce::uint32 now);
    void smoothedFrom (int meter, int channel, double level);
    void leftInputFrom (const Levels& levels, juce::uint32 now);
    void rightInputFrom (const Levels& levels, juce::uint32 now);
    void publish (int meter) noexcept;

    juce::SpinLock lock;
    std::array<juce::SmoothedValue<double>, numMeters> meters;
    std::array<std::atomic<double>, numMeters> currentValues;
    static_assert (std::atomic<double>::is_always_lock_free);

    std::atomic<int> holdReleasedLeft { 0 }, holdReleasedRight { 0 };
    std::array<std::atomic<bool>, 2> holdRestartPending;
    std::array<std::atomic<juce::uint32>, 2> holdMaximumTime;

    Clock clock = &juce::Time::getMillisecondCounter;
    std::atomic<int> numChannels { 2 };
    std::atomic<int> advanceSteps { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeters)
};
