/*
 * Sends parameter values into a SubProcessor and checks what they turn into: band settings,
 * drives, filter responses, oversampling, latency and stage flags. A change sent while the chain
 * is suspended acts at once, so most tests suspend it around the call; otherwise the change waits
 * for the next block or for applyPendingSettings. The raw value of a parameter is kept apart, as a
 * mirror read with getParameter, and the tests compare both. Where only the sound tells a filter's
 * settings, an impulse is run through it.
 */
#include "SubProcessorTestSupport.h"

#include "FilterResponse.h"
#include "dsp/StepTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace chaintest;

namespace
{
// GoogleTest builds a new fixture for each test, so every TEST_F starts from its own freshly
// prepared chain and sees no changes left by another.
struct MappingTest : ::testing::Test
{
    void SetUp() override { chain.prepare (44100.0, 512, 2, defaultsWith()); }

    // Changes applied at once, as during the processor's replay.
    void sendNow (const Settings& settings)
    {
        // The suspension has to end again after the send: left on, later changes would also act at
        // once and the deferred route would no longer be exercised.
        chain->setProcessingSuspended (true);
        send (*chain, settings);
        chain->setProcessingSuspended (false);
    }

    Chain chain;
};

// One band's step switch and frequency parameter, the band they act on, the table the switch
// rounds to, and the mirror that holds the raw frequency. The band is found through a function, so
// a row needs no reference to a particular chain. The pointers refer to objects that live
// elsewhere; a row owns none of them.
struct StepCase
{
    const juce::String* stepId;
    const juce::String* frequencyId;
    std::function<EqBand& (SubProcessor&)> band;
    const juce::Array<float>* actual;
    float value;
    SubProcessor::Parameter mirror;
};

TEST_F (MappingTest, StepSwitchesReapplyTheStoredFrequencyThroughOrAroundTheTable)
{
    const StepCase cases[] = {
        { &qd_k735_lbstp_btn, &qd_k735_eq1freq_sldr, [] (SubProcessor& c) -> EqBand& { return c.bandLB; }, &lbActualSteps, 100.7f, SubProcessor::lbFrequency },
        { &qd_k735_lmbstp_btn, &qd_k735_eq2freq_sldr, [] (SubProcessor& c) -> EqBand& { return c.bandLMB; }, &lmbActualSteps, 152.0f, SubProcessor::lmbFrequency },
        { &qd_k735_mhbstp_btn, &qd_k735_eq3freq_sldr, [] (SubProcessor& c) -> EqBand& { return c.bandMHB; }, &mhbActualSteps, 2222.5f, SubProcessor::mhbFrequency },
        { &qd_k735_hbstp_btn, &qd_k735_eq4freq_sldr, [] (SubProcessor& c) -> EqBand& { return c.bandHB; }, &hbActualSteps, 18400.0f, SubProcessor::hbFrequency },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frequencyId->toStdString());
        auto& band = c.band (*chain);
        // The lookup gets the value cut to a whole number: 100.7 is looked up as 100, and 2222.5
        // as 2222.
        const auto stepped = nearestTableValue (*c.actual, (int) c.value);
        // If the value were itself a table entry, the stepped and the free frequency would be
        // equal and the checks below could not tell them apart.
        ASSERT_NE (stepped, c.value);

        sendNow ({ { *c.stepId, 1.0f }, { *c.frequencyId, c.value } });
        EXPECT_EQ (band.frequency.load(), stepped);

        // Only the switch is sent here, so the band can get its exact value back only if the chain
        // has kept the unrounded one: the low band goes 99, 100.7, 99.
        sendNow ({ { *c.stepId, 0.0f } });
        EXPECT_EQ (band.frequency.load(), c.value);

        sendNow ({ { *c.stepId, 1.0f } });
        EXPECT_EQ (band.frequency.load(), stepped);
        // The mirror still holds the raw value while the band runs on the table entry. Storing the
        // rounded value there would lose the frequency that switching the steps off must restore.
        EXPECT_EQ (chain->getParameter (c.mirror), c.value);
    }

    // 100.7 with the LB steps on is the entry nearest to 100.
    EXPECT_EQ (chain->bandLB.frequency.load(), 99.0f);
}

