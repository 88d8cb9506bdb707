#pragma once

#include "dsp/OnePoleLP.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

class SampleRateContext;

// Elementary saturator: a memoryless waveshaper (cubic or sine) blended with the dry sample by the
// drive amount. The sine shaper is followed by a DC tracker per channel (channels 0 and 1).
// Shapers compute in single precision, the blend in double.
//
// setDrive and setShaper may be called from any thread while another thread processes: the
// amount, the kernel and the shaper travel together in one atomic word, so a sample is processed
// with either the old or the new settings. setCutoff and prepare must not run while processing.
class K_264
{
public:
    enum Shaper
    {
        cubicShaper = 0,
        sineShaper = 1
    };

    explicit K_264 (SampleRateContext* contextToUse);
    virtual ~K_264();

    void setDrive (float drive) noexcept;
    void setShaper (int type) noexcept;
    void setCutoff (float hertz) noexcept;
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    // Puts both DC trackers back where construction left them. Not while processing.
    void reset() noexcept;

    void processSample (double& sample, int channel) noexcept
    {
        const auto word = kernelWord.load (std::memory_order_relaxed);

        if ((word & activeBit) == 0)
            return;

        const auto a = amountOf (word);
        const auto x = sample;
        const auto u = (float) ((double) a * x);
        const auto y = (word & sineBit) != 0 ? sine (u, tracker (channel)) : cubic (u);
        sample = (double) y + (double) (1.0f - a) * x;
    }

    // Same as processSample on every sample of one channel, with one read of the settings.
    void processBlock (double* samples, int numSamples, int channel) noexcept;

    // Same as processBlock on each channel in turn (channels[i] is channel firstChannel + i), with
    // one read of the settings. The trackers of channels 0 and 1 run side by side.
    void processChannels (double* const* channels, int numChannels, int numSamples, int firstChannel = 0) noexcept;

    float getAmount() const noexcept { return amountOf (kernelWord.load (std::memory_order_relaxed)); }
    bool isActive() const noexcept { return (kernelWord.load (std::memory_order_relaxed) & activeBit) != 0; }
    Shaper getShaper() const noexcept { return (kernelWord.load (std::memory_order_relaxed) & sineBit) != 0 ? sineShaper : cubicShaper; }
    int getShaperType() const noexcept { return shaperType.load (std::memory_order_relaxed); }
    const OnePoleLP& getDcTracker (int channel) const noexcept { return dcTracker[channel == 1 ? 1 : 0]; }

    // Cutoff of the last setCutoff of any unit; prepare derives the trackers from it.
    static float getDefaultCutoff() noexcept { return defaultCutoff.load (std::memory_order_relaxed); }

    // The sine shaper's output for input 0 before DC removal; the trackers start there.
    static float sineRestOutput() noexcept;

    static const float cubicTrim;
    static const float sineTrim;

private:
    static constexpr std::uint64_t amountMask = 0xffffffffu;
    static constexpr std::uint64_t activeBit = std::uint64_t { 1 } << 32;
    static constexpr std::uint64_t sineBit = std::uint64_t { 1 } << 33;

    static float amountOf (std::uint64_t word) noexcept
    {
        const auto bits = (std::uint32_t) (word & amountMask);
        float amount;
        std::memcpy (&amount, &bits, sizeof (amount));
        return amount;
    }

    static std::uint64_t wordFor (float amount, bool active, bool sine) noexcept;
    void updateWord (std::uint64_t keepMask, std::uint64_t newBits) noexcept;

    OnePoleLP* tracker (int channel) noexcept { return channel == 0 || channel == 1 ? &dcTracker[channel] : nullptr; }
    void setTrackerCutoff (float hertz) noexcept;

    // Exact single-precision powers, as the correctly rounded float of the exact value.
    static float power2 (float s) noexcept { return (float) ((double) s * (double) s); }
    static float power4 (float s) noexcept
    {
        const auto sq = (double) s * (double) s;
        return (float) (sq * sq);
    }
    static float power8 (float s) noexcept
    {
        auto p = (double) s * (double) s;
        p *= p;
        return (float) (p * p);
    }

    // The sine shaper: three sines, each of the previous one's folded output.
    static float sineFold2 (float s1) noexcept { return std::abs (power8 (s1)) + s1 - 0.1f; }
    static float sineFold3 (float s2) noexcept { return std::abs (power4 (s2)) + s2 - 0.1f; }
    static float sineFinish (float s3) noexcept { return std::abs (power2 (s3)) + s3 - 0.1f; }

    static float sineRaw (float u) noexcept
    {
        const auto s1 = std::sin (u);
        const auto s2 = std::sin (sineFold2 (s1));
        const auto s3 = std::sin (sineFold3 (s2));
        return sineFinish (s3);
    }

    // sineRaw of wet * in[i] for n samples, each step over all samples before the next, so that
    // the sines of a step are independent of one another and the arithmetic between them runs
    // on whole vectors.
    static void shapeSine (const double* in, float* out, int n, double wet) noexcept;
    static void shapeSineAvx (const double* in, float* out, int n, double wet) noexcept;
    // The passes of shapeSine, taken whole into both of its forms.
    static void sinePasses (const double* in, float* out, int n, double wet) noexcept;

    static void processCubic (double* samples, int numSamples, double wet, double dry) noexcept;
    static void processSineUntracked (double* samples, int numSamples, double wet, double dry) noexcept;
    static void processSineTracked (double* samples, int numSamples, double wet, double dry, OnePoleLP& dc) noexcept;
    static void processSineTracked2 (double* samples0, double* samples1, int numSamples, double wet, double dry,
                                     OnePoleLP& dc0, OnePoleLP& dc1) noexcept;

    static float sine (float u, OnePoleLP* dc) noexcept
    {
        auto e = sineRaw (u);

        if (dc != nullptr)
        {
            dc->state = (1.0 - dc->coefficient) * (double) e + dc->coefficient * dc->state;
            e = (float) ((double) e - dc->state);
        }

        return e * sineTrim;
    }

    static float cubic (float u) noexcept
    {
        auto b = std::min (std::max (u, -1.0f), 1.0f);

        for (int pass = 0; pass < 3; ++pass)
            b = (float) ((1.0 - (double) (b * b) / 3.0) * ((double) b * 3.0 * 0.5));

        return b * cubicTrim;
    }

    SampleRateContext* context;
    std::atomic<std::uint64_t> kernelWord;
    std::atomic<int> shaperType { cubicShaper };
    OnePoleLP dcTracker[2];

    static std::atomic<float> defaultCutoff;

    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
    static_assert (std::atomic<float>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE (K_264)
};
