/*
 * Tests a drive unit that passes samples through when inactive and otherwise adds a shaped sample
 * to a share of the dry one, with either a cubic or a sine shaper. With the sine shaper, channels
 * 0 and 1 each have a tracker that removes DC. Expected values come from closed forms, from
 * references computed here, or from running the sample path against the block path. The cutoff is
 * shared by all units, so a test that depends on it sets it first.
 */
#include "dsp/K_264.h"
#include "dsp/SampleRateContext.h"
#include "dsp/VectorSine.h"
#include "tests/unit/SignalTestSupport.h"
#include "tests/unit/SimdTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586;

class K_264Test : public ::testing::Test
{
protected:
    // The cutoff passed here is not private to the returned unit, so units that are compared with
    // each other are made with the same one.
    std::unique_ptr<K_264> makeUnit (int shaper, float drive, float cutoff = 20.0f)
    {
        auto unit = std::make_unique<K_264> (&context);
        unit->prepare (spec);
        unit->setShaper (shaper);
        unit->setCutoff (cutoff);
        unit->setDrive (drive);
        return unit;
    }

    // Units are constructed with the address of this member, which outlives them because a test's
    // locals are destroyed before its fixture.
    SampleRateContext context;
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
};

// Three passes of 1.5 b - 0.5 b^3 in plain double, as a check on the single-precision shaper.
double cubicReference (double u)
{
    // One clamp is enough, since each pass maps -1 to 1 onto itself. An input of 0.5 becomes
    // 0.6875, 0.8688 and 0.9753, and the trim of about 0.631 then gives 0.615.
    auto b = juce::jlimit (-1.0, 1.0, u);
    for (int i = 0; i < 3; ++i)
        b = 1.5 * b - 0.5 * b * b * b;
    return b * std::pow (10.0, -0.2);
}
} // namespace

TEST_F (K_264Test, ConstructionGivesPassThroughWithTheCubicShaper)
{
    K_264 unit (&context);
    EXPECT_FALSE (unit.isActive());
    // Until setDrive has run, a non-zero amount does not mean that the unit is active.
    EXPECT_FLOAT_EQ (unit.getAmount(), 0.5f);
    EXPECT_EQ (unit.getShaper(), K_264::cubicShaper);
    EXPECT_EQ (unit.getShaperType(), 0);
    // The sine shaper does not map 0 to 0. Its three folds, each after a sine, give -0.1, then
    // -0.19973, then -0.25904, and the trackers start from that value.
    EXPECT_NEAR (unit.getDcTracker (0).state, -0.2590427, 1e-7);
    EXPECT_EQ (unit.getDcTracker (0).state, unit.getDcTracker (1).state);
    EXPECT_EQ (unit.getDcTracker (0).state, (double) K_264::sineRestOutput());

    double sample = 0.73;
    unit.processSample (sample, 0);
    EXPECT_EQ (sample, 0.73);
}

TEST_F (K_264Test, SetDriveSetsAmountAndKernelTogether)
{
    struct Case
    {
        float drive;
        bool active;
        float amount;
    };
    // The threshold itself counts as off: 0.0001 reads back as amount 0, while 0.00011 is kept.
    // Negative drives end at 0 and drives above 1 at 1.
    const Case cases[] = {
        { 0.0001f, false, 0.0f },
        { 0.00011f, true, 0.00011f },
        { 0.0f, false, 0.0f },
        { -0.5f, false, 0.0f },
        { 0.4f, true, 0.4f },
        { 1.0f, true, 1.0f },
        { 2.5f, true, 1.0f },
    };

    K_264 unit (&context);
    for (const auto& c : cases)
    {
        unit.setDrive (c.drive);
        EXPECT_EQ (unit.isActive(), c.active) << "drive " << c.drive;
        EXPECT_EQ (unit.getAmount(), c.amount) << "drive " << c.drive;
    }

    // In pass-through even a large sample stays untouched.
    unit.setDrive (0.0001f);
    double sample = 3.0;
    unit.processSample (sample, 0);
    EXPECT_EQ (sample, 3.0);
}

