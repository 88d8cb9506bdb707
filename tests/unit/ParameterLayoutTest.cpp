/*
 * Pins down the parameter list a host sees: order, ids, names, ranges, defaults, and the
 * conversion between values and text in both directions. Each test but the last builds its own
 * LayoutHost; the last calls the adder functions on a bare layout. Values appear in two forms, the
 * parameter's own units (20 to 420, say) and the 0 to 1 form hosts use, and many checks cross
 * between them. Band gain texts also depend on a second parameter, the band's step switch, which
 * the tests move directly, through a restored state and from another thread.
 */
#include "core/Identifiers.h"
#include "core/ParameterLayout.h"
#include "tests/support/LayoutHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// One expected parameter. A row's position in layoutRows is the index the host must see, so a new
// parameter needs a row at its own position as well as new counts in the test.
struct Row
{
    // Spelled out as text rather than taken from Identifiers.h, so a changed id string fails here.
    // Saved states find their parameters by this id.
    const char* id;
    const char* name;
    bool isSwitch;
    // In the parameter's own units, not 0 to 1. The range is compared with exact equality, so a
    // skew such as 0.4f must be the very same float. For a switch only defaultValue counts, as 0
    // or 1.
    float start, end, interval, skew, defaultValue;
};

// Fills the four range columns of a switch row; the loop moves on before it would read them.
constexpr float sw = 0.0f;

// clang-format off
const Row layoutRows[] = {
    { "qd_k735_infodump_btn", "Dump Info", true, sw, sw, sw, sw, 0 },
    { "qd_k735_bypass_btn", "Bypass", true, sw, sw, sw, sw, 0 },
    { "qd_k735_pol_btn", "Polarity", true, sw, sw, sw, sw, 0 },
    { "qd_k735_os_btn", "OS", true, sw, sw, sw, sw, 0 },
    { "qd_k735_eq1act_btn", "LB SW", true, sw, sw, sw, sw, 1 },
    { "qd_k735_eq2act_btn", "LMB SW", true, sw, sw, sw, sw, 1 },
    { "qd_k735_eq3act_btn", "HMB SW", true, sw, sw, sw, sw, 1 },
    { "qd_k735_eq4act_btn", "HB SW", true, sw, sw, sw, sw, 1 },
    { "qd_k735_lbstp_btn", "LB Step SW", true, sw, sw, sw, sw, 1 },
    { "qd_k735_lmbstp_btn", "LMB Step SW", true, sw, sw, sw, sw, 1 },
    { "qd_k735_mhbstp_btn", "HMB Step SW", true, sw, sw, sw, sw, 1 },
    { "qd_k735_hbstp_btn", "HB Step SW", true, sw, sw, sw, sw, 1 },
    { "qd_k735_eq1freq_sldr", "LB Freq", false, 20, 420, 1, 0.4f, 20 },
    { "qd_k735_eq2freq_sldr", "LMB Freq", false, 70, 1000, 1, 0.5f, 70 },
    { "qd_k735_eq3freq_sldr", "HMB Freq", false, 800, 11500, 1, 0.65f, 800 },
    { "qd_k735_eq4freq_sldr", "HB Freq", false, 2500, 18500, 1, 0.7f, 2500 },
    { "qd_k735_eq1gain_sldr", "LB Gain", false, -12, 12, 0.01f, 1, 0 },
    { "qd_k735_eq2gain_sldr", "LMB Gain", false, -12, 12, 0.01f, 1, 0 },
    { "qd_k735_eq3gain_sldr", "HMB Gain", false, -12, 12, 0.01f, 1, 0 },
    { "qd_k735_eq4gain_sldr", "HB Gain", false, -12, 12, 0.01f, 1.05f, 0 },
    { "qd_k735_hammeractv_btn", "Hammer SW", true, sw, sw, sw, sw, 0 },
    { "qd_k735_voicing_sldr", "Voicing", false, -100, 100, 0.1f, 1, 0 },
    { "qd_k735_hpactv_btn", "HP SW", true, sw, sw, sw, sw, 1 },
    { "qd_k735_hpf_sldr", "HP Freq", false, 0, 12, 1, 1, 1 },
    { "qd_k735_lpactv_btn", "LP SW", true, sw, sw, sw, sw, 0 },
    { "qd_k735_lpf_btn", "LP Freq", false, 0, 8, 1, 1, 7 },
    { "qd_k735_trgain_btn", "Tremor Gain", false, 0, 1, 0.001f, 1, 0 },
    { "qd_k735_outgain_btn", "Main Out", false, -12, 12, 0.01f, 1, 0 },
    { "qd_k735_lbtype_sldr", "LB Type", false, 0, 2, 1, 1, 0 },
    { "qd_k735_lmbtype_sldr", "LMB Type", false, 0, 2, 1, 1, 0 },
    { "qd_k735_mhbtype_sldr", "HMB Type", false, 0, 2, 1, 1, 0 },
    { "qd_k735_hbtype_sldr", "HB Type", false, 0, 2, 1, 1, 0 },
    { "qd_k735_lsactv_btn", "LS SW", true, sw, sw, sw, sw, 1 },
    { "qd_k735_lsfreq_sldr", "LS Freq", false, 20, 5000, 1, 0.6f, 100 },
    { "qd_k735_lsfgain_sldr", "LS Gain", false, -0.5f, 1, 0.001f, 1, 0 },
    { "qd_k735_hsactv_btn", "HS SW", true, sw, sw, sw, sw, 1 },
    { "qd_k735_hsfreq_sldr", "HS Freq", false, 60, 18000, 1, 1, 10000 },
    { "qd_k735_lsgain_sldr", "HS Gain", false, -0.5f, 1, 0.001f, 1, 0 },
    { "qd_k735_mix_sldr", "Mix", false, 0, 100, 1, 1, 0 },
    { "qd_k735_dualmono_btn", "Dual Mono", true, sw, sw, sw, sw, 1 },
    { "qd_k735_hpfpos_btn", "HPF Pos", true, sw, sw, sw, sw, 1 },
};
// clang-format on
} // namespace

