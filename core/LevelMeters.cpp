/*
 * Turns blocks of samples into dB levels and drives twelve smoothed values from them. The update
 * functions call measure once per block or channel, then pass the levels to holdFrom or
 * smoothedFrom, which change a meter under the spin lock and publish its value for the getters.
 * Falling meters only get a target there; advance is what moves them towards it. Holds are a
 * handshake per side: holdFrom records a new maximum, takeHoldRestart turns it into a timer
 * interval, and releaseHold lets the next lower block start the fall.
 */
#include "core/LevelMeters.h"

#include "dsp/SimdSupport.h"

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
    // 0.4f widens to slightly more than 0.4, so the floor in resetMeters can't lose a step: 48000
    // Hz gives 19200.
    return (double) 0.4f;
}

bool isSide (int side) noexcept { return side == LevelMeters::left || side == LevelMeters::right; }
} // namespace

LevelMeters::LevelMeters()
{
    // The arrays have no initialisers of their own. Until a meter is first published, its getter
    // reads 0 dB.
    for (auto& v : currentValues)
        v.store (0.0);
    for (auto& p : holdRestartPending)
        p.store (false);
    for (auto& t : holdMaximumTime)
        t.store (0);
}

void LevelMeters::resetMeters (double sampleRate)
{
    // A tenth of a second in samples, 4800 at 48000 Hz; advance skips this many steps per call.
    advanceSteps.store ((int) ((float) sampleRate * 0.1f));

    for (int i = 0; i < numMeters; ++i)
    {
        // At 48000 Hz this is 96000 steps for the RMS hold trackers, 192000 for the peak holds and
        // 19200 for the RMS meters.
        const auto steps = (int) std::floor (sampleRate * rampSeconds (i));
        const ScopedSpinLock sl (lock);
        // reset sets the ramp length and jumps to the old target, so the floor has to be set after
        // it.
        meters[(size_t) i].reset (steps);
        meters[(size_t) i].setCurrentAndTargetValue (meterFloor);
        publish (i);
    }
}

void LevelMeters::setNumChannels (int n) noexcept { numChannels.store (n); }

namespace
{
#if ONDREL_SIMD_X86
// The same in eight partial sums; answers how many samples it took.
ONDREL_TARGET_AVX int sumAndPeakAvx (const double* data, int n, double& sum, double& peak) noexcept
{
    auto s0 = _mm256_setzero_pd(), s1 = _mm256_setzero_pd(), m0 = _mm256_setzero_pd(), m1 = _mm256_setzero_pd();
    // Every bit but the sign bit; ANDing with it gives the absolute value.
    const auto magnitude = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffff));
    int i = 0;

    // Takes whole groups of eight only. For n = 21 it answers 16 and the caller adds the last 5
    // samples.
    for (; i + 8 <= n; i += 8)
    {
        const auto a = _mm256_loadu_pd (data + i);
        const auto b = _mm256_loadu_pd (data + i + 4);
        s0 = _mm256_add_pd (s0, _mm256_mul_pd (a, a));
        s1 = _mm256_add_pd (s1, _mm256_mul_pd (b, b));
        m0 = _mm256_max_pd (m0, _mm256_and_pd (a, magnitude));
        m1 = _mm256_max_pd (m1, _mm256_and_pd (b, magnitude));
    }

    double sums[4], peaks[4];
    _mm256_storeu_pd (sums, _mm256_add_pd (s0, s1));
    _mm256_storeu_pd (peaks, _mm256_max_pd (m0, m1));
    sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    peak = std::max (std::max (peaks[0], peaks[1]), std::max (peaks[2], peaks[3]));
    return i;
}
#endif

// Sum of squares and largest magnitude of a channel in one pass, in partial sums.
void sumAndPeak (const double* data, int n, double& sum, double& peak) noexcept
{
    int i = 0;
#if ONDREL_SIMD_X86
    if (SimdSupport::level() >= SimdSupport::avx2)
    {
        i = sumAndPeakAvx (data, n, sum, peak);
    }
    else
    {
        auto s0 = _mm_setzero_pd(), s1 = _mm_setzero_pd(), m0 = _mm_setzero_pd(), m1 = _mm_setzero_pd();
        const auto magnitude = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffff));

        for (; i + 4 <= n; i += 4)
        {
            const auto a = _mm_loadu_pd (data + i);
            const auto b = _mm_loadu_pd (data + i + 2);
            s0 = _mm_add_pd (s0, _mm_mul_pd (a, a));
            s1 = _mm_add_pd (s1, _mm_mul_pd (b, b));
            m0 = _mm_max_pd (m0, _mm_and_pd (a, magnitude));
            m1 = _mm_max_pd (m1, _mm_and_pd (b, magnitude));
        }

        double sums[2], peaks[2];
        _mm_storeu_pd (sums, _mm_add_pd (s0, s1));
        _mm_storeu_pd (peaks, _mm_max_pd (m0, m1));
        sum = sums[0] + sums[1];
        peak = std::max (peaks[0], peaks[1]);
    }