TEST_F (K_264Test, CubicUnitAtFullDrive)
{
    struct Case
    {
        double input;
        double expected;
        double tolerance;
    };
    // The power is taken in single precision and only then widened, because the rows with
    // tolerance 0 must match the unit's trim exactly.
    const double trim = (double) std::pow (10.0f, -0.2f);
    // An input of 1 stays exactly 1 through every pass, as 1.5 - 0.5 = 1, which permits a
    // tolerance of 0. Near zero each pass has slope 1.5, hence the factor 1.5^3 = 3.375. For -0.1
    // the passes give -0.1495, -0.22258 and -0.32836, and the trim makes that -0.20718.
    const Case cases[] = {
        { 1.0, trim, 0.0 },
        { 5.0, trim, 0.0 }, // limited to 1 first
        { -1.0, -trim, 0.0 },
        { -7.5, -trim, 0.0 },
        { -0.1, -0.20718, 5e-6 },
        { 0.0, 0.0, 0.0 },
        { 1e-4, 3.375 * trim * 1e-4, 1e-10 }, // small-signal gain of about 2.13
    };

    auto unit = makeUnit (K_264::cubicShaper, 2.5f);
    EXPECT_NEAR (K_264::cubicTrim, 0.6309574f, 1e-7f);

    for (const auto& c : cases)
    {
        double sample = c.input;
        unit->processSample (sample, 0);
        EXPECT_NEAR (sample, c.expected, c.tolerance) << "input " << c.input;
    }
}

TEST_F (K_264Test, PartialDriveBlendsShapedAndDrySample)
{
    for (const float drive : { 0.25f, 0.5f, 0.9f })
    {
        auto unit = makeUnit (K_264::cubicShaper, drive);
        for (const double x : { -1.7, -0.3, 0.05, 0.8, 2.2 })
        {
            double sample = x;
            unit->processSample (sample, 1);
            // Drive scales the shaper's input and also sets the dry share. At drive 0.5, an input
            // of 0.8 enters the shaper as 0.4 and comes out as about 0.581; the dry part adds 0.4,
            // giving 0.981.
            const auto expected = cubicReference (drive * x) + (1.0 - drive) * x;
            EXPECT_NEAR (sample, expected, 2e-6) << "drive " << drive << " input " << x;
        }
    }
}

TEST_F (K_264Test, SineUnitFedSilenceFromConstructionStaysSilent)
{
    for (const float cutoff : { 3.0f, 11.0f, 25.0f })
    {
        auto unit = makeUnit (K_264::sineShaper, 1.0f, cutoff);
        for (int i = 0; i < 20000; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                double sample = 0.0;
                unit->processSample (sample, ch);
                // Exact zero is expected from the first sample on: the shaper's rest output equals
                // the tracker's starting state, so nothing is left to settle at any of these
                // cutoffs.
                ASSERT_EQ (sample, 0.0) << "cutoff " << cutoff << " channel " << ch << " sample " << i;
            }
        }
    }
}

TEST_F (K_264Test, SineUnitRemovesTheDcOfAConstantWithTheTrackerTimeConstant)
{
    const float cutoff = 100.0f;
    // The factor by which the remaining DC shrinks per sample, here about 0.986, which leaves
    // roughly 49 % after 50 samples.
    const double c = std::exp (-twoPi * cutoff / 44100.0);
    auto unit = makeUnit (K_264::sineShaper, 1.0f, cutoff);
    EXPECT_DOUBLE_EQ (unit->getDcTracker (0).coefficient, c);

    // Channel 2 has no tracker: shaped and trimmed only, the same value every sample.
    const double input = 0.5;
    double untracked = input;
    unit->processSample (untracked, 2);
    EXPECT_NE (untracked, 0.0);
    for (int i = 0; i < 100; ++i)
    {
        double sample = input;
        unit->processSample (sample, 2);
        ASSERT_EQ (sample, untracked);
    }
    for (const int ch : { 3, -1 })
    {
        double sample = input;
        unit->processSample (sample, ch);
        EXPECT_EQ (sample, untracked) << "channel " << ch;
    }
    // The untracked channels must leave tracker 0 at rest, as the block below relies on that
    // starting point.
    EXPECT_EQ (unit->getDcTracker (0).state, (double) K_264::sineRestOutput());

    std::vector<double> out (30000, input);
    unit->processBlock (out.data(), (int) out.size(), 0);

    // The tracker starts at the rest output, so the first output is c times the step above it.
    const double rest = (double) (K_264::sineRestOutput() * K_264::sineTrim);
    EXPECT_NEAR (out[0], c * (untracked - rest), 1e-6);
    // out[0] already carries one factor of c and each later sample adds another, so out[n] /
    // out[0] is c^n.
    for (const int n : { 50, 200, 500 })
        EXPECT_NEAR (out[(size_t) n] / out[0] / std::pow (c, n), 1.0, 1e-5) << "sample " << n;
    EXPECT_LT (std::abs (out.back()), 1e-6);

    // Channel 1's tracker is separate and still at rest.
    EXPECT_EQ (unit->getDcTracker (1).state, (double) K_264::sineRestOutput());
}

