#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Oversampling by 2^numStages through cascaded half-band equiripple FIR stages: the filters
// juce::dsp::Oversampling designs for filterHalfBandFIREquiripple at maximum quality, with its
// latency (no integer-latency compensation), and per channel the same sums in the same order,
// so the output is the same bit for bit. Each stage runs as two polyphase branches over a
// history of whole blocks, with a pair of channels in one vector register (wider registers,
// when the processor has them, take two outputs at once). 0 stages copy the signal through.
//
// initProcessing allocates; processSamplesUp and processSamplesDown do not. One thread at a
// time.
class HalfBandOversampler
{
public:
    HalfBandOversampler (size_t numChannels, size_t numStages);

    size_t getOversamplingFactor() const noexcept { return (size_t) 1 << stages.size(); }
    size_t getNumChannels() const noexcept { return numChannels; }
    double getLatencyInSamples() const noexcept;

    void initProcessing (size_t maximumNumberOfSamplesBeforeOversampling);
    void reset() noexcept;

    // The oversampled signal of the input's channels (at most the constructed count), in
    // buffers of this object that stay valid until the next call.
    juce::dsp::AudioBlock<double> processSamplesUp (const juce::dsp::AudioBlock<const double>& inputBlock) noexcept;

    // Filters the block processSamplesUp returned (as processed since) back down into the
    // output's channels.
    void processSamplesDown (juce::dsp::AudioBlock<double>& outputBlock) noexcept;

    // Tap counts of stage s (0 the first, at twice the base rate), for tests.
    int getUpFilterOrder (size_t stage) const noexcept { return stages[stage].up.order; }
    int getDownFilterOrder (size_t stage) const noexcept { return stages[stage].down.order; }

private:
    // One half-band filter: the taps of its even phase (every other coefficient from the first
    // up to the middle) and the middle coefficient.
    struct HalfBand
    {
        std::vector<double> taps;
        double centre = 0.0;
        int order = 0;
        int span = 0; // (order / 2): the even-phase history a sum reaches back over
    };

    // Histories are interleaved channel pairs, a block's worth after the kept tail.
    struct Stage
    {
        HalfBand up, down;
        std::vector<double> upHistory, downEven, downOdd;
        size_t capacity = 0; // input samples per block at this stage (going up)
    };

    static HalfBand design (double transitionWidth, double stopbandDb);

    const size_t numChannels, numPairs;
    std::vector<Stage> stages;
    std::vector<double> pairsA;
    juce::AudioBuffer<double> oversampled;
    size_t upChannels = 0;
};
