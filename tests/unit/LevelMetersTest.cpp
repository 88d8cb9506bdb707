#include "core/LevelMeters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
constexpr double tolerance = 1.0e-9;

// One block per channel, each channel filled by repeating its pattern.
juce::AudioBuffer<double> block (std::initializer_list<std::vector<double>> channels, int numSamples = 64)
{
    juce::AudioBuffer<double> b ((int) channels.size(), numSamples);
    int ch = 0;
    for (const auto& pattern : channels)
    {
        for (int i = 0; i < numSamples; ++i)
            b.setSample (ch, i, pattern[(size_t) i % pattern.size()]);
        ++ch;
    }
    return b;
}

juce::AudioBuffer<double> stereo (double left, double right) { return block ({ { left, -left }, { right, -right } }); }

class LevelMetersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        meters.setNumChannels (2);
        meters.resetMeters (44100.0);
    }

    // One audio block as processBlock feeds it; input and output the same.
    void feed (const juce::AudioBuffer<double>& b)
    {
        meters.updateLeftInputMeters (b);
        meters.updateRightInputMeters (b);
        meters.updateOutputMeters (b);
    }

    void advance (int times)
    {
        for (int i = 0; i < times; ++i)
            meters.advance();
    }

    double value (int meter) const { return meters.getMeterValue (meter); }

    LevelMeters meters;
};
} // namespace

TEST_F (LevelMetersTest, ResetPutsEveryMeterAtTheFloorWithNoRamp)
{
    LevelMeters fresh;
    for (int i = 0; i < LevelMeters::numMeters; ++i)
        EXPECT_EQ (fresh.getMeterValue (i), 0.0) << "meter " << i;

    feed (stereo (1.0, 1.0));
    feed (stereo (0.0, 0.0)); // RMS meters start falling
    meters.resetMeters (44100.0);
    advance (3);

    for (int i = 0; i < LevelMeters::numMeters; ++i)
        EXPECT_EQ (value (i), -60.0) << "meter " << i;
    EXPECT_EQ (meters.getPeakMeterLevel (0), -60.0f);
    EXPECT_EQ (meters.getRmsMeterLevel (0), -60.0f);
    EXPECT_EQ (meters.getPeakMeterLevel (1), -60.0f);
    EXPECT_EQ (meters.getRmsMeterLevel (1), -60.0f);
}

TEST_F (LevelMetersTest, RisingLevelsJumpAtOnce)
{
    struct Case
    {
        const char* name;
        std::vector<double> pattern;
        double peakDb, rmsDb;
    };
    const Case cases[] = {
        { "full scale", { 1.0, -1.0 }, 0.0, 0.0 },
        { "constant half", { 0.5 }, 20.0 * std::log10 (0.5), 20.0 * std::log10 (0.5) },
        { "one impulse in four", { -0.5, 0.0, 0.0, 0.0 }, 20.0 * std::log10 (0.5), 20.0 * std::log10 (0.25) },
        { "minus 40 dB", { 0.01 }, -40.0, -40.0 },
    };

    for (const auto& c : cases)
    {
        meters.resetMeters (44100.0);
        feed (block ({ c.pattern, c.pattern }));
        for (int m : { 4, 5, 6, 7 })
            EXPECT_NEAR (value (m), c.peakDb, tolerance) << c.name << ", meter " << m;
        for (int m : { 0, 1, 2, 3, 8, 9, 10, 11 })
            EXPECT_NEAR (value (m), c.rmsDb, tolerance) << c.name << ", meter " << m;
        EXPECT_NEAR (meters.getPeakMeterLevel (0), c.peakDb, 1.0e-5) << c.name;
        EXPECT_NEAR (meters.getRmsMeterLevel (1), c.rmsDb, 1.0e-5) << c.name;
    }
}

