#include "core/AudioBlockFifo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
// A one-channel buffer holding first, first + 1, ...
juce::AudioBuffer<float> counting (int first, int numSamples)
{
    juce::AudioBuffer<float> b (1, numSamples);
    for (int i = 0; i < numSamples; ++i)
        b.setSample (0, i, (float) (first + i));
    return b;
}

// Pushes first .. first + numSamples - 1 in buffers of the given lengths, repeated.
void pushCounting (AudioBlockFifo& fifo, int first, int numSamples, std::vector<int> lengths = { 1 })
{
    for (int done = 0, k = 0; done < numSamples; ++k)
    {
        const auto n = std::min (lengths[(size_t) k % lengths.size()], numSamples - done);
        fifo.push (counting (first + done, n));
        done += n;
    }
}

std::vector<float> samplesOf (const juce::AudioBuffer<float>& b)
{
    std::vector<float> v;
    for (int i = 0; i < b.getNumSamples(); ++i)
        v.push_back (b.getSample (0, i));
    return v;
}

std::vector<float> range (int first, int count)
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i)
        v.push_back ((float) (first + i));
    return v;
}
} // namespace

TEST (AudioBlockFifo, ABlockIsQueuedWhenTheSampleAfterItArrives)
{
    // However the samples are split into buffers, blocks come out the same.
    const std::vector<std::vector<int>> splits = { { 1 }, { 9 }, { 3, 6 }, { 4, 1, 4 }, { 5, 2, 2 } };
    for (const auto& split : splits)
    {
        SCOPED_TRACE (testing::Message() << "first buffer length " << split[0] << ", " << split.size() << " lengths");
        AudioBlockFifo fifo;
        fifo.prepare (4);
        EXPECT_EQ (fifo.getBlockSize(), 4);

        pushCounting (fifo, 1, 4, split);
        EXPECT_EQ (fifo.getNumReady(), 0);
        pushCounting (fifo, 5, 5, split); // 5 queues 1..4; 6..8 fill the next block; 9 queues it
        EXPECT_EQ (fifo.getNumReady(), 2);

        juce::AudioBuffer<float> out;
        ASSERT_TRUE (fifo.pull (out));
        EXPECT_EQ (out.getNumChannels(), 1);
        EXPECT_EQ (samplesOf (out), range (1, 4));
        ASSERT_TRUE (fifo.pull (out));
        EXPECT_EQ (samplesOf (out), range (5, 4));
        EXPECT_FALSE (fifo.pull (out));
    }
}

TEST (AudioBlockFifo, BlockSizeOneQueuesThePreviousSample)
{
    AudioBlockFifo fifo;
    fifo.prepare (1);
    fifo.push (counting (1, 1));
    EXPECT_EQ (fifo.getNumReady(), 0);
    fifo.push (counting (2, 3));
    EXPECT_EQ (fifo.getNumReady(), 3);

    juce::AudioBuffer<float> out;
    for (int expected = 1; expected <= 3; ++expected)
    {
        ASSERT_TRUE (fifo.pull (out));
        EXPECT_EQ (samplesOf (out), std::vector<float> { (float) expected });
    }
}

TEST (AudioBlockFifo, HoldsAtMost999BlocksAndDropsFurtherOnes)
{
    AudioBlockFifo fifo;
    fifo.prepare (2);

    // 1000 full blocks and one sample: the 1000th block finds no free slot.
    pushCounting (fifo, 0, 2 * 1000 + 1, { 7 });
    EXPECT_EQ (fifo.getNumReady(), 999);

    juce::AudioBuffer<float> out;
    ASSERT_TRUE (fifo.pull (out));
    EXPECT_EQ (samplesOf (out), range (0, 2));

    // Collecting went on after the drop: the next full block takes the freed slot.
    pushCounting (fifo, 2001, 2); // completes 2000..2001 and starts the next
    EXPECT_EQ (fifo.getNumReady(), 999);
    pushCounting (fifo, 2003, 2); // no room again: 2002..2003 is dropped on the next sample
    EXPECT_EQ (fifo.getNumReady(), 999);

    std::vector<float> firsts;
    while (fifo.pull (out))
        firsts.push_back (out.getSample (0, 0));
    ASSERT_EQ (firsts.size(), 999u);
    EXPECT_EQ (firsts.front(), 2.0f);
    EXPECT_EQ (firsts[997], 1996.0f);
    EXPECT_EQ (firsts.back(), 2000.0f); // 1998..1999 was dropped
}