TEST (ParameterLayout, FortyOneParametersInHostOrder)
{
    LayoutHost host;
    const auto& params = host.getParameters();
    // The sizes are asserted first because the loop indexes all three lists from 0 to 40; with a
    // shorter table, layoutRows[i] would read past its end.
    ASSERT_EQ (params.size(), 41);
    ASSERT_EQ (std::size (layoutRows), 41u);
    ASSERT_EQ (host.parameterIds.size(), 41);

    for (int i = 0; i < 41; ++i)
    {
        const auto& row = layoutRows[i];
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (host.parameterIds[i], row.id);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (p->isAutomatable());

        if (row.isSwitch)
        {
            auto* b = dynamic_cast<juce::AudioParameterBool*> (p);
            ASSERT_NE (b, nullptr);
            EXPECT_EQ (b->get(), row.defaultValue != 0.0f);
            EXPECT_EQ (p->getDefaultValue(), row.defaultValue);
            continue;
        }

        auto* f = dynamic_cast<juce::AudioParameterFloat*> (p);
        ASSERT_NE (f, nullptr);
        EXPECT_EQ (f->range.start, row.start);
        EXPECT_EQ (f->range.end, row.end);
        EXPECT_EQ (f->range.interval, row.interval);
        EXPECT_EQ (f->range.skew, row.skew);
        EXPECT_FALSE (f->range.symmetricSkew);
        EXPECT_EQ (f->get(), row.defaultValue);
        // getDefaultValue is in the 0 to 1 form and has to be converted back. For HP Freq, 1 in 0
        // to 12 becomes about 0.0833 and returns as 1; the trip can round, hence the tolerant
        // comparison.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
        EXPECT_EQ (host.tree.getRawParameterValue (row.id)->load(), row.defaultValue);
    }
}