TEST_F (K_264Test, SetShaperIgnoresUnknownTypes)
{
    K_264 unit (&context);
    struct Step
    {
        int type;
        K_264::Shaper shaper;
    };
    // The type number is stored even when unknown, while the shaper stays at the last valid
    // choice. Type 7 after 1 keeps the sine and -3 after 0 keeps the cubic, so there is no fixed
    // fallback.
    const Step steps[] = {
        { 1, K_264::sineShaper },
        { 7, K_264::sineShaper },
        { 7, K_264::sineShaper },
        { 0, K_264::cubicShaper },
        { -3, K_264::cubicShaper },
        { 1, K_264::sineShaper },
    };
    for (const auto& s : steps)
    {
        unit.setShaper (s.type);
        EXPECT_EQ (unit.getShaperType(), s.type);
        EXPECT_EQ (unit.getShaper(), s.shaper) << "after type " << s.type;
    }

    // Neither changes the drive.
    unit.setDrive (0.3f);
    unit.setShaper (0);
    EXPECT_TRUE (unit.isActive());
    EXPECT_FLOAT_EQ (unit.getAmount(), 0.3f);
}

TEST_F (K_264Test, TrackerCoefficientComesFromTheContextNotTheSpec)
{
    struct Case
    {
        double rate;
        int divisor;
        double specRate;
        float cutoff;
    };
    // The effective rate is the context's rate over its divisor. In the last row that is 96000 / 2
    // = 48000, and the spec's 44100 must have no influence.
    const Case cases[] = {
        { 44100.0, 1, 88200.0, 7.0f },
        { 48000.0, 1, 48000.0, 25.0f },
        { 96000.0, 2, 44100.0, 15.0f },
    };

    for (const auto& c : cases)
    {
        SampleRateContext ctx;
        ctx.setSampleRate (c.rate);
        ctx.rateDivisor = c.divisor;

        K_264 other (&ctx);
        other.setCutoff (c.cutoff); // shared by every unit
        EXPECT_EQ (K_264::getDefaultCutoff(), c.cutoff);

        K_264 unit (&ctx);
        // This unit is never given a cutoff itself; its coefficients must reflect the one set
        // through the other unit.
        unit.prepare ({ c.specRate, 256, 2 });
        const auto expected = std::exp (-twoPi * c.cutoff / (c.rate / c.divisor));
        EXPECT_DOUBLE_EQ (unit.getDcTracker (0).coefficient, expected) << "rate " << c.rate;
        EXPECT_DOUBLE_EQ (unit.getDcTracker (1).coefficient, expected) << "rate " << c.rate;
    }
}

TEST_F (K_264Test, PrepareKeepsDriveShaperAndTrackerState)
{
    auto unit = makeUnit (K_264::sineShaper, 0.6f, 20.0f);
    std::vector<double> signal (300, 0.4);
    unit->processBlock (signal.data(), (int) signal.size(), 1);
    const auto state = unit->getDcTracker (1).state;
    // If the tracker were still at rest, the last check could not tell a kept state from a reset
    // one.
    ASSERT_NE (state, (double) K_264::sineRestOutput());

    unit->prepare ({ 96000.0, 64, 2 });
    EXPECT_TRUE (unit->isActive());
    EXPECT_FLOAT_EQ (unit->getAmount(), 0.6f);
    EXPECT_EQ (unit->getShaper(), K_264::sineShaper);
    EXPECT_EQ (unit->getDcTracker (1).state, state);
}

TEST_F (K_264Test, BlockProcessingMatchesSampleProcessing)
{
    juce::Random random (42);
    std::vector<double> input (701);
    // The second factor runs from 10^-4 to 10^2, so the input covers both very small samples and
    // ones far beyond the limit of 1.
    for (auto& x : input)
        x = (random.nextDouble() * 2.0 - 1.0) * std::pow (10.0, random.nextDouble() * 6.0 - 4.0);
    for (const double edge : { 1.0, -1.0, 0.0, -0.0, 1e6, -2.0 })
        input.push_back (edge);

    for (const int shaper : { 0, 1 })
    {
        for (const float drive : { 0.0f, 0.37f, 1.0f })
        {
            for (const int ch : { 0, 1, 2 })
            {
                // Both units are made anew for each combination, because tracker state left from
                // an earlier run would carry into the comparison.
                auto bySample = makeUnit (shaper, drive, 30.0f);
                auto byBlock = makeUnit (shaper, drive, 30.0f);
                auto a = input;
                auto b = input;
                for (auto& s : a)
                    bySample->processSample (s, ch);
                byBlock->processBlock (b.data(), (int) b.size(), ch);
                SCOPED_TRACE (testing::Message() << "shaper " << shaper << " drive " << drive << " channel " << ch);

                // The block's sine is the vector one; the cubic shaper's arithmetic is unchanged.
                if (shaper == K_264::sineShaper)
                {
                    chaintest::expectSameToSineRounding (b.data(), a.data(), a.size());
                    EXPECT_NEAR (bySample->getDcTracker (ch).state, byBlock->getDcTracker (ch).state, 1.0e-6);
                }
                else
                {
                    ASSERT_EQ (a, b);
                    EXPECT_EQ (bySample->getDcTracker (ch).state, byBlock->getDcTracker (ch).state);
                }
            }
        }
    }
}

