#pragma once

// A processor fed block by block with seeded noise, as a host feeds it, for the tests that watch
// the output level across settings changes.

#include "tests/support/ProcessorRig.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace roadtest
{
struct NoiseRoad : ProcessorRig
{
    explicit NoiseRoad (double rate = 48000.0, int blockSize = 512, juce::int64 seed = 1, float level = 0.9f)
        : block (2, blockSize), random (seed), peak (level)
    {
        ready = prepare (rate, blockSize);
    }

    // The next block of noise in block, then through processBlock.
    void fill()
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * peak);
    }

    void process() { processor.processBlock (block, midi); }

    // One block of noise; returns the output's peak over both channels (infinity when any sample
    // is no finite number).
    float next()
    {
        fill();
        process();
        return outputPeak();
    }

    float outputPeak() const
    {
        float result = 0.0f;
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const auto x = block.getSample (ch, i);
                if (! std::isfinite (x))
                    return INFINITY;
                result = std::max (result, std::abs (x));
            }
        return result;
    }

    // The largest peak of the next count blocks.
    float largestOf (int count)
    {
        float result = 0.0f;
        for (int i = 0; i < count; ++i)
            result = std::max (result, next());
        return result;
    }

    juce::AudioBuffer<float> block;
    juce::Random random;
    float peak;
    bool ready = false;
};

inline float decibels (float ratio) { return 20.0f * std::log10 (ratio); }
} // namespace roadtest
