/*
 * Checks the saturation stages in two ways: the laws that turn settings into drives are read
 * through getters, and the audio is compared with references built from single K_264 units or from
 * smaller stages with the gains applied by hand. Units take up new drives when process runs, so
 * several tests push an empty buffer through before reading a unit. Units keep state between
 * blocks, so a reference has to start from the same state as the stage and see the same samples.
 * The last tests change settings from a second thread and require each block to match one whole
 * set.
 */
#include "dsp/CascadeSaturator.h"
#include "dsp/ColourStage.h"
#include "dsp/DifferenceSaturator.h"
#include "dsp/DriveStage.h"
#include "dsp/SampleRateContext.h"
#include "dsp/ShaperPair.h"
#include "dsp/VoicedSaturator.h"
#include "tests/unit/SignalTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

using chaintest::expectIdentical;
using chaintest::expectSameToSineRounding;
using chaintest::noise;

namespace
{
// The stages and units here are all built with a pointer to this one context, which at namespace
// scope outlives them.
SampleRateContext sharedContext;
const juce::dsp::ProcessSpec stereoSpec { 44100.0, 256, 2 };
const juce::dsp::ProcessSpec threeChannelSpec { 44100.0, 256, 3 };

// Builds one prepared unit with fixed settings, for references that rebuild a stage's chain by
// hand.
std::unique_ptr<K_264> makeUnit (int shaper, float drive, float cutoff)
{
    auto unit = std::make_unique<K_264> (&sharedContext);
    unit->prepare (stereoSpec);
    unit->setShaper (shaper);
    unit->setCutoff (cutoff);
    unit->setDrive (drive);
    return unit;
}

double levelOf (float db)
{
    // db * 0.05f is db / 20, so -20 gives 0.1. The power is taken in float and then widened
    // because callers compare samples exactly, and a power taken in double would differ in the low
    // bits.
    return (double) std::pow (10.0f, db * 0.05f);
}

// The colour stage as the chain sets it up for a voicing value v.
void configureColourStage (ColourStage& stage, float v)
{
    stage.setCutoff (25.0f);
    // The voicing has to be set before the difference drive, which reads the cubic and sine drives
    // that follow from it.
    stage.voicedSaturator.setVoicing (ColourStage::fixedSetting);
    stage.cascadeSaturator.setDrive (ColourStage::fixedSetting);
    // Maps v from -100..100 to 0..1: 40 gives 0.7, 60 gives 0.8 and 100 gives 1.
    stage.differenceSaturator.setDrive ((v + 100.0f) / 200.0f,
                                        stage.voicedSaturator.getCubicDrive(),
                                        stage.voicedSaturator.getSineDrive());
}
} // namespace

TEST (VoicedSaturator, VoicingLaw)
{
    struct Case
    {
        bool mode;
        float voicing;
        float sineDrive, cubicDrive, outputDb;
    };
    // Each value runs in a straight line from the minimum voicing, -100, up to 0 and stays flat
    // above it. With the mode off, -50 is halfway, so the cubic drive is halfway between 0.2 and
    // 0.57, at 0.385. The rows for 40 and 100 repeat the row for 0.
    const Case cases[] = {
        { false, -50.0f, 0.0225f, 0.385f, -3.0f },
        { false, -100.0f, 0.0f, 0.2f, -1.8f },
        { false, 0.0f, 0.045f, 0.57f, -4.2f },
        { false, 40.0f, 0.045f, 0.57f, -4.2f },
        { false, 100.0f, 0.045f, 0.57f, -4.2f },
        { true, -100.0f, 0.0f, 0.01f, -0.1f },
        { true, -50.0f, 0.0075f, 0.1f, -0.9f },
        { true, 0.0f, 0.015f, 0.19f, -1.7f },
        { true, 40.0f, 0.015f, 0.19f, -1.7f },
        { true, 100.0f, 0.015f, 0.19f, -1.7f },
    };

    VoicedSaturator saturator (&sharedContext);
    saturator.prepare (stereoSpec, -100.0f);
    for (const auto& c : cases)
    {
        // The mode goes first, so that the voicing set next is worked out under the mode of its
        // own row.
        saturator.setMode (c.mode);
        saturator.setVoicing (c.voicing);
        // The getter returns the voicing as it was set, 40 and 100 included, although the drives
        // stop moving at 0.
        EXPECT_EQ (saturator.getVoicing(), c.voicing);
        EXPECT_NEAR (saturator.getSineDrive(), c.sineDrive, 1e-6f) << "mode " << c.mode << " voicing " << c.voicing;
        EXPECT_NEAR (saturator.getCubicDrive(), c.cubicDrive, 1e-6f) << "mode " << c.mode << " voicing " << c.voicing;
        EXPECT_NEAR (saturator.getOutputDb(), c.outputDb, 1e-5f) << "mode " << c.mode << " voicing " << c.voicing;
    }
}