TEST_F (MappingTest, BandTypesAreTruncatedAndSwitchesSetTheBandFlags)
{
    // 1.9 must give 1 and 0.99 must give 0, which rules out rounding to the nearest type.
    for (const auto& [value, expected] : { std::pair { 1.9f, 1 }, { 0.99f, 0 }, { 2.0f, 2 }, { 1.0f, 1 } })
    {
        sendNow ({ { qd_k735_lbtype_sldr, value }, { qd_k735_hbtype_sldr, value } });
        EXPECT_EQ (chain->bandLB.type.load(), expected) << value;
        EXPECT_EQ (chain->bandHB.type.load(), expected) << value;
    }

    // The flag is the inverse of the switch: a value of 0 sets off to true. The neighbouring band
    // is read as well, to show that the switch reaches its own band alone.
    sendNow ({ { qd_k735_eq3act_btn, 0.0f }, { qd_k735_dualmono_btn, 0.0f } });
    EXPECT_TRUE (chain->bandMHB.off.load());
    EXPECT_FALSE (chain->bandLMB.off.load());
    for (auto* band : { &chain->bandLB, &chain->bandLMB, &chain->bandMHB, &chain->bandHB })
        EXPECT_FALSE (band->perChannel.load());

    sendNow ({ { qd_k735_eq3act_btn, 1.0f }, { qd_k735_eq2gain_sldr, -7.25f } });
    EXPECT_FALSE (chain->bandMHB.off.load());
    EXPECT_EQ (chain->bandLMB.gainDb.load(), -7.25f);
}

struct VoicingCase
{
    float v;
    float cascadeDrive;
    double target;
    float hammerDrive;
};

TEST_F (MappingTest, VoicingSetsDrivesLevelTargetAndHammerDrive)
{
    // The cascade drive follows positive voicing only: max (v, 0) * 0.0495 / 100 + 0.0005. The
    // target is v + 6 held within -36 to 36, so 30 and 100 both end at 36. The hammer drive uses
    // the size of that level without its sign: 6 gives 6 * 0.075 / 36 + 0.025 = 0.0375, and -36
    // gives the same 0.1 as 36.
    const VoicingCase cases[] = {
        { -100.0f, 0.0005f, -36.0, 0.1f },
        { -20.0f, 0.0005f, -14.0, 14.0f * 0.075f / 36.0f + 0.025f },
        { 0.0f, 0.0005f, 6.0, 0.0375f },
        { 30.0f, 30.0f * 0.0495f / 100.0f + 0.0005f, 36.0, 0.1f },
        { 100.0f, 100.0f * 0.0495f / 100.0f + 0.0005f, 36.0, 0.1f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.v);
        sendNow ({ { qd_k735_voicing_sldr, c.v } });

        EXPECT_EQ (chain->driveStage.voicedSaturator.getVoicing(), c.v);
        EXPECT_EQ (chain->driveStage.cascadeSaturator.getSettings().firstDrive, c.cascadeDrive);
        // The level can glide, so the target is read: it is set without any block having run.
        EXPECT_DOUBLE_EQ (chain->voicingDb.getTargetValue(), c.target);
        EXPECT_FLOAT_EQ (chain->hammerUnit->getAmount(), c.hammerDrive);

        // The colour stage keeps its fixed voicing; its difference saturator follows v.
        EXPECT_EQ (chain->colourStage.voicedSaturator.getVoicing(), 0.0f);
        const auto difference = chain->colourStage.differenceSaturator.getSettings();
        // Maps the voicing range -100 to 100 onto 0 to 1. At v = 0, a is 0.5, which gives
        // cubicHigh = 0.68 and a gain of -1.25 dB; the two low drives do not move with v.
        const auto a = (c.v + 100.0f) / 200.0f;
        EXPECT_FLOAT_EQ (difference.cubicLow, 0.57f);
        EXPECT_FLOAT_EQ (difference.sineLow, 0.045f);
        EXPECT_FLOAT_EQ (difference.cubicHigh, 0.57f + 0.22f * a);
        EXPECT_FLOAT_EQ (difference.gain, std::pow (10.0f, -2.5f * a * 0.05f));
    }

    EXPECT_TRUE (chain->driveStage.voicedSaturator.getMode());
}