#else
    sum = 0.0;
    peak = 0.0;
#endif

    // Finishes what the vector loops left over, up to 7 samples after AVX and up to 3 after SSE2.
    // Without SIMD, i is still 0 and this loop does the whole channel.
    for (; i < n; ++i)
    {
        sum += data[i] * data[i];
        peak = std::max (peak, std::abs (data[i]));
    }
}
} // namespace

LevelMeters::Levels LevelMeters::measure (const juce::AudioBuffer<double>& buffer, int first, int end) noexcept
{
    Levels levels;
    const auto n = buffer.getNumSamples();
    // Channels outside the clamped range keep silenceLevel. Asking a mono buffer for channel 1
    // gives end = 1, so nothing is measured and both channels answer -100 dB.
    end = juce::jmin (end, buffer.getNumChannels(), 2);

    if (n <= 0 || first >= end)
        return levels;

    for (int ch = first; ch < end; ++ch)
    {
        // A cleared buffer reads 0, as getRMSLevel and getMagnitude answer.
        double sum = 0.0, peak = 0.0;

        if (! buffer.hasBeenCleared())
            sumAndPeak (buffer.getReadPointer (ch), n, sum, peak);

        // A full-scale sine has a mean square of 0.5, so its RMS is 0.707 or about -3 dB. A gain
        // of 0 becomes -100 dB instead of minus infinity.
        levels.rms[(size_t) ch] = juce::Decibels::gainToDecibels (std::sqrt (sum / n), silenceLevel);
        levels.peak[(size_t) ch] = juce::Decibels::gainToDecibels (peak, silenceLevel);
    }

    return levels;
}

// Callers hold the lock, because the smoothed value read here is changed by both threads.
void LevelMeters::publish (int meter) noexcept
{
    currentValues[(size_t) meter].store (meters[(size_t) meter].getCurrentValue());
}

void LevelMeters::updateHoldMeter (int meter, const juce::AudioBuffer<double>& buffer, int channel, HoldMode mode)
{
    if (isSide (channel))
        holdFrom (meter, channel, measure (buffer, channel, channel + 1).of (channel, mode), clock());
}

void LevelMeters::holdFrom (int meter, int channel, double measured, juce::uint32 now)
{
    if (! isSide (channel) || ! juce::isPositiveAndBelow (meter, numMeters))
        return;

    // A channel the bus doesn't have counts as meterFloor, which can't exceed a meter already at
    // or above the floor, so it starts no hold.
    const double level = channel >= numChannels.load() ? (double) meterFloor : measured;
    // The flag belongs to the side, not to the meter: on the left, meters 0, 2, 4 and 6 share it.
    // A new maximum on one of them keeps the others from starting to fall, but a fall already
    // under way goes on.
    auto& released = channel == left ? holdReleasedLeft : holdReleasedRight;
    auto& m = meters[(size_t) meter];

    const ScopedSpinLock sl (lock);
    // With the meter at -12, a block at -6 jumps it to -6 and asks for a new hold. A block at -20
    // leaves it there until the hold is released, then sends it towards -60. An equal level
    // doesn't restart the hold.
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
        // Setting the same target again is ignored by SmoothedValue, so repeating this on every
        // block doesn't restart the ramp.
        m.setTargetValue (meterFloor);
    }
    publish (meter);
}

void LevelMeters::updateSmoothedMeter (int meter, const juce::AudioBuffer<double>& buffer, int channel)
{
    if (isSide (channel))
    {
        smoothedFrom (meter, channel, measure (buffer, channel, channel + 1).rms[(size_t) channel]);
        return;
    }

    // measure covers only channels 0 and 1; other channels are read directly, and an index outside
    // the buffer counts as silence.
    const auto n = buffer.getNumSamples();
    const auto raw = n > 0 && juce::isPositiveAndBelow (channel, buffer.getNumChannels()) ? buffer.getRMSLevel (channel, 0, n) : 0.0;
    smoothedFrom (meter, channel, juce::Decibels::gainToDecibels (raw, silenceLevel));
}

