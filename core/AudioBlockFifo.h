#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

// Carries one channel of audio from the audio thread to one reader on another thread: pushed
// samples are collected into blocks of the prepared block size and queued without locks.
// A block is queued when the sample after its last one arrives; when the queue is full the
// block is dropped and collecting goes on.
//
// Threads: push only on the audio thread; pull, getNumReady and getBlockSize only on the reader's
// thread. prepare runs while the audio thread is not processing; it and pull exclude each other.
class AudioBlockFifo
{
public:
    // Slots of the queue; one always stays free, so at most numSlots - 1 blocks are queued.
    static constexpr int numSlots = 1000;

    AudioBlockFifo();

    // Allocates every block for the block size and clears it. Queued blocks stay queued, as zeros.
    void prepare (int newBlockSize);

    // Audio thread: collects channel 0 of the buffer. Never allocates or locks.
    void push (const juce::AudioBuffer<float>& buffer) noexcept;

    int getNumReady() const noexcept;

    // Moves the oldest queued block into the destination, which takes the block's size. Answers
    // false, leaving the destination unchanged, when nothing is queued.
    bool pull (juce::AudioBuffer<float>& destination);

    int getBlockSize() const noexcept { return blockSize.load(); }

private:
    void queueCollectedBlock (int size) noexcept;

    const int channel = 0;
    int fillPosition = 0;
    juce::AudioBuffer<float> collectedBlock;
    std::vector<juce::AudioBuffer<float>> slots;
    juce::AbstractFifo fifo { numSlots };
    std::atomic<bool> ready { false };
    std::atomic<int> blockSize { 0 };
    juce::CriticalSection prepareLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioBlockFifo)
};