TEST (VoicedSaturator, SettingsReachTheUnitsAtTheNextBlockAndPrepareResetsTheDrives)
{
    VoicedSaturator saturator (&sharedContext);
    saturator.prepare (stereoSpec, -100.0f);
    EXPECT_EQ (saturator.getSineUnit().getShaper(), K_264::sineShaper);
    EXPECT_EQ (saturator.getCubicUnit().getShaper(), K_264::cubicShaper);
    // The coefficient is exp (-2 pi f / rate) with f = 15 Hz, about 0.99787 at 44100 Hz.
    // References for this saturator's default cutoff therefore use 15.
    EXPECT_DOUBLE_EQ (saturator.getSineUnit().getDcTracker (0).coefficient, std::exp (-6.283185307179586 * 15.0 / 44100.0));

    saturator.setVoicing (-50.0f);
    EXPECT_FALSE (saturator.getSineUnit().isActive());
    EXPECT_FALSE (saturator.getCubicUnit().isActive());

    // A block without samples is enough to hand the stored drives to the units, and no audio
    // passes through them.
    juce::AudioBuffer<double> empty (2, 0);
    saturator.process (empty);
    EXPECT_FLOAT_EQ (saturator.getSineUnit().getAmount(), 0.0225f);
    EXPECT_FLOAT_EQ (saturator.getCubicUnit().getAmount(), 0.385f);

    // A new minimum; the level and the voicing survive, the drives stay 0 until the next voicing.
    saturator.prepare (stereoSpec, -50.0f);
    EXPECT_FALSE (saturator.getSineUnit().isActive());
    EXPECT_FALSE (saturator.getCubicUnit().isActive());
    EXPECT_EQ (saturator.getSineDrive(), 0.0f);
    EXPECT_NEAR (saturator.getOutputDb(), -3.0f, 1e-5f);
    EXPECT_EQ (saturator.getVoicing(), -50.0f);
    EXPECT_EQ (saturator.getVoicingMin(), -50.0f);

    // With both units inactive only the output level of about -3 dB is left, so the output must
    // equal the input times that gain to the last bit.
    auto buffer = noise (2, 64, 1, 1.2);
    const auto input = buffer;
    saturator.process (buffer);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (buffer.getSample (1, i), input.getSample (1, i) * levelOf (saturator.getOutputDb()));

    // The minimum is now -50, so -25 is halfway to 0 and gives half of 0.045. With the earlier
    // minimum of -100 it would have given 0.03375.
    saturator.setVoicing (-25.0f);
    EXPECT_NEAR (saturator.getSineDrive(), 0.0225f, 1e-6f);
}

TEST (VoicedSaturator, RunsTheCubicUnitThenTheSineUnitThenTheLevel)
{
    VoicedSaturator saturator (&sharedContext);
    saturator.prepare (threeChannelSpec, -100.0f);
    saturator.setVoicing (-20.0f);

    auto cubic = makeUnit (K_264::cubicShaper, saturator.getCubicDrive(), 15.0f);
    auto sine = makeUnit (K_264::sineShaper, saturator.getSineDrive(), 15.0f);

    auto expected = noise (3, 200, 2, 8.0);
    auto actual = expected;
    for (int ch = 0; ch < 3; ++ch)
    {
        // The order matters: both units are nonlinear, so running the sine unit first would give
        // other samples and fail the exact comparison.
        cubic->processBlock (expected.getWritePointer (ch), 200, ch);
        sine->processBlock (expected.getWritePointer (ch), 200, ch);
    }
    expected.applyGain (levelOf (saturator.getOutputDb()));

    saturator.process (actual);
    expectIdentical (actual, expected);
}