TEST_F (K_264Test, DriveChangedFromAnotherThreadIsNeverTorn)
{
    // Every sample is processed either at drive 0.3 or at drive 0.9, never with a mixed pair.
    auto unit = makeUnit (K_264::cubicShaper, 0.3f);
    // The input is constant and the cubic shaper keeps nothing between samples, so each drive has
    // one exact output and results can be sorted with ==.
    const double input = 0.4;
    double atLow = input, atHigh = input;
    makeUnit (K_264::cubicShaper, 0.3f)->processSample (atLow, 0);
    makeUnit (K_264::cubicShaper, 0.9f)->processSample (atHigh, 0);
    ASSERT_NE (atLow, atHigh);

    std::atomic<bool> done { false };
    std::thread writer ([&] {
        while (! done.load())
        {
            unit->setDrive (0.9f);
            unit->setDrive (0.3f);
        }
    });

    int low = 0, high = 0, torn = 0;
    std::vector<double> block (64);
    // Stops once single samples have been seen 1000 times at each drive; the upper bound ends the
    // loop if the writer thread hardly gets to run.
    for (int iteration = 0; iteration < 200000 && (low < 1000 || high < 1000); ++iteration)
    {
        double sample = input;
        unit->processSample (sample, 0);
        (sample == atLow ? low : sample == atHigh ? high : torn)++;

        std::fill (block.begin(), block.end(), input);
        unit->processBlock (block.data(), (int) block.size(), 1);
        // A whole block must use one drive setting, so every sample has to equal the first, which
        // in turn must be one of the two known outputs.
        const auto first = block.front();
        if (first != atLow && first != atHigh)
            ++torn;
        for (const auto s : block)
            if (s != first)
                ++torn;
    }

    done = true;
    // The writer uses the unit and the flag by reference, so it has to end before they go out of
    // scope.
    writer.join();
    EXPECT_EQ (torn, 0);
    EXPECT_GT (low, 0);
    EXPECT_GT (high, 0);
}

// The folds between the sines round as the scalar form has them at every vector level: with
// each sine taken from the vector sine itself, the block path on a channel without a tracker
// matches what is computed here, bit for bit.
TEST_F (K_264Test, SineShaperFoldsRoundAsTheScalarFormAtEveryLevel)
{
    juce::Random random (17);
    std::vector<double> input (3001);
    for (auto& x : input)
        x = (random.nextDouble() * 2.0 - 1.0) * 2.5;

    const auto sine = [] (float x) {
        VectorSine::process (&x, 1);
        return x;
    };
    // Raises s to a power of two by repeated squaring: 2 needs no further squaring, 4 one, 8 two.
    // The power is formed in double and rounded to float before the float sum; s = 0.5 with power
    // 8 gives 0.0039 + 0.5 - 0.1 = 0.4039.
    const auto fold = [] (float s, int power) {
        auto p = (double) s * (double) s;
        for (int k = 2; k < power; k *= 2)
            p *= p;
        return std::abs ((float) p) + s - 0.1f;
    };

    forEachSimdLevel ([&] {
        auto unit = makeUnit (K_264::sineShaper, 0.8f);
        auto actual = input;
        unit->processBlock (actual.data(), (int) actual.size(), 2);

        for (size_t i = 0; i < input.size(); ++i)
        {
            const auto x = input[i];
            const auto s1 = sine ((float) ((double) 0.8f * x));
            const auto s2 = sine (fold (s1, 8));
            const auto s3 = sine (fold (s2, 4));
            const auto e = fold (s3, 2);
            // The dry share is subtracted in float and then widened. Writing 0.2 in double would
            // differ in the low bits and break the exact comparison.
            const auto expected = (double) (e * K_264::sineTrim) + (double) (1.0f - 0.8f) * x;
            ASSERT_EQ (actual[i], expected) << "at " << i;
        }
    });
}