// The input meters of both sides at once measure what the two sides one at a time do, and what
// JUCE's RMS (to rounding) and magnitude (exactly) give.
TEST_F (LevelMetersTest, OnePassOverBothSidesMeasuresAsJuceDoes)
{
    juce::Random random (3);
    juce::AudioBuffer<double> b (2, 517);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (ch, i, (random.nextDouble() - 0.5) * (ch + 1));

    LevelMeters separate;
    separate.setNumChannels (2);
    separate.resetMeters (44100.0);
    separate.updateLeftInputMeters (b);
    separate.updateRightInputMeters (b);
    meters.updateInputMeters (b);

    for (int m = 0; m < LevelMeters::numMeters; ++m)
        EXPECT_EQ (value (m), separate.getMeterValue (m)) << "meter " << m;

    const auto db = [] (double raw) { return juce::Decibels::gainToDecibels (raw, LevelMeters::silenceLevel); };
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_NEAR (value (8 + ch), db (b.getRMSLevel (ch, 0, b.getNumSamples())), 1.0e-12);
        EXPECT_EQ (value (4 + ch), db (b.getMagnitude (ch, 0, b.getNumSamples())));
    }

    meters.updateOutputMeters (b);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_NEAR (value (10 + ch), db (b.getRMSLevel (ch, 0, b.getNumSamples())), 1.0e-12);
        EXPECT_EQ (value (6 + ch), db (b.getMagnitude (ch, 0, b.getNumSamples())));
    }
}

TEST_F (LevelMetersTest, SidesAreAveragedOnAStereoBus)
{
    feed (stereo (1.0, 0.1)); // 0 dB left, -20 dB right
    EXPECT_FLOAT_EQ (meters.getPeakMeterLevel (0), -10.0f);
    EXPECT_FLOAT_EQ (meters.getPeakMeterLevel (1), -10.0f);
    EXPECT_FLOAT_EQ (meters.getRmsMeterLevel (0), -10.0f);
    EXPECT_FLOAT_EQ (meters.getRmsMeterLevel (1), -10.0f);
}

TEST_F (LevelMetersTest, SilenceLetsRmsMetersFallToMinus100ButHoldMetersStopAtTheFloor)
{
    feed (stereo (1.0, 1.0));
    ASSERT_GT (meters.takeHoldRestart (LevelMeters::left), 0);
    ASSERT_GT (meters.takeHoldRestart (LevelMeters::right), 0);
    meters.releaseHold (LevelMeters::left);
    meters.releaseHold (LevelMeters::right);

    for (int i = 0; i < 60; ++i)
    {
        feed (stereo (0.0, 0.0));
        meters.advance();
    }

    for (int m = 0; m < 8; ++m)
        EXPECT_EQ (value (m), -60.0) << "meter " << m;
    for (int m = 8; m < 12; ++m)
        EXPECT_EQ (value (m), -100.0) << "meter " << m;
    EXPECT_EQ (meters.getRmsMeterLevel (0), -100.0f);
    EXPECT_EQ (meters.getPeakMeterLevel (1), -60.0f);
}

// Every 50 ms the ramps move by 100 ms worth of samples, so a fall takes half its ramp length:
// 0.4 s ramps 4 steps, 2 s ramps 20, 4 s ramps 40, whatever the sample rate.
TEST_F (LevelMetersTest, FallsTakeHalfTheirRampLength)
{
    struct Case
    {
        int meter;
        double floorDb;
        int steps;
    };
    const Case cases[] = {
        { 8, -100.0, 4 },  { 11, -100.0, 4 }, // RMS
        { 0, -60.0, 20 },  { 3, -60.0, 20 },  // RMS hold trackers
        { 4, -60.0, 40 },  { 7, -60.0, 40 },  // peak holds
    };

    for (const double rate : { 44100.0, 96000.0 })
    {
        meters.resetMeters (rate);
        feed (stereo (1.0, 1.0));
        meters.takeHoldRestart (LevelMeters::left);
        meters.takeHoldRestart (LevelMeters::right);
        meters.releaseHold (LevelMeters::left);
        meters.releaseHold (LevelMeters::right);
        feed (stereo (0.0, 0.0));

        for (int step = 1; step <= 40; ++step)
        {
            meters.advance();
            for (const auto& c : cases)
            {
                const auto expected = step >= c.steps ? c.floorDb : c.floorDb * step / c.steps;
                ASSERT_NEAR (value (c.meter), expected, 1.0e-9) << "rate " << rate << ", meter " << c.meter << ", step " << step;
            }
        }
    }
}

