#include "core/LevelMeters.h"

#include <cmath>

namespace
{
using ScopedSpinLock = juce::SpinLock::ScopedLockType;

// Ramp length per meter in seconds: RMS hold trackers, peak holds, RMS meters.
double rampSeconds (int meter) noexcept
{
    if (meter < 4)
        return 2.0;
    if (meter < 8)
        return 4.0;
    return (double) 0.4f;
}

bool isSide (int side) noexcept { return side == LevelMeters::left || side == LevelMeters::right; }
} // namespace

LevelMeters::LevelMeters()
{
    for (auto& v : currentValues)
        v.store (0.0);
    for (auto& p : holdRestartPending)
        p.store (false);
    for (auto& t : holdMaximumTime)
        t.store (0);
}

void LevelMeters::resetMeters (double sampleRate)
{
    advanceSteps.store ((int) ((float) sampleRate * 0.1f));

    for (int i = 0; i < numMeters; ++i)
    {
        const auto steps = (int) std::floor (sampleRate * rampSeconds (i));
        const ScopedSpinLock sl (lock);
        meters[(size_t) i].reset (steps);
        meters[(size_t) i].setCurrentAndTargetValue (meterFloor);
        publish (i);
    }
}

void LevelMeters::setNumChannels (int n) noexcept { numChannels.store (n); }

double LevelMeters::levelInDecibels (const juce::AudioBuffer<double>& buffer, int channel, HoldMode mode)
{
    const auto n = buffer.getNumSamples();
    double raw = 0.0;
    if (n > 0 && juce::isPositiveAndBelow (channel, buffer.getNumChannels()))
        raw = mode == HoldMode::rms ? buffer.getRMSLevel (channel, 0, n) : buffer.getMagnitude (channel, 0, n);
    return juce::Decibels::gainToDecibels (raw, silenceLevel);
}

void LevelMeters::publish (int meter) noexcept
{
    currentValues[(size_t) meter].store (meters[(size_t) meter].getCurrentValue());
}

void LevelMeters::updateHoldMeter (int meter, const juce::AudioBuffer<double>& buffer, int channel, HoldMode mode)
{
    if (! isSide (channel) || ! juce::isPositiveAndBelow (meter, numMeters))
        return;

    const double level = channel >= numChannels.load() ? (double) meterFloor : levelInDecibels (buffer, channel, mode);
    const auto now = clock();
    auto& released = channel == left ? holdReleasedLeft : holdReleasedRight;
    auto& m = meters[(size_t) meter];

    const ScopedSpinLock sl (lock);
    if (m.getCurrentValue() < level)
    {
        m.setCurrentAndTargetValue (level);
        released.store (0);
        // The time goes first: takeHoldRestart reads it once it has seen the request.
        holdMaximumTime[(size_t) channel].store (now);
        holdRestartPending[(size_t) channel].store (true);
    }
    else if (released.load() != 0)
    {
        m.setTargetValue (meterFloor);
    }
    publish (meter);
}

void LevelMeters::updateSmoothedMeter (int meter, const juce::AudioBuffer<double>& buffer, int channel)
{
    if (! juce::isPositiveAndBelow (meter, numMeters))
        return;

    const double level = juce::isPositiveAndBelow (channel, numChannels.load())
                             ? levelInDecibels (buffer, channel, HoldMode::rms)
                             : silenceLevel;
    auto& m = meters[(size_t) meter];

    const ScopedSpinLock sl (lock);
    if (m.getCurrentValue() > level)
        m.setTargetValue (level);
    else
        m.setCurrentAndTargetValue (level);
    publish (meter);
}

void LevelMeters::updateLeftInputMeters (const juce::AudioBuffer<double>& input)
{
    updateHoldMeter (0, input, left, HoldMode::rms);
    updateHoldMeter (4, input, left, HoldMode::peak);
    updateSmoothedMeter (8, input, left);
}

void LevelMeters::updateRightInputMeters (const juce::AudioBuffer<double>& input)
{
    const auto n = numChannels.load();
    if (n > 1)
    {
        updateHoldMeter (1, input, right, HoldMode::rms);
        updateHoldMeter (5, input, right, HoldMode::peak);
    }
    if (n == 2)
        updateSmoothedMeter (9, input, right);
}

void LevelMeters::updateOutputMeters (const juce::AudioBuffer<double>& output)
{
    const auto n = numChannels.load();
    updateSmoothedMeter (10, output, left);
    if (n == 2)
        updateSmoothedMeter (11, output, right);
    updateHoldMeter (2, output, left, HoldMode::rms);
    if (n > 1)
        updateHoldMeter (3, output, right, HoldMode::rms);
    updateHoldMeter (6, output, left, HoldMode::peak);
    if (n > 1)
        updateHoldMeter (7, output, right, HoldMode::peak);
}

void LevelMeters::setAllToFloor()
{
    for (int i = 0; i < numMeters; ++i)
    {
        const ScopedSpinLock sl (lock);
        meters[(size_t) i].setCurrentAndTargetValue (meterFloor);
        publish (i);
    }
}

void LevelMeters::advance()
{
    const auto n = advanceSteps.load();
    for (int i = 0; i < numMeters; ++i)
    {
        const ScopedSpinLock sl (lock);
        meters[(size_t) i].skip (n);
        publish (i);
    }
}

int LevelMeters::takeHoldRestart (int side)
{
    if (! isSide (side) || ! holdRestartPending[(size_t) side].exchange (false))
        return -1;

    const auto maximumTime = holdMaximumTime[(size_t) side].load();
    const auto elapsed = juce::jmax ((juce::int32) 0, (juce::int32) (clock() - maximumTime));
    return juce::jmax (1, holdMs - (int) juce::jmin (elapsed, (juce::int32) holdMs));
}

void LevelMeters::releaseHold (int side)
{
    if (! isSide (side))
        return;

    // Under the lock, so that a new maximum cannot slip in between the test and the store.
    const ScopedSpinLock sl (lock);
    if (! holdRestartPending[(size_t) side].load())
        (side == left ? holdReleasedLeft : holdReleasedRight).store (1);
}

bool LevelMeters::isHoldReleased (int side) const noexcept
{
    if (! isSide (side))
        return false;
    return (side == left ? holdReleasedLeft : holdReleasedRight).load() != 0;
}

double LevelMeters::getMeterValue (int meter) const noexcept
{
    if (! juce::isPositiveAndBelow (meter, numMeters))
        return meterFloor;
    return currentValues[(size_t) meter].load();
}

float LevelMeters::getPeakMeterLevel (int which) const noexcept
{
    if (which != 0 && which != 1)
        return meterFloor;

    const auto first = which == 0 ? 4 : 6;
    if (numChannels.load() > 1)
        return (float) ((getMeterValue (first) + getMeterValue (first + 1)) / 2.0);
    return (float) getMeterValue (first);
}

float LevelMeters::getRmsMeterLevel (int which) const noexcept
{
    if (which != 0 && which != 1)
        return (float) silenceLevel;

    const auto first = which == 0 ? 8 : 10;
    if (numChannels.load() > 1)
        return (float) ((getMeterValue (first) + getMeterValue (first + 1)) / 2.0);
    return (float) getMeterValue (first);
}
