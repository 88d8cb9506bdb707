/*
 * Drives whole SubProcessor chains with noise, impulses, sines and silence, and compares the
 * result with the delayed input, with a second chain set up differently, or with a single filter
 * or stage configured by hand. Gain checks go through gainOf, which takes a callable, so a chain
 * and a standalone unit are measured in the same way. Settings are lists replayed in order, so a
 * later entry for the same identifier overrides an earlier one. Where stage flags matter the order
 * is fixed: prepare the chain, call disableDriftingStages, switch on the flags under test, then
 * process. Several tests first assert that the effect is large enough to see, so that a chain
 * doing nothing cannot pass.
 */
#include "SubProcessorTestSupport.h"

#include "dsp/StepTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace chaintest;

namespace
{
using Process = std::function<void (juce::AudioBuffer<double>&)>;

constexpr double rate44 = 44100.0;
constexpr double probeAmplitude = 0.01; // small enough for the saturators to act linearly

// Gain of anything that processes blocks at one frequency, measured over the second of two
// seconds of a steady sine. refresh, when given, runs after every eighth block.
double gainOf (const Process& process, double rate, double frequency, int numChannels = 2, const std::function<void()>& refresh = {})
{
    // Two seconds are rendered but only the end of the second one is measured, which leaves the
    // first second for ramps and filter transients to die away.
    const auto length = (int) (2 * rate);
    const auto input = sine (numChannels, length, frequency, rate, probeAmplitude);
    auto output = input;
    juce::AudioBuffer<double> block (numChannels, 512);

    for (int start = 0; start < length; start += 512)
    {
        // The last block is usually short: at 44100 Hz there are 88200 samples, which is 172 full
        // blocks and one of 136.
        const auto n = juce::jmin (512, length - start);
        // The final true avoids reallocation, so the shorter last block reuses the storage of the
        // 512-sample one. The old content need not be kept, because the copy below overwrites all
        // of it.
        block.setSize (numChannels, n, false, false, true);
        for (int ch = 0; ch < numChannels; ++ch)
            block.copyFrom (ch, 0, input, ch, start, n);
        process (block);
        for (int ch = 0; ch < numChannels; ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);

        // The first refresh comes after block 7, then after block 15 and so on, which is once per
        // 4096 samples or about 93 ms at 44100 Hz. Stages that recompute their coefficients on
        // demand get their updates here.
        if (refresh && (start / 512) % 8 == 7)
            refresh();
    }

    // Shortens the window to whole periods, so that no partial cycle skews the measured amplitude.
    // At 44100 Hz and 196.726 Hz this gives 196 periods and a window of 43937 samples. A frequency
    // below 1 Hz would give no period and an empty window.
    const auto periods = std::floor ((double) (length / 2) * frequency / rate);
    const auto window = (int) std::round (periods * rate / frequency);
    // Measures channel 0 only, whatever numChannels is. Dividing by the probe amplitude turns the
    // reading into a linear gain, where 1.0 means unchanged.
    return amplitudeAt (output, 0, frequency, rate, length - window, length) / probeAmplitude;
}

Process processWith (SubProcessor& chain)
{
    // Captures the chain by reference, so the returned callable must not outlive it. Filter and
    // ramp states carry over between calls made on the same chain.
    return [&chain] (juce::AudioBuffer<double>& b) { chain.process (b); };
}

juce::AudioBuffer<double> delayed (const juce::AudioBuffer<double>& input, int delay)
{
    juce::AudioBuffer<double> result (input.getNumChannels(), input.getNumSamples());
    // The constructor leaves the samples uninitialised, and the loop starts writing at index
    // delay, so the leading samples must be zeroed here. The last delay samples of the input fall
    // off the end, and a delay of 0 gives a plain copy.
    result.clear();
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
        for (int i = delay; i < input.getNumSamples(); ++i)
            result.setSample (ch, i, input.getSample (ch, i - delay));
    return result;
}

int peakIndex (const juce::AudioBuffer<double>& buffer, int channel)
{
    int index = 0;
    // The strict comparison keeps the first of several equal peaks, and a silent buffer returns 0.
    // Tests that expect index 0 therefore cannot tell an impulse at 0 from silence by this value
    // alone.
    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, index)))
            index = i;
    return index;
}

// Not a global: the identifiers are globals of another file.
Settings oversampledHammerSettings()
{
    return { { qd_k735_os_btn, 1.0f }, { qd_k735_hammeractv_btn, 1.0f } };
}

Settings with (Settings base, const Settings& more)
{
    // The additions go at the end because the list is replayed front to back: a value in more wins
    // over one for the same identifier in base.
    base.insert (base.end(), more.begin(), more.end());
    return base;
}

