/*
 * Builds the plug-in's parameter list: each parameter gets an identifier, a name, a default and
 * functions to and from text, and the float ones a range as well. buildParameterLayout makes one
 * call per parameter through two local lambdas, which add numberFromText and forward to
 * addBoolParameter or addFloatParameter. Those record the identifier, create the parameter, hand
 * it to the layout and return a plain pointer to it. The step switches have to be created before
 * the band gains, because the gain texts keep pointers to them.
 */
#include "core/ParameterLayout.h"

#include "core/Identifiers.h"
#include "dsp/StepTables.h"

namespace
{
// The unnamed int, here and in the functions below, is the maximum text length the caller asks
// for; these texts ignore it.
juce::String onOffText (float value, int) { return value > 0.5f ? "ON" : "OFF"; }

juce::String blankText (float, int) { return " "; }

// Both shelves show the high shelf's texts.
juce::String shelfOnOffText (float value, int) { return value > 0.5f ? "HS ON" : "HS OFF"; }

juce::String hammerPositionText (float value, int) { return value > 0.5f ? "Post Hammer" : "Pre Hammer"; }

juce::String bandFrequencyText (float value, int)
{
    // 1234 shows as "1.2K" and 11500 as "11.5K".
    if (value >= 1000.0f)
        return juce::String (value / 1000.0f, 1) + "K";
    return juce::String (value);
}

juce::String shelfFrequencyText (float value, int)
{
    // Two decimals here, so 1234 shows as "1.23K".
    if (value >= 1000.0f)
        return juce::String (value / 1000.0f, 2) + "K";
    return juce::String (value);
}

juce::String oneDecimalText (float value, int) { return juce::String (value, 1); }

juce::String twoDecimalsText (float value, int) { return juce::String (value, 2); }

juce::String decibelText (float value, int) { return juce::String (value, 1) + "dB"; }

juce::String bandTypeText (float value, int)
{
    // Exact comparison works because the type parameters have an interval of 1 and so land on
    // whole numbers. Whatever is neither 0 nor 1 reads as "Peak".
    if (value == 0.0f)
        return "Punchx1";
    if (value == 1.0f)
        return "Punchx2";
    return "Peak";
}

// Out-of-range positions give an empty text.
juce::String highPassText (float value, int) { return hpLabels[(int) value]; }

// The value is a position in the label table, not a frequency; the cast drops any fraction.
juce::String lowPassText (float value, int) { return lpLabels[(int) value]; }

juce::String mixText (float value, int) { return juce::String (value) + "%D"; }

// 1 decimal while the band's step switch is on, 2 while it is off. The switch's value is atomic,
// so the text may be asked for on any thread.
ParameterValueToText bandGainText (const juce::AudioParameterBool* stepSwitch)
{
    // The switch is read on each call, so the same gain of 2.34 shows as "2.3" or "2.34" as the
    // switch changes; the gain itself isn't touched. The pointer is kept without ownership, so the
    // switch must live as long as this function can be called.
    return [stepSwitch] (float value, int) { return juce::String (value, stepSwitch->get() ? 1 : 2); };
}

// Reads a leading number and ignores whatever follows it: "1.5K" is 1.5, "OFF" is 0.
float numberFromText (const juce::String& text) { return (float) text.getDoubleValue(); }
} // namespace

juce::AudioParameterBool* addBoolParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                            juce::StringArray& parameterIds,
                                            const juce::String& identifier,
                                            const juce::String& name,
                                            float defaultValue,
                                            ParameterValueToText valueToText,
                                            ParameterTextToValue textToValue)
{
    // Identifiers are appended in call order, which keeps this list in step with the layout.
    parameterIds.add (identifier);

    // The text functions work on floats, so the wrappers map on and off to 1 and 0. On the way
    // back, any text that reads as a nonzero number means on.
    const auto attributes =
        juce::AudioParameterBoolAttributes()
            .withStringFromValueFunction ([valueToText = std::move (valueToText)] (bool on, int maximumLength)
                                          { return valueToText (on ? 1.0f : 0.0f, maximumLength); })
            .withValueFromStringFunction ([textToValue = std::move (textToValue)] (const juce::String& text)
                                          { return textToValue (text) != 0.0f; });

    // The 1 is JUCE's version hint for the parameter, the same for both kinds here.
    auto parameter = std::make_unique<juce::AudioParameterBool> (juce::ParameterID { identifier, 1 },
                                                                 name,
                                                                 defaultValue != 0.0f,
                                                                 attributes);
    // Taken before the move, which leaves the unique_ptr empty. The layout then owns the
    // parameter, and callers must not delete it.
    auto* added = parameter.get();
    layout.add (std::move (parameter));
    return added;
}