TEST (CascadeSaturator, DriveIsSplitBetweenTheUnits)
{
    struct Case
    {
        float drive;
        float first, second;
        bool secondActive;
    };
    // The first unit takes the drive up to 1 and the second takes the rest: 1.5 splits into 1 and
    // 0.5, while a drive of exactly 1 leaves the second unit inactive.
    const Case cases[] = {
        { 1.5f, 1.0f, 0.5f, true },
        { 0.0005f, 0.0005f, 0.0f, false },
        { 1.0f, 1.0f, 0.0f, false },
        { 2.5f, 1.0f, 1.5f, true }, // the unit itself stops at 1
        { 0.0f, 0.0f, 0.0f, false },
    };

    CascadeSaturator cascade (&sharedContext);
    cascade.prepare (stereoSpec);
    EXPECT_EQ (cascade.getFirstUnit().getShaper(), K_264::cubicShaper);
    EXPECT_EQ (cascade.getSecondUnit().getShaper(), K_264::cubicShaper);

    juce::AudioBuffer<double> empty (2, 0);
    // One cascade runs through all the rows, so the last row also checks that the second unit
    // switches off again after the drive of 2.5.
    for (const auto& c : cases)
    {
        cascade.setDrive (c.drive);
        EXPECT_EQ (cascade.getSettings().firstDrive, c.first) << "drive " << c.drive;
        EXPECT_FLOAT_EQ (cascade.getSettings().secondDrive, c.second) << "drive " << c.drive;

        cascade.process (empty);
        EXPECT_FLOAT_EQ (cascade.getFirstUnit().getAmount(), std::min (c.first, 1.0f)) << "drive " << c.drive;
        EXPECT_EQ (cascade.getSecondUnit().isActive(), c.secondActive) << "drive " << c.drive;
        EXPECT_FLOAT_EQ (cascade.getSecondUnit().getAmount(), c.secondActive ? std::min (c.second, 1.0f) : 0.0f) << "drive " << c.drive;
    }
}

TEST (ShaperPair, DrivesGoToTheirUnitsAndTheOutputIsTrimmed)
{
    ShaperPair pair (&sharedContext);
    pair.prepare (stereoSpec);

    // Both units in pass-through after prepare: only the -0.1 dB trim is left.
    auto buffer = noise (2, 100, 3, 1.2);
    const auto input = buffer;
    pair.process (buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i) * levelOf (-0.1f));

    pair.setDrives (0.3f, 0.7f);
    juce::AudioBuffer<double> empty (2, 0);
    pair.process (empty);
    EXPECT_FLOAT_EQ (pair.getCubicUnit().getAmount(), 0.3f);
    EXPECT_FLOAT_EQ (pair.getSineUnit().getAmount(), 0.7f);
    EXPECT_EQ (pair.getSineUnit().getShaper(), K_264::sineShaper);
    // The default cutoff is 20 Hz here, not the 15 Hz of VoicedSaturator, which gives a
    // coefficient of about 0.99715.
    EXPECT_DOUBLE_EQ (pair.getSineUnit().getDcTracker (1).coefficient, std::exp (-6.283185307179586 * 20.0 / 44100.0));
}

