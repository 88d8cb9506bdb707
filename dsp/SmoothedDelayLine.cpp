/*
 * Delays each channel through a ring that is written and read downwards, so the sample pushed k
 * steps ago lies k places above the read position. prepare sizes the ring; until then it has no
 * channels and process does nothing. process gives what pushSample followed by popSample would
 * give on every sample, with a block copy when both positions agree.
 */
#include "dsp/SmoothedDelayLine.h"

#include <cstring>

SmoothedDelayLine::SmoothedDelayLine (int maximumDelayInSamples)
    : totalSize (juce::jmax (maximumDelayInSamples + 1, 4))
{
    for (auto& d : delay)
        d.store (0.0);
}

void SmoothedDelayLine::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    jassert (sampleRate >= 1.0);
    // At least 1, because the wrap-around divides by the length. A rate of 44100 gives 44100
    // places and a longest delay of 44099.
    const auto size = juce::jmax (1, (int) sampleRate);
    totalSize.store (size);

    buffer.setSize ((int) spec.numChannels, size);
    writePositions.assign (spec.numChannels, 0);
    readPositions.assign (spec.numChannels, 0);
    reset();

    // Keep the delays inside the new length.
    for (auto& d : delay)
        d.store (juce::jmin (d.load(), (double) (size - 1)));
}

void SmoothedDelayLine::reset() noexcept
{
    std::fill (writePositions.begin(), writePositions.end(), 0);
    std::fill (readPositions.begin(), readPositions.end(), 0);
    buffer.clear();
}

void SmoothedDelayLine::setDelay (double newDelayInSamples, int channel) noexcept
{
    const auto upper = (double) (totalSize.load (std::memory_order_relaxed) - 1);
    // The comparison sends NaN to 0 along with negative delays.
    const auto limited = juce::jmin (newDelayInSamples > 0.0 ? newDelayInSamples : 0.0, upper);

    if (channel == -1)
    {
        for (auto& d : delay)
            d.store (limited);
    }
    else if (channel == 0 || channel == 1)
    {
        delay[(size_t) channel].store (limited);
    }
}

bool SmoothedDelayLine::isValidChannel (int channel) const noexcept
{
    return channel >= 0 && channel < juce::jmin (buffer.getNumChannels(), (int) delay.size());
}

void SmoothedDelayLine::pushSample (int channel, double x) noexcept
{
    jassert (isValidChannel (channel));
    if (! isValidChannel (channel))
        return;

    const auto size = buffer.getNumSamples();
    auto& position = writePositions[(size_t) channel];
    buffer.setSample (channel, position, x);
    // Adding size first keeps the left side of % from going negative: with size 4, position 0
    // moves to 3.
    position = (position - 1 + size) % size;
}

double SmoothedDelayLine::popSample (int channel, double delayInSamples) noexcept
{
    jassert (isValidChannel (channel));
    if (! isValidChannel (channel))
        return 0.0;

    if (delayInSamples >= 0.0)
        setDelay (delayInSamples, channel);

    const auto size = buffer.getNumSamples();
    // The fraction is dropped, so a delay of 2.9 reads 2 places back.
    const auto k = (int) delay[(size_t) channel].load();
    auto& position = readPositions[(size_t) channel];
    const auto y = buffer.getSample (channel, (position + k) % size);
    position = (position - 1 + size) % size;
    return y;
}

void SmoothedDelayLine::process (juce::AudioBuffer<double>& block) noexcept
{
    const auto numChannels = juce::jmin (block.getNumChannels(), buffer.getNumChannels(), (int) delay.size());
    const auto numSamples = block.getNumSamples();

    const auto size = buffer.getNumSamples();

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = block.getWritePointer (channel);
        auto* line = buffer.getWritePointer (channel);
        auto& write = writePositions[(size_t) channel];
        auto& read = readPositions[(size_t) channel];
        const auto k = (int) delay[(size_t) channel].load() % size;

        // The block's writes must not reach the k older samples still to be read: with size 8 and
        // k = 3, 5 samples fit and 6 do not.
        if (read == write && numSamples + k <= size)
        {
            // Push and pop in step: sample i comes out as the sample pushed k steps before it,
            // from this block for i >= k and from the line's history (positions this block does
            // not write) before that.
            for (int i = 0, w = write; i < numSamples; ++i)
            {
                line[w] = samples[i];
                w = w == 0 ? size - 1 : w - 1;
            }

            const auto fromBlock = juce::jmax (0, numSamples - k);
            // Source and target overlap, hence memmove. With 5 samples and k = 3, samples 0 and 1
            // move to 3 and 4, and the loop below fills 0 to 2 from the line. The input has to be
            // in the line before this overwrites it.
            std::memmove (samples + (numSamples - fromBlock), samples, sizeof (double) * (size_t) fromBlock);

            for (int i = 0, index = write + k >= size ? write + k - size : write + k; i < juce::jmin (k, numSamples); ++i)
            {
                samples[i] = line[index];
                index = index == 0 ? size - 1 : index - 1;
            }

            // The second % handles a negative remainder: write 2, 5 samples and size 8 give -3,
            // then 5.
            write = ((write - numSamples) % size + size) % size;
            read = write;
            continue;
        }

        // pushSample then popSample on every sample, with the wrap-around done by comparison.
        for (int i = 0; i < numSamples; ++i)
        {
            line[write] = samples[i];
            write = write == 0 ? size - 1 : write - 1;

            auto index = read + k;
            if (index >= size)
                index -= size;

            samples[i] = line[index];
            read = read == 0 ? size - 1 : read - 1;
        }
    }
}