juce::AudioParameterFloat* addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                              juce::StringArray& parameterIds,
                                              const juce::String& identifier,
                                              const juce::String& name,
                                              float start,
                                              float end,
                                              float interval,
                                              float skew,
                                              float defaultValue,
                                              ParameterValueToText valueToText,
                                              ParameterTextToValue textToValue)
{
    parameterIds.add (identifier);

    // The label stays empty because units, where there are any, are part of the text, such as the
    // "dB" from decibelText.
    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withLabel ({})
                                .withCategory (juce::AudioProcessorParameter::genericParameter)
                                .withStringFromValueFunction (std::move (valueToText))
                                .withValueFromStringFunction (std::move (textToValue));

    // A skew below 1 gives the low end of the range more of the control's travel; 1 is linear.
    auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { identifier, 1 },
                                                                  name,
                                                                  juce::NormalisableRange<float> (start, end, interval, skew),
                                                                  defaultValue,
                                                                  attributes);
    auto* added = parameter.get();
    layout.add (std::move (parameter));
    return added;
}

juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout (juce::StringArray& parameterIds)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Returns the new parameter so that the step switches can be kept; addFloat below drops its
    // pointer because nothing here needs it.
    const auto addBool = [&] (const juce::String& identifier, const juce::String& name, float defaultValue, ParameterValueToText text)
    { return addBoolParameter (layout, parameterIds, identifier, name, defaultValue, std::move (text), numberFromText); };

    const auto addFloat = [&] (const juce::String& identifier,
                               const juce::String& name,
                               float start,
                               float end,
                               float interval,
                               float skew,
                               float defaultValue,
                               ParameterValueToText text)
    { addFloatParameter (layout, parameterIds, identifier, name, start, end, interval, skew, defaultValue, std::move (text), numberFromText); };

    // The order of these calls is the order of the parameters in the layout and of parameterIds,
    // so moving a line changes both.
    addBool (qd_k735_infodump_btn, "Dump Info", 0.0f, blankText);
    addBool (qd_k735_bypass_btn, "Bypass", 0.0f, onOffText);
    addBool (qd_k735_pol_btn, "Polarity", 0.0f, onOffText);
    addBool (qd_k735_os_btn, "OS", 0.0f, onOffText);
    addBool (qd_k735_eq1act_btn, "LB SW", 1.0f, onOffText);
    addBool (qd_k735_eq2act_btn, "LMB SW", 1.0f, onOffText);
    addBool (qd_k735_eq3act_btn, "HMB SW", 1.0f, onOffText);
    addBool (qd_k735_eq4act_btn, "HB SW", 1.0f, onOffText);
    // Kept for the gain texts below. The pointers stay valid when the layout is returned, as it
    // owns the parameters on the heap.
    const auto* lbStep = addBool (qd_k735_lbstp_btn, "LB Step SW", 1.0f, onOffText);
    const auto* lmbStep = addBool (qd_k735_lmbstp_btn, "LMB Step SW", 1.0f, onOffText);
    const auto* mhbStep = addBool (qd_k735_mhbstp_btn, "HMB Step SW", 1.0f, onOffText);
    const auto* hbStep = addBool (qd_k735_hbstp_btn, "HB Step SW", 1.0f, onOffText);
    // With skew 0.4, half travel is 0.5 to the power 2.5, about 0.177 of the 400 Hz span, so the
    // control's middle is at 91 Hz after rounding to the interval.
    addFloat (qd_k735_eq1freq_sldr, "LB Freq", 20.0f, 420.0f, 1.0f, 0.4f, 20.0f, bandFrequencyText);
    addFloat (qd_k735_eq2freq_sldr, "LMB Freq", 70.0f, 1000.0f, 1.0f, 0.5f, 70.0f, bandFrequencyText);
    addFloat (qd_k735_eq3freq_sldr, "HMB Freq", 800.0f, 11500.0f, 1.0f, 0.65f, 800.0f, bandFrequencyText);
    addFloat (qd_k735_eq4freq_sldr, "HB Freq", 2500.0f, 18500.0f, 1.0f, 0.7f, 2500.0f, bandFrequencyText);
    addFloat (qd_k735_eq1gain_sldr, "LB Gain", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f, bandGainText (lbStep));
    addFloat (qd_k735_eq2gain_sldr, "LMB Gain", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f, bandGainText (lmbStep));
    addFloat (qd_k735_eq3gain_sldr, "HMB Gain", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f, bandGainText (mhbStep));
    addFloat (qd_k735_eq4gain_sldr, "HB Gain", -12.0f, 12.0f, 0.01f, 1.05f, 0.0f, bandGainText (hbStep));
    addBool (qd_k735_hammeractv_btn, "Hammer SW", 0.0f, onOffText);
    addFloat (qd_k735_voicing_sldr, "Voicing", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f, oneDecimalText);
    addBool (qd_k735_hpactv_btn, "HP SW", 1.0f, onOffText);
    // Thirteen positions, 0 to 12, starting at 1; highPassText turns the position into its label.
    addFloat (qd_k735_hpf_sldr, "HP Freq", 0.0f, 12.0f, 1.0f, 1.0f, 1.0f, highPassText);
    addBool (qd_k735_lpactv_btn, "LP SW", 0.0f, onOffText);
    // Nine positions, 0 to 8, starting at 7.
    addFloat (qd_k735_lpf_btn, "LP Freq", 0.0f, 8.0f, 1.0f, 1.0f, 7.0f, lowPassText);
    addFloat (qd_k735_trgain_btn, "Tremor Gain", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, twoDecimalsText);
    addFloat (qd_k735_outgain_btn, "Main Out", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f, decibelText);
    // Positions 0, 1 and 2 are the three cases of bandTypeText, and a new instance starts at
    // "Punchx1".
    addFloat (qd_k735_lbtype_sldr, "LB Type", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, bandTypeText);
    addFloat (qd_k735_lmbtype_sldr, "LMB Type", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, bandTypeText);
    addFloat (qd_k735_mhbtype_sldr, "HMB Type", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, bandTypeText);
    addFloat (qd_k735_hbtype_sldr, "HB Type", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, bandTypeText);
    addBool (qd_k735_lsactv_btn, "LS SW", 1.0f, shelfOnOffText);
    // Skew 0.6 puts half travel at about 1589 Hz, shown as "1.59K", while the high shelf's
    // frequency below is linear.
    addFloat (qd_k735_lsfreq_sldr, "LS Freq", 20.0f, 5000.0f, 1.0f, 0.6f, 100.0f, shelfFrequencyText);
    // Both shelf gains run from -0.5 to 1, so 0 lies a third of the way up. They are shown as bare
    // numbers without a unit.
    addFloat (qd_k735_lsfgain_sldr, "LS Gain", -0.5f, 1.0f, 0.001f, 1.0f, 0.0f, twoDecimalsText);
    addBool (qd_k735_hsactv_btn, "HS SW", 1.0f, shelfOnOffText);
    addFloat (qd_k735_hsfreq_sldr, "HS Freq", 60.0f, 18000.0f, 1.0f, 1.0f, 10000.0f, shelfFrequencyText);
    addFloat (qd_k735_lsgain_sldr, "HS Gain", -0.5f, 1.0f, 0.001f, 1.0f, 0.0f, twoDecimalsText);
    addFloat (qd_k735_mix_sldr, "Mix", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f, mixText);
    addBool (qd_k735_dualmono_btn, "Dual Mono", 1.0f, onOffText);
    // On by default, which reads as "Post Hammer".
    addBool (qd_k735_hpfpos_btn, "HPF Pos", 1.0f, hammerPositionText);

    return layout;
}
