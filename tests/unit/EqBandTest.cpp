#include "dsp/EqBand.h"
#include "dsp/RandomFraction.h"

#include "tests/unit/FilterResponse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace filterresponse;

namespace
{
constexpr int blockSize = 512;
constexpr int settleBlocks = 40; // the cut and punch bells follow the main bell one update late
constexpr double phi = 1.618033988749895;

struct Setting
{
    int mode;
    double sampleRate;
    float frequency;
    float gainDb;
    int type;
};

// Sets the band, prepares it and lets every ramp finish. An interval of 0 updates every block.
void start (EqBand& band, const Setting& s, float leftDrift = 0.0f, float rightDrift = 0.0f)
{
    band.frequency = s.frequency;
    band.gainDb = s.gainDb;
    band.type = s.type;
    band.gainDrift[0] = leftDrift;
    band.gainDrift[1] = rightDrift;
    band.updateInterval = 0.0f;
    band.prepare ({ s.sampleRate, (juce::uint32) blockSize, 2 });
    processSilence (band, 2, blockSize, settleBlocks);
}

double dbToGain (double db)
{
    return std::pow (10.0, db / 20.0);
}
} // namespace

// The main bell's Q as the band applies it, for the values given with the law.
TEST (EqBand, QFollowsTheGainLaw)
{
    struct Case
    {
        Setting setting;
        float expectedQ;
        float tolerance;
    };

    const Case cases[] = {
        { { 2, 48000.0, 1000.0f, 6.0f, 2 }, 0.4735f, 1e-6f },
        { { 2, 48000.0, 1000.0f, -6.0f, 2 }, 0.6875f, 1e-6f },
        { { 2, 44100.0, 300.0f, 0.0f, 2 }, 0.27999997f, 0.0f },
        { { 2, 44100.0, 300.0f, 12.0f, 2 }, 0.667f, 1e-6f },
        { { 2, 44100.0, 300.0f, -12.0f, 2 }, 1.095f, 1e-6f },
        { { 3, 48000.0, 10000.0f, -12.0f, 2 }, 2.1727f, 1e-4f },
        { { 3, 48000.0, 10000.0f, 6.0f, 2 }, 1.0727f, 1e-4f },
        { { 3, 96000.0, 2500.0f, 0.0f, 2 }, 1.575f, 1e-6f },
    };

    for (const auto& c : cases)
    {
        EqBand band (c.setting.mode, "HB");
        start (band, c.setting);
        EXPECT_NEAR (band.mainSection.getQ (0), c.expectedQ, c.tolerance) << c.setting.gainDb;
        EXPECT_EQ (band.mainSection.getQ (1), band.mainSection.getQ (0));
    }
}

struct Bell
{
    double frequency, q, gain;
};

struct ResponseCase
{
    const char* what;
    Setting setting;
    std::vector<Bell> bells; // the bells the band should apply, from the stated values
};

class EqBandResponse : public ::testing::TestWithParam<ResponseCase>
{
};