TEST_F (LevelMetersTest, RmsMeterFallsTowardsEachNewLowerLevelAfresh)
{
    feed (stereo (1.0, 1.0));
    feed (stereo (0.1, 0.1)); // target -20 over 4 steps
    meters.advance();
    EXPECT_NEAR (value (8), -5.0, tolerance);
    feed (stereo (0.01, 0.01)); // new target -40 from -5, again over 4 steps
    meters.advance();
    EXPECT_NEAR (value (8), -5.0 - 35.0 / 4.0, tolerance);
    feed (stereo (0.01, 0.01)); // same target: the running fall goes on
    advance (3);
    EXPECT_NEAR (value (8), -40.0, tolerance);
}

TEST_F (LevelMetersTest, PeakHoldsUntilReleasedThenFallsToTheFloorAndStays)
{
    feed (stereo (1.0, 1.0));
    EXPECT_EQ (meters.getPeakMeterLevel (0), 0.0f);
    EXPECT_EQ (meters.getPeakMeterLevel (1), 0.0f);

    // 1000 ms of timer ticks and quiet blocks without the hold timer firing: nothing falls.
    meters.takeHoldRestart (LevelMeters::left);
    meters.takeHoldRestart (LevelMeters::right);
    for (int i = 0; i < 20; ++i)
    {
        feed (stereo (0.0, 0.0));
        meters.advance();
    }
    EXPECT_EQ (meters.getPeakMeterLevel (0), 0.0f);
    EXPECT_EQ (meters.getPeakMeterLevel (1), 0.0f);

    // Only the left hold runs out.
    meters.releaseHold (LevelMeters::left);
    EXPECT_TRUE (meters.isHoldReleased (LevelMeters::left));
    EXPECT_FALSE (meters.isHoldReleased (LevelMeters::right));
    for (int i = 0; i < 20; ++i)
    {
        feed (stereo (0.0, 0.0));
        meters.advance();
    }
    EXPECT_NEAR (value (4), -30.0, tolerance);
    EXPECT_NEAR (value (6), -30.0, tolerance);
    EXPECT_EQ (value (5), 0.0);
    EXPECT_EQ (value (7), 0.0);

    for (int i = 0; i < 40; ++i)
    {
        feed (stereo (0.0, 0.0));
        meters.advance();
        meters.releaseHold (LevelMeters::left); // the timer keeps firing
    }
    EXPECT_EQ (value (4), -60.0);
    EXPECT_EQ (value (0), -60.0);
    EXPECT_EQ (value (5), 0.0);
}

TEST_F (LevelMetersTest, ANewMaximumOnAnyMeterOfASideRearmsItsHold)
{
    feed (stereo (0.1, 0.1)); // every meter at -20
    meters.takeHoldRestart (LevelMeters::left);
    meters.takeHoldRestart (LevelMeters::right);
    meters.releaseHold (LevelMeters::left);
    ASSERT_TRUE (meters.isHoldReleased (LevelMeters::left));

    // Peak -6 dB, RMS -21 dB: the RMS trackers see no new maximum, the peak meters do. The input
    // tracker is updated before the input peak meter and starts falling; the input peak meter's
    // new maximum re-arms the side before the output tracker is updated, so that one holds.
    std::vector<double> pulse (32, 0.0);
    pulse[0] = 0.5;
    const auto impulse = block ({ pulse, { 0.0 } });
    feed (impulse);
    EXPECT_FALSE (meters.isHoldReleased (LevelMeters::left));
    EXPECT_GT (meters.takeHoldRestart (LevelMeters::left), 0);
    EXPECT_EQ (meters.takeHoldRestart (LevelMeters::right), -1);

    // The input tracker's fall runs on; the output tracker holds through quiet blocks.
    for (int i = 0; i < 20; ++i)
    {
        meters.advance();
        feed (stereo (0.0, 0.0));
    }
    EXPECT_EQ (value (0), -60.0);
    EXPECT_NEAR (value (2), -20.0, tolerance);

    meters.releaseHold (LevelMeters::left);
    feed (stereo (0.0, 0.0));
    meters.advance();
    EXPECT_NEAR (value (2), -20.0 - 40.0 / 20.0, tolerance);
}