TEST (SubProcessorTransformer, KeysSelectRowsOrNothing)
{
    // The selector is truncated before the lookup, so 1.9 still gives the key of 1. Selector 3 has
    // a key, 1.68, but no row, and transformerRow then returns null, which a caller must check
    // for.
    EXPECT_EQ (SubProcessor::transformerKey (0.0f), 0.25f);
    EXPECT_EQ (SubProcessor::transformerKey (1.0f), 0.5f);
    EXPECT_EQ (SubProcessor::transformerKey (1.9f), 0.5f);
    EXPECT_EQ (SubProcessor::transformerKey (2.0f), 1.0f);
    EXPECT_EQ (SubProcessor::transformerKey (3.0f), 1.68f);

    const auto* row = SubProcessor::transformerRow (0.25f);
    ASSERT_NE (row, nullptr);
    // A row starts with its own key. The tests below use 22.99, 0.575 and 0.1 as cutoff, Q and
    // drift percent of txhp, and 18, 1.41, 1.377 and 1.6 as cutoff, Q, gain and drift percent of
    // txtr.
    EXPECT_EQ (*row, (std::array<float, 10> { 0.25f, 22.99f, 0.575f, 0.1f, 60.0f, 18.0f, 1.41f, 1.377f, 1.6f, 30.0f }));
    EXPECT_EQ (SubProcessor::transformerRow (1.68f), nullptr);
}

// A filter's impulse response once its gain ramp has reached its target. Each block is cleared
// whole: a buffer shrunk in place need not keep its samples where they were.
std::vector<double> settledResponse (API5500<double>& filter)
{
    // Silence moves the gain ramp on without exciting the filter, so the impulse afterwards meets
    // a constant gain.
    juce::AudioBuffer<double> silence (2, 6000);
    silence.clear();
    filter.process (silence);

    juce::AudioBuffer<double> block (2, 16384);
    block.clear();
    block.setSample (0, 0, 1.0);
    block.setSample (1, 0, 1.0);
    filter.process (block);
    return std::vector<double> (block.getReadPointer (0), block.getReadPointer (0) + block.getNumSamples());
}

// The settings are passed in by hand and not read from the row table, so a wrong table entry shows
// up as a difference. The rate must match that of the tested chains, or the two spectra would not
// line up.
std::vector<double> referenceResponse (int type, double cutoff, double q, double gain)
{
    API5500<double> filter ("reference");
    filter.setType (type);
    filter.prepare ({ 44100.0, 6000, 2 });
    filter.setCutoff (cutoff);
    filter.setQ (q);
    filter.setGain (gain);
    filter.enableGainRamp();
    return settledResponse (filter);
}

// The drift scales a filter's filtered term (its output less the input for the types that add the
// input) by a factor in [1, 1 + percent / 100): the ratio of the terms' spectra to a reference of
// the row's settings without drift lies there at every frequency.
bool scalesReference (std::vector<double> actual, std::vector<double> expected, bool addsInput, double percent)
{
    // The input was a 1 at sample 0, so taking 1 from the first sample removes it and leaves the
    // filtered term. Otherwise the added input would pull the ratio towards 1 and hide a drift.
    // Both vectors are taken by value because they are changed here.
    if (addsInput)
    {
        actual[0] -= 1.0;
        expected[0] -= 1.0;
    }

    // The probes lie around the rows' cutoffs of 17.5 to 23 Hz. With a percent of 1.6 each ratio
    // must lie between 1 and 1.016, and a single one outside fails the match.
    for (const auto f : { 8.0, 15.0, 20.0, 30.0, 60.0 })
    {
        const auto ratio = filterresponse::magnitudeAt (actual, f, 44100.0) / filterresponse::magnitudeAt (expected, f, 44100.0);
        // A draw near 0 leaves the ratio at 1 within the transform's rounding (seen: 1 - 1.4e-8).
        if (ratio < 1.0 - 1.0e-7 || ratio > 1.0 + percent / 100.0 + 1.0e-7)
            return false;
    }

    return true;
}