// The measured spectrum of a band (JUCE peak bells) is the product of the bells it is meant to
// consist of: main, cut (negative gains) and punch (types 0 and 1).
TEST_P (EqBandResponse, IsTheProductOfItsBells)
{
    const auto& c = GetParam();
    EqBand band (c.setting.mode, "LB");
    start (band, c.setting);
    const double fs = c.setting.sampleRate;
    const auto ir = impulseResponses (band, 2, 32768, blockSize);

    const double f = c.setting.frequency;
    for (double probe : { 0.0, f, f / phi, 2.0 * f, 0.25 * f, 0.4 * fs })
    {
        double expected = 1.0;
        for (const auto& b : c.bells)
            expected *= peakMagnitude (probe, b.frequency, b.q, b.gain, fs);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (magnitudeAt (ir[(size_t) ch], probe, fs), expected, 2e-5 * expected)
                << c.what << ", channel " << ch << " at " << probe << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (
    Bands,
    EqBandResponse,
    ::testing::Values (
        ResponseCase { "peak +6", { 2, 48000.0, 1000.0f, 6.0f, 2 }, { { 1000.0, 0.4735, dbToGain (6.0) } } },
        ResponseCase { "peak -6 with its cut bell", { 2, 44100.0, 300.0f, -6.0f, 2 },
                       { { 300.0, 0.6875, dbToGain (-6.0) }, { 300.0, 1.375, 1.1 } } },
        ResponseCase { "Punchx2 +6: +12 dB main, -7.416 dB punch", { 2, 48000.0, 2000.0f, 6.0f, 1 },
                       { { 2000.0, 0.4735, dbToGain (12.0) }, { 2000.0 / phi, 0.4735, dbToGain (-12.0 / phi) } } },
        ResponseCase { "Punchx2 -12: -24 dB main, cut factor 1.4", { 2, 48000.0, 800.0f, -12.0f, 1 },
                       { { 800.0, 1.095, dbToGain (-24.0) }, { 800.0, 2.19, 1.4 }, { 800.0 / phi, 1.095, dbToGain (24.0 / phi) } } },
        ResponseCase { "Punchx1 +3", { 2, 96000.0, 500.0f, 3.0f, 0 },
                       { { 500.0, 0.37675, dbToGain (3.0) }, { 500.0 / phi, 0.37675, dbToGain (-3.0 / phi) } } },
        ResponseCase { "Punchx1 -3", { 2, 44100.0, 1500.0f, -3.0f, 0 },
                       { { 1500.0, 0.48375, dbToGain (-3.0) }, { 1500.0, 0.9675, 1.05 }, { 1500.0 / phi, 0.48375, dbToGain (3.0 / phi) } } }));

// Bands built on the prescribed-Nyquist bell: the centre carries the main gain times the cut
// factor, DC stays at unity, and the Q reaches the bell through its limits.
TEST (EqBand, PrescribedNyquistBandsHitTheirCentreGain)
{
    struct Case
    {
        Setting setting;
        double centreGain;
        double q; // as limited by the bell
    };

    const Case cases[] = {
        { { 3, 48000.0, 10000.0f, -12.0f, 2 }, dbToGain (-12.0) * 1.2, 2.1727 },
        { { 3, 48000.0, 5000.0f, 6.0f, 2 }, dbToGain (6.0), 1.0 }, // law gives 0.6076
        { { 3, 44100.0, 8000.0f, 12.0f, 2 }, dbToGain (12.0), 1.0 },   // law gives 0.7377
    };

    for (const auto& c : cases)
    {
        EqBand band (3, "MHB");
        start (band, c.setting);
        const double fs = c.setting.sampleRate;
        const auto ir = impulseResponses (band, 2, 32768, blockSize);

        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR (magnitudeAt (ir[(size_t) ch], c.setting.frequency, fs), c.centreGain, 1e-5 * c.centreGain);
            EXPECT_NEAR (magnitudeAt (ir[(size_t) ch], 0.0, fs), 1.0, 1e-6);
        }

        if (c.setting.gainDb > 0.0f)
        {
            const double w0 = 2.0 * pi * c.setting.frequency / fs;
            EXPECT_NEAR (magnitudeAt (ir[0], 0.5 * fs, fs), prototypeMagnitude (pi, w0, w0 / c.q, c.centreGain), 1e-5);
        }
    }
}

// Gain drift multiplies the bells' gains per channel, or the left drift on both channels when
// the band is not split; a right drift of -1 follows the left.
TEST (EqBand, GainDriftScalesEachChannel)
{
    struct Case
    {
        int mode;
        bool perChannel;
        float leftDrift, rightDrift;
        double expectedLeft, expectedRight;
    };

    const Case cases[] = {
        { 2, true, 0.002f, 0.003f, 1.002, 1.003 },
        { 2, false, 0.002f, 0.003f, 1.002, 1.002 },
        { 2, true, 0.002f, -1.0f, 1.002, 1.002 },
        { 3, true, 0.02f, 0.05f, 1.02, 1.05 },
        { 3, false, 0.02f, 0.05f, 1.02, 1.02 },
    };

    for (const auto& c : cases)
    {
        EqBand band (c.mode, "LMB");
        band.perChannel = c.perChannel;
        const Setting s { c.mode, 48000.0, 1200.0f, 6.0f, 2 };
        start (band, s, c.leftDrift, c.rightDrift);
        const auto ir = impulseResponses (band, 2, 32768, blockSize);

        const double g = dbToGain (6.0);
        EXPECT_NEAR (magnitudeAt (ir[0], 1200.0, 48000.0), (double) (float) c.expectedLeft * g, 1e-5) << c.mode;
        EXPECT_NEAR (magnitudeAt (ir[1], 1200.0, 48000.0), (double) (float) c.expectedRight * g, 1e-5) << c.mode;
    }
}

// Drift drawn as the owner draws it stays within its percent and never lowers the gain.
TEST (EqBand, DrawnDriftStaysWithinItsPercentAbove)
{
    for (double percent : { 0.5, 3.0, 30.0 })
    {
        EqBand band (2, "LB");
        const Setting s { 2, 44100.0, 700.0f, 4.0f, 2 };
        start (band, s);
        const double g = dbToGain (4.0);

        for (int draw = 0; draw < 6; ++draw)
        {
            const auto left = (float) randomFraction (percent);
            const auto right = (float) randomFraction (percent);
            band.gainDrift[0] = left;
            band.gainDrift[1] = right;
            processSilence (band, 2, blockSize, settleBlocks);
            const auto ir = impulseResponses (band, 2, 16384, blockSize);

            for (int ch = 0; ch < 2; ++ch)
            {
                const double ratio = magnitudeAt (ir[(size_t) ch], 700.0, 44100.0) / g;
                EXPECT_GE (ratio, 1.0 - 1e-6) << percent;
                EXPECT_LT (ratio, 1.0 + percent / 100.0) << percent;
                EXPECT_NEAR (ratio, 1.0 + (ch == 0 ? left : right), 1e-5) << percent;
            }
        }
    }
}

// A band switched off keeps processing its bells at unity times the drift: at a cut, the main and
// the cut bell both sit at the band frequency.
TEST (EqBand, SwitchedOffItKeepsOnlyTheDrift)
{
    struct Case
    {
        int mode;
        float drift;
        double centreGain;
    };

    for (const auto& c : { Case { 2, 0.0f, 1.0 }, Case { 3, 0.0f, 1.0 }, Case { 2, 0.002f, 1.002 * 1.002 },
                           Case { 3, 0.01f, 1.01 * 1.01 } })
    {
        EqBand band (c.mode, "HB");
        band.off = true;
        start (band, { c.mode, 48000.0, 3000.0f, -9.0f, 2 }, c.drift, c.drift);
        const auto ir = impulseResponses (band, 2, 16384, blockSize);

        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR (magnitudeAt (ir[(size_t) ch], 3000.0, 48000.0), c.centreGain, 1e-6) << c.mode;
            EXPECT_NEAR (magnitudeAt (ir[(size_t) ch], 0.0, 48000.0), 1.0, 1e-6) << c.mode;
        }
    }
}