TEST (ParameterLayout, BandFrequenciesStartAtTheirRangeStarts)
{
    LayoutHost host;
    const std::pair<const char*, float> bands[] = {
        { "qd_k735_eq1freq_sldr", 20.0f },
        { "qd_k735_eq2freq_sldr", 70.0f },
        { "qd_k735_eq3freq_sldr", 800.0f },
        { "qd_k735_eq4freq_sldr", 2500.0f },
    };
    for (const auto& [id, start] : bands)
    {
        // A default at the range start maps to exactly 0: for 800 in 800 to 11500, (800 - 800) /
        // 10700 is 0, and the skew leaves 0 alone.
        EXPECT_EQ (host.parameter (id).getDefaultValue(), 0.0f) << id;
        EXPECT_EQ (host.tree.getRawParameterValue (id)->load(), start) << id;
    }
}

TEST (ParameterLayout, ValueTexts)
{
    // The four step switches are on by default, so band gains show one decimal here; the
    // two-decimal form has its own test below.
    LayoutHost host;
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    // Values are in the parameter's own units. From 1000 up a frequency is shown in thousands,
    // with one decimal for the bands (1234 gives 1.2K) and two for the shelves (10000 gives
    // 10.00K), while 999 stays as it is. The two filter controls hold positions, with OFF at
    // opposite ends: 0 for HP Freq, 8 for LP Freq.
    const Case cases[] = {
        { "qd_k735_infodump_btn", 0, " " },
        { "qd_k735_infodump_btn", 1, " " },
        { "qd_k735_bypass_btn", 1, "ON" },
        { "qd_k735_bypass_btn", 0, "OFF" },
        { "qd_k735_dualmono_btn", 1, "ON" },
        { "qd_k735_lsactv_btn", 1, "HS ON" },
        { "qd_k735_lsactv_btn", 0, "HS OFF" },
        { "qd_k735_hsactv_btn", 1, "HS ON" },
        { "qd_k735_hsactv_btn", 0, "HS OFF" },
        { "qd_k735_hpfpos_btn", 1, "Post Hammer" },
        { "qd_k735_hpfpos_btn", 0, "Pre Hammer" },
        { "qd_k735_eq1freq_sldr", 20, "20" },
        { "qd_k735_eq1freq_sldr", 420, "420" },
        { "qd_k735_eq2freq_sldr", 1000, "1.0K" },
        { "qd_k735_eq3freq_sldr", 999, "999" },
        { "qd_k735_eq3freq_sldr", 1000, "1.0K" },
        { "qd_k735_eq3freq_sldr", 1234, "1.2K" },
        { "qd_k735_eq3freq_sldr", 11500, "11.5K" },
        { "qd_k735_eq4freq_sldr", 18500, "18.5K" },
        { "qd_k735_lsfreq_sldr", 100, "100" },
        { "qd_k735_lsfreq_sldr", 999, "999" },
        { "qd_k735_lsfreq_sldr", 1000, "1.00K" },
        { "qd_k735_lsfreq_sldr", 5000, "5.00K" },
        { "qd_k735_hsfreq_sldr", 10000, "10.00K" },
        { "qd_k735_hsfreq_sldr", 60, "60" },
        { "qd_k735_eq1gain_sldr", -3.5f, "-3.5" },
        { "qd_k735_eq4gain_sldr", 12, "12.0" },
        { "qd_k735_eq4gain_sldr", -12, "-12.0" },
        { "qd_k735_voicing_sldr", 0, "0.0" },
        { "qd_k735_voicing_sldr", -12.5f, "-12.5" },
        { "qd_k735_trgain_btn", 0.5f, "0.50" },
        { "qd_k735_trgain_btn", 1, "1.00" },
        { "qd_k735_outgain_btn", 0, "0.0dB" },
        { "qd_k735_outgain_btn", -3.5f, "-3.5dB" },
        { "qd_k735_lsfgain_sldr", -0.5f, "-0.50" },
        { "qd_k735_lsgain_sldr", 0.25f, "0.25" },
        { "qd_k735_lbtype_sldr", 0, "Punchx1" },
        { "qd_k735_lmbtype_sldr", 1, "Punchx2" },
        { "qd_k735_mhbtype_sldr", 2, "Peak" },
        { "qd_k735_hbtype_sldr", 2, "Peak" },
        { "qd_k735_hpf_sldr", 0, "OFF" },
        { "qd_k735_hpf_sldr", 1, "20" },
        { "qd_k735_hpf_sldr", 12, "400" },
        { "qd_k735_lpf_btn", 0, "800" },
        { "qd_k735_lpf_btn", 7, "20K" },
        { "qd_k735_lpf_btn", 8, "OFF" },
        { "qd_k735_mix_sldr", 0, "0%D" },
        { "qd_k735_mix_sldr", 50, "50%D" },
        { "qd_k735_mix_sldr", 100, "100%D" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (host.textOf (c.id, c.value), c.text) << c.id << " at " << c.value;
}

TEST (ParameterLayout, DefaultValueTexts)
{
    LayoutHost host;
    EXPECT_EQ (host.parameter (qd_k735_hsfreq_sldr).getCurrentValueAsText(), "10.00K");
    // The current value passes through the 0 to 1 form on its way to the text: position 7 of 8 is
    // 0.875 and has to turn back into 7 to give 20K.
    EXPECT_EQ (host.parameter (qd_k735_lpf_btn).getCurrentValueAsText(), "20K");
    EXPECT_EQ (host.parameter (qd_k735_hpf_sldr).getCurrentValueAsText(), "20");
    EXPECT_EQ (host.parameter (qd_k735_eq1gain_sldr).getCurrentValueAsText(), "0.0");
}

TEST (ParameterLayout, BandGainTextFollowsItsOwnStepSwitch)
{
    LayoutHost host;
    const std::pair<const char*, const char*> bands[] = {
        { "qd_k735_eq1gain_sldr", "qd_k735_lbstp_btn" },
        { "qd_k735_eq2gain_sldr", "qd_k735_lmbstp_btn" },
        { "qd_k735_eq3gain_sldr", "qd_k735_mhbstp_btn" },
        { "qd_k735_eq4gain_sldr", "qd_k735_hbstp_btn" },
    };

    for (const auto& [gain, step] : bands)
    {
        SCOPED_TRACE (step);
        host.setSwitch (step, false);
        // All four bands are read with one switch off, so a gain that follows a neighbour's switch
        // shows up. otherStep == step compares pointers, not text; it holds because both loops
        // walk the same array.
        for (const auto& [otherGain, otherStep] : bands)
            EXPECT_EQ (host.textOf (otherGain, -3.5f), otherStep == step ? "-3.50" : "-3.5") << otherGain;
        EXPECT_EQ (host.textOf (gain, -3.25f), "-3.25");
        EXPECT_EQ (host.parameter (gain).getCurrentValueAsText(), "0.00");

        // Back on before the next pass; otherwise this band would still give -3.50 where the inner
        // loop expects -3.5.
        host.setSwitch (step, true);
        EXPECT_EQ (host.textOf (gain, -3.5f), "-3.5");
    }
}

TEST (ParameterLayout, BandGainTextFollowsAStepSwitchRestoredFromState)
{
    LayoutHost host;
    juce::ValueTree state (stateType);
    // No setter is called on the switch here, so the gain's text function has to pick up the
    // position that replaceState brings. With the default position the text would be -3.5.
    state.appendChild (juce::ValueTree ("PARAM").setProperty ("id", qd_k735_lbstp_btn, nullptr).setProperty ("value", 0.0f, nullptr),
                       nullptr);
    host.tree.replaceState (state);
    EXPECT_EQ (host.textOf (qd_k735_eq1gain_sldr, -3.5f), "-3.50");
}

// The host may ask for a text on any thread while automation moves the step switch.
TEST (ParameterLayout, BandGainTextWhileTheStepSwitchMovesOnAnotherThread)
{
    LayoutHost host;
    auto& step = host.parameter (qd_k735_hbstp_btn);
    std::atomic<bool> stop { false };

    std::thread automation ([&]
                            {
                                for (int i = 0; ! stop.load(); ++i)
                                    step.setValueNotifyingHost ((i & 1) != 0 ? 1.0f : 0.0f);
                            });

    for (int i = 0; i < 2000; ++i)
    {
        const auto text = host.textOf (qd_k735_eq4gain_sldr, -3.5f);
        // Either form is right, since the switch may move at any moment; a mixture is not. EXPECT
        // matters here: a failing ASSERT would return at once, and destroying a thread that has
        // not been joined ends the program.
        EXPECT_TRUE (text == "-3.5" || text == "-3.50") << text;
    }
    // The flag goes first, since join waits for a loop that only the flag ends. The thread uses
    // this test's locals by reference, so it must finish before they go.
    stop = true;
    automation.join();

    // Where the thread left the switch is unknown, so it is set once more before one exact text
    // can be expected.
    step.setValueNotifyingHost (0.0f);
    EXPECT_EQ (host.textOf (qd_k735_eq4gain_sldr, -3.5f), "-3.50");
}

TEST (ParameterLayout, TextToValue)
{
    LayoutHost host;
    struct Case
    {
        const char* id;
        const char* text;
        float value;
    };
    // Text is read as the number it begins with, and counts as 0 if there is none. Then the range
    // applies: 1.5K is 1.5 and becomes 20 on LB Freq, and 6.6 becomes 7 on LP Freq. A shown text
    // need not lead back to its value: HP Freq shows position 1 as 20, but typing 20 means the
    // number 20, clamped to 12.
    const Case cases[] = {
        // Units, suffixes and labels are not read; the range clamps and snaps.
        { "qd_k735_eq1freq_sldr", "1.5K", 20 },
        { "qd_k735_eq3freq_sldr", "1234", 1234 },
        { "qd_k735_eq3freq_sldr", "  2000Hz", 2000 },
        { "qd_k735_eq3freq_sldr", "1.5K", 800 },
        { "qd_k735_hpf_sldr", "20", 12 },
        { "qd_k735_hpf_sldr", "3", 3 },
        { "qd_k735_hpf_sldr", "OFF", 0 },
        { "qd_k735_lpf_btn", "OFF", 0 },
        { "qd_k735_lpf_btn", "6.6", 7 },
        { "qd_k735_outgain_btn", "-3.5dB", -3.5f },
        { "qd_k735_outgain_btn", "+6", 6 },
        { "qd_k735_outgain_btn", "-20", -12 },
        { "qd_k735_eq1gain_sldr", "-3.456", -3.46f },
        { "qd_k735_voicing_sldr", "  -12.34", -12.3f },
        { "qd_k735_lsgain_sldr", "0.25", 0.25f },
        { "qd_k735_mix_sldr", "50%D", 50 },
        { "qd_k735_mix_sldr", "1e2", 100 },
        { "qd_k735_mix_sldr", "abc", 0 },
        { "qd_k735_lbtype_sldr", "Peak", 0 },
        // A switch is on for any non-zero number.
        { "qd_k735_bypass_btn", "1", 1 },
        { "qd_k735_bypass_btn", "0.5", 1 },
        { "qd_k735_bypass_btn", "-1", 1 },
        { "qd_k735_bypass_btn", "0", 0 },
        { "qd_k735_bypass_btn", "ON", 0 },
        { "qd_k735_bypass_btn", "OFF", 0 },
        { "qd_k735_lsactv_btn", "HS ON", 0 },
        { "qd_k735_hpfpos_btn", "Post Hammer", 0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (host.valueOfText (c.id, c.text), c.value, 1.0e-4f) << c.id << " from \"" << c.text << "\"";
}

TEST (ParameterLayout, NonParameterIdentifiersAreNotInTheTree)
{
    LayoutHost host;
    for (const auto* id : { &qd_k735_eq1stpfreq_sldr,
                            &qd_k735_eq2stpfreq_sldr,
                            &qd_k735_eq3stpfreq_sldr,
                            &qd_k735_eq4stpfreq_sldr,
                            &qd_k735_txemutype_sldr,
                            &qd_k735_txemu_sldr,
                            &qd_k735_iirrange_sldr })
    {
        EXPECT_EQ (host.tree.getParameter (*id), nullptr) << *id;
        EXPECT_FALSE (host.parameterIds.contains (*id)) << *id;
    }
}

TEST (ParameterLayout, HighShelfGainIsRestoredUnderItsIdentifier)
{
    LayoutHost host;
    juce::ValueTree state (stateType);
    state.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "qd_k735_lsgain_sldr", nullptr).setProperty ("value", 0.5f, nullptr),
                       nullptr);
    host.tree.replaceState (state);

    EXPECT_EQ (host.parameter (qd_k735_lsgain_sldr).getName (100), "HS Gain");
    EXPECT_FLOAT_EQ (host.tree.getRawParameterValue (qd_k735_lsgain_sldr)->load(), 0.5f);
    // The two shelf gains have ids one letter apart, lsgain for HS Gain and lsfgain for LS Gain.
    // This one staying at its default 0 shows that the restored value reached only the other.
    EXPECT_EQ (host.tree.getRawParameterValue (qd_k735_lsfgain_sldr)->load(), 0.0f);
}

TEST (ParameterLayout, AddersAppendTheIdentifierAndKeepTheFunctions)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    juce::StringArray ids { "first" };

    // The default 2 and the 3 returned for yes are neither 0 nor 1: a switch takes a non-zero
    // number as on, so get gives true and yes gives 1.
    auto* b = addBoolParameter (layout, ids, "sw", "Switch", 2.0f,
                                [] (float v, int) { return juce::String (v, 1); },
                                [] (const juce::String& t) { return t == "yes" ? 3.0f : 0.0f; });
    auto* f = addFloatParameter (layout, ids, "knob", "Knob", -1.0f, 3.0f, 0.5f, 0.8f, 2.0f,
                                 [] (float v, int) { return "v" + juce::String (v); },
                                 [] (const juce::String& t) { return t.getFloatValue() * 2.0f; });

    EXPECT_EQ (ids, juce::StringArray ({ "first", "sw", "knob" }));
    // AudioParameterBool keeps getText and getValueForText private; through the base class they
    // are public. The same goes for the float parameter below.
    juce::RangedAudioParameter& addedSwitch = *b;
    EXPECT_TRUE (b->get());
    EXPECT_EQ (addedSwitch.getText (0.0f, 0), "0.0");
    EXPECT_EQ (addedSwitch.getText (1.0f, 0), "1.0");
    EXPECT_EQ (addedSwitch.getValueForText ("yes"), 1.0f);
    EXPECT_EQ (addedSwitch.getValueForText ("no"), 0.0f);

    juce::RangedAudioParameter& knob = *f;
    EXPECT_EQ (f->get(), 2.0f);
    // getText takes the 0 to 1 form and hands the function the converted value, so 1.5 has to
    // survive the trip for v1.5 to appear.
    EXPECT_EQ (knob.getText (knob.convertTo0to1 (1.5f), 0), "v1.5");
    EXPECT_EQ (knob.convertFrom0to1 (knob.getValueForText ("0.5")), 1.0f);
    EXPECT_EQ (f->range.skew, 0.8f);
}