TEST (DifferenceSaturator, DriveLaw)
{
    struct Case
    {
        float a, b, c;
        double gain;
        float cubicHigh, sineHigh;
    };
    // The first argument of setDrive adds 0.22 times itself to both low drives to give the high
    // ones, and lowers the gain by 2.5 dB per unit. So 0.5 turns 0.2 and 0.1 into 0.31 and 0.21 at
    // -1.25 dB. The settings are not limited to 1, as the 13.2 in the last row shows.
    const Case cases[] = {
        { 0.0f, 0.023f, 0.019f, 1.0, 0.023f, 0.019f },
        { 1.0f, 0.57f, 0.045f, std::pow (10.0, -0.125), 0.79f, 0.265f },
        { 0.5f, 0.2f, 0.1f, std::pow (10.0, -0.0625), 0.31f, 0.21f },
        { 60.0f, 0.0f, 0.0f, 0.0, 13.2f, 13.2f }, // -150 dB: silent
    };

    DifferenceSaturator saturator (&sharedContext);
    saturator.prepare (stereoSpec);
    for (const auto& c : cases)
    {
        saturator.setDrive (c.a, c.b, c.c);
        const auto s = saturator.getSettings();
        EXPECT_NEAR (s.gain, c.gain, 1e-6) << "a " << c.a;
        EXPECT_EQ (s.cubicLow, c.b);
        EXPECT_EQ (s.sineLow, c.c);
        EXPECT_NEAR (s.cubicHigh, c.cubicHigh, 1e-5f) << "a " << c.a;
        EXPECT_NEAR (s.sineHigh, c.sineHigh, 1e-5f) << "a " << c.a;
    }
}

TEST (DifferenceSaturator, ZeroAmountPassesTheSignalExactly)
{
    DifferenceSaturator saturator (&sharedContext);
    saturator.prepare (threeChannelSpec);
    saturator.setCutoff (25.0f);
    // An amount of 0 makes the high drives equal to the low ones and the gain 1, so the two chains
    // cancel exactly. Eight blocks run through one object, so the states of the chains also have
    // to stay in step.
    saturator.setDrive (0.0f, 0.57f, 0.045f);

    for (int block = 0; block < 8; ++block)
    {
        auto buffer = noise (3, 256, 10 + block, 1.5);
        const auto input = buffer;
        saturator.process (buffer);
        expectIdentical (buffer, input);
    }
}

TEST (DifferenceSaturator, AddsTheDifferenceOfTheHighChainOverTheLowChain)
{
    DifferenceSaturator saturator (&sharedContext);
    saturator.prepare (threeChannelSpec);
    saturator.setDrive (1.0f, 0.3f, 0.1f);
    const auto s = saturator.getSettings();

    // The saturator's cutoff is never set in this test, so the reference units use the 20 Hz it
    // has after prepare.
    auto cubicHigh = makeUnit (K_264::cubicShaper, s.cubicHigh, 20.0f);
    auto sineHigh = makeUnit (K_264::sineShaper, s.sineHigh, 20.0f);
    auto cubicLow = makeUnit (K_264::cubicShaper, 0.3f, 20.0f);
    auto sineLow = makeUnit (K_264::sineShaper, 0.1f, 20.0f);

    auto actual = noise (3, 300, 4, 1.2);
    auto expected = actual;
    for (int ch = 0; ch < 3; ++ch)
    {
        for (int i = 0; i < 300; ++i)
        {
            const auto x = expected.getSample (ch, i);
            // Both chains start from the same dry sample. Subtracting the low result leaves what
            // the extra drive adds, and the dry sample is put back before the gain of -2.5 dB.
            double hi = x, lo = x;
            cubicHigh->processSample (hi, ch);
            sineHigh->processSample (hi, ch);
            cubicLow->processSample (lo, ch);
            sineLow->processSample (lo, ch);
            expected.setSample (ch, i, (hi - lo + x) * std::pow (10.0f, -0.125f));
        }
    }

    saturator.process (actual);
    expectSameToSineRounding (actual, expected);
}