//==============================================================================
TEST (SubProcessorAlignment, FullyDryMixIsTheInputDelayedByTheLatency)
{
    // Covers the prepared block size, single samples, a size that does not divide the signal
    // length, and 1500, which is larger than the 512 the chain was prepared for.
    for (const int blockSize : { 512, 1, 7, 1500 })
    {
        SCOPED_TRACE (blockSize);
        Chain chain;
        // The voicing setting gives the processed path something to change, so any leak of it into
        // the fully dry mix would break the sample-by-sample comparison.
        chain.prepare (rate44, 512, 2, defaultsWith (with (oversampledHammerSettings(), { { qd_k735_mix_sldr, 100.0f }, { qd_k735_voicing_sldr, 60.0f } })));
        const auto latency = chain->latency.load();
        // With a latency of 0 the expected signal would be the input itself, and the comparison
        // would say nothing about the delay of the dry path.
        ASSERT_GT (latency, 0);

        const auto input = noise (2, 6000, 11, 0.9);
        expectIdentical (run (*chain, input, blockSize), delayed (input, latency));
    }
}

TEST (SubProcessorAlignment, BypassLeavesOutPolarityMixAndStages)
{
    for (const bool oversampled : { true, false })
    {
        SCOPED_TRACE (oversampled);
        Chain chain;
        // Apart from bypass, the polarity, mix, band gain and output gain values here would each
        // change the signal, so equality with the delayed input shows that bypass leaves them all
        // out.
        chain.prepare (rate44, 512, 2,
                       defaultsWith ({ { qd_k735_os_btn, oversampled ? 1.0f : 0.0f },
                                       { qd_k735_hammeractv_btn, 1.0f },
                                       { qd_k735_bypass_btn, 1.0f },
                                       { qd_k735_pol_btn, 1.0f },
                                       { qd_k735_mix_sldr, 50.0f },
                                       { qd_k735_eq2gain_sldr, 12.0f },
                                       { qd_k735_outgain_btn, -12.0f } }));
        const auto latency = chain->latency.load();
        // Checks both directions: latency must be positive with oversampling on and must not be
        // with it off. In the second case the delayed copy below equals the input.
        EXPECT_EQ (latency > 0, oversampled);

        const auto input = noise (2, 4096, 12, 0.9);
        expectIdentical (run (*chain, input, 512), delayed (input, latency));
    }
}

TEST (SubProcessorAlignment, DryAndProcessedPathsReachTheMixWithTheSameDelay)
{
    // The peak of an impulse's way through the processed path lies at the latency; with the
    // oversampling off it lies at 0.
    for (const bool oversampled : { true, false })
    {
        SCOPED_TRACE (oversampled);
        for (const float mixValue : { 0.0f, 100.0f })
        {
            SCOPED_TRACE (mixValue);
            Chain chain;
            chain.prepare (rate44, 512, 2,
                           defaultsWith ({ { qd_k735_os_btn, oversampled ? 1.0f : 0.0f },
                                           { qd_k735_hammeractv_btn, 1.0f },
                                           { qd_k735_mix_sldr, mixValue } }));
            const auto latency = chain->latency.load();

            // 40 blocks are 20480 samples, about 0.46 s at 44100 Hz. The impulse then goes through
            // the same chain, so its response is measured from settled gains rather than during a
            // fade.
            juce::AudioBuffer<double> silence (2, 512 * 40);
            silence.clear();
            run (*chain, silence, 512); // ramps and gain fades reach their targets

            juce::AudioBuffer<double> impulse (2, 2048);
            impulse.clear();
            impulse.setSample (0, 0, 0.25);
            impulse.setSample (1, 0, 0.25);
            const auto response = run (*chain, impulse, 512);

            // The fully dry path is a pure delay, so its peak must sit exactly at the latency.
            // Filters in the processed path may shift the peak by a sample, hence the tolerance of
            // 1. Comparing the float exactly works because mixValue comes from the literals in the
            // loop header.
            if (mixValue == 100.0f)
                EXPECT_EQ (peakIndex (response, 0), latency);
            else
                EXPECT_NEAR (peakIndex (response, 0), latency, 1);
        }
    }
}