TEST (SubProcessorTransformer, PrepareAppliesTheQuarterRowAndAnUnknownKeyChangesNothing)
{
    const auto rowQuarterHp = referenceResponse (1, 22.99, 0.575, 1.0);
    const auto rowQuarterTr = referenceResponse (5, 18.0, 1.41, 1.377);
    const auto rowHalfHp = referenceResponse (1, 17.5, 0.4472, 1.0);
    const auto rowHalfTr = referenceResponse (5, 23.0, 1.461, 1.082);
    // A check on the method itself: even with a full percent allowed, the two rows must not match,
    // or the matches below would prove nothing.
    ASSERT_FALSE (scalesReference (rowHalfHp, rowQuarterHp, false, 1.0));

    {
        Chain chain;
        chain.prepare (44100.0, 512, 2, defaultsWith());
        EXPECT_EQ (chain->txemu.load(), 0.0f);
        EXPECT_TRUE (scalesReference (settledResponse (chain->txhp), rowQuarterHp, false, 0.1));
        EXPECT_TRUE (scalesReference (settledResponse (chain->txtr), rowQuarterTr, true, 1.6));
    }

    {
        Chain chain;
        chain.prepare (44100.0, 512, 2, defaultsWith());
        // The chain stays suspended so that both changes act at once. Selector 1 first moves the
        // filters off the row that prepare applied; only then can the test tell "nothing changed"
        // from a fall back to that row. After selector 3, txemu holds 3 while the filters keep the
        // row of key 0.5.
        chain->setProcessingSuspended (true);
        chain->parameterChanged (qd_k735_txemu_sldr, 1.0f);
        chain->parameterChanged (qd_k735_txemu_sldr, 3.0f); // key 1.68: no row
        EXPECT_EQ (chain->txemu.load(), 3.0f);
        EXPECT_TRUE (scalesReference (settledResponse (chain->txhp), rowHalfHp, false, 0.5));
        EXPECT_TRUE (scalesReference (settledResponse (chain->txtr), rowHalfTr, true, 1.16));
    }
}

// qd_k735_lsgain_sldr drives highShelf and qd_k735_lsfgain_sldr drives lowShelf. Pairing them by
// name would move the other shelf.
TEST_F (MappingTest, ShelfGainIdentifiersAreSwapped)
{
    // A shelf of gain 0 passes its input exactly.
    const auto passes = [] (API5500<double>& shelf) {
        // The comparison is exact: the response must be a 1 followed by zeros, with no tolerance.
        const auto response = settledResponse (shelf);
        for (size_t i = 0; i < response.size(); ++i)
            if (response[i] != (i == 0 ? 1.0 : 0.0))
                return false;
        return true;
    };

    sendNow ({ { qd_k735_lsgain_sldr, 1.0f } });
    EXPECT_TRUE (passes (chain->lowShelf));
    EXPECT_FALSE (passes (chain->highShelf));

    sendNow ({ { qd_k735_lsgain_sldr, 0.0f }, { qd_k735_lsfgain_sldr, 1.0f } });
    EXPECT_FALSE (passes (chain->lowShelf));
}