TEST (DriveStage, SaturatorsRunBetweenTheTrims)
{
    DriveStage stage (&sharedContext);
    stage.prepare (threeChannelSpec, -100.0f);
    stage.setCutoff (25.0f);
    EXPECT_TRUE (stage.voicedSaturator.getMode());

    // Everything in pass-through and at 0 dB: the trims cancel.
    auto buffer = noise (3, 128, 5, 1.2);
    const auto input = buffer;
    stage.process (buffer);
    // The comparison allows 1e-15 because the product of the two trims may miss 1 by a rounding
    // error.
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 128; ++i)
            ASSERT_NEAR (buffer.getSample (ch, i), input.getSample (ch, i), 1e-15);

    stage.voicedSaturator.setVoicing (30.0f);
    // This comes to 0.01535, well below 1, so only the first unit of the cascade gets any drive.
    stage.cascadeSaturator.setDrive (30.0f * 0.0495f / 100.0f + 0.0005f);
    EXPECT_FLOAT_EQ (stage.voicedSaturator.getCubicDrive(), 0.19f);

    VoicedSaturator voiced (&sharedContext);
    voiced.prepare (threeChannelSpec, -100.0f);
    // The stage has this mode on after prepare, as checked above; a separate VoicedSaturator has
    // to be switched to it.
    voiced.setMode (true);
    voiced.setCutoff (25.0f);
    voiced.setVoicing (30.0f);
    CascadeSaturator cascade (&sharedContext);
    cascade.prepare (threeChannelSpec);
    cascade.setCutoff (25.0f);
    cascade.setDrive (30.0f * 0.0495f / 100.0f + 0.0005f);

    auto actual = noise (3, 256, 6, 6.0);
    auto expected = actual;
    // 10 to the -0.9 is -18 dB, about 0.126. The trims cannot be left out of the reference: the
    // saturators are nonlinear, so what they add depends on the level they see.
    expected.applyGain (std::pow (10.0, -0.9));
    voiced.process (expected);
    cascade.process (expected);
    expected.applyGain (std::pow (10.0, 0.9));

    // The first block ran in pass-through, so the stage's trackers are still at rest like the
    // reference's.
    stage.process (actual);
    expectIdentical (actual, expected);
}

TEST (ColourStage, SilenceInGivesSilenceOut)
{
    for (const bool markedClear : { true, false })
    {
        ColourStage stage (&sharedContext);
        stage.prepare (stereoSpec, -100.0f);
        configureColourStage (stage, 40.0f);

        juce::AudioBuffer<double> buffer (2, 256);
        for (int block = 0; block < 50; ++block)
        {
            // clear also marks the AudioBuffer as cleared, and JUCE's own buffer operations can
            // skip their work on such a buffer. Taking a write pointer drops the mark, so the
            // second pass runs the same zeros as ordinary samples.
            if (markedClear)
                buffer.clear();
            else
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.0, 256);

            stage.process (buffer);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), 0.0) << "block " << block << " channel " << ch;
        }
    }
}

TEST (ColourStage, AddsASaturatedCopySixtyFiveDecibelsDown)
{
    ColourStage stage (&sharedContext);
    stage.prepare (threeChannelSpec, -100.0f);
    configureColourStage (stage, 60.0f);

    VoicedSaturator voiced (&sharedContext);
    voiced.prepare (threeChannelSpec, -100.0f);
    voiced.setCutoff (25.0f);
    voiced.setVoicing (0.0f);
    DifferenceSaturator difference (&sharedContext);
    difference.prepare (threeChannelSpec);
    difference.setCutoff (25.0f);
    // 0.8 is what configureColourStage works out for 60, and 0.57 and 0.045 are the drives of a
    // voicing of 0 with the mode off.
    difference.setDrive (0.8f, 0.57f, 0.045f);
    CascadeSaturator cascade (&sharedContext);
    cascade.prepare (threeChannelSpec);
    cascade.setCutoff (25.0f);

    // The reference stages are built once outside the loop, so their state carries over from block
    // to block just as the stage's does.
    for (int block = 0; block < 4; ++block)
    {
        auto actual = noise (3, 256, 20 + block, 3.0);
        auto copy = actual;
        // 10 to the -1.15 is -23 dB. After the saturators the copy is raised by the same 23 dB and
        // then lowered by 65 dB, the factor 10 to the -3.25, before it is added to the input.
        copy.applyGain (std::pow (10.0, -1.15));
        voiced.process (copy);
        difference.process (copy);
        cascade.process (copy);

        // The gain factors stay separate and in this order: merging them could change the last
        // bit, and the comparison is exact.
        auto expected = actual;
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 256; ++i)
                expected.setSample (ch, i, expected.getSample (ch, i) + copy.getSample (ch, i) * std::pow (10.0, 1.15) * std::pow (10.0, -3.25));

        const auto input = actual;
        stage.process (actual);
        expectIdentical (actual, expected);

        double largestChange = 0.0;
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 256; ++i)
                largestChange = std::max (largestChange, std::abs (actual.getSample (ch, i) - input.getSample (ch, i)));
        // The stage has to change something, but less than 50 dB below a level of 3, about 0.0095.
        // That leaves 15 dB of room above the nominal 65 dB.
        EXPECT_GT (largestChange, 0.0);
        EXPECT_LT (largestChange, 3.0 * std::pow (10.0, -50.0 / 20.0));
    }
}

