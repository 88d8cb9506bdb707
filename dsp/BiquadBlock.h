#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

// Peaking equaliser section whose gain at the Nyquist frequency matches the analogue prototype,
// so that bells near the top of the band keep their shape instead of cramping.
//
// Threads: one thread at a time sets the design fields and calls updateCoefficients (or
// prepare); any one thread processes. Each design is published as a whole coefficient set, and
// the processing thread takes the newest complete set at the start of every process call (or
// of every processSample call), so no sample mixes two designs. Neither side waits.
class BiquadBlock
{
public:
    BiquadBlock() = default;

    // Sizes the filter memory, derives the frequency limits, clears the memory and designs.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Sets every memory entry of every channel to the value.
    void reset (double value = 0.0) noexcept;

    // Designs the filter from frequency, bandwidthFactor, gain and referenceGain and publishes
    // the coefficients.
    void updateCoefficients();

    // One step of the filter on the given channel's memory.
    double processSample (int channel, double x) noexcept;

    // Filters every channel of the block in place (channels beyond the prepared count are left
    // as they are), then flushes tiny memory values to zero.
    void process (const juce::dsp::ProcessContextReplacing<double>& context) noexcept;

    // Same as processing a single-channel block of left through leftFilter and one of right
    // through rightFilter, with the two recursions in one loop.
    static void processPair (BiquadBlock& leftFilter, double* left, BiquadBlock& rightFilter, double* right,
                             size_t numSamples) noexcept;

    // Same as processPair through lefts[0] and rights[0], then lefts[1] and rights[1] and so on,
    // with the sections' recursions in one loop. At most maxCascade pairs.
    static void processCascadePairs (BiquadBlock* const* lefts, BiquadBlock* const* rights, int count, double* left,
                                     double* right, size_t numSamples) noexcept;
    static constexpr int maxCascade = 12;

    double sampleRate = 44100.0;
    double omegaFactor = twoPi / 44100.0;
    double minFrequency = 20.0;
    double maxFrequency = 20000.0;
    double frequency = 20.0;
    double bandwidthFactor = 0.5; // bandwidth = bandwidthFactor * centre (the owner stores 1 / Q)
    double gain = 0.0;            // linear peak gain
    double referenceGain = 1.0;   // gain away from the peak

    // Values the last design used, readable from any thread.
    std::atomic<double> designReferenceGain { 1.0 };
    std::atomic<double> designGain { 0.0 };
    std::atomic<double> designBandEdgeGain { 0.0 };
    std::atomic<double> designCentre { 0.0 };
    std::atomic<double> designBandwidth { 0.0 };

    // Denominator terms are stored negated: y = b0 x + s1, s1 = b1 x + s2 + a1 y, s2 = b2 x + a2 y.
    struct Coefficients
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0;
        double a0 = 1.0, a1 = 0.0, a2 = 0.0;
    };

private:
    static constexpr double two = 2.0;
    static constexpr double minusOne = -1.0;
    static constexpr double minusTwo = -2.0;
    static constexpr double pi = 3.141592653589793;
    static constexpr double sqrtTwo = 1.4142135623730951;
    static constexpr double twoPi = two * pi;
    static constexpr double flushThreshold = (double) 1.0e-8f;

    void publish (const Coefficients& c) noexcept;
    void takeNewestCoefficients() noexcept;
    void flushState() noexcept;

    // Three slots: one being written, one being read, one spare holding the newest complete set
    // (flagged fresh until the reader swaps it in). Indices are owned by their side.
    static constexpr int freshFlag = 4;
    static constexpr int indexMask = 3;
    std::array<Coefficients, 3> slots {};
    int writeSlot = 0;
    int readSlot = 1;
    std::atomic<int> spareSlot { 2 };
    static_assert (std::atomic<int>::is_always_lock_free);

    std::vector<double> s1, s2;
};