void LevelMeters::smoothedFrom (int meter, int channel, double measured)
{
    if (! juce::isPositiveAndBelow (meter, numMeters))
        return;

    const double level = juce::isPositiveAndBelow (channel, numChannels.load()) ? measured : silenceLevel;
    auto& m = meters[(size_t) meter];

    const ScopedSpinLock sl (lock);
    // At -10 a level of -30 starts a ramp of 0.4 s worth of samples, and a changed target starts a
    // full-length ramp from wherever the meter stands. A level of -5 is shown at once.
    if (m.getCurrentValue() > level)
        m.setTargetValue (level);
    else
        m.setCurrentAndTargetValue (level);
    publish (meter);
}

void LevelMeters::leftInputFrom (const Levels& levels, juce::uint32 now)
{
    holdFrom (0, left, levels.rms[left], now);
    holdFrom (4, left, levels.peak[left], now);
    smoothedFrom (8, left, levels.rms[left]);
}

void LevelMeters::rightInputFrom (const Levels& levels, juce::uint32 now)
{
    const auto n = numChannels.load();
    if (n > 1)
    {
        holdFrom (1, right, levels.rms[right], now);
        holdFrom (5, right, levels.peak[right], now);
    }
    if (n == 2)
        smoothedFrom (9, right, levels.rms[right]);
}

void LevelMeters::updateLeftInputMeters (const juce::AudioBuffer<double>& input)
{
    leftInputFrom (measure (input, left, left + 1), clock());
}

void LevelMeters::updateRightInputMeters (const juce::AudioBuffer<double>& input)
{
    rightInputFrom (measure (input, right, right + 1), clock());
}

void LevelMeters::updateInputMeters (const juce::AudioBuffer<double>& input)
{
    // One measurement and one clock reading serve both sides, so their holds are timed from the
    // same instant.
    const auto levels = measure (input, left, right + 1);
    const auto now = clock();
    leftInputFrom (levels, now);
    rightInputFrom (levels, now);
}

void LevelMeters::updateOutputMeters (const juce::AudioBuffer<double>& output)
{
    const auto levels = measure (output, left, right + 1);
    const auto now = clock();
    const auto n = numChannels.load();
    smoothedFrom (10, left, levels.rms[left]);
    if (n == 2)
        smoothedFrom (11, right, levels.rms[right]);
    holdFrom (2, left, levels.rms[left], now);
    if (n > 1)
        holdFrom (3, right, levels.rms[right], now);
    holdFrom (6, left, levels.peak[left], now);
    if (n > 1)
        holdFrom (7, right, levels.peak[right], now);
}

// Jumps without a ramp and leaves the hold flags and any waiting restart as they are.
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
        // At 48000 Hz, 4800 of 192000 steps per call bring a released peak hold to the floor in 40
        // calls.
        meters[(size_t) i].skip (n);
        publish (i);
    }
}

int LevelMeters::takeHoldRestart (int side)
{
    // exchange reads and clears the request in one step, so a maximum recorded just afterwards
    // raises it again for the next call.
    if (! isSide (side) || ! holdRestartPending[(size_t) side].exchange (false))
        return -1;

    const auto maximumTime = holdMaximumTime[(size_t) side].load();
    // Unsigned subtraction survives the counter's wrap: a maximum at 4294967290 read at 5 gives 11
    // ms.
    const auto elapsed = juce::jmax ((juce::int32) 0, (juce::int32) (clock() - maximumTime));
    // A maximum 300 ms old leaves 700 ms. One older than holdMs would leave 0, so the interval is
    // raised to 1.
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

    // Input peaks are meters 4 and 5, output peaks 6 and 7. With more than one channel the dB
    // values themselves are averaged: -6 and -20 give -13.
    const auto first = which == 0 ? 4 : 6;
    if (numChannels.load() > 1)
        return (float) ((getMeterValue (first) + getMeterValue (first + 1)) / 2.0);
    return (float) getMeterValue (first);
}

float LevelMeters::getRmsMeterLevel (int which) const noexcept
{
    if (which != 0 && which != 1)
        return (float) silenceLevel;

    // Input RMS is in meters 8 and 9, output RMS in 10 and 11. These can fall below meterFloor,
    // down to silenceLevel.
    const auto first = which == 0 ? 8 : 10;
    if (numChannels.load() > 1)
        return (float) ((getMeterValue (first) + getMeterValue (first + 1)) / 2.0);
    return (float) getMeterValue (first);
}