TEST (ColourStage, BlocksLongerThanPreparedAreProcessedInPieces)
{
    ColourStage small (&sharedContext), large (&sharedContext);
    small.prepare ({ 44100.0, 64, 2 }, -100.0f);
    large.prepare ({ 44100.0, 1000, 2 }, -100.0f);
    configureColourStage (small, 100.0f);
    configureColourStage (large, 100.0f);

    // 1000 samples are fifteen pieces of 64 and a last one of 40 for the small stage, and fit in
    // one block for the large one. An exact match means that state carries over each join.
    auto a = noise (2, 1000, 7, 20.0);
    auto b = a;
    small.process (a);
    large.process (b);
    expectIdentical (a, b);
}

namespace
{
// A writer thread switches a stage between settings A and B as fast as it can while this thread
// processes blocks. Channel 2 keeps no state, so each block's channel 2 must equal the output of
// a stage that ran the whole block with A, or with B.
template <typename Stage>
void expectOnlyWholeSets (const std::function<std::unique_ptr<Stage>()>& make,
                          const std::function<void (Stage&)>& setA,
                          const std::function<void (Stage&)>& setB)
{
    const auto input = noise (3, 64, 99, 2.0);

    // A new stage for each setting, so that neither reference holds anything left over from the
    // other.
    const auto referenceFor = [&] (const std::function<void (Stage&)>& set) {
        auto stage = make();
        set (*stage);
        auto buffer = input;
        stage->process (buffer);
        return std::vector<double> (buffer.getReadPointer (2), buffer.getReadPointer (2) + 64);
    };
    const auto refA = referenceFor (setA);
    const auto refB = referenceFor (setB);
    // If both settings gave the same samples, a block could not be told apart and the counts below
    // would prove nothing.
    ASSERT_NE (refA, refB);

    // A is taken before the writer starts, so every block runs with A or with B.
    auto stage = make();
    setA (*stage);
    juce::AudioBuffer<double> buffer (3, 64);
    stage->process (buffer);

    std::atomic<bool> go { false }, done { false };
    // No ASSERT may stand between here and the join: it would return with the thread still
    // joinable, and the std::thread destructor would then terminate the program.
    std::thread writer ([&] {
        while (! go.load())
            std::this_thread::yield();
        while (! done.load())
        {
            setB (*stage);
            setA (*stage);
        }
    });

    int seenA = 0, seenB = 0, torn = 0;
    go = true;
    // Ends once both settings have been seen 3000 times, or after 200000 blocks if the scheduler
    // favours one of them.
    for (int block = 0; block < 200000 && (seenA < 3000 || seenB < 3000); ++block)
    {
        // process works in place, so the input has to be restored before each block.
        buffer.makeCopyOf (input, true);
        stage->process (buffer);
        const std::vector<double> out (buffer.getReadPointer (2), buffer.getReadPointer (2) + 64);
        (out == refA ? seenA : out == refB ? seenB : torn)++;
    }
    // The writer loops until this flag is set, so setting it after the join would hang the test.
    done = true;
    writer.join();

    EXPECT_EQ (torn, 0);
    // Both settings must turn up at least once; otherwise no switch was ever observed and a torn
    // count of 0 would mean little.
    EXPECT_GT (seenA, 0);
    EXPECT_GT (seenB, 0);
}
} // namespace

