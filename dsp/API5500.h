#pragma once

#include "dsp/DesignFrequency.h"
#include "dsp/RandomFraction.h"
#include "dsp/SimdSupport.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <type_traits>
#include <vector>

// Two-pole state-variable filter with trapezoidal integrators and six output types:
// 0 low-pass, 1 high-pass, 2 low shelf, 3 high shelf, 4 band-pass, 5 bell. The output gain
// drifts: a timer of its own redraws it every few tens of milliseconds and a linear ramp carries
// the output to the new gain.
//
// Threads: the drift timer runs on the message thread and the setters on the thread that
// delivers settings, while process runs on the audio thread. Gains travel as atomic values and
// the coefficients as one set through a three-slot exchange; process takes up whatever is new
// at the start of each block, without locking. The coefficient setters (setCutoff, setQ,
// setGain, prepare) must come from one thread at a time; the drift step may run on any thread.
template <typename SampleType>
class API5500 : public juce::MultiTimer
{
public:
    static constexpr int driftTimerId = 1;
    static constexpr int rampLengthSteps = 11025; // floor (44100 * 0.25)

    explicit API5500 (const juce::String& filterName)
        : name (filterName)
    {
        gainRamp.reset (rampLengthSteps);

        // The first set is computed for a Q of 1/sqrt(2); q itself then becomes 0.5.
        auto initial = computeCoefficients (cutoff, 1.0 / std::sqrt (2.0), sampleRate);
        initial.q = q;
        publish (initial);
        takeCoefficients();

        startTimer (driftTimerId, (int) driftIntervalMs.load());
    }

    ~API5500() override
    {
        stopTimer (driftTimerId);
    }

    const juce::String& getName() const noexcept { return name; }

    // Only while the filter is not processed.
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        s1.assign ((size_t) spec.numChannels, SampleType());
        s2.assign ((size_t) spec.numChannels, SampleType());
        rampStepsPerSample = (int) juce::jmax (1.0, 0.00001 * sampleRate);

        publishCoefficients();
        takeSettings();
    }

    void setType (int newType) noexcept { type.store (newType); }

    void setCutoff (double newCutoffHz)
    {
        cutoff = newCutoffHz;
        publishCoefficients();
    }

    void setQ (double newQ)
    {
        q = newQ;
        publishCoefficients();
    }

    void setGain (double newGain)
    {
        baseGain.store (newGain);
        drift();
        publishCoefficients();
    }

    void setDriftPercent (double percent)
    {
        driftPercent.store (percent);
        drift();
    }

    // Restarts the drift timer, which takes the timer list's lock: not for the audio thread.
    void setDriftInterval (double milliseconds)
    {
        driftIntervalMs.store (milliseconds);
        drift();
        startTimer (driftTimerId, (int) milliseconds);
    }

    void enableGainRamp() noexcept { rampEnabled.store (true); }

    // Clears the integrators; settings and gains stay. Audio thread only.
    void reset() noexcept
    {
        std::fill (s1.begin(), s1.end(), SampleType());
        std::fill (s2.begin(), s2.end(), SampleType());
    }

    void process (juce::AudioBuffer<SampleType>& buffer) noexcept
    {
        takeSettings();
        processTaken (buffer);
    }

    // Same as first.process (buffer) then second.process (buffer), with both filters'
    // recursions for channels 0 and 1 in one loop, so that they overlap.
    static void processCascade (API5500& first, API5500& second, juce::AudioBuffer<SampleType>& buffer) noexcept
    {
        first.takeSettings();
        second.takeSettings();

#if ONDREL_SIMD_X86
        if constexpr (std::is_same_v<SampleType, double>)
        {
            const auto n = buffer.getNumSamples();

            if (buffer.getNumChannels() >= 2 && first.s1.size() >= 2 && second.s1.size() >= 2 && &first != &second)
            {
                // Each filter's gain for every sample of channel 0, then of channel 1, as its ramp
                // gives them one channel after the other; the ramp ends where the two leave it.
                Gains a (first, n), b (second, n);
                auto* left = buffer.getWritePointer (0);
                auto* right = buffer.getWritePointer (1);

                for (int start = 0; start < n; start += Gains::chunk)
                {
                    const auto count = juce::jmin (Gains::chunk, n - start);
                    a.next (count);
                    b.next (count);
                    Lanes la (first), lb (second);

                    for (int i = 0; i < count; ++i)
                    {
                        auto x = _mm_set_pd (right[start + i], left[start + i]);
                        x = la.step (x, _mm_set_pd (a.right[i], a.left[i]));
                        x = lb.step (x, _mm_set_pd (b.right[i], b.left[i]));
                        _mm_storel_pd (left + start + i, x);
                        _mm_storeh_pd (right + start + i, x);
                    }

                    la.store (first);
                    lb.store (second);
                }

                a.finish();
                b.finish();

                // Further channels one after the other, as process takes them.
                for (auto* filter : { &first, &second })
                {
                    const auto numChannels = juce::jmin (buffer.getNumChannels(), (int) filter->s1.size());

                    for (int channel = 2; channel < numChannels; ++channel)
                    {
                        auto* samples = buffer.getWritePointer (channel);

                        for (int i = 0; i < n; ++i)
                            samples[i] = filter->processSample (channel, samples[i]);
                    }

                    filter->flushStates();
                }

                return;
            }
        }
#endif

        first.processTaken (buffer);
        second.processTaken (buffer);
    }

    // Uses the settings taken up by the last process or prepare.
    SampleType processSample (int channel, SampleType x) noexcept
    {
        gainRamp.skip (rampStepsPerSample);
        const auto k = currentGain();

        switch (activeType)
        {
            case 0:  return step<0> (channel, x, k);
            case 1:  return step<1> (channel, x, k);
            case 2:  return step<2> (channel, x, k);
            case 3:  return step<3> (channel, x, k);
            case 4:  return step<4> (channel, x, k);
            default: return step<5> (channel, x, k);
        }
    }

    void timerCallback (int timerId) override
    {
        if (timerId == driftTimerId)
            drift();
    }

