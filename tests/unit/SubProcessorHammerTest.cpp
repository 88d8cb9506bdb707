#include "SubProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chaintest;

// The hammer section's gain staging: the voicing level L = clamp (Voicing + 6, -36, 36) dB
// drives the hammer units from 10^(L/20) before them, and 10^(-L/20) after them gives the
// level back.
namespace
{
constexpr double rate = 48000.0;
constexpr double frequency = 1000.0; // 48 samples a period
constexpr int length = 96 * 512;
constexpr int measureFrom = length - 24000; // the last half second, 500 periods
const double inputAmplitude = std::pow (10.0, -12.0 / 20.0);

double voicingLevel (float voicing) { return juce::jlimit (-36.0, 36.0, (double) voicing + 6.0); }

// The chain with every drifting stage out of the way, the high-pass group before the hammer
// section and the transformer filters' gain drift off: the output is the hammer section's work
// on what the chain feeds it.
juce::AudioBuffer<double> chainOutput (float voicing, bool hammerOn)
{
    Chain chain;
    chain.prepare (rate, 512, 2,
                   steadySettings ({ { qd_k735_voicing_sldr, voicing }, { qd_k735_hpfpos_btn, 0.0f },
                                     { qd_k735_hammeractv_btn, hammerOn ? 1.0f : 0.0f } }));
    disableDriftingStages (*chain);
    chain->txtr.setDriftPercent (0.0);
    chain->txhp.setDriftPercent (0.0);
    return run (*chain, sine (2, length, frequency, rate, inputAmplitude), 512);
}

// The hammer section built from its units as the chain configures them, around the given gains.
juce::AudioBuffer<double> hammerSection (const juce::AudioBuffer<double>& input, double preDb, double postDb)
{
    SampleRateContext context;
    context.setSampleRate (rate);
    const juce::dsp::ProcessSpec spec { rate, 512, 2 };

    API5500<double> txtr ("TXTR"), txhp ("TXHP");
    txtr.setType (5);
    txhp.setType (1);
    for (auto* f : { &txtr, &txhp })
    {
        f->prepare (spec);
        f->setDriftPercent (0.0);
        f->enableGainRamp();
    }
    txhp.setCutoff (22.99);
    txhp.setQ (0.575);
    txtr.setCutoff (18.0);
    txtr.setQ (1.41);
    txtr.setGain (1.377);

    ShaperPair pair (&context);
    pair.prepare (spec);
    pair.reset();
    pair.setDrives (0.023f, 0.023f);
    DifferenceSaturator difference (&context);
    difference.prepare (spec);
    difference.setDrive (0.019f, 0.023f, 0.023f);
    K_264 hammer (&context);
    hammer.prepare (spec);
    hammer.setShaper (K_264::sineShaper);
    hammer.setCutoff (11.0f);
    hammer.setDrive ((float) std::abs (preDb) * 0.075f / 36.0f + 0.025f);

    auto output = input;
    juce::AudioBuffer<double> block (2, 512);
    for (int start = 0; start < length; start += 512)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, start, 512);
        txtr.process (block);
        txhp.process (block);
        block.applyGain (std::pow (10.0, preDb / 20.0));
        hammer.processChannels (block.getArrayOfWritePointers(), 2, 512);
        pair.process (block);
        difference.process (block);
        block.applyGain (std::pow (10.0, postDb / 20.0));
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, start, block, ch, 0, 512);
    }
    return output;
}

double decibelsAt (const juce::AudioBuffer<double>& b, double f)
{
    return 20.0 * std::log10 (amplitudeAt (b, 0, f, rate, measureFrom, length));
}

TEST (SubProcessorHammer, GainStagingFollowsTheVoicingLevel)
{
    double lastThirdHarmonic = -1000.0;

    for (const float voicing : { -50.0f, 0.0f, 50.0f })
    {
        SCOPED_TRACE (voicing);
        const auto l = voicingLevel (voicing);
        const auto fed = chainOutput (voicing, false);
        const auto out = chainOutput (voicing, true);
        const auto expected = hammerSection (fed, l, -l);

        const auto level = decibelsAt (out, frequency);
        const auto thirdHarmonic = decibelsAt (out, 3.0 * frequency) - level;
        // The compensation gives the input level back, and the units as the chain drives them
        // account for the rest.
        EXPECT_NEAR (level, -12.0, 0.5);
        EXPECT_NEAR (level, decibelsAt (expected, frequency), 0.02);
        EXPECT_NEAR (thirdHarmonic, decibelsAt (expected, 3.0 * frequency) - decibelsAt (expected, frequency), 0.5);

        // The harder the units are driven, the more third harmonic they add.
        EXPECT_GT (thirdHarmonic, lastThirdHarmonic + 6.0);
        lastThirdHarmonic = thirdHarmonic;
    }
}
} // namespace