TEST (SaturationStagesConcurrency, VoicedSaturatorSetsAreWhole)
{
    // The two voicings differ in both drives and in the level: 0, 0.2 and -1.8 dB against 0.045,
    // 0.57 and -4.2 dB.
    expectOnlyWholeSets<VoicedSaturator> (
        [] {
            auto s = std::make_unique<VoicedSaturator> (&sharedContext);
            s->prepare (threeChannelSpec, -100.0f);
            return s;
        },
        [] (VoicedSaturator& s) { s.setVoicing (-100.0f); },
        [] (VoicedSaturator& s) { s.setVoicing (100.0f); });
}

TEST (SaturationStagesConcurrency, CascadeSaturatorSetsAreWhole)
{
    // The drives split into 0.3 and 0 against 1 and 0.8, so a mixed set would pair a first drive
    // with the wrong second one.
    expectOnlyWholeSets<CascadeSaturator> (
        [] {
            auto s = std::make_unique<CascadeSaturator> (&sharedContext);
            s->prepare (threeChannelSpec);
            return s;
        },
        [] (CascadeSaturator& s) { s.setDrive (0.3f); },
        [] (CascadeSaturator& s) { s.setDrive (1.8f); });
}

TEST (SaturationStagesConcurrency, ShaperPairSetsAreWhole)
{
    expectOnlyWholeSets<ShaperPair> (
        [] {
            auto s = std::make_unique<ShaperPair> (&sharedContext);
            s->prepare (threeChannelSpec);
            return s;
        },
        [] (ShaperPair& s) { s.setDrives (0.1f, 0.9f); },
        [] (ShaperPair& s) { s.setDrives (0.8f, 0.2f); });
}

TEST (SaturationStagesConcurrency, DifferenceSaturatorSetsAreWhole)
{
    // The first set passes the input unchanged. The second moves the gain and all four drives,
    // with high drives of 0.42 and 0.82 over low ones of 0.2 and 0.6.
    expectOnlyWholeSets<DifferenceSaturator> (
        [] {
            auto s = std::make_unique<DifferenceSaturator> (&sharedContext);
            s->prepare (threeChannelSpec);
            return s;
        },
        [] (DifferenceSaturator& s) { s.setDrive (0.0f, 0.57f, 0.045f); },
        [] (DifferenceSaturator& s) { s.setDrive (1.0f, 0.2f, 0.6f); });
}

TEST (SaturationStagesConcurrency, DriveStageSetsAreWhole)
{
    // The cascade keeps one drive throughout and only the voicing changes, so this covers sets
    // within one member, not changes spread over two.
    expectOnlyWholeSets<DriveStage> (
        [] {
            auto s = std::make_unique<DriveStage> (&sharedContext);
            s->prepare (threeChannelSpec, -100.0f);
            s->cascadeSaturator.setDrive (0.05f);
            return s;
        },
        [] (DriveStage& s) { s.voicedSaturator.setVoicing (-80.0f); },
        [] (DriveStage& s) { s.voicedSaturator.setVoicing (50.0f); });
}

TEST (SaturationStagesConcurrency, ColourStageSetsAreWhole)
{
    // The difference drive of 0.5 that configureColourStage leaves is replaced by either setter.
    // The low drives stay the same; the amount moves the high drives and the gain together.
    expectOnlyWholeSets<ColourStage> (
        [] {
            auto s = std::make_unique<ColourStage> (&sharedContext);
            s->prepare (threeChannelSpec, -100.0f);
            configureColourStage (*s, 0.0f);
            return s;
        },
        [] (ColourStage& s) { s.differenceSaturator.setDrive (0.0f, 0.57f, 0.045f); },
        [] (ColourStage& s) { s.differenceSaturator.setDrive (1.0f, 0.57f, 0.045f); });
}