private:
    // process without taking the settings first.
    void processTaken (juce::AudioBuffer<SampleType>& buffer) noexcept
    {
        const auto numChannels = juce::jmin (buffer.getNumChannels(), (int) s1.size());
        jassert (numChannels == buffer.getNumChannels());
        const auto numSamples = buffer.getNumSamples();

        if (! gainRamp.isSmoothing())
        {
            // The gain holds for the whole block, so the channels are independent.
            processSteady (buffer, numChannels, numSamples);
        }
        else
        {
            for (int channel = 0; channel < numChannels; ++channel)
            {
                auto* samples = buffer.getWritePointer (channel);

                for (int i = 0; i < numSamples; ++i)
                    samples[i] = processSample (channel, samples[i]);
            }
        }

        flushStates();
    }

    // Flush decayed states before they turn denormal (the threshold is 1e-8 in single precision).
    void flushStates() noexcept
    {
        constexpr auto threshold = (SampleType) 1.0e-8f;

        for (size_t channel = 0; channel < s1.size(); ++channel)
        {
            if (std::abs (s1[channel]) <= threshold)
                s1[channel] = SampleType();

            if (std::abs (s2[channel]) <= threshold)
                s2[channel] = SampleType();
        }
    }

#if ONDREL_SIMD_X86
    // A filter's gains for a block, chunk by chunk: channel 0's from a copy of the ramp as the
    // block starts, channel 1's from a copy advanced over channel 0's samples.
    struct Gains
    {
        static constexpr int chunk = 128;

        Gains (API5500& f, int numSamples) : filter (f), rampLeft (f.gainRamp), rampRight (f.gainRamp)
        {
            if (filter.gainRamp.isSmoothing())
                for (int i = 0; i < numSamples; ++i)
                    rampRight.skip (filter.rampStepsPerSample);
        }

        void next (int count) noexcept
        {
            const bool ramp = filter.gainRamp.isSmoothing();

            for (int i = 0; i < count; ++i)
            {
                if (ramp)
                {
                    rampLeft.skip (filter.rampStepsPerSample);
                    rampRight.skip (filter.rampStepsPerSample);
                }

                left[i] = filter.gainOf (rampLeft);
                right[i] = filter.gainOf (rampRight);
            }
        }

        void finish() noexcept { filter.gainRamp = rampRight; }

        API5500& filter;
        juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> rampLeft, rampRight;
        double left[chunk], right[chunk];
    };

    // A filter's coefficients and both channels' memories in vector lanes, left in lane 0.
    struct Lanes
    {
        explicit Lanes (const API5500& f)
            : g (_mm_set1_pd (f.active.g)), gr (_mm_set1_pd (f.active.g + f.active.R2)), h (_mm_set1_pd (f.active.h)),
              q (_mm_set1_pd (f.active.q)), q3 (_mm_set1_pd (3 * f.active.q)),
              z1 (_mm_set_pd (f.s1[1], f.s1[0])), z2 (_mm_set_pd (f.s2[1], f.s2[0])), type (f.activeType)
        {
        }

        // step<type> on both lanes, lane by lane the same arithmetic.
        __m128d step (__m128d x, __m128d k) noexcept
        {
            const auto hp = _mm_mul_pd (_mm_sub_pd (_mm_sub_pd (x, _mm_mul_pd (gr, z1)), z2), h);
            const auto ghp = _mm_mul_pd (g, hp);
            const auto bp = _mm_add_pd (ghp, z1);
            z1 = _mm_add_pd (ghp, bp);
            const auto gbp = _mm_mul_pd (g, bp);
            const auto lp = _mm_add_pd (gbp, z2);
            z2 = _mm_add_pd (gbp, lp);

            switch (type)
            {
                case 0:  return _mm_mul_pd (k, lp);
                case 1:  return _mm_mul_pd (k, hp);
                case 2:  return _mm_add_pd (x, _mm_div_pd (_mm_mul_pd (k, lp), q));
                case 3:  return _mm_add_pd (x, _mm_div_pd (_mm_mul_pd (k, hp), q));
                case 4:  return _mm_mul_pd (k, bp);
                default:
                {
                    const auto kbp = _mm_mul_pd (k, bp);
                    const auto positive = _mm_cmpge_pd (k, _mm_setzero_pd());
                    const auto divisor = _mm_or_pd (_mm_and_pd (positive, q), _mm_andnot_pd (positive, q3));
                    return _mm_add_pd (x, _mm_div_pd (kbp, divisor));
                }
            }
        }

        void store (API5500& f) const noexcept
        {
            _mm_storel_pd (&f.s1[0], z1);
            _mm_storeh_pd (&f.s1[1], z1);
            _mm_storel_pd (&f.s2[0], z2);
            _mm_storeh_pd (&f.s2[1], z2);
        }

        __m128d g, gr, h, q, q3, z1, z2;
        int type;
    };