// process refreshes the sections only once (1 + jitter) x interval has passed since the last
// refresh.
TEST (EqBand, ProcessRefreshesOnItsThrottle)
{
    struct Case
    {
        float interval, jitter;
        bool refreshes;
    };

    for (const auto& c : { Case { 600000.0f, 0.0f, false }, Case { 1.0f, 600000.0f, false }, Case { 0.0f, 0.0f, true } })
    {
        EqBand band (2, "LMB");
        start (band, { 2, 48000.0, 1000.0f, 6.0f, 2 });
        ASSERT_NEAR (band.mainSection.getQ (0), 0.4735f, 1e-6f);

        band.updateInterval = c.interval;
        band.updateJitter = c.jitter;
        band.gainDb = -6.0f;
        processSilence (band, 2, blockSize, settleBlocks);

        EXPECT_NEAR (band.mainSection.getQ (0), c.refreshes ? 0.6875f : 0.4735f, 1e-6f) << c.interval;

        band.update();
        processSilence (band, 2, blockSize, settleBlocks);
        EXPECT_NEAR (band.mainSection.getQ (0), 0.6875f, 1e-6f);
    }
}

// The first process after construction refreshes, whatever the interval.
TEST (EqBand, FirstProcessRefreshes)
{
    EqBand band (2, "LB");
    band.frequency = 500.0f;
    band.gainDb = 6.0f;
    band.prepare ({ 48000.0, (juce::uint32) blockSize, 2 });
    band.frequency = 900.0f;
    processSilence (band, 2, blockSize, settleBlocks);
    EXPECT_EQ (band.mainSection.getFrequency (0), 900.0f);
}

// The owner's thread sets values and updates while this one processes with its own throttled
// updates; afterwards the band settles on the last values.
TEST (EqBand, OwnerUpdatesWhileTheAudioThreadProcesses)
{
    EqBand band (3, "HB");
    start (band, { 3, 48000.0, 8000.0f, 3.0f, 0 });

    std::atomic<bool> stop { false };
    std::thread owner ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            band.frequency = 4000.0f + 100.0f * (float) (i % 40);
            band.gainDb = (float) (i % 25) - 12.0f;
            band.type = i % 3;
            band.gainDrift[0] = 0.001f * (float) (i % 7);
            band.gainDrift[1] = 0.001f * (float) (i % 5);
            band.update();
        }
    });

    juce::AudioBuffer<double> buffer (2, 64);
    for (int b = 0; b < 5000; ++b)
    {
        buffer.clear();
        buffer.setSample (0, 0, 1.0);
        buffer.setSample (1, 0, 1.0);
        band.process (buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }

    stop.store (true);
    owner.join();

    band.frequency = 10000.0f;
    band.gainDb = -12.0f;
    band.type = 2;
    band.update();
    processSilence (band, 2, blockSize, settleBlocks);
    EXPECT_NEAR (band.mainSection.getQ (0), 2.1727f, 1e-4f);
    EXPECT_EQ (band.mainSection.getFrequency (1), 10000.0f);
}