TEST_F (LevelMetersTest, ASteadySignalDipsForOneTickAfterEachRelease)
{
    feed (stereo (1.0, 1.0));
    meters.takeHoldRestart (LevelMeters::left);
    meters.releaseHold (LevelMeters::left);

    feed (stereo (1.0, 1.0)); // no new maximum: the fall starts
    meters.advance();
    EXPECT_NEAR (value (4), -1.5, tolerance); // 4410 of 176400 steps from 0 to -60
    EXPECT_EQ (meters.takeHoldRestart (LevelMeters::left), -1);

    feed (stereo (1.0, 1.0)); // back above: jumps up and re-arms
    EXPECT_EQ (value (4), 0.0);
    EXPECT_FALSE (meters.isHoldReleased (LevelMeters::left));
    EXPECT_GT (meters.takeHoldRestart (LevelMeters::left), 0);
}

TEST_F (LevelMetersTest, HoldRestartIsHandedOverOncePerMaximum)
{
    static juce::uint32 now = 5000;
    meters.setClock ([]() noexcept { return now; });

    EXPECT_EQ (meters.takeHoldRestart (LevelMeters::left), -1);
    EXPECT_EQ (meters.takeHoldRestart (LevelMeters::right), -1);
    EXPECT_EQ (meters.takeHoldRestart (2), -1);

    feed (stereo (1.0, 0.0));
    EXPECT_EQ (meters.takeHoldRestart (LevelMeters::left), 1000) << "collected at once: the whole second";
    EXPECT_EQ (meters.takeHoldRestart (LevelMeters::left), -1);
    EXPECT_EQ (meters.takeHoldRestart (LevelMeters::right), -1);

    // Collected late, the restart leaves only what remains of the 1000 ms after the maximum.
    const std::pair<juce::uint32, int> cases[] = { { 60, 940 }, { 999, 1 }, { 1000, 1 }, { 5000, 1 } };
    for (const auto& [late, interval] : cases)
    {
        meters.resetMeters (44100.0);
        feed (stereo (1.0, 0.5));
        now += late;
        EXPECT_EQ (meters.takeHoldRestart (LevelMeters::right), interval) << late << " ms late";
        EXPECT_EQ (meters.takeHoldRestart (LevelMeters::left), interval) << late << " ms late";
    }
}

TEST_F (LevelMetersTest, AHoldTimerFiringBeforeThePendingRestartDoesNotRelease)
{
    feed (stereo (1.0, 1.0));
    meters.releaseHold (LevelMeters::left); // an older timer fires before the restart is collected
    EXPECT_FALSE (meters.isHoldReleased (LevelMeters::left));
    feed (stereo (0.0, 0.0));
    advance (40);
    EXPECT_EQ (value (4), 0.0);

    meters.takeHoldRestart (LevelMeters::left);
    meters.releaseHold (LevelMeters::left);
    EXPECT_TRUE (meters.isHoldReleased (LevelMeters::left));
}

TEST_F (LevelMetersTest, ABlockWithoutSamplesPutsEveryMeterAtTheFloorAtOnce)
{
    feed (stereo (1.0, 1.0));
    feed (stereo (0.1, 0.1)); // RMS meters falling
    meters.setAllToFloor();
    for (int i = 0; i < LevelMeters::numMeters; ++i)
        EXPECT_EQ (value (i), -60.0) << "meter " << i;
    advance (5);
    for (int i = 0; i < LevelMeters::numMeters; ++i)
        EXPECT_EQ (value (i), -60.0) << "meter " << i;
}

TEST_F (LevelMetersTest, EmptyOrClearedBuffersMeasureSilence)
{
    feed (stereo (1.0, 1.0));
    juce::AudioBuffer<double> cleared (2, 64);
    cleared.clear();
    meters.updateSmoothedMeter (8, cleared, 0);
    meters.updateSmoothedMeter (9, juce::AudioBuffer<double> (2, 0), 1);
    advance (4);
    EXPECT_EQ (value (8), -100.0);
    EXPECT_EQ (value (9), -100.0);
}

