#pragma once

#include "dsp/RandomFraction.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cmath>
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

    void process (juce::AudioBuffer<SampleType>& buffer) noexcept
    {
        takeSettings();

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

        // Flush decayed states before they turn denormal (the threshold is 1e-8 in single precision).
        constexpr auto threshold = (SampleType) 1.0e-8f;

        for (size_t channel = 0; channel < s1.size(); ++channel)
        {
            if (std::abs (s1[channel]) <= threshold)
                s1[channel] = SampleType();

            if (std::abs (s2[channel]) <= threshold)
                s2[channel] = SampleType();
        }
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
        c.g = std::tan (juce::MathConstants<double>::pi * cutoffHz / rate);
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