TEST_F (MappingTest, IgnoredIdentifiersChangeNothing)
{
    // Values away from the defaults, and one stage switched off, so that an identifier that resets
    // something is noticed as well as one that sets something.
    sendNow ({ { qd_k735_voicing_sldr, 12.5f }, { qd_k735_eq2freq_sldr, 333.0f } });
    chain->setStageEnabled (qd_k735_eq2gain_sldr, 0);

    // Copies every mirror into an array. Despite its name it is called again at the end to take
    // the second snapshot.
    const auto mirrorsBefore = [&] {
        std::array<float, SubProcessor::numParameters> m {};
        for (int i = 0; i < SubProcessor::numParameters; ++i)
            m[(size_t) i] = chain->getParameter ((SubProcessor::Parameter) i);
        return m;
    };
    const auto before = mirrorsBefore();

    for (const auto* id : { &qd_k735_infodump_btn, &qd_k735_txemutype_sldr, &qd_k735_eq1stpfreq_sldr,
                            &qd_k735_eq4stpfreq_sldr, &qd_k735_iirrange_sldr, &qd_k735_glabel_btn })
    {
        // Each identifier goes in by both routes: 1 as a change that waits, then 0 as one that
        // acts at once.
        chain->parameterChanged (*id, 1.0f);
        chain->setProcessingSuspended (true);
        chain->parameterChanged (*id, 0.0f);
        chain->setProcessingSuspended (false);
    }

    chain->parameterChanged ("QD_K735_MIX_SLDR", 100.0f); // exact comparison only
    // Brings waiting changes into force without a block; otherwise a wrongly accepted one could
    // still be pending when the values are read.
    chain->applyPendingSettings();

    EXPECT_EQ (mirrorsBefore(), before);
    EXPECT_EQ (chain->txemu.load(), 0.0f);
    EXPECT_EQ (chain->bandLMB.frequency.load(), nearestTableValue (lmbActualSteps, 333));
    EXPECT_DOUBLE_EQ (chain->voicingDb.getTargetValue(), 18.5);
    EXPECT_FALSE (chain->isStageEnabled (qd_k735_eq2gain_sldr));
    EXPECT_EQ (chain->latency.load(), 0);
}

// osIndex is the exponent of the oversampling factor: 2 means four times, 1 twice, 0 none. It is
// expected apart from the latency, because the two do not always go together.
struct OversamplingCase
{
    double rate;
    bool oversampling, hammer;
    int osIndex;
    int factorExponentOfLatency; // -1: no latency
};

int oversamplerLatency (int exponent)
{
    // The expected latency comes from a JUCE oversampler and not from a fixed number. Integer
    // latency is off (the last argument), so the result may have a fraction, which the cast drops.
    juce::dsp::Oversampling<double> reference (2, (size_t) exponent,
                                               juce::dsp::Oversampling<double>::filterHalfBandFIREquiripple, true, false);
    return (int) reference.getLatencyInSamples();
}

TEST (SubProcessorOversampling, RateAndSwitchesChooseOversamplerAndLatency)
{
    // Oversampling brings the lower rates up to 176.4 or 192 kHz: 44100 * 4 and 88200 * 2 both
    // give 176400, and rates already there get index 0. With the hammer off the index is still 2
    // at 44.1 kHz, but the latency is 0.
    const OversamplingCase cases[] = {
        { 44100.0, true, true, 2, 2 },
        { 44100.0, true, false, 2, -1 },
        { 44100.0, false, true, 0, -1 },
        { 48000.0, true, true, 2, 2 },
        { 88200.0, true, true, 1, 1 },
        { 96000.0, true, true, 1, 1 },
        { 96000.0, false, true, 0, -1 },
        { 176400.0, true, true, 0, -1 },
        { 192000.0, true, true, 0, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " os " << c.oversampling << " hammer " << c.hammer);
        Chain chain;
        chain.prepare (c.rate, 512, 2,
                       defaultsWith ({ { qd_k735_os_btn, c.oversampling ? 1.0f : 0.0f },
                                       { qd_k735_hammeractv_btn, c.hammer ? 1.0f : 0.0f } }));
        EXPECT_EQ (chain->osIndex, c.osIndex);
        const auto expected = c.factorExponentOfLatency < 0 ? 0 : oversamplerLatency (c.factorExponentOfLatency);
        EXPECT_EQ (chain->latency.load(), expected);

        // A reference latency that truncated to 0 would make these rows look the same as those
        // without latency.
        if (c.factorExponentOfLatency > 0)
        {
            EXPECT_GT (expected, 0);
        }
    }
}