//==============================================================================
TEST (SubProcessorOutput, MixBlendsProcessedAndDryAndTheMixFlagPassesTheProcessedSignal)
{
    const auto input = noise (2, 8192, 21, 0.05);

    // Builds a new chain for each call, so every run starts from the same state and the outputs
    // differ only by mix value and mix flag.
    const auto outputAt = [&input] (float mixValue, bool mixFlag) {
        Chain chain;
        chain.prepare (rate44, 512, 2, steadySettings ({ { qd_k735_mix_sldr, mixValue } }));
        disableDriftingStages (*chain);
        chain->setStageEnabled (qd_k735_mix_sldr, mixFlag ? 1 : 0);
        return run (*chain, input, 512);
    };

    const auto processed = outputAt (0.0f, true);
    // Makes sure the processed signal differs from the dry one by more than 1 %; otherwise the mix
    // positions below could not be told apart.
    ASSERT_GT (relativeDifference (processed, input), 0.01);

    // Compares with the undelayed input, so it also requires that the chain adds no latency while
    // the hammer section is off.
    expectIdentical (outputAt (100.0f, true), input);

    // Builds the expected half-way output by hand as 0.5 * processed + 0.5 * input, which makes
    // the mix a linear crossfade and not an equal-power one.
    auto blend = processed;
    blend.applyGain (0.5);
    for (int ch = 0; ch < 2; ++ch)
        blend.addFrom (ch, 0, input, ch, 0, input.getNumSamples(), 0.5);
    EXPECT_LT (relativeDifference (outputAt (50.0f, true), blend), 1.0e-4);

    // With the flag cleared, the mix values 100 and 50 must both give the same signal as mix 0, so
    // the slider no longer has any influence.
    EXPECT_LT (relativeDifference (outputAt (100.0f, false), processed), 1.0e-4);
    EXPECT_LT (relativeDifference (outputAt (50.0f, false), processed), 1.0e-4);
}

TEST (SubProcessorOutput, PolarityNegatesEveryOutputSample)
{
    const auto input = noise (2, 8192, 22, 0.3);

    const auto outputWith = [&input] (float polarity) {
        Chain chain;
        // A mix of 30 keeps both dry and processed signal in the output. If only one of them were
        // inverted, the result would not be the exact negative of the other run.
        chain.prepare (rate44, 512, 2, steadySettings ({ { qd_k735_pol_btn, polarity }, { qd_k735_mix_sldr, 30.0f } }));
        disableDriftingStages (*chain);
        return run (*chain, input, 512);
    };

    auto negated = outputWith (0.0f);
    negated.applyGain (-1.0);
    EXPECT_LT (relativeDifference (outputWith (1.0f), negated), 1.0e-4);
}

struct TopLowPassCase
{
    double rate;
    float cutoff; // 0: not processed
};

