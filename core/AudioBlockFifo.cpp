/*
 * Gathers pushed samples in one staging block and passes full blocks through a ring of
 * preallocated slots, whose indices juce::AbstractFifo hands out. push and queueCollectedBlock
 * work on the write side and pull on the read side, so the two threads meet only in the fifo's
 * indices and the atomics.
 */
#include "core/AudioBlockFifo.h"

AudioBlockFifo::AudioBlockFifo() : slots ((size_t) numSlots) {}

void AudioBlockFifo::prepare (int newBlockSize)
{
    const juce::ScopedLock sl (prepareLock);

    ready.store (false);
    const auto size = juce::jmax (0, newBlockSize);
    blockSize.store (size);

    collectedBlock.setSize (1, size, false, true);
    collectedBlock.clear();
    for (auto& slot : slots)
    {
        slot.setSize (1, size, false, true);
        slot.clear();
    }

    fillPosition = 0;
    ready.store (true);
}

void AudioBlockFifo::queueCollectedBlock (int size) noexcept
{
    // The position is published when the scope ends, after the copy.
    const auto scope = fifo.write (1);
    if (scope.blockSize1 > 0)
        slots[(size_t) scope.startIndex1].copyFrom (0, 0, collectedBlock, 0, 0, size);
}

void AudioBlockFifo::push (const juce::AudioBuffer<float>& buffer) noexcept
{
    const auto size = blockSize.load();
    const auto numSamples = buffer.getNumSamples();
    if (size <= 0 || ! ready.load() || numSamples <= 0 || channel >= buffer.getNumChannels())
        return;

    const auto* source = buffer.getReadPointer (channel);
    auto* collected = collectedBlock.getWritePointer (0);

    for (int done = 0; done < numSamples;)
    {
        // Tested before the copy, so count stays above zero and the loop ends. With size 4, a push
        // of 10 queues two blocks and leaves fillPosition at 2; a push of exactly 4 leaves a full
        // block waiting.
        if (fillPosition == size)
        {
            queueCollectedBlock (size);
            fillPosition = 0;
        }

        const auto count = juce::jmin (numSamples - done, size - fillPosition);
        juce::FloatVectorOperations::copy (collected + fillPosition, source + done, count);
        fillPosition += count;
        done += count;
    }
}

int AudioBlockFifo::getNumReady() const noexcept { return fifo.getNumReady(); }

bool AudioBlockFifo::pull (juce::AudioBuffer<float>& destination)
{
    const juce::ScopedLock sl (prepareLock);

    if (! ready.load() || fifo.getNumReady() < 1)
        return false;

    // The slot is released when the scope ends, after the copy.
    const auto scope = fifo.read (1);
    // The true lets the destination keep its allocation when that is already large enough.
    destination.makeCopyOf (slots[(size_t) scope.startIndex1], true);
    return true;
}