TEST (AudioBlockFifo, PullOnAnEmptyFifoLeavesTheDestinationAlone)
{
    juce::AudioBuffer<float> out (3, 7);
    out.clear();
    out.setSample (2, 6, 0.25f);

    AudioBlockFifo unprepared;
    EXPECT_FALSE (unprepared.pull (out));

    AudioBlockFifo fifo;
    fifo.prepare (4);
    pushCounting (fifo, 1, 4);
    EXPECT_FALSE (fifo.pull (out));

    EXPECT_EQ (out.getNumChannels(), 3);
    EXPECT_EQ (out.getNumSamples(), 7);
    EXPECT_EQ (out.getSample (2, 6), 0.25f);
}

TEST (AudioBlockFifo, RepreparingKeepsQueuedBlocksAsZerosOfTheNewSize)
{
    AudioBlockFifo fifo;
    fifo.prepare (4);
    pushCounting (fifo, 1, 4 * 3 + 2, { 5 }); // three blocks queued, two samples collected

    fifo.prepare (8);
    EXPECT_EQ (fifo.getBlockSize(), 8);
    EXPECT_EQ (fifo.getNumReady(), 3);

    juce::AudioBuffer<float> out;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE (fifo.pull (out));
        EXPECT_EQ (samplesOf (out), std::vector<float> (8, 0.0f));
    }

    // The half-collected block was discarded: collecting starts afresh.
    pushCounting (fifo, 100, 9, { 3 });
    ASSERT_TRUE (fifo.pull (out));
    EXPECT_EQ (samplesOf (out), range (100, 8));
}

TEST (AudioBlockFifo, PushesThatChangeNothing)
{
    AudioBlockFifo fifo;
    pushCounting (fifo, 1, 50, { 7 }); // before any prepare
    EXPECT_EQ (fifo.getBlockSize(), 0);
    EXPECT_EQ (fifo.getNumReady(), 0);

    fifo.prepare (4);
    pushCounting (fifo, 1, 4);
    fifo.push (juce::AudioBuffer<float> (1, 0));
    fifo.push (juce::AudioBuffer<float> (0, 16));
    EXPECT_EQ (fifo.getNumReady(), 0);

    // Only channel 0 is collected.
    juce::AudioBuffer<float> twoChannels (2, 1);
    twoChannels.setSample (0, 0, 5.0f);
    twoChannels.setSample (1, 0, -5.0f);
    fifo.push (twoChannels);

    juce::AudioBuffer<float> out;
    ASSERT_TRUE (fifo.pull (out));
    EXPECT_EQ (samplesOf (out), range (1, 4));
    pushCounting (fifo, 6, 4);
    ASSERT_TRUE (fifo.pull (out));
    EXPECT_EQ (samplesOf (out), range (5, 4));
}

// The audio thread pushes a counting signal in buffers of changing lengths while the reader pulls.
// The producer stays behind the queue's capacity, so every block must arrive, whole and in order.
TEST (AudioBlockFifo, ProducerAndConsumerThreads)
{
    constexpr int blockSize = 64;
    constexpr int numBlocks = 20000;
    AudioBlockFifo fifo;
    fifo.prepare (blockSize);

    std::atomic<int> pulledBlocks { 0 };
    std::atomic<bool> go { false }, stop { false };

    std::thread producer ([&] {
        const int lengths[] = { 1, 63, 64, 65, 200, 7, 512 };
        juce::AudioBuffer<float> buffer (1, 512);
        while (! go.load())
            std::this_thread::yield();

        constexpr int total = blockSize * numBlocks + 1;
        for (int done = 0, k = 0; done < total && ! stop.load(); ++k)
        {
            const auto n = std::min (lengths[k % 7], total - done);
            while (done / blockSize - pulledBlocks.load() > AudioBlockFifo::numSlots - 2 * 512 / blockSize - 2
                   && ! stop.load())
                std::this_thread::yield();

            buffer.setSize (1, n, false, false, true);
            for (int i = 0; i < n; ++i)
                buffer.setSample (0, i, (float) (done + i));
            fifo.push (buffer);
            done += n;
            std::this_thread::yield(); // let the reader keep up, so it reads blocks just published
        }
    });

    juce::AudioBuffer<float> out;
    int received = 0, broken = 0;
    go.store (true);
    while (received < numBlocks && broken == 0)
    {
        if (! fifo.pull (out))
        {
            std::this_thread::yield();
            continue;
        }
        if (out.getNumSamples() != blockSize)
            ++broken;
        for (int i = 0; i < out.getNumSamples(); ++i)
            if (out.getSample (0, i) != (float) (received * blockSize + i))
                ++broken;
        pulledBlocks.store (++received);
    }
    stop.store (true);
    producer.join();

    EXPECT_EQ (broken, 0) << "in block " << received - 1;
    EXPECT_EQ (received, numBlocks);
    EXPECT_EQ (fifo.getNumReady(), 0);
}