TEST (SubProcessorOversampling, ChangesWhileProcessingWaitForTheNextBlock)
{
    Chain chain;
    // The hammer is on from the start because latency needs both switches; the oversampling switch
    // alone then decides it.
    chain.prepare (44100.0, 64, 2, defaultsWith ({ { qd_k735_hammeractv_btn, 1.0f } }));
    ASSERT_EQ (chain->latency.load(), 0);

    chain->parameterChanged (qd_k735_os_btn, 1.0f);
    chain->parameterChanged (qd_k735_eq1gain_sldr, 6.0f);
    EXPECT_EQ (chain->latency.load(), 0);
    EXPECT_EQ (chain->osIndex, 0);
    EXPECT_EQ (chain->bandLB.gainDb.load(), 0.0f);
    // The mirror takes the new value at once, although the oversampler, the latency and the band
    // gain still hold the old ones.
    EXPECT_EQ (chain->getParameter (SubProcessor::oversamplingSwitch), 1.0f);

    juce::AudioBuffer<double> block (2, 64);
    block.clear();
    // Processing a block is what puts the waiting changes into force, before the checks below.
    chain->process (block);
    EXPECT_EQ (chain->osIndex, 2);
    EXPECT_EQ (chain->latency.load(), oversamplerLatency (2));
    EXPECT_EQ (chain->bandLB.gainDb.load(), 6.0f);

    // While suspended a change is in force at once.
    chain->setProcessingSuspended (true);
    chain->parameterChanged (qd_k735_hammeractv_btn, 0.0f);
    EXPECT_EQ (chain->latency.load(), 0);
}

TEST (SubProcessorStageFlags, ControlIdentifiersMapOntoTheFlags)
{
    // Pairs each identifier with its index in stageEnabled, 0 to 19. Voicing belongs to
    // driveEnabled, a separate flag, and gets the index just past the array because flagValues
    // appends it there.
    const std::pair<const juce::String*, int> table[] = {
        { &qd_k735_mix_sldr, 0 }, { &qd_k735_lpf_btn, 1 }, { &qd_k735_eq4freq_sldr, 2 },
        { &qd_k735_eq4stpfreq_sldr, 3 }, { &qd_k735_eq4gain_sldr, 4 }, { &qd_k735_eq3freq_sldr, 5 },
        { &qd_k735_eq3stpfreq_sldr, 6 }, { &qd_k735_eq3gain_sldr, 7 }, { &qd_k735_eq2freq_sldr, 8 },
        { &qd_k735_eq2stpfreq_sldr, 9 }, { &qd_k735_eq2gain_sldr, 10 }, { &qd_k735_eq1freq_sldr, 11 },
        { &qd_k735_eq1stpfreq_sldr, 12 }, { &qd_k735_eq1gain_sldr, 13 }, { &qd_k735_hpf_sldr, 14 },
        { &qd_k735_lsfreq_sldr, 15 }, { &qd_k735_lsfgain_sldr, 16 }, { &qd_k735_hsfreq_sldr, 17 },
        { &qd_k735_lsgain_sldr, 18 }, { &qd_k735_trgain_btn, 19 }, { &qd_k735_voicing_sldr, SubProcessor::numStageFlags },
    };

    // The chain gets a pointer to the context, so the context is declared first and destroyed
    // last. The chain is not prepared, since the flags are set and read without any audio.
    SampleRateContext context;
    SubProcessor chain (&context, "Main");

    const auto flagValues = [&chain] {
        std::vector<int> values;
        for (const auto& f : chain.stageEnabled)
            values.push_back (f.load());
        values.push_back (chain.driveEnabled.load());
        return values;
    };

    for (const auto& [id, flag] : table)
    {
        SCOPED_TRACE (id->toStdString());
        EXPECT_TRUE (chain.isStageEnabled (*id));
        chain.setStageEnabled (*id, 0);

        // Comparing the whole vector also catches an identifier that clears a second flag besides
        // its own.
        auto expected = std::vector<int> (SubProcessor::numStageFlags + 1, 1);
        expected[(size_t) flag] = 0;
        EXPECT_EQ (flagValues(), expected);
        EXPECT_FALSE (chain.isStageEnabled (*id));

        // Without this reset the next row would find two flags at 0.
        chain.setStageEnabled (*id, 1);
    }

    // These identifiers have no flag: switching them off is ignored, and isStageEnabled keeps
    // answering true for them.
    for (const auto* id : { &qd_k735_outgain_btn, &qd_k735_hsactv_btn, &qd_k735_infodump_btn })
    {
        chain.setStageEnabled (*id, 0);
        EXPECT_TRUE (chain.isStageEnabled (*id));
    }

    EXPECT_EQ (flagValues(), std::vector<int> (SubProcessor::numStageFlags + 1, 1));
}
} // namespace