#endif

    SampleType gainOf (const juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>& ramp) const noexcept
    {
        return (SampleType) (activeRampEnabled ? ramp.getCurrentValue() : activeFixedGain);
    }

    SampleType currentGain() const noexcept
    {
        return (SampleType) (activeRampEnabled ? gainRamp.getCurrentValue() : activeFixedGain);
    }

    // processSample on every sample with a gain that does not move (the ramp's advance leaves it
    // where it is), two channels at a time.
    void processSteady (juce::AudioBuffer<SampleType>& buffer, int numChannels, int numSamples) noexcept
    {
        const auto k = currentGain();

        switch (activeType)
        {
            case 0:  processSteadyOf<0> (buffer, numChannels, numSamples, k); break;
            case 1:  processSteadyOf<1> (buffer, numChannels, numSamples, k); break;
            case 2:  processSteadyOf<2> (buffer, numChannels, numSamples, k); break;
            case 3:  processSteadyOf<3> (buffer, numChannels, numSamples, k); break;
            case 4:  processSteadyOf<4> (buffer, numChannels, numSamples, k); break;
            default: processSteadyOf<5> (buffer, numChannels, numSamples, k); break;
        }
    }

    // One sample through the integrators of a channel, at output gain k.
    template <int outputType>
    SampleType step (int channel, SampleType x, SampleType k) noexcept
    {
        auto& z1 = s1[(size_t) channel];
        auto& z2 = s2[(size_t) channel];
        const auto g = (SampleType) active.g;
        const auto r2 = (SampleType) active.R2;

        const auto hp = (x - (g + r2) * z1 - z2) * (SampleType) active.h;
        const auto bp = g * hp + z1;
        z1 = g * hp + bp;
        const auto lp = g * bp + z2;
        z2 = g * bp + lp;

        const auto qValue = (SampleType) active.q;

        if constexpr (outputType == 0)
            return k * lp;
        else if constexpr (outputType == 1)
            return k * hp;
        else if constexpr (outputType == 2)
            return x + k * lp / qValue;
        else if constexpr (outputType == 3)
            return x + k * hp / qValue;
        else if constexpr (outputType == 4)
            return k * bp;
        else
            return k >= 0 ? x + k * bp / qValue : x + k * bp / (3 * qValue);
    }

    template <int outputType>
    void processSteadyOf (juce::AudioBuffer<SampleType>& buffer, int numChannels, int numSamples, SampleType k) noexcept
    {
        int channel = 0;

        for (; channel + 1 < numChannels; channel += 2)
        {
            auto* left = buffer.getWritePointer (channel);
            auto* right = buffer.getWritePointer (channel + 1);

            for (int i = 0; i < numSamples; ++i)
            {
                left[i] = step<outputType> (channel, left[i], k);
                right[i] = step<outputType> (channel + 1, right[i], k);
            }
        }

        if (channel < numChannels)
        {
            auto* samples = buffer.getWritePointer (channel);

            for (int i = 0; i < numSamples; ++i)
                samples[i] = step<outputType> (channel, samples[i], k);
        }
    }

    // The drift step: a new ramp target and a new fixed gain, each from its own draw.
    void drift() noexcept
    {
        const auto base = baseGain.load();
        const auto percent = driftPercent.load();
        rampTarget.store ((1.0 + randomFraction (percent)) * base);
        fixedGain.store ((1.0 + randomFraction (percent)) * base);
    }

    struct Coefficients
    {
        double g = 0, R2 = 0, h = 0, q = 0;
    };

    static Coefficients computeCoefficients (double cutoffHz, double resonance, double rate) noexcept
    {
        Coefficients c;
        c.g = std::tan (juce::MathConstants<double>::pi * limitDesignFrequency (cutoffHz, rate) / rate);
        c.R2 = 1.0 / resonance;
        c.h = 1.0 / (c.R2 * c.g + 1.0 + c.g * c.g);
        c.q = resonance;
        return c;
    }

    void publishCoefficients() noexcept
    {
        publish (computeCoefficients (cutoff, q, sampleRate));
    }

    // Writer side of the three-slot exchange: fill the private slot, then swap it in.
    void publish (const Coefficients& c) noexcept
    {
        slots[(size_t) writeSlot] = c;
        writeSlot = sharedSlot.exchange (writeSlot | freshFlag, std::memory_order_acq_rel) & slotMask;
    }

    // Reader side: swap the newest set in when one is waiting.
    void takeCoefficients() noexcept
    {
        if ((sharedSlot.load (std::memory_order_acquire) & freshFlag) == 0)
            return;

        readSlot = sharedSlot.exchange (readSlot, std::memory_order_acq_rel) & slotMask;
        active = slots[(size_t) readSlot];
    }

    void takeSettings() noexcept
    {
        takeCoefficients();
        activeType = type.load();
        activeRampEnabled = rampEnabled.load();
        activeFixedGain = fixedGain.load();
        gainRamp.setTargetValue (rampTarget.load()); // restarts the ramp only when the target moved
    }

    const juce::String name;

    // Written by the coefficient setters.
    double sampleRate = 44100.0;
    double cutoff = 1000.0;
    double q = 0.5;
    int writeSlot = 0;

    static constexpr int slotMask = 3;
    static constexpr int freshFlag = 4;
    std::array<Coefficients, 3> slots {};
    std::atomic<int> sharedSlot { 1 };

    // Shared between the drift step, the setters and the audio thread.
    std::atomic<int> type { 5 };
    std::atomic<double> baseGain { 1.0 };
    std::atomic<double> driftPercent { 0.0 };
    std::atomic<double> driftIntervalMs { 10000.0 };
    std::atomic<double> fixedGain { 1.0 };
    std::atomic<double> rampTarget { 0.0 };
    std::atomic<bool> rampEnabled { false };

    // Owned by the processing thread.
    int readSlot = 2;
    Coefficients active;
    int activeType = 5;
    bool activeRampEnabled = false;
    double activeFixedGain = 1.0;
    int rampStepsPerSample = 1;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> gainRamp;
    std::vector<SampleType> s1 = std::vector<SampleType> (2), s2 = std::vector<SampleType> (2);

    static_assert (std::atomic<double>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE (API5500)
};

extern template class API5500<double>;
