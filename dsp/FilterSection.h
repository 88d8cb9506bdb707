#pragma once

#include "dsp/BiquadBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>

// Two-channel second-order filter (low-pass, high-pass or peak) whose frequency, Q and gain are
// set per channel and glide to new values over short ramps.
//
// Threads: the setters may be called from any thread, also while another thread processes; each
// posts its (left, right) pair as one atomic word that process takes before advancing the ramps.
// The ramps, the coefficients and update belong to the processing thread (or to whoever calls
// prepare while nothing processes). The applied values can be read from any thread.
class FilterSection
{
public:
    enum Mode
    {
        lowPass = 0,
        highPass = 1,
        peak = 2,
        prescribedNyquistPeak = 3
    };

    explicit FilterSection (int modeToUse);

    void prepare (const juce::dsp::ProcessSpec& spec);

    // A right value of 0 or less means the left one. A left frequency of 0 or less becomes 5 Hz.
    // Gains are linear factors and matter in the peak modes only.
    void setFrequency (float left, float right);
    void setQ (float left, float right);
    void setGain (float left, float right);

    // Recomputes the coefficients from the ramps' present values.
    void update();

    // Clears the filter memories; settings and ramps stay. Processing thread only.
    void reset() noexcept;

    // Channel 0 through the left filter, channel 1 through the right one, in place; further
    // channels pass unchanged.
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    // Same as process on each section in turn, with the recursions of consecutive sections of one
    // kind in one loop, so that they overlap. At most maxCascade sections.
    static void processCascade (FilterSection* const* sections, int count, juce::AudioBuffer<double>& buffer) noexcept;
    static constexpr int maxCascade = 12;

    // Applied values: the right channel's for channel 1, the left channel's for any other.
    float getFrequency (int channel) const noexcept;
    float getQ (int channel) const noexcept;

    const int mode;
    double sampleRate = 44100.0;
    int blockSize = 512;
    int numChannels = 1;

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using Filter = juce::dsp::IIR::Filter<double>;
    using FilterCoefficients = juce::dsp::IIR::Coefficients<double>;
    using Duplicator = juce::dsp::ProcessorDuplicator<Filter, FilterCoefficients>;

    // Single-precision ramp timing: an advance of 0.0001 s of steps per block, 0.001 s long.
    static constexpr float advanceSeconds = 0.0001f;
    static constexpr float rampSeconds = 0.001f;

    static constexpr std::uint64_t nothingPending = ~std::uint64_t { 0 };
    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);

    static void post (std::atomic<std::uint64_t>& slot, float left, float right) noexcept;
    static bool take (std::atomic<std::uint64_t>& slot, Ramp& left, Ramp& right) noexcept;

    void setRampLengths();
    void beginBlock() noexcept;
    void filter (juce::dsp::AudioBlock<double>& block) noexcept;
    void endBlock() noexcept;
    bool runsIirPair (size_t channels) const noexcept { return channels == 2 && mode != prescribedNyquistPeak && prepared; }
    static void filterIirCascade (FilterSection* const* sections, int count, double* left, double* right, size_t numSamples) noexcept;
    void designChannel (int side, float f, float q, float g);
    void filterChannel (int side, juce::dsp::AudioBlock<double> channel) noexcept;
    void filterIir (int side, double* data, size_t numSamples) noexcept;
    void filterIirPair (double* left, double* right, size_t numSamples) noexcept;
    int advanceSteps() const noexcept;

    std::array<std::atomic<float>, 2> appliedFrequency;
    std::array<std::atomic<float>, 2> appliedQ;
    std::array<std::atomic<float>, 2> appliedGain;

    std::array<Ramp, 2> frequencyRamp, qRamp, gainRamp;

    // Ramp values the coefficients were last computed from, before the frequency limit.
    std::array<float, 6> designedFrom {};

    std::atomic<std::uint64_t> pendingFrequency { nothingPending };
    std::atomic<std::uint64_t> pendingQ { nothingPending };
    std::atomic<std::uint64_t> pendingGain { nothingPending };

    // The duplicators hold each side's coefficients; the sides' memories (the two states of the
    // transposed direct form II that juce::dsp::IIR::Filter runs at order 2) are kept here, so
    // that both sides can run in one loop.
    std::array<Duplicator, 2> filters;
    std::array<std::array<double, 2>, 2> iirState {};
    std::array<BiquadBlock, 2> biquads;
    bool prepared = false;
};
