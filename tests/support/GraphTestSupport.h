#pragma once

// Shared by the graph and analyser tests and benchmarks: a prepared processor in a temporary
// home, test signals in float, and the vertices of a path.

#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "gui/IRGraph.h"
#include "tests/support/ProcessorRig.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <vector>

namespace graphtest
{
// The low-mid band as a continuous peak of +8 dB at 500 Hz.
inline void boostLowMidBand (juce::AudioProcessorValueTreeState& tree)
{
    setPlain (tree, qd_k735_lmbstp_btn, 0.0f);
    setPlain (tree, qd_k735_eq2freq_sldr, 500.0f);
    setPlain (tree, qd_k735_lmbtype_sldr, 2.0f);
    setPlain (tree, qd_k735_eq2gain_sldr, 8.0f);
}

// A processor prepared as a host prepares it, stereo in and out; its preset folder lives in a
// temporary home.
struct PreparedProcessor : ProcessorRig
{
    explicit PreparedProcessor (double rate = 48000.0, int block = 512)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        processor.setBusesLayout (layout);
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
    }

    void boostLowMidBand() { graphtest::boostLowMidBand (processor.getValueTreeState()); }

    // What the editor gives its graph: the processor's measured magnitudes.
    IRGraph::MagnitudeSource measuredSource()
    {
        return [this] { return IRGraph::measuredMagnitudes (processor); };
    }

    // The signal through processBlock in host blocks of the given size.
    void play (const juce::AudioBuffer<float>& signal, int block)
    {
        juce::AudioBuffer<float> buffer (signal.getNumChannels(), block);
        for (int start = 0; start < signal.getNumSamples(); start += block)
        {
            const auto n = juce::jmin (block, signal.getNumSamples() - start);
            buffer.setSize (signal.getNumChannels(), n, false, false, true);
            for (int ch = 0; ch < signal.getNumChannels(); ++ch)
                buffer.copyFrom (ch, 0, signal, ch, start, n);
            processor.processBlock (buffer, midi);
        }
    }
};

inline juce::AudioBuffer<float> noise (int channels, int samples, juce::int64 seed, float peak)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> b (channels, samples);
    for (int i = 0; i < samples; ++i)
    {
        const auto v = (random.nextFloat() * 2.0f - 1.0f) * peak;
        for (int ch = 0; ch < channels; ++ch)
            b.setSample (ch, i, v);
    }
    return b;
}

// A sine whose frequency lies on bin `bin` of an 8192-point transform.
inline juce::AudioBuffer<float> binSine (int samples, int bin, float amplitude, int startSample = 0)
{
    juce::AudioBuffer<float> b (1, samples);
    for (int i = 0; i < samples; ++i)
        b.setSample (0, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * bin * (i + startSample) / 8192.0));
    return b;
}

// Every vertex of a path in order, with whether it starts a sub-path.
struct Vertex
{
    juce::Point<float> point;
    bool starts;
};

inline std::vector<Vertex> verticesOf (const juce::Path& path)
{
    std::vector<Vertex> vertices;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            vertices.push_back ({ { it.x1, it.y1 }, it.elementType == juce::Path::Iterator::startNewSubPath });
    return vertices;
}
} // namespace graphtest