TEST (SubProcessorOutput, TopLowPassRunsOnlyAbove48kHz)
{
    // Between 48 and 88.2 kHz the cutoff is a fixed share of the rate: 50000 Hz gives about 23669
    // Hz. Between 88.2 and 96 kHz that share is interpolated: 92100 Hz lies half-way, so the mean
    // of the two shares applies, about 0.4704, giving roughly 43325 Hz. The two highest rates
    // share one fixed cutoff.
    const TopLowPassCase cases[] = {
        { 48000.0, 0.0f },
        { 50000.0, (float) (50000.0 * 41751.66 / 88200.0) },
        { 88200.0, 41751.66f },
        { 92100.0, (float) (92100.0 * (41751.66 / 88200.0 + 0.5 * (44874.35 / 96000.0 - 41751.66 / 88200.0))) },
        { 96000.0, 44874.35f },
        { 176400.0, 47251.367f },
        { 192000.0, 47251.367f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        Chain chain;
        chain.prepare (c.rate, 512, 2, steadySettings());
        disableDriftingStages (*chain);

        // Probes just below half the rate, 23520 Hz at 48 kHz, where a low-pass near the top of
        // the band cuts most. Dividing by the gain at 1 kHz removes any level change common to
        // both frequencies.
        const auto probe = 0.49 * c.rate;
        const auto gain = gainOf (processWith (*chain), c.rate, probe) / gainOf (processWith (*chain), c.rate, 1000.0);

        // A cutoff of 0 marks rates at which the filter must not run: the response has to be flat
        // within 1 %, and there is no reference filter to compare with.
        if (c.cutoff == 0.0f)
        {
            EXPECT_NEAR (gain, 1.0, 0.01);
            continue;
        }

        EXPECT_FLOAT_EQ (chain->topLowPass.getFrequency (0), c.cutoff);
        EXPECT_FLOAT_EQ (chain->topLowPass.getQ (1), 0.728f);

        FilterSection reference (FilterSection::lowPass);
        reference.prepare ({ c.rate, 512, 2 });
        reference.setQ (0.728f, -1.0f);
        reference.setFrequency (c.cutoff, -1.0f);
        const auto expected = gainOf ([&reference] (juce::AudioBuffer<double>& b) { reference.process (b); }, c.rate, probe);
        // Requires the reference itself to cut to less than half at the probe, so a chain that
        // skips the filter cannot fall within the 1 % tolerance below.
        EXPECT_LT (expected, 0.5);
        EXPECT_NEAR (gain, expected, 0.01 * expected);
    }
}

//==============================================================================
TEST (SubProcessorMeasuredChain, NeverMixes)
{
    const auto input = noise (1, 8192, 31, 0.05);

    const auto outputAt = [&input] (float mixValue) {
        Chain chain ("IIR");
        chain.prepare (rate44, 512, 1, steadySettings ({ { qd_k735_mix_sldr, mixValue } }));
        disableDriftingStages (*chain);
        // Hands over all 8192 samples as one block, although the chain was prepared for 512.
        return run (*chain, input, 8192);
    };

    const auto unmixed = outputAt (0.0f);
    // A transparent chain would pass the next check trivially. Since the output differs from the
    // input, a chain that did mix would return something else at 100 than at 0.
    EXPECT_GT (relativeDifference (unmixed, input), 0.01);
    EXPECT_LT (relativeDifference (outputAt (100.0f), unmixed), 1.0e-4);
}

TEST (SubProcessorMeasuredChain, OversamplingSwapsInTheMeasurementLowPassesWithoutDelay)
{
    const auto chainWith = [] (bool oversampled) {
        // Heap allocation keeps the address of the context member, which the SubProcessor was
        // given at construction, unchanged while ownership passes to the caller.
        auto chain = std::make_unique<Chain> ("IIR");
        chain->prepare (rate44, 512, 1, steadySettings ({ { qd_k735_os_btn, oversampled ? 1.0f : 0.0f }, { qd_k735_hammeractv_btn, 1.0f } }));
        disableDriftingStages (**chain);
        return chain;
    };

    auto oversampled = chainWith (true);
    auto plain = chainWith (false);
    const auto probe = 0.48 * rate44;
    // Dividing the two chains' gains cancels everything they share, leaving only what oversampling
    // adds: two low-passes in series, rebuilt below as the reference.
    const auto ratio = gainOf (processWith (**oversampled), rate44, probe, 1) / gainOf (processWith (**plain), rate44, probe, 1);

    juce::dsp::StateVariableTPTFilter<double> a, b;
    for (auto* f : { &a, &b })
    {
        f->setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        f->setResonance (0.707);
        f->prepare ({ rate44, 512, 1 });
        // The cutoff is 21000 Hz, under the 22050 Hz limit that the filter needs at this rate. The
        // probe at 21168 Hz lies just above it, where the two filters cut clearly.
        f->setCutoffFrequency (rate44 / 2.1);
    }
    const auto expected = gainOf (
        [&] (juce::AudioBuffer<double>& buffer) {
            juce::dsp::AudioBlock<double> block (buffer);
            a.process (juce::dsp::ProcessContextReplacing<double> (block));
            b.process (juce::dsp::ProcessContextReplacing<double> (block));
        },
        rate44, probe, 1);

    ASSERT_LT (expected, 0.8);
    EXPECT_NEAR (ratio, expected, 0.005 * expected);

    // The measured chain's response is not delayed by the oversampler.
    juce::AudioBuffer<double> impulse (1, 8192);
    impulse.clear();
    impulse.setSample (0, 0, 0.25);
    // Allows one sample for the filters' own shift; a compensating delay or an oversampler's
    // latency would push the peak further.
    EXPECT_LE (peakIndex (run (**oversampled, impulse, 8192), 0), 1);
}

//==============================================================================
// A stage flag skips exactly its stage: the chain's gain with the flag set, over its gain with the
// flag cleared, is the gain of the stage's own unit alone.
struct FlagCase
{
    const char* stage;
    Settings settings;
    std::vector<const juce::String*> controls; // the stage's controls, all set in both chains
    std::vector<const juce::String*> cleared;  // cleared in the second chain
    bool skipped;                              // the stage is skipped once those are cleared
    double probe;
    std::function<double (double probe)> unitGain;
    double tolerance; // relative, covers the stage's drift (a band's three bells drift together)
};

// Measures one band on its own. Both drift values are zeroed so the result repeats, and update
// runs at the same cadence that the chain's bands get in the flag test, so the two gains are
// comparable.
double eqBandGain (int mode, const char* name, float frequency, float gainDb, double probe)
{
    EqBand band (mode, name);
    band.frequency = frequency;
    band.gainDb = gainDb;
    band.type = EqBand::punchx1;
    band.gainDrift[0] = 0.0f;
    band.gainDrift[1] = 0.0f;
    band.prepare ({ rate44, 512, 2 });
    return gainOf ([&band] (juce::AudioBuffer<double>& b) { band.process (b); }, rate44, probe, 2, [&band] { band.update(); });
}

double stateVariableGain (juce::dsp::StateVariableTPTFilterType type, float cutoff, float q, double probe)
{
    juce::dsp::StateVariableTPTFilter<double> filter;
    filter.setType (type);
    filter.prepare ({ rate44, 512, 2 });
    filter.setCutoffFrequency (cutoff);
    filter.setResonance (q);
    return gainOf (
        [&filter] (juce::AudioBuffer<double>& b) {
            juce::dsp::AudioBlock<double> block (b);
            filter.process (juce::dsp::ProcessContextReplacing<double> (block));
        },
        rate44, probe);
}

// The cases below use type 2 for the low shelf and type 3 for the high shelf, with the cutoff in
// Hz.
double shelfGain (int type, double cutoff, double gain, double probe)
{
    API5500<double> shelf ("shelf");
    shelf.setType (type);
    shelf.prepare ({ rate44, 512, 2 });
    shelf.setCutoff (cutoff);
    shelf.setGain (gain);
    shelf.enableGainRamp();
    return gainOf ([&shelf] (juce::AudioBuffer<double>& b) { shelf.process (b); }, rate44, probe);
}

std::vector<FlagCase> flagCases()
{
    // The unit bands sit at 99, 196.726, 2460 and 6240 Hz while the sliders below are set to 100,
    // 200, 2500 and 6000. The probes use the unit values, so each band is measured at its own
    // centre.
    const auto lb = [] (double p) { return eqBandGain (FilterSection::peak, "LB", 99.0f, -12.0f, p); };
    const auto lmb = [] (double p) { return eqBandGain (FilterSection::peak, "LMB", 196.726f, -12.0f, p); };
    const auto mhb = [] (double p) { return eqBandGain (FilterSection::prescribedNyquistPeak, "MHB", 2460.0f, -12.0f, p); };
    const auto hb = [] (double p) { return eqBandGain (FilterSection::prescribedNyquistPeak, "HB", 6240.0f, -12.0f, p); };
    const Settings lbOn { { qd_k735_eq1freq_sldr, 100.0f }, { qd_k735_eq1gain_sldr, -12.0f } };
    const Settings lmbOn { { qd_k735_eq2freq_sldr, 200.0f }, { qd_k735_eq2gain_sldr, -12.0f } };
    const Settings mhbOn { { qd_k735_eq3freq_sldr, 2500.0f }, { qd_k735_eq3gain_sldr, -12.0f } };
    const Settings hbOn { { qd_k735_eq4freq_sldr, 6000.0f }, { qd_k735_eq4gain_sldr, -12.0f } };
    // Pointers are enough here because the identifiers are globals, which outlive the returned
    // vector of cases.
    const std::vector<const juce::String*> lbControls { &qd_k735_eq1freq_sldr, &qd_k735_eq1stpfreq_sldr, &qd_k735_eq1gain_sldr };
    const std::vector<const juce::String*> lmbControls { &qd_k735_eq2freq_sldr, &qd_k735_eq2stpfreq_sldr, &qd_k735_eq2gain_sldr };
    const std::vector<const juce::String*> mhbControls { &qd_k735_eq3freq_sldr, &qd_k735_eq3stpfreq_sldr, &qd_k735_eq3gain_sldr };
    const std::vector<const juce::String*> hbControls { &qd_k735_eq4freq_sldr, &qd_k735_eq4stpfreq_sldr, &qd_k735_eq4gain_sldr };

    // Centre frequency is 15.57 + 7.83 = 23.4 Hz, close to the probe at 23 Hz. This row has the
    // widest tolerance, 7 %, since the chain's own section drifts and this one does not.
    const auto tremor = [] (double p) {
        FilterSection section (FilterSection::peak);
        section.prepare ({ rate44, 512, 2 });
        section.setFrequency (15.57f + 7.83f, -1.0f);
        section.setGain (1.7107f, -1.0f);
        section.setQ (0.9f, -1.0f);
        return gainOf ([&section] (juce::AudioBuffer<double>& b) { section.process (b); }, rate44, p);
    };

    // A band is skipped only when all three of its flags are cleared, which the "one flag left"
    // rows check by expecting no change. A shelf differs: clearing its frequency flag or its gain
    // flag alone is enough in the rows that try it. Mind the identifiers: the low shelf takes its
    // gain from qd_k735_lsfgain_sldr and the high shelf from qd_k735_lsgain_sldr.
    return {
        { "tremor", { { qd_k735_trgain_btn, 1.0f } }, { &qd_k735_trgain_btn }, { &qd_k735_trgain_btn }, true, 23.0, tremor, 0.07 },
        { "LB", lbOn, lbControls, lbControls, true, 99.0, lb, 0.015 },
        { "LB, one flag left", lbOn, lbControls, { &qd_k735_eq1freq_sldr, &qd_k735_eq1gain_sldr }, false, 99.0, lb, 0.015 },
        { "LMB", lmbOn, lmbControls, lmbControls, true, 196.726, lmb, 0.01 },
        { "LMB, one flag left", lmbOn, lmbControls, { &qd_k735_eq2stpfreq_sldr, &qd_k735_eq2gain_sldr }, false, 196.726, lmb, 0.01 },
        { "MHB", mhbOn, mhbControls, mhbControls, true, 2460.0, mhb, 0.015 },
        { "HB", hbOn, hbControls, hbControls, true, 6240.0, hb, 0.025 },
        { "HB, one flag left", hbOn, hbControls, { &qd_k735_eq4freq_sldr, &qd_k735_eq4stpfreq_sldr }, false, 6240.0, hb, 0.025 },
        { "high-pass", { { qd_k735_hpf_sldr, 12.0f } }, { &qd_k735_hpf_sldr }, { &qd_k735_hpf_sldr }, true, 150.0,
          [] (double p) { return stateVariableGain (juce::dsp::StateVariableTPTFilterType::highpass, 392.0f, 0.7077f, p); }, 0.02 },
        { "low-pass", { { qd_k735_lpactv_btn, 1.0f }, { qd_k735_lpf_btn, 0.0f } }, { &qd_k735_lpf_btn }, { &qd_k735_lpf_btn }, true, 3000.0,
          [] (double p) { return stateVariableGain (juce::dsp::StateVariableTPTFilterType::lowpass, 815.803f, 0.7114f, p); }, 0.03 },
        { "low shelf, frequency flag", { { qd_k735_lsactv_btn, 1.0f }, { qd_k735_lsfgain_sldr, 1.0f } }, { &qd_k735_lsfreq_sldr, &qd_k735_lsfgain_sldr },
          { &qd_k735_lsfreq_sldr }, true, 40.0, [] (double p) { return shelfGain (2, 100.0, 1.0, p); }, 1.0e-4 },
        { "low shelf, gain flag", { { qd_k735_lsactv_btn, 1.0f }, { qd_k735_lsfgain_sldr, 1.0f } }, { &qd_k735_lsfreq_sldr, &qd_k735_lsfgain_sldr },
          { &qd_k735_lsfgain_sldr }, true, 40.0, [] (double p) { return shelfGain (2, 100.0, 1.0, p); }, 1.0e-4 },
        { "high shelf, gain flag", { { qd_k735_hsactv_btn, 1.0f }, { qd_k735_lsgain_sldr, 1.0f }, { qd_k735_hsfreq_sldr, 5000.0f } },
          { &qd_k735_hsfreq_sldr, &qd_k735_lsgain_sldr }, { &qd_k735_lsgain_sldr }, true, 12000.0,
          [] (double p) { return shelfGain (3, 5000.0, 1.0, p); }, 1.0e-4 },
    };
}

TEST (SubProcessorStageFlags, ClearingAFlagSkipsExactlyItsStage)
{
    for (const auto& c : flagCases())
    {
        SCOPED_TRACE (c.stage);

        // The order matters: disableDriftingStages clears the flags of the tremor and the bands,
        // so the stage's controls must be switched on again after it, and the cleared ones
        // switched off last. Both chains thus differ only in the flags listed in cleared.
        const auto gainWith = [&c] (bool clear) {
            Chain chain;
            chain.prepare (rate44, 512, 2, steadySettings (c.settings));
            disableDriftingStages (*chain);
            for (const auto* id : c.controls)
                chain->setStageEnabled (*id, 1);
            if (clear)
                for (const auto* id : c.cleared)
                    chain->setStageEnabled (*id, 0);
            // Bands refresh on a wall-clock throttle, and the test runs far faster than real
            // time: refresh them as often as real time would.
            return gainOf (processWith (*chain), rate44, c.probe, 2, [&chain] {
                for (auto* band : { &chain->bandLB, &chain->bandLMB, &chain->bandMHB, &chain->bandHB })
                    band->update();
            });
        };

        const auto unit = c.unitGain (c.probe);
        // A unit gain near 1.0 would make a skipped stage look the same as a running one, so the
        // ratio below would prove nothing.
        ASSERT_GT (std::abs (unit - 1.0), 0.1) << "the stage must be audible at the probe";

        // With a unit gain of 0.25, a stage that is skipped in the second chain gives a ratio of
        // 0.25. If one remaining flag keeps it running, both chains contain it and the ratio is 1.
        const auto ratio = gainWith (false) / gainWith (true);
        const auto expected = c.skipped ? unit : 1.0;
        EXPECT_NEAR (ratio, expected, c.tolerance * expected) << "unit alone " << unit;
    }
}

TEST (SubProcessorStageFlags, ClearingTheVoicingFlagSkipsTheDriveStage)
{
    // The drive stage keeps the level and only bends the waveform, so its skip shows in the
    // waveform: the chain with the stage equals the drive stage run on the chain without it
    // (the rest of this chain is linear but for the colour stage's copy 65 dB down).
    const auto input = noise (2, 16384, 51, 0.9);
    const auto outputWith = [&input] (bool driveOn) {
        Chain chain;
        chain.prepare (rate44, 512, 2, steadySettings ({ { qd_k735_voicing_sldr, 100.0f } }));
        disableDriftingStages (*chain);
        chain->setStageEnabled (qd_k735_voicing_sldr, driveOn ? 1 : 0);
        return run (*chain, input, 512);
    };

    const auto withDrive = outputWith (true);
    const auto withoutDrive = outputWith (false);

    // Declared before the stage so that it is destroyed after it, as the stage is built with a
    // pointer to it.
    SampleRateContext context;
    DriveStage stage (&context);
    stage.prepare ({ rate44, 512, 2 }, -100.0f);
    stage.cascadeSaturator.setDrive (0.0005f);
    stage.setCutoff (25.0f);
    stage.voicedSaturator.setVoicing (100.0f);
    // Maps voicing 100 to a drive of 0.0495 + 0.0005 = 0.05, replacing the 0.0005 set above, which
    // is the value the same formula gives at voicing 0.
    stage.cascadeSaturator.setDrive (100.0f * 0.0495f / 100.0f + 0.0005f);
    const auto driveAfterwards = run (stage, withoutDrive, 512);

    // The size of the drive stage's own effect serves as the yardstick: with an effect of 0.02,
    // the rebuilt signal may differ from the real one by less than 0.001.
    const auto effect = relativeDifference (withoutDrive, withDrive);
    ASSERT_GT (effect, 1.0e-3);
    EXPECT_LT (relativeDifference (driveAfterwards, withDrive), 0.05 * effect);
}

//==============================================================================
TEST (SubProcessorBlocks, SilenceGivesSilence)
{
    // Runs the defaults and then a set with oversampling, drive, a boosted band, a low shelf and
    // the low-pass in play, so that more stages have a chance to add something.
    for (const auto& settings : { defaultsWith(),
                                  defaultsWith (with (oversampledHammerSettings(), { { qd_k735_voicing_sldr, 100.0f }, { qd_k735_eq1gain_sldr, 12.0f },
                                                                           { qd_k735_lsfgain_sldr, 1.0f }, { qd_k735_lpactv_btn, 1.0f },
                                                                           { qd_k735_lpf_btn, 2.0f }, { qd_k735_hpfpos_btn, 0.0f } })) })
    {
        Chain chain;
        chain.prepare (rate44, 512, 2, settings);
        juce::AudioBuffer<double> silence (2, 512 * 20);
        silence.clear();
        const auto output = run (*chain, silence, 512);
        // Compares with exactly 0.0, so even a tiny offset or residue left by a stage fails the
        // test.
        EXPECT_EQ (peakOf (output, 0, 0, output.getNumSamples()), 0.0);
        EXPECT_EQ (peakOf (output, 1, 0, output.getNumSamples()), 0.0);
    }
}

TEST (SubProcessorBlocks, OneChannelBuffersAndChains)
{
    const auto input = noise (1, 4096, 41, 0.5);

    {
        // A one-channel buffer through a two-channel chain.
        Chain chain;
        chain.prepare (rate44, 512, 2, defaultsWith (with (oversampledHammerSettings(), { { qd_k735_mix_sldr, 100.0f } })));
        expectIdentical (run (*chain, input, 512), delayed (input, chain->latency.load()));
    }

    for (const auto* name : { "Main", "IIR" })
    {
        SCOPED_TRACE (name);
        Chain chain (name);
        chain.prepare (rate44, 512, 1, defaultsWith (with (oversampledHammerSettings(), { { qd_k735_voicing_sldr, 50.0f } })));
        // Blocks of 300 are smaller than the prepared 512 and do not divide 4096, so the run ends
        // with one of 196 samples.
        const auto output = run (*chain, input, 300);
        EXPECT_TRUE (allFinite (output));
        // Finite values alone would also hold for silence. Looking only at the second half leaves
        // latency and start-up ramps out of the reading.
        EXPECT_GT (peakOf (output, 0, 2048, 4096), 0.05);
    }
}

TEST (SubProcessorBlocks, ExtraChannelsPassUntouched)
{
    Chain chain;
    chain.prepare (rate44, 512, 2, defaultsWith (oversampledHammerSettings()));
    auto input = noise (3, 2048, 42, 0.5);
    const auto output = run (*chain, input, 512);
    // Channel 2 is compared at the same index, so it must not even be delayed by the latency that
    // oversampling gives the two processed channels.
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (output.getSample (2, i), input.getSample (2, i));
}

TEST (SubProcessorBlocks, FullScaleNoiseAndEveryParameterRangeStayFinite)
{
    {
        Chain chain;
        chain.prepare (rate44, 512, 2,
                       defaultsWith (with (oversampledHammerSettings(), { { qd_k735_voicing_sldr, 100.0f }, { qd_k735_eq1gain_sldr, 12.0f }, { qd_k735_eq2gain_sldr, 12.0f },
                                                                { qd_k735_eq3gain_sldr, 12.0f }, { qd_k735_eq4gain_sldr, 12.0f }, { qd_k735_trgain_btn, 1.0f },
                                                                { qd_k735_lsfgain_sldr, 1.0f }, { qd_k735_lsgain_sldr, 1.0f }, { qd_k735_outgain_btn, 12.0f } })));
        const auto output = run (*chain, noise (2, 44100, 43, 1.0), 512);
        EXPECT_TRUE (allFinite (output));
        // A loose ceiling that allows for the stacked boosts and the 12 dB of output gain, but
        // catches a filter whose output grows without limit while still being finite.
        EXPECT_LT (peakOf (output, 0, 0, output.getNumSamples()), 100.0);
    }

    // Random values within each parameter's range, on its grid, and random stage flags.
    juce::Random random (44);
    // The one generator above feeds settings, flags, noise and live changes in turn, so adding or
    // moving a draw changes all later rounds. The same sequence of draws reproduces a failure.
    const auto& infos = parameterInfos();

    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (int round = 0; round < 6; ++round)
        {
            Settings settings;
            for (const auto& info : infos)
            {
                // Counts the grid steps, and nextInt (steps + 1) then includes both ends: a range
                // of -12 to 12 with interval 0.5 has 48 steps and 49 values. A switch has 1 step,
                // so it becomes 0 or 1. An interval of 0 would divide by zero here.
                const auto steps = (int) std::round ((info.end - info.start) / info.interval);
                settings.emplace_back (info.id, info.start + (float) random.nextInt (steps + 1) * info.interval);
            }

            SCOPED_TRACE (testing::Message() << rate << " round " << round);
            // Rounds 2 and 5 use the measured chain, the other four the main one.
            Chain chain (round % 3 == 2 ? "IIR" : "Main");
            chain.prepare (rate, 512, 2, settings);

            // Each of these four flags is cleared with even odds and otherwise left as it is.
            for (const auto& [control, flag] : std::initializer_list<std::pair<const juce::String*, int>> {
                     { &qd_k735_mix_sldr, 0 }, { &qd_k735_lpf_btn, 0 }, { &qd_k735_eq2gain_sldr, 0 }, { &qd_k735_voicing_sldr, 0 } })
                if (random.nextBool())
                    chain->setStageEnabled (*control, flag);

            // At block 12 about a quarter of the parameters get new values, sent without
            // suspending the chain. These are not snapped to the grid, so switches also receive
            // fractions between 0 and 1.
            for (int b = 0; b < 24; ++b)
            {
                // Half-way through, new values arrive while the chain is live.
                if (b == 12)
                    for (const auto& info : infos)
                        if (random.nextInt (4) == 0)
                            chain->parameterChanged (info.id, info.start + random.nextFloat() * (info.end - info.start));

                // The chain works in place, so the check below reads its output from this same
                // buffer. The fatal assertion ends the test at the first bad block, before a
                // broken filter state can fill the log.
                auto in = noise (2, 512, random.nextInt64(), 1.0);
                chain->process (in);
                ASSERT_TRUE (allFinite (in)) << "block " << b;
            }
        }
    }
}
} // namespace