TEST_F (LevelMetersTest, MonoBusTouchesOnlyTheLeftMeters)
{
    meters.setNumChannels (1);
    meters.resetMeters (44100.0);
    const auto mono = block ({ { 1.0, -1.0 } });
    feed (mono);

    for (int m : { 0, 2, 4, 6, 8, 10 })
        EXPECT_EQ (value (m), 0.0) << "meter " << m;
    for (int m : { 1, 3, 5, 7, 9, 11 })
        EXPECT_EQ (value (m), -60.0) << "meter " << m;
    EXPECT_EQ (meters.getPeakMeterLevel (0), 0.0f);
    EXPECT_EQ (meters.getPeakMeterLevel (1), 0.0f);
    EXPECT_EQ (meters.getRmsMeterLevel (0), 0.0f);
    EXPECT_EQ (meters.getRmsMeterLevel (1), 0.0f);
    EXPECT_EQ (meters.takeHoldRestart (LevelMeters::right), -1);

    // Asked directly for the channel the bus lacks, the RMS meter measures silence.
    meters.updateSmoothedMeter (9, mono, 1);
    advance (4);
    EXPECT_EQ (value (9), -100.0);
}

TEST_F (LevelMetersTest, UnknownSidesAndChannels)
{
    feed (stereo (1.0, 1.0));
    EXPECT_EQ (meters.getRmsMeterLevel (2), -100.0f);
    EXPECT_EQ (meters.getPeakMeterLevel (2), -60.0f);
    EXPECT_EQ (meters.getRmsMeterLevel (-1), -100.0f);
    EXPECT_EQ (meters.getPeakMeterLevel (-1), -60.0f);

    // A hold update for a channel that is neither side does nothing.
    meters.resetMeters (44100.0);
    const auto threeChannels = block ({ { 0.0 }, { 0.0 }, { 1.0 } });
    meters.updateHoldMeter (4, threeChannels, 2, LevelMeters::HoldMode::peak);
    EXPECT_EQ (value (4), -60.0);
}

// The audio thread feeds blocks while the message thread advances, re-arms, releases and reads.
// Every reading must be a whole value inside the range the fed levels allow.
TEST_F (LevelMetersTest, AudioAndTimerThreadsShareTheMeters)
{
    std::atomic<bool> go { false }, audioDone { false };
    std::atomic<int> badAudioReads { 0 };
    constexpr int numBlocks = 20000;

    std::thread audio ([&] {
        const juce::AudioBuffer<double> blocks[] = { stereo (1.0, 0.1), stereo (0.0, 0.0), stereo (0.1, 1.0),
                                                     stereo (0.01, 0.01) };
        while (! go.load())
            std::this_thread::yield();
        for (int i = 0; i < numBlocks; ++i)
        {
            if (i % 97 == 0)
                meters.setAllToFloor();
            else
                feed (blocks[i % 4]);
            const auto p = meters.getPeakMeterLevel (1);
            if (! (p >= -60.0f && p <= 0.0f))
                badAudioReads.fetch_add (1);
        }
        audioDone.store (true);
    });

    int ticks = 0, badReads = 0;
    go.store (true);
    while (! audioDone.load() || ticks < 100)
    {
        meters.advance();
        for (int side : { 0, 1 })
        {
            if (meters.takeHoldRestart (side) > 0 || ticks % 3 == 0)
                meters.releaseHold (side);
        }
        for (int which : { 0, 1 })
        {
            const auto p = meters.getPeakMeterLevel (which);
            const auto r = meters.getRmsMeterLevel (which);
            if (! (p >= -60.0f && p <= 0.0f) || ! (r >= -100.0f && r <= 0.0f))
                ++badReads;
        }
        for (int m = 0; m < LevelMeters::numMeters; ++m)
        {
            const auto v = meters.getMeterValue (m);
            if (! (v >= (m < 8 ? -60.0 : -100.0) && v <= 0.0))
                ++badReads;
        }
        ++ticks;
    }
    audio.join();

    EXPECT_EQ (badReads, 0);
    EXPECT_EQ (badAudioReads.load(), 0);

    // Still consistent afterwards: a full-scale block reads 0 dB everywhere.
    feed (stereo (1.0, 1.0));
    EXPECT_EQ (meters.getPeakMeterLevel (0), 0.0f);
    EXPECT_EQ (meters.getRmsMeterLevel (1), 0.0f);
}
