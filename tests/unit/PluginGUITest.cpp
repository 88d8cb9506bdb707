/*
 * Drives a PluginGUI on a real PluginProcessor and compares what the controls show, what the
 * parameters hold and what gets painted. The tests on PanelFixture run without a window: a test
 * writes the held keys and the mouse position, calls tick() or click(), and reads the outcome
 * after the message loop has run. The layout test walks the panel's children side by side with the
 * rows of stackingOrder(), so child index, row order and grid rectangles have to change together.
 * The picture test writes PNG images and measures brightness and pixel differences on them. The
 * PluginGUIOnDisplay test puts the panel in a window and leaves its timers running, so it waits
 * with runUntil() and pump() instead of ticking.
 */
#include "BinaryData.h"
#include "LafTestSupport.h"
#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "gui/PluginGUI.h"
#include "presets/PresetRewriting.h"
#include "tests/support/DisplayTest.h"
#include "tests/support/ProcessorRig.h"
#include "tests/support/TempHome.h"
#include "tests/unit/SnapshotSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Grid = juce::Rectangle<int>;

// Both flags together start an audition; the audition test later drops Alt alone to show that one
// remaining key still holds the stage off.
const juce::ModifierKeys ctrlAlt { juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier };

// A processor with its panel at the panel's picture size. The held keys and the mouse position
// are the test's to set; the panel's timers are ticked by the test.
struct PanelFixture : ::testing::Test
{
    // Member order matters here: home is built before the processor and destroyed after it. The
    // panel is declared last and so goes first, while the processor, keys and mouse that it reads
    // are still alive.
    TempHome home;
    PluginProcessor processor;
    juce::ModifierKeys keys;
    // Left of and above the panel's origin, so at the start no control lies under the mouse.
    juce::Point<int> mouse { -1, -1 };
    std::unique_ptr<PluginGUI> panel;

    void SetUp() override { openPanel(); }

    // Tests call this again to see what a fresh panel makes of the processor's present state.
    // References to controls of the earlier panel dangle afterwards.
    void openPanel (int width = 480, int height = 1378)
    {
        // Without this reset, make_unique would build the new panel while the old one still
        // exists, and two panels would share one processor for a moment.
        panel.reset();
        panel = std::make_unique<PluginGUI> (processor, testInput());
        panel->setSize (width, height);
        panel->setVisible (true);
        // From here on the timer work happens just when a test calls timerCallback() itself, so
        // the outcome doesn't depend on how long a test takes.
        stopPanelTimers();
    }

    PluginGUI::InputSource testInput()
    {
        // The lambdas capture this and read the members on each call, so a test's assignment to
        // keys or mouse counts from the next tick without rebuilding the panel. Mouse positions
        // are in panel coordinates, as the tests take them from getBounds() of the panel's
        // children.
        return { [this] { return keys; }, [this] (const juce::Component&) { return mouse; } };
    }

    void stopPanelTimers()
    {
        panel->stopTimer (PluginGUI::mainTimer);
        panel->stopTimer (PluginGUI::labelsTimer);
    }

    // Delivers what the message loop holds: asynchronous notifications and clicks.
    static void settle (int milliseconds = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    // Runs one round of the main timer at once, then lets the message loop deliver whatever that
    // round posted. Tests of the labels call timerCallback() with the other timer's number
    // instead.
    void tick()
    {
        panel->timerCallback (PluginGUI::mainTimer);
        settle();
    }

    void click (juce::Button& button)
    {
        // triggerClick() only posts the click. Without settle() the checks that follow would run
        // before the button has reacted.
        button.triggerClick();
        settle();
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.getValueTreeState().getParameter (id); }
    // Gives the plain value, not the normalised one. Switches read as 0 or 1, which is why the
    // tests compare them against 0.5.
    float valueOf (const juce::String& id) { return processor.getValueTreeState().getRawParameterValue (id)->load(); }
    void set (const juce::String& id, float plain) { setPlain (processor.getValueTreeState(), id, plain); }

    // Not the opposite of stageOffInBothChains(): a stage that is on in one chain and off in the
    // other makes both functions return false, so a half-done switch fails either check.
    bool stageOnInBothChains (const juce::String& id) const
    {
        return processor.mainSubProcessor.isStageEnabled (id) && processor.iirSubProcessor.isStageEnabled (id);
    }
    bool stageOffInBothChains (const juce::String& id) const
    {
        return ! processor.mainSubProcessor.isStageEnabled (id) && ! processor.iirSubProcessor.isStageEnabled (id);
    }
};

// Every control identifier that owns a stage flag.
const juce::String* const stageControls[] {
    &qd_k735_mix_sldr, &qd_k735_lpf_btn, &qd_k735_eq4freq_sldr, &qd_k735_eq4stpfreq_sldr, &qd_k735_eq4gain_sldr,
    &qd_k735_eq3freq_sldr, &qd_k735_eq3stpfreq_sldr, &qd_k735_eq3gain_sldr, &qd_k735_eq2freq_sldr,
    &qd_k735_eq2stpfreq_sldr, &qd_k735_eq2gain_sldr, &qd_k735_eq1freq_sldr, &qd_k735_eq1stpfreq_sldr,
    &qd_k735_eq1gain_sldr, &qd_k735_hpf_sldr, &qd_k735_lsfreq_sldr, &qd_k735_lsfgain_sldr, &qd_k735_hsfreq_sldr,
    &qd_k735_lsgain_sldr, &qd_k735_trgain_btn, &qd_k735_voicing_sldr,
};

// The value of a parameter in a state blob.
float parameterInBlob (const juce::MemoryBlock& blob, const juce::String& id)
{
    // The conversion gives a null pointer for a blob that holds no XML in JUCE's binary form; such
    // a blob takes the same way out as one without the identifier.
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()))
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            if (child->getStringAttribute ("id") == id)
                return (float) child->getDoubleAttribute ("value");
    // A number that none of the comparisons expects, so an empty blob or an absent parameter fails
    // the check instead of passing as 0.
    return -12345.0f;
}

// What a control shows: a slider's value or a button's state.
double shownState (juce::Component& c)
{
    // A component that is neither slider nor button, such as the meter, gives a constant 0. It
    // therefore can't count as following a parameter when states are compared before and after a
    // change.
    if (auto* s = dynamic_cast<juce::Slider*> (&c))
        return s->getValue();
    if (auto* b = dynamic_cast<juce::Button*> (&c))
        return b->getToggleState() ? 1.0 : 0.0;
    return 0.0;
}

// Looks at the look-and-feel in use rather than at the control. The result is -1 when it is
// neither of the two LAFs types, matching the rows that have no style to check.
int styleOf (juce::Component& c)
{
    if (auto* s = dynamic_cast<LAFs::SliderLAF*> (&c.getLookAndFeel()))
        return s->getStyle();
    if (auto* b = dynamic_cast<LAFs::ButtonLAF*> (&c.getLookAndFeel()))
        return b->getStyle();
    return -1;
}
} // namespace

//==============================================================================
// Every control at its place

namespace
{
// Picks the type or identity check a child has to pass in the layout test.
enum class Kind
{
    slider,
    button,
    meter,
    presetBar
};

// Expected state of one child. The suffix of an identifier doesn't tell its kind: qd_k735_lpf_btn,
// qd_k735_outgain_btn and qd_k735_trgain_btn belong to sliders. Nor does the prefix tell the
// section: qd_k735_lsgain_sldr is the HS gain knob, while the LS gain knob has
// qd_k735_lsfgain_sldr.
struct Row
{
    // For the meter and the preset bar the check is the object's address, not merely its type.
    Kind kind;
    juce::String name;          // component name
    const juce::String* binding; // bound parameter, or none
    int style;                  // look-and-feel style; -1 for none
    Grid grid;                  // on the 480 x 1378 grid
};

// The panel's children from the bottom up: the hidden refresh switch and the preset bar, then
// the controls in the order of the control table, except that the LP selector comes before the
// LP on switch, the LS gain and frequency knobs before the LS on switch, the HS gain knob before
// the HS on switch, and the meter right after the output gain knob.
std::vector<Row> stackingOrder()
{
    using K = Kind;
    // These helpers store the address of the identifier they are given. The parameter has to stay
    // a reference: by value, &id would point at a local that is gone once the row is returned.
    const auto slider = [] (const juce::String& id, int style, Grid grid) { return Row { K::slider, id, &id, style, grid }; };
    // Used for the four step sliders, which carry a name but follow no parameter through a
    // binding. The layout test therefore skips the movement check for them.
    const auto unbound = [] (const juce::String& id, int style, Grid grid) { return Row { K::slider, id, nullptr, style, grid }; };
    // Most bound switches have an empty component name; named() is for the three that carry their
    // identifier as a name too.
    const auto button = [] (const juce::String& id, int style, Grid grid) { return Row { K::button, {}, &id, style, grid }; };
    const auto named = [] (const juce::String& id, int style, Grid grid) { return Row { K::button, id, &id, style, grid }; };
    const auto plain = [] (int style, Grid grid) { return Row { K::button, {}, nullptr, style, grid }; };

    // Position in this list is the child index, and later children lie above earlier ones. Each
    // step slider, for example, comes after the frequency knob with the same rectangle and so lies
    // over it. Inserting a control in the panel means inserting its row at the same place.
    return {
        Row { K::button, {}, &qd_k735_infodump_btn, 0, {} },
        Row { K::presetBar, {}, nullptr, -1, { 0, 5, 400, 38 } },
        slider (qd_k735_mix_sldr, 19, { 408, 68, 70, 70 }),
        slider (qd_k735_lpf_btn, 11, { 76, 164, 119, 194 }),
        button (qd_k735_lpactv_btn, 8, { 101, 136, 65, 38 }),
        button (qd_k735_eq4act_btn, 13, { 174, 130, 120, 54 }),
        slider (qd_k735_eq4gain_sldr, 8, { 284, 165, 119, 194 }),
        slider (qd_k735_eq4freq_sldr, 4, { 175, 187, 129, 160 }),
        unbound (qd_k735_eq4stpfreq_sldr, 0, { 175, 187, 129, 160 }),
        slider (qd_k735_hbtype_sldr, 14, { 278, 133, 120, 42 }),
        button (qd_k735_hbstp_btn, 12, { 376, 235, 45, 45 }),
        plain (0, { 278, 133, 45, 42 }), plain (0, { 323, 133, 38, 42 }), plain (0, { 360, 133, 38, 42 }),
        slider (qd_k735_voicing_sldr, 9, { 35, 405, 100, 125 }),
        button (qd_k735_eq3act_btn, 13, { 168, 341, 120, 54 }),
        slider (qd_k735_eq3gain_sldr, 7, { 292, 381, 121, 203 }),
        slider (qd_k735_eq3freq_sldr, 3, { 168, 398, 143, 176 }),
        unbound (qd_k735_eq3stpfreq_sldr, 0, { 168, 398, 143, 176 }),
        slider (qd_k735_mhbtype_sldr, 14, { 282, 346, 120, 42 }),
        button (qd_k735_mhbstp_btn, 12, { 384, 452, 45, 45 }),
        plain (0, { 282, 346, 45, 42 }), plain (0, { 327, 346, 38, 42 }), plain (0, { 364, 346, 38, 42 }),
        slider (qd_k735_outgain_btn, 13, { 35, 543, 100, 125 }),
        Row { K::meter, {}, nullptr, -1, { 50, 685, 70, 105 } },
        plain (24, { 50, 731, 69, 53 }),
        plain (25, { 50, 667, 69, 53 }),
        button (qd_k735_eq2act_btn, 14, { 165, 564, 120, 54 }),
        slider (qd_k735_eq2gain_sldr, 6, { 303, 605, 119, 214 }),
        slider (qd_k735_eq2freq_sldr, 2, { 162, 623, 155, 192 }),
        unbound (qd_k735_eq2stpfreq_sldr, 0, { 162, 623, 155, 192 }),
        slider (qd_k735_lmbtype_sldr, 14, { 288, 569, 120, 42 }),
        button (qd_k735_lmbstp_btn, 12, { 396, 683, 45, 45 }),
        plain (0, { 288, 569, 45, 42 }), plain (0, { 333, 569, 38, 42 }), plain (0, { 370, 569, 38, 42 }),
        button (qd_k735_hpactv_btn, 9, { 85, 810, 65, 38 }),
        slider (qd_k735_hpf_sldr, 10, { 43, 838, 124, 236 }),
        button (qd_k735_eq1act_btn, 14, { 178, 803, 120, 54 }),
        slider (qd_k735_eq1gain_sldr, 5, { 312, 843, 124, 236 }),
        slider (qd_k735_eq1freq_sldr, 1, { 151, 861, 177, 219 }),
        unbound (qd_k735_eq1stpfreq_sldr, 0, { 151, 861, 177, 219 }),
        slider (qd_k735_lbtype_sldr, 14, { 293, 808, 120, 42 }),
        button (qd_k735_lbstp_btn, 12, { 410, 931, 45, 45 }),
        slider (qd_k735_trgain_btn, 12, { 128, 1041, 214, 135 }),
        plain (0, { 293, 808, 45, 42 }), plain (0, { 338, 808, 38, 42 }), plain (0, { 374, 808, 38, 42 }),
        slider (qd_k735_lsfgain_sldr, 16, { 14, 1160, 109, 161 }),
        slider (qd_k735_lsfreq_sldr, 15, { 106, 1179, 105, 140 }),
        button (qd_k735_lsactv_btn, 10, { 43, 1132, 63, 38 }),
        slider (qd_k735_hsfreq_sldr, 17, { 269, 1179, 104, 140 }),
        slider (qd_k735_lsgain_sldr, 18, { 357, 1160, 109, 161 }),
        button (qd_k735_hsactv_btn, 11, { 376, 1133, 63, 38 }),
        named (qd_k735_bypass_btn, 2, { 7, 1334, 45, 38 }),
        named (qd_k735_pol_btn, 3, { 56, 1334, 45, 38 }),
        named (qd_k735_os_btn, 4, { 105, 1334, 45, 38 }),
        button (qd_k735_hammeractv_btn, 15, { 154, 1334, 45, 38 }),
        button (qd_k735_dualmono_btn, 5, { 203, 1334, 45, 38 }),
        plain (16, { 255, 1334, 80, 38 }),
        plain (17, { 340, 1334, 56, 38 }),
        plain (23, { 410, 1334, 79, 38 }),
    };
}

// Grid values scale with truncation: x and widths by W / 480, y and heights by H / 1378.
Grid scaled (Grid g, int w, int h)
{
    // Worked at 300 x 861 for the mix knob at { 408, 68, 70, 70 }: x is 204 * 300 / 240 = 255, y
    // is 34 * 861 / 689 = 42.49 and becomes 42, the width 43.75 becomes 43 and so does the height
    // of 43.74. Rounding instead of truncating would give 44 for both.
    const auto sx = [w] (int v) { return (int) ((float) v * 0.5f * (float) w / 240.0f); };
    const auto sy = [h] (int v) { return (int) ((float) v * 0.5f * (float) h / 689.0f); };
    return { sx (g.getX()), sy (g.getY()), sx (g.getWidth()), sy (g.getHeight()) };
}

// Takes slider styles only, since button styles use the same numbers for other pictures. Style 8,
// a band gain knob, gives true; style 9, the voicing knob, gives false.
bool dragsVertically (int style)
{
    return (style >= 5 && style <= 8) || style == 10 || style == 11 || style == 16 || style == 18;
}
} // namespace

using PluginGUILayout = PanelFixture;

// Checks type, name, style, bounds and binding of each child at three panel sizes.
TEST_F (PluginGUILayout, EveryControlWithItsNameBindingStyleAndPlace)
{
    const auto rows = stackingOrder();
    // Both counts are asserted before the loop because it fetches children by row index; a panel
    // with fewer children would hand back a null pointer there.
    ASSERT_EQ (rows.size(), 63u);
    ASSERT_EQ (panel->getNumChildComponents(), 63);

    // The middle size is the one with uneven factors, 1.25 across and about 1.2496 down, where
    // truncation shows. The last size is the grid itself, where each rectangle has to come out
    // unchanged.
    for (const auto size : { juce::Point<int> (240, 689), juce::Point<int> (300, 861), juce::Point<int> (480, 1378) })
    {
        panel->setSize (size.x, size.y);

        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto& row = rows[i];
            auto& child = *panel->getChildComponent ((int) i);
            const auto context = "child " + juce::String ((int) i) + " " + row.name + " at " + juce::String (size.x) + " x "
                                 + juce::String (size.y);
            // Adds index, name and size to a failure message, as the many unnamed buttons couldn't
            // be told apart otherwise.
            SCOPED_TRACE (context.toStdString());

            switch (row.kind)
            {
                case Kind::slider:
                {
                    auto* slider = dynamic_cast<MSlider*> (&child);
                    ASSERT_NE (slider, nullptr);
                    EXPECT_EQ (slider->getSliderStyle(), dragsVertically (row.style) ? juce::Slider::RotaryVerticalDrag
                                                                                      : juce::Slider::RotaryHorizontalVerticalDrag);
                    break;
                }
                case Kind::button: ASSERT_NE (dynamic_cast<MToggleButton*> (&child), nullptr); break;
                case Kind::meter: ASSERT_EQ (&child, &panel->ioMeter); break;
                case Kind::presetBar: ASSERT_EQ (&child, &panel->presetBar); break;
            }

            EXPECT_EQ (child.getName(), row.name);
            // Rows with style -1, the meter and the preset bar, have no look-and-feel of the two
            // known types to ask.
            if (row.style >= 0)
            {
                EXPECT_EQ (styleOf (child), row.style);
            }
            EXPECT_EQ (child.getBounds(), scaled (row.grid, size.x, size.y));

            if (row.binding != nullptr)
            {
                // The control follows its parameter.
                auto& p = parameter (*row.binding);
                const auto before = p.getValue();
                // Goes to the end of the range farther from the present value, so the parameter
                // moves by at least half its range: 0.3 goes to 1, and 0.5 goes to 0.
                const auto moved = before < 0.5f ? 1.0f : 0.0f;
                p.setValueNotifyingHost (moved);
                // The control shows plain units while the parameter was set in normalised ones,
                // hence the conversion. The tolerance covers the step from float to double.
                EXPECT_NEAR (shownState (child), p.convertFrom0to1 (moved), 1.0e-3);
                // Put back at once, so later rows and the next panel size start from the same
                // state.
                p.setValueNotifyingHost (before);
            }
        }
    }

    // The worked values.
    panel->setSize (240, 689);
    // Fixed numbers beside the formula, so that an error shared by scaled() and the panel would
    // still show. For the meter at { 50, 685, 70, 105 } half size gives 342.5 and 52.5, cut to 342
    // and 52.
    EXPECT_EQ (panel->mixKnob.getBounds(), Grid (204, 34, 35, 35));
    EXPECT_EQ (panel->ioMeter.getBounds(), Grid (25, 342, 35, 52));
    panel->setSize (300, 861);
    EXPECT_EQ (panel->mixKnob.getBounds(), Grid (255, 42, 43, 43));

    // The band on switches answer only over their LED strip; every other switch over its whole area.
    EXPECT_EQ (panel->hb.onSwitch.hitRect, juce::Rectangle<float> (0.1f, 0.2f, 0.7f, 0.6f));
    // The rectangle holds x, y, width and height as fractions of the switch's own size. With 0.1,
    // 0.2, 0.7 and 0.6, the HB switch at { 174, 130, 120, 54 } answers from about x 186 to 270 and
    // y 141 to 173, which is where the window test presses at (230, 157).
    EXPECT_EQ (panel->hmb.onSwitch.hitRect, juce::Rectangle<float> (0.1f, 0.2f, 0.83f, 0.6f));
    EXPECT_EQ (panel->lmb.onSwitch.hitRect, juce::Rectangle<float> (0.1f, 0.2f, 0.83f, 0.6f));
    EXPECT_EQ (panel->lb.onSwitch.hitRect, juce::Rectangle<float> (0.1f, 0.2f, 0.7f, 0.6f));
    EXPECT_EQ (panel->bypassSwitch.hitRect, juce::Rectangle<float> (0.0f, 0.0f, 1.0f, 1.0f));
}

//==============================================================================
// Attachments

using PluginGUIBindings = PanelFixture;

// Moves one parameter at a time and counts how many children change what they show. A missing
// attachment gives 0 and a doubled one gives 2.
TEST_F (PluginGUIBindings, EachParameterHasExactlyOneControlButTheEditorsHighPassPosition)
{
    const auto& ids = processor.parameterIds;
    // Keeps the loop from passing on a list that is empty or has lost an entry.
    ASSERT_EQ (ids.size(), 41);

    for (const auto& id : ids)
    {
        // Filled in child order, so before[i] belongs to getChildComponent (i) in the counting
        // loop.
        std::vector<double> before;
        for (auto* child : panel->getChildren())
            before.push_back (shownState (*child));

        auto& p = parameter (id);
        const auto old = p.getValue();
        // The children are read right after this call without settle(), so a control has to follow
        // its parameter before the call returns.
        p.setValueNotifyingHost (old < 0.5f ? 1.0f : 0.0f);

        int following = 0;
        for (int i = 0; i < panel->getNumChildComponents(); ++i)
            following += shownState (*panel->getChildComponent (i)) != before[(size_t) i] ? 1 : 0;

        // The high-pass position has no control on the panel; the editor draws that button, as
        // renderOverBackground() shows. The comparison needs the identifier itself, as its
        // expected count is 0 where the others have 1.
        EXPECT_EQ (following, id == qd_k735_hpfpos_btn ? 0 : 1) << id;
        p.setValueNotifyingHost (old);
    }
}

TEST_F (PluginGUIBindings, ControlsMoveTheirParametersAndParametersTheirControls)
{
    struct Knob
    {
        MSlider& slider;
        double value;
    };

    // One knob of several sorts: a plain one, a stepped selector, a type selector and a gain with
    // a negative value.
    for (const auto& k : { Knob { panel->mixKnob, 37.0 }, Knob { panel->hpSelector, 5.0 }, Knob { panel->lb.typeSelector, 2.0 },
                           Knob { panel->hb.gainKnob, -4.5 } })
    {
        // The sliders are named after their parameters, so the name serves as the identifier here.
        const auto id = k.slider.getName();
        k.slider.setValue (k.value, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (valueOf (id), (float) k.value) << id;

        // The way back: the parameter goes to the bottom of its range and the slider has to show
        // that value at once.
        set (id, (float) parameter (id).getNormalisableRange().start);
        EXPECT_DOUBLE_EQ (k.slider.getValue(), parameter (id).getNormalisableRange().start) << id;
    }

    // Carries the identifier separately, because most switches have no component name to look it
    // up by.
    struct Switch
    {
        juce::Button& button;
        const juce::String& id;
    };

    for (const auto& s : { Switch { panel->bypassSwitch, qd_k735_bypass_btn }, Switch { panel->lb.onSwitch, qd_k735_eq1act_btn },
                           Switch { panel->hmb.stepSwitch, qd_k735_mhbstp_btn }, Switch { panel->hammerSwitch, qd_k735_hammeractv_btn },
                           Switch { panel->lsOnSwitch, qd_k735_lsactv_btn } })
    {
        // Taken as a bool, so the test holds whether a switch starts on or off: the click has to
        // flip it, and setting the parameter has to flip it back.
        const auto was = valueOf (s.id) >= 0.5f;
        click (s.button);
        EXPECT_EQ (valueOf (s.id) >= 0.5f, ! was) << s.id;

        set (s.id, was ? 1.0f : 0.0f);
        EXPECT_EQ (s.button.getToggleState(), was) << s.id;
    }
}

//==============================================================================
// Behaviour

using PluginGUIBehaviour = PanelFixture;

TEST_F (PluginGUIBehaviour, TurningStepsOnSnapsTheFrequencyToTheNearestNominalStep)
{
    // index is the position expected on the step slider and snapped the frequency that position
    // stands for. Starting from 45 Hz, for example, the slider goes to 2 and the parameter to 40
    // Hz.
    struct Case
    {
        PluginGUI::BandId band;
        const juce::String& stepSwitch;
        const juce::String& frequency;
        float hz;
        float index, snapped;
    };

    // 45 Hz lies as near 40 Hz as 50 Hz: the lower step wins. Far above the table: the last step.
    for (const auto& c : { Case { PluginGUI::BandId::lb, qd_k735_lbstp_btn, qd_k735_eq1freq_sldr, 45.0f, 2.0f, 40.0f },
                           Case { PluginGUI::BandId::hb, qd_k735_hbstp_btn, qd_k735_eq4freq_sldr, 18500.0f, 8.0f, 18000.0f } })
    {
        auto& band = panel->band (c.band);
        // The steps go off first, so that the frequency can be set to a value between two steps
        // and switching them on is a real change.
        set (c.stepSwitch, 0.0f);
        tick();
        EXPECT_FALSE (band.stepSlider.isVisible());

        set (c.frequency, c.hz);
        // nearestStepIndex() is asked directly while nothing has snapped yet, which separates a
        // wrong table lookup from a wrong reaction in the tick. It takes whole hertz.
        EXPECT_FLOAT_EQ (panel->nearestStepIndex (c.band, (int) c.hz), c.index);
        tick();
        EXPECT_FLOAT_EQ (valueOf (c.frequency), c.hz) << "nothing snaps while the steps are off";

        set (c.stepSwitch, 1.0f);
        tick();
        EXPECT_TRUE (band.stepSlider.isVisible());
        EXPECT_DOUBLE_EQ (band.stepSlider.getValue(), c.index);
        EXPECT_FLOAT_EQ (valueOf (c.frequency), c.snapped);
    }

    // Moving a step slider moves its band's frequency through the nominal table.
    panel->lmb.stepSlider.setValue (3.0, juce::sendNotificationSync);
    // Position 3 of the LMB table is 125 Hz. The parameter is read once the message loop has run.
    settle();
    EXPECT_FLOAT_EQ (valueOf (qd_k735_eq2freq_sldr), 125.0f);

    // After a preset load the editor resynchronises the step sliders to the frequencies.
    set (qd_k735_eq3freq_sldr, 2000.0f);
    // The step sliders have no binding of their own, so this call is what matches them to the
    // frequency set above; 2000 Hz is position 3 for HMB.
    panel->syncSteppedSliders();
    EXPECT_DOUBLE_EQ (panel->hmb.stepSlider.getValue(), 3.0);
}

// Goes through a whole audition: keys down over one control, one key released, both released. Each
// state shows after a tick, as the panel asks for keys and mouse there.
TEST_F (PluginGUIBehaviour, CtrlAltOverABandSwitchesItsStageOffInBothChainsUntilBothKeysAreUp)
{
    // The three identifiers of one band share their fate: with the mouse over the gain knob alone,
    // the frequency and step stages go off as well.
    const juce::String lbGroup[] { qd_k735_eq1freq_sldr, qd_k735_eq1stpfreq_sldr, qd_k735_eq1gain_sldr };
    auto& lb = panel->lb;
    const std::array<juce::Component*, 3> controls { &lb.frequencyKnob, &lb.stepSlider, &lb.gainKnob };

    keys = ctrlAlt;
    mouse = lb.gainKnob.getBounds().getCentre();
    tick();

    for (const auto& id : lbGroup)
        EXPECT_TRUE (stageOffInBothChains (id)) << id;
    for (auto* c : controls)
    {
        // JUCE keeps a component's alpha in eight bits, so 0.5 comes back as 128 / 255, about
        // 0.502. Full opacity survives exactly, which is why the check after the release needs no
        // tolerance.
        EXPECT_NEAR (c->getAlpha(), 0.5f, 0.01f);
        EXPECT_FALSE (c->isEnabled());
    }
    // The neighbouring band has to stay on, or switching off everything would pass as well.
    EXPECT_TRUE (stageOnInBothChains (qd_k735_eq2gain_sldr));

    // Alt released, Ctrl still held, the mouse gone elsewhere: the stage stays off.
    keys = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    // The topmost control, the preset bar, starts at y 5, so no control lies at this point. The
    // stage has to stay off because of the held key, not because of the mouse.
    mouse = { 2, 2 };
    tick();
    for (const auto& id : lbGroup)
        EXPECT_TRUE (stageOffInBothChains (id)) << id;

    // With no key held the next tick has to bring back all three stages, the alpha and the enabled
    // state.
    keys = {};
    tick();
    for (const auto& id : lbGroup)
        EXPECT_TRUE (stageOnInBothChains (id)) << id;
    for (auto* c : controls)
    {
        EXPECT_FLOAT_EQ (c->getAlpha(), 1.0f);
        EXPECT_TRUE (c->isEnabled());
    }
}

// The stage flags live in the processor and outlast the panel, so a panel that goes in the middle
// of an audition has to restore them itself.
TEST_F (PluginGUIBehaviour, AStageAuditionedWhenThePanelGoesComesBack)
{
    keys = ctrlAlt;
    mouse = panel->lb.frequencyKnob.getBounds().getCentre();
    tick();
    // The keys stay down while the mouse moves on, so a second stage goes off in addition to the
    // first. Both have to come back, not just the latest.
    mouse = panel->mixKnob.getBounds().getCentre();
    tick();
    ASSERT_TRUE (stageOffInBothChains (qd_k735_eq1gain_sldr));
    ASSERT_TRUE (stageOffInBothChains (qd_k735_mix_sldr));

    // The editor closes while the keys are still held.
    panel.reset();

    for (const auto* id : stageControls)
        EXPECT_TRUE (stageOnInBothChains (*id)) << *id;
}

// The output gain's identifier isn't in stageControls; the test checks that neither a flag nor the
// knob's look changes when the keys are held over it.
TEST_F (PluginGUIBehaviour, CtrlAltOverTheOutputGainSwitchesNothingOff)
{
    keys = ctrlAlt;
    mouse = panel->outputGainKnob.getBounds().getCentre();
    tick();

    for (const auto* id : stageControls)
        EXPECT_TRUE (stageOnInBothChains (*id)) << *id;
    EXPECT_FLOAT_EQ (panel->outputGainKnob.getAlpha(), 1.0f);
    EXPECT_TRUE (panel->outputGainKnob.isEnabled());
}

TEST_F (PluginGUIBehaviour, MeterModeSwitchesMirrorEachOtherAndAreStored)
{
    int outClicks = 0;
    // Counts the clicks of the second switch. If mirroring sent a click, the two switches could
    // answer each other and store the mode twice.
    struct Counter : juce::Button::Listener
    {
        int& count;
        explicit Counter (int& c) : count (c) {}
        void buttonClicked (juce::Button*) override { ++count; }
    } counter (outClicks);
    panel->meterModeOutButton.addListener (&counter);

    EXPECT_EQ (panel->ioMeter.displayMode, 1) << "a fresh state shows RMS";

    // Switch on means display mode 0 and a stored true; switch off means mode 1 and a stored
    // false. The click goes to one switch and the other is read, so the mirroring is checked with
    // it.
    click (panel->meterModeInButton);
    EXPECT_TRUE (panel->meterModeOutButton.getToggleState());
    EXPECT_EQ (outClicks, 0) << "the mirrored switch makes no click of its own";
    EXPECT_EQ (panel->ioMeter.displayMode, 0);
    EXPECT_TRUE ((bool) processor.getExtraValue (qd_k735_iometermode_btn, extraType));
    EXPECT_TRUE (processor.guiRefreshPending);

    click (panel->meterModeOutButton);
    EXPECT_FALSE (panel->meterModeInButton.getToggleState());
    EXPECT_EQ (panel->ioMeter.displayMode, 1);
    EXPECT_FALSE ((bool) processor.getExtraValue (qd_k735_iometermode_btn, extraType));

    // A third click leaves the switches on, which differs from the fresh state; a new panel that
    // ignored the stored value would then show.
    click (panel->meterModeOutButton);
    // Has to come before openPanel(), which destroys this button together with its panel.
    panel->meterModeOutButton.removeListener (&counter);

    // A new panel shows the stored mode.
    openPanel();
    EXPECT_TRUE (panel->meterModeInButton.getToggleState());
    EXPECT_TRUE (panel->meterModeOutButton.getToggleState());
    EXPECT_EQ (panel->ioMeter.displayMode, 0);
}

// The live state belongs to side B while compareSlot is 0 and to side A while it is 1. A switch
// writes the live state into the side being left, then loads the other one.
TEST_F (PluginGUIBehaviour, CompareSwitchesBetweenTheTwoSidesAndCopyWritesTheHiddenOne)
{
    ASSERT_EQ (processor.compareSlot, 0);
    set (qd_k735_mix_sldr, 50.0f);

    // Leaving slot 0 stores the 50 in B and loads A, which still has the starting 0. The second
    // click stores that 0 in A and brings the 50 back.
    click (panel->compareSwitchButton);
    EXPECT_EQ (processor.compareSlot, 1);
    EXPECT_FLOAT_EQ (valueOf (qd_k735_mix_sldr), 0.0f) << "side A holds the start";
    EXPECT_FLOAT_EQ (parameterInBlob (processor.compareStateB, qd_k735_mix_sldr), 50.0f);
    EXPECT_DOUBLE_EQ (panel->mixKnob.getValue(), 0.0);

    click (panel->compareSwitchButton);
    EXPECT_EQ (processor.compareSlot, 0);
    EXPECT_FLOAT_EQ (valueOf (qd_k735_mix_sldr), 50.0f);
    EXPECT_FLOAT_EQ (parameterInBlob (processor.compareStateA, qd_k735_mix_sldr), 0.0f);

    // Copy writes the live state into the side that is not live.
    click (panel->compareCopyButton);
    EXPECT_FLOAT_EQ (parameterInBlob (processor.compareStateA, qd_k735_mix_sldr), 50.0f);

    // Now slot 1 is live with the 50 that was just copied to A.
    click (panel->compareSwitchButton);
    set (qd_k735_mix_sldr, 20.0f);
    click (panel->compareCopyButton);
    EXPECT_FLOAT_EQ (parameterInBlob (processor.compareStateB, qd_k735_mix_sldr), 20.0f);
    // The copy went to B alone. The live edit to 20 belongs to A, but A's blob keeps 50 until a
    // switch stores it.
    EXPECT_FLOAT_EQ (parameterInBlob (processor.compareStateA, qd_k735_mix_sldr), 50.0f);
}

TEST_F (PluginGUIBehaviour, APanelOpenedOnTheSecondSideShowsTheSwitchOnAndTheReversedCopyPicture)
{
    // Set before the panel is rebuilt, as the test is about what a new panel reads from the
    // processor.
    processor.compareSlot = 1;
    openPanel();
    EXPECT_TRUE (panel->compareSwitchButton.getToggleState());

    auto& copy = panel->compareCopyButton;
    // The whole button is compared pixel by pixel with the expected frame at the same size, so a
    // wrong frame and a wrong placement both fail.
    const auto shown = copy.createComponentSnapshot (copy.getLocalBounds());
    const auto reversedOff = laftest::frameOf (BinaryData::ICON_state_copy_png, BinaryData::ICON_state_copy_pngSize, 2, 4);
    EXPECT_TRUE (laftest::samePixels (shown, laftest::expected (copy.getWidth(), copy.getHeight(), copy.getLocalBounds().toFloat(),
                                                                 { reversedOff })));
}

// Two conditions have to hold together, the hammer section on and a rate of at most 96 kHz. Each
// is broken once while the tick updates the switch.
TEST_F (PluginGUIBehaviour, OversamplingIsOnlyOfferedWithTheHammerSectionUpTo96kHz)
{
    auto& os = panel->oversamplingSwitch;
    ASSERT_LT (valueOf (qd_k735_hammeractv_btn), 0.5f);
    tick();
    EXPECT_NEAR (os.getAlpha(), 0.6f, 0.01f);
    EXPECT_FALSE (os.isEnabled());
    // Alpha alone doesn't stop a click, so the parameter is checked too: a switch that only looked
    // dim would change it.
    click (os);
    EXPECT_LT (valueOf (qd_k735_os_btn), 0.5f) << "a disabled switch ignores clicks";

    set (qd_k735_hammeractv_btn, 1.0f);
    tick();
    EXPECT_FLOAT_EQ (os.getAlpha(), 1.0f);
    EXPECT_TRUE (os.isEnabled());

    // 176400 Hz lies above the limit while the hammer section stays on, so the rate alone has to
    // turn the switch off.
    processor.prepareToPlay (176400.0, 512);
    tick();
    EXPECT_NEAR (os.getAlpha(), 0.6f, 0.01f);
    EXPECT_FALSE (os.isEnabled());
}

// A selector is lit when its switch is on and its position isn't the end that means off.
TEST_F (PluginGUIBehaviour, TickLightsThePassFilterSelectorsWhileOnAndOffTheirOffEnd)
{
    struct Selector
    {
        const char* what;
        MToggleButton& onSwitch;
        MSlider& selector;
        LAFs::SliderLAF& laf;
        double offEnd, elsewhere;
    };
    // The two selectors have their off position at opposite ends, the LP one at its maximum and
    // the HP one at its minimum. elsewhere is one position away, the closest one that has to
    // light.
    const Selector selectors[] = {
        { "LP", panel->lpOnSwitch, panel->lpSelector, panel->lpLaf, panel->lpSelector.getMaximum(), panel->lpSelector.getMaximum() - 1.0 },
        { "HP", panel->hpOnSwitch, panel->hpSelector, panel->hpLaf, panel->hpSelector.getMinimum(), panel->hpSelector.getMinimum() + 1.0 },
    };
    for (const auto& s : selectors)
    {
        SCOPED_TRACE (s.what);
        // Each condition is broken alone, then both are met again, so a look that goes dark and
        // stays dark fails at the last step.
        const std::tuple<bool, double, bool> steps[] = {
            { true, s.elsewhere, true }, { true, s.offEnd, false }, { false, s.elsewhere, false }, { true, s.elsewhere, true },
        };
        for (const auto& [on, position, lit] : steps)
        {
            // The synchronous notification carries the change to its listeners before the tick
            // looks at the state.
            s.onSwitch.setToggleState (on, juce::sendNotificationSync);
            s.selector.setValue (position, juce::sendNotificationSync);
            tick();
            EXPECT_EQ (s.laf.getVariant(), lit) << (on ? "on" : "off") << " at " << position;
        }
    }
}

// Runs the two shelves and the four bands through the same checks, since a section that is off has
// to change both the look-and-feel's variant and the knob's alpha.
TEST_F (PluginGUIBehaviour, TickDimsTheShelfAndBandGainKnobsWhileTheirSectionIsOff)
{
    struct Knob
    {
        const char* what;
        MToggleButton& onSwitch;
        MSlider& knob;
        LAFs::SliderLAF& laf;
    };
    // The HS entry has to stay first: the part after the loop takes it with front().
    std::vector<Knob> knobs { { "HS", panel->hsOnSwitch, panel->hsGainKnob, panel->hsGainLaf },
                              { "LS", panel->lsOnSwitch, panel->lsGainKnob, panel->lsGainLaf } };
    using Id = PluginGUI::BandId;
    for (const auto& [name, id] : { std::pair { "HB", Id::hb }, std::pair { "HMB", Id::hmb }, std::pair { "LMB", Id::lmb }, std::pair { "LB", Id::lb } })
    {
        auto& b = panel->band (id);
        knobs.push_back ({ name, b.onSwitch, b.gainKnob, b.gainLaf });
    }

    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.what);
        // Starting with off and going round twice makes each direction happen more than once. The
        // loop ends with on, and the check on the auditioned stage below relies on that.
        for (const bool on : { false, true, false, true })
        {
            k.onSwitch.setToggleState (on, juce::sendNotificationSync);
            tick();
            EXPECT_EQ (k.laf.getVariant(), on);
            // 0.95 is kept as 242 / 255, about 0.949. The tolerance of 0.005 allows for that and
            // is still far below the 0.05 between the two states.
            EXPECT_NEAR (k.knob.getAlpha(), on ? 1.0f : 0.95f, 0.005f);
        }
    }

    // An auditioned stage keeps what its knob shows until it comes back.
    auto& hs = knobs.front();
    // Switches the HS stage off in the chains as an audition does. The variant is true from the
    // loop, and the tick has to leave it so although the section is switched off next.
    processor.setStageEnabledInChains (hs.knob.getName(), 0);
    hs.onSwitch.setToggleState (false, juce::sendNotificationSync);
    panel->timerCallback (PluginGUI::mainTimer);
    EXPECT_TRUE (hs.laf.getVariant());
}

// The label timer looks at two sources, the Shift key and a stored setting, and either one is
// enough to show the value boxes.
TEST_F (PluginGUIBehaviour, LabelsShowWhileShiftIsHeldOrTheStoredSettingAsks)
{
    // Counts over the sliders' look-and-feels. The panel has 26 sliders; the four type selectors
    // and the four step sliders have no value box to show, which leaves 18.
    const auto labelled = [this]
    {
        int shown = 0, hidden = 0;
        for (auto* child : panel->getChildren())
            if (auto* laf = dynamic_cast<LAFs::SliderLAF*> (&child->getLookAndFeel()))
                (laf->isTextBoxEnabled() ? shown : hidden) += 1;
        return std::pair<int, int> { shown, hidden };
    };

    EXPECT_EQ (labelled(), (std::pair<int, int> { 0, 26 }));

    keys = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    panel->timerCallback (PluginGUI::labelsTimer);
    EXPECT_EQ (labelled(), (std::pair<int, int> { 18, 8 })) << "every knob but the type and step selectors";

    keys = {};
    panel->timerCallback (PluginGUI::labelsTimer);
    EXPECT_EQ (labelled(), (std::pair<int, int> { 0, 26 }));

    // Shift is up at this point, so the setting alone has to bring the labels back.
    setGlobalSetting (processor, true, qd_k735_glabel_btn, extraType);
    panel->timerCallback (PluginGUI::labelsTimer);
    EXPECT_EQ (labelled(), (std::pair<int, int> { 18, 8 }));
}

// With steps on the gain moves in halves. 3.3 is 6.6 halves, goes to 7 and gives 3.5; -7.8 is
// -15.6 halves, goes to -16 and gives -8.
TEST_F (PluginGUIBehaviour, BandGainStepsFollowTheStepSwitch)
{
    auto& gain = panel->lb.gainKnob;
    const auto typed = [&gain] (double value)
    {
        // As a drag or a typed value does: snap first, then set.
        gain.setValue (gain.snapValue (value, juce::Slider::notDragging), juce::sendNotificationSync);
        return gain.getValue();
    };

    // The first expectation depends on the steps being on in a fresh state, so this is asserted
    // before anything is typed.
    ASSERT_TRUE (panel->lb.stepSwitch.getToggleState());
    EXPECT_DOUBLE_EQ (typed (3.3), 3.5);
    EXPECT_FLOAT_EQ (valueOf (qd_k735_eq1gain_sldr), 3.5f);

    set (qd_k735_lbstp_btn, 0.0f);
    // There is no tick after the switch changes, so the new step size has to be in force at once.
    // The small tolerance is for the value's way through a float.
    EXPECT_NEAR (typed (3.33), 3.33, 1.0e-5);
    EXPECT_NEAR (valueOf (qd_k735_eq1gain_sldr), 3.33f, 1.0e-5f);

    set (qd_k735_lbstp_btn, 1.0f);
    EXPECT_DOUBLE_EQ (typed (-7.8), -8.0);
}

// The flag guiRefreshPending is raised by the click and cleared by the next tick, which flips the
// refresh parameter so that the host sees a change.
TEST_F (PluginGUIBehaviour, ANonParameterEditReachesTheHostAtTheNextTick)
{
    // Records the index of each parameter change the processor reports, as a host would receive
    // it.
    struct HostView : juce::AudioProcessorListener
    {
        juce::Array<int> changed;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.add (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } host;

    panel.reset();
    // Built by hand instead of through openPanel(), because that stops the timers and their
    // intervals could no longer be read.
    panel = std::make_unique<PluginGUI> (processor, testInput());
    EXPECT_EQ (panel->getTimerInterval (PluginGUI::mainTimer), 100);
    EXPECT_EQ (panel->getTimerInterval (PluginGUI::labelsTimer), 500);
    stopPanelTimers();

    // The position in parameterIds is compared with the index the listener receives, so this needs
    // the list to be in the order of the processor's parameters.
    const auto dumpIndex = processor.parameterIds.indexOf (qd_k735_infodump_btn);
    processor.addListener (&host);
    processor.startModifiedMarkTimer();
    // Cleared before the click, so the check after the tick sees anything that has set it in
    // between.
    processor.presetModified = false;

    click (panel->meterModeInButton);
    EXPECT_TRUE (processor.guiRefreshPending);
    EXPECT_FALSE (host.changed.contains (dumpIndex)) << "nothing before the tick";

    tick();
    EXPECT_FALSE (processor.guiRefreshPending);
    EXPECT_GE (valueOf (qd_k735_infodump_btn), 0.5f);
    EXPECT_TRUE (host.changed.contains (dumpIndex));
    EXPECT_FALSE (processor.presetModified.load()) << "the flip is no edit of the preset";

    // host is a local variable, so it has to leave the processor's listener list before the test
    // returns.
    processor.removeListener (&host);
    processor.stopModifiedMarkTimer();
}

// The size goes into the extra values, not into parameters, and unlike the refresh flip it counts
// as an edit of the preset.
TEST_F (PluginGUIBehaviour, SizeButtonStoresThePanelSizeAndMarksThePreset)
{
    panel->setSize (300, 861);
    // Cleared first, so that a true afterwards can come only from the click or what follows from
    // it.
    processor.presetModified = false;
    click (panel->sizeButton);
    EXPECT_EQ ((int) processor.getExtraValue (qd_k735_width, extraType), 300);
    EXPECT_EQ ((int) processor.getExtraValue (qd_k735_height, extraType), 861);
    EXPECT_TRUE (processor.guiRefreshPending);
    EXPECT_TRUE (processor.presetModified.load());
}

// The overlay's opacity follows the gain of the band: 0.4 at -12, 0.7 at 0 and 1.0 at 12, which is
// 0.025 for each unit of gain between these points.
TEST_F (PluginGUIBehaviour, ABandSwitchedOffIsCoveredByItsOverlayAsBrightAsItsGain)
{
    // The LB overlay's most opaque pixel, inside the band.
    const auto overlay = juce::ImageCache::getFromMemory (BinaryData::xOVER1_png, BinaryData::xOVER1_pngSize);
    juce::Point<int> at;
    int strongest = 0;
    // Looks at each third pixel in both directions, which is enough to find a strongly covered
    // spot without reading the whole area. The position found applies to the panel directly, as it
    // is painted at 480 x 1378.
    for (int y = 810; y <= 1093; y += 3)
        for (int x = 97; x <= 380; x += 3)
            if (const auto a = overlay.getPixelAt (x, y).getAlpha(); a > strongest)
                strongest = a, at = { x, y };
    // With more than 100 levels to work on, the three opacities lie at least 30 levels apart, so a
    // tolerance of 2 can't confuse them. A blank overlay would make the later checks empty.
    ASSERT_GT (strongest, 100);

    const auto paintedAlpha = [this, at]
    {
        // Starts fully transparent and calls paint() rather than drawing the child components, so
        // the alpha that is read comes from the panel's own drawing, without any knob over it.
        juce::Image image (juce::Image::ARGB, 480, 1378, true);
        juce::Graphics g (image);
        panel->paint (g);
        return image.getPixelAt (at.x, at.y).getAlpha();
    };

    set (qd_k735_eq1act_btn, 0.0f);
    for (const auto& [gain, opacity] : { std::pair { -12.0f, 0.4f }, std::pair { 0.0f, 0.7f }, std::pair { 12.0f, 1.0f } })
    {
        set (qd_k735_eq1gain_sldr, gain);
        EXPECT_NEAR (paintedAlpha(), strongest * opacity, 2.0) << gain;
    }

    set (qd_k735_eq1act_btn, 1.0f);
    EXPECT_EQ (paintedAlpha(), 0);
}

// The step slider covers its frequency knob, so the panel listens to the slider's mouse events and
// hands them to the knob's look-and-feel and drag settings.
TEST_F (PluginGUIBehaviour, StepSlidersPassTheirMouseToTheKnobBeneath)
{
    keys = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    // Applies the Shift key to the value boxes without a timer; the fade checked below belongs to
    // those boxes.
    panel->refreshLabels();
    juce::Image image (juce::Image::ARGB, 480, 1378, true);
    juce::Graphics g (image);
    panel->paintEntireComponent (g, false); // binds every look-and-feel to its control

    auto& lb = panel->lb;
    const auto fadeIn = LAFs::SliderLAF::fadeInTimerId;
    // An event from another control comes first, to show that the panel tells the sources apart
    // and doesn't fade in the band's box for just any event.
    panel->mouseEnter (laftest::mouseEvent (panel->mixKnob, { 5.0f, 5.0f }));
    EXPECT_FALSE (lb.frequencyLaf.isTimerRunning (fadeIn));

    panel->mouseEnter (laftest::mouseEvent (lb.stepSlider, { 60.0f, 60.0f }));
    EXPECT_TRUE (lb.frequencyLaf.isTimerRunning (fadeIn)) << "the knob's value box fades in";
    EXPECT_FALSE (panel->hb.frequencyLaf.isTimerRunning (fadeIn));

    // A press sets up the knob's fine drag.
    const auto heldBefore = juce::ModifierKeys::currentModifiers;
    // currentModifiers is shared by the whole process. It is set for the length of this one call
    // and put back before the checks, so that no later test starts with a button held down.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    panel->mouseDown (laftest::mouseEvent (lb.stepSlider, { 60.0f, 60.0f }, juce::ModifierKeys::leftButtonModifier));
    juce::ModifierKeys::currentModifiers = heldBefore;
    // The pressed band's knob gets the fine sensitivity of 0.01 while the HB knob keeps 1.0, so
    // the press has reached only the matching one of the two.
    EXPECT_DOUBLE_EQ (lb.frequencyKnob.getVelocitySensitivity(), 0.01);
    EXPECT_DOUBLE_EQ (panel->hb.frequencyKnob.getVelocitySensitivity(), 1.0);
}

//==============================================================================
// Pictures for people to look at, next to the test binary.

namespace
{
// The panel drawn by its components over the background the editor draws, with the editor's own
// three buttons that lie on the panel (options, high-pass position, graph) at their places.
juce::Image renderOverBackground (PluginGUI& panel)
{
    // Expects a panel of 480 x 1378: the button rectangles below and the background picture aren't
    // scaled. The panel then lies at the origin, and picture coordinates equal panel coordinates.
    juce::Component editor;
    editor.setSize (panel.getWidth(), panel.getHeight());
    editor.addAndMakeVisible (panel);

    // Keeps a button together with its look-and-feel. The destructor detaches the look-and-feel
    // first, because laf is the later member and would be destroyed while the button still pointed
    // to it.
    struct EditorButton
    {
        juce::ToggleButton button;
        LAFs::ButtonLAF laf;
        EditorButton (int style, Grid grid, juce::Component& parent) : laf (style, false, false)
        {
            button.setLookAndFeel (&laf);
            button.setBounds (grid);
            laf.setImageBounds ((float) grid.getWidth(), (float) grid.getHeight(), 0, 0, 0, 0);
            parent.addAndMakeVisible (button);
        }
        ~EditorButton() { button.setLookAndFeel (nullptr); }
    };

    // Created after the panel was added, so they lie above it as children of editor. As later
    // locals they are also destroyed before editor.
    const EditorButton options (18, { 426, 5, 46, 38 }, editor), graph (27, { 454, 150, 26, 82 }, editor);
    EditorButton hpPosition (26, { 19, 911, 56, 84 }, editor);
    hpPosition.laf.overlayOn = ! panel.hammerSwitch.getToggleState(); // dimmed while the hammer section is off

    auto image = juce::ImageCache::getFromMemory (BinaryData::_K735_background_png, BinaryData::_K735_background_pngSize)
                     .convertedToFormat (juce::Image::ARGB);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, false);
    // The caller owns the panel and uses it again, so it leaves without a parent.
    editor.removeChildComponent (&panel);
    return image;
}

juce::Image drawnTwice (PluginGUI& panel)
{
    renderOverBackground (panel); // the first draw binds every look-and-feel to its control
    return renderOverBackground (panel);
}
} // namespace

using PluginGUIPicture = PanelFixture;

// Draws the panel with the low band off, then with it on for comparison, then off again with the
// value boxes shown. The first and last pictures have to agree in their settings, as they are
// compared pixel by pixel.
TEST_F (PluginGUIPicture, WholePanelWithABandOffAndThePanelWithLabels)
{
    snapshot::ScopedDisplayTypeface typeface;
    const auto folder = snapshot::folder();

    // A sample setting; LB off.
    set (qd_k735_mix_sldr, 30.0f);
    set (qd_k735_lpactv_btn, 1.0f);
    set (qd_k735_lpf_btn, 5.0f);
    set (qd_k735_eq4freq_sldr, 9000.0f);
    set (qd_k735_eq4gain_sldr, 4.5f);
    set (qd_k735_hbtype_sldr, 2.0f);
    set (qd_k735_voicing_sldr, 24.0f);
    set (qd_k735_eq3freq_sldr, 2500.0f);
    set (qd_k735_eq3gain_sldr, -3.0f);
    set (qd_k735_mhbstp_btn, 0.0f);
    set (qd_k735_outgain_btn, -1.5f);
    set (qd_k735_eq2freq_sldr, 240.0f);
    set (qd_k735_eq2gain_sldr, 2.0f);
    set (qd_k735_lmbtype_sldr, 1.0f);
    set (qd_k735_hpf_sldr, 3.0f);
    set (qd_k735_eq1act_btn, 0.0f);
    set (qd_k735_eq1freq_sldr, 60.0f);
    set (qd_k735_trgain_btn, 0.35f);
    set (qd_k735_lsfgain_sldr, 0.4f);
    set (qd_k735_lsfreq_sldr, 150.0f);
    set (qd_k735_hsactv_btn, 0.0f);
    set (qd_k735_hsfreq_sldr, 12000.0f);
    set (qd_k735_hammeractv_btn, 1.0f);
    set (qd_k735_os_btn, 1.0f);
    set (qd_k735_pol_btn, 1.0f);
    // Delivers what the long list of settings has posted before the tick brings looks, dimming and
    // step sliders into line with them.
    settle();
    tick();

    const auto whole = drawnTwice (*panel);
    const Grid lowBand { 40, 780, 440, 330 };
    EXPECT_TRUE (snapshot::writePng (whole, folder.getChildFile ("panel-480x1378.png")));
    EXPECT_TRUE (snapshot::writePng (whole.getClippedImage (lowBand), folder.getChildFile ("panel-band-off.png")));

    // The band that is off shows darker than when it is on; the rest of the panel is the same.
    const auto brightness = [] (const juce::Image& image, Grid area)
    {
        double sum = 0.0;
        // Averages over the area, so the result doesn't depend on its size.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += image.getPixelAt (x, y).getBrightness();
        return sum / (double) (area.getWidth() * area.getHeight());
    };
    set (qd_k735_eq1act_btn, 1.0f);
    settle();
    tick();
    const auto lowBandOn = drawnTwice (*panel);
    // The overlay has to darken the area by more than a tenth; a slight difference from the
    // switch's own picture wouldn't be enough.
    EXPECT_LT (brightness (whole, lowBand), 0.9 * brightness (lowBandOn, lowBand)) << "the low band's overlay";
    // Ends at y 700, above the low band's area that starts at 780, so switching the band has to
    // leave it unchanged down to the rounding of the average.
    const Grid top { 0, 0, 480, 700 };
    EXPECT_NEAR (brightness (whole, top), brightness (lowBandOn, top), 1.0e-6);
    // Back to the settings of the first picture. Otherwise the band's overlay would count as a
    // difference in the check of the value boxes.
    set (qd_k735_eq1act_btn, 0.0f);
    settle();
    tick();

    // Shift held: every knob has its value box, shown here as while the mouse is over it.
    keys = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    panel->refreshLabels();
    // Drawn for its effect only: the look-and-feels are bound before the boxes are made opaque.
    drawnTwice (*panel);
    int boxes = 0;
    for (auto* child : panel->getChildren())
        for (auto* grandChild : child->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (grandChild);
                label != nullptr && dynamic_cast<MSlider*> (child) != nullptr && child->isVisible())
                label->setAlpha (1.0f), ++boxes;
    // The same 18 knobs that have a value box in the label test. If a box were missing, the loop
    // below would skip it without a word.
    EXPECT_EQ (boxes, 18);
    const auto labelled = renderOverBackground (*panel);
    EXPECT_TRUE (snapshot::writePng (labelled, folder.getChildFile ("panel-labels.png")));

    // Each value box shows on the picture, where the picture without labels has none.
    for (auto* child : panel->getChildren())
        if (auto* knob = dynamic_cast<MSlider*> (child); knob != nullptr && knob->isVisible())
            for (auto* grandChild : knob->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (grandChild); label != nullptr && label->isVisible())
                {
                    // A label's bounds are relative to its knob, so the knob's position is added
                    // to reach panel coordinates, which are also those of the picture.
                    const auto box = label->getBounds() + knob->getPosition();
                    int differing = 0;
                    for (int y = box.getY(); y < box.getBottom(); ++y)
                        for (int x = box.getX(); x < box.getRight(); ++x)
                            differing += labelled.getPixelAt (x, y) != whole.getPixelAt (x, y) ? 1 : 0;
                    // More than ten changed pixels are asked for, so a box that is present but
                    // draws nothing fails.
                    EXPECT_GT (differing, 10) << knob->getName() << "'s value box";
                }
}

//==============================================================================
// Clicks through the window

namespace
{
// Gives the panel a window and its own source of keys and mouse. The pointers are filled in
// SetUp(), as a skipped test has to create neither processor nor panel.
struct PluginGUIOnDisplay : DisplayTest
{
    TempHome home;
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<PluginGUI> panel;

    // Records which component each press reached.
    struct Presses : juce::MouseListener
    {
        juce::Component* last = nullptr;
        void mouseDown (const juce::MouseEvent& e) override { last = e.eventComponent; }
    } presses;

    void SetUp() override
    {
        DisplayTest::SetUp();
        // A skip in the base class ends only that SetUp(), so without this check the window would
        // be built all the same.
        if (IsSkipped())
            return;

        processor = std::make_unique<PluginProcessor>();
        panel = std::make_unique<PluginGUI> (*processor);
        panel->setSize (480, 1378);
        // The true asks for events of nested children as well; without it only presses on the
        // panel itself would be recorded.
        panel->addMouseListener (&presses, true);
        showWindow (*panel);
        runUntil ([this] { return panel->isShowing(); });
        pump (300); // painted, every look-and-feel bound; timer 0 has hidden nothing (steps on)
    }

    void TearDown() override
    {
        // TearDown() also runs after a skip, when no panel exists. The panel then goes before the
        // processor it refers to, and both before the base class cleans up.
        if (panel != nullptr)
            panel->removeMouseListener (&presses);
        panel.reset();
        processor.reset();
        DisplayTest::TearDown();
    }

    // Sends a move, a press and a release at one point in panel coordinates. The release completes
    // the click, so the control under the point also does its work and later cases see the changed
    // state.
    juce::Component* pressAt (juce::Point<int> p)
    {
        // Cleared first, so a press that reaches nothing gives null instead of the answer of the
        // previous call.
        presses.last = nullptr;
        const auto at = p.toFloat();
        sendMouse (*panel, at, {});
        sendMouse (*panel, at, juce::ModifierKeys::leftButtonModifier);
        sendMouse (*panel, at, {});
        pump (30);
        return presses.last;
    }
};
} // namespace

// Checks stacking order and hit shapes together, at points where two rectangles overlap or where a
// control is smaller than its rectangle.
TEST_F (PluginGUIOnDisplay, ClicksBetweenOverlappingControlsReachTheOneWhosePictureIsThere)
{
    auto& p = *panel;
    // The expected component is compared by address. The panel itself as the expected one means
    // that no child took the press.
    struct Case
    {
        juce::Point<int> at;
        juce::Component* expected;
        const char* what;
    };

    // The points follow from the rectangles. (150, 170) lies in both the LP switch, which ends at
    // y 174, and the LP slot, which starts at 164; the switch is the later child and wins. (136,
    // 844) lies in both the HP switch and the HP slot, and there the slot is the later one.
    const Case cases[] {
        // The step slider lies over its knob with the knob's own round shape.
        { p.lb.frequencyKnob.getBounds().getCentre(), &p.lb.stepSlider, "LB knob centre, steps on" },
        { { 154, 864 }, &p, "LB knob's top-left corner, outside the round knob" },
        // The type hot-spots cover the selector, one per type.
        { { 300, 154 }, &p.hb.typeHotSpot[0], "HB Punchx1" },
        { { 341, 154 }, &p.hb.typeHotSpot[1], "HB Punchx2" },
        { { 380, 154 }, &p.hb.typeHotSpot[2], "HB Peak" },
        { { 392, 827 }, &p.lb.typeHotSpot[2], "LB Peak" },
        // On switches over the neighbouring selector or knob, and the HP selector over its switch.
        { { 150, 170 }, &p.lpOnSwitch, "LP switch over the top of the LP slot" },
        { { 125, 244 }, &p.lpSelector, "LP slot" },
        { { 60, 1166 }, &p.lsOnSwitch, "LS switch over the LS gain slider" },
        { { 60, 1185 }, &p.lsGainKnob, "LS gain slider below its switch" },
        { { 136, 844 }, &p.hpSelector, "top of the HP slot over the HP switch" },
        { { 100, 830 }, &p.hpOnSwitch, "HP switch" },
        // A band switch answers on its LED strip only.
        { { 230, 157 }, &p.hb.onSwitch, "HB LED strip" },
        { { 178, 134 }, &p, "HB switch's corner" },
    };

    // The order of the cases counts: the three HB hot-spots are pressed from left to right, so the
    // type left standing is the last one.
    for (const auto& c : cases)
        EXPECT_EQ (pressAt (c.at), c.expected) << c.what;

    // The hot-spots set the type.
    EXPECT_EQ (processor->getValueTreeState().getRawParameterValue (qd_k735_lbtype_sldr)->load(), 2.0f);
    // The presses at x 300, 341 and 380 asked for types 0, 1 and 2 in turn, and the 2 remains.
    EXPECT_EQ (processor->getValueTreeState().getRawParameterValue (qd_k735_hbtype_sldr)->load(), 2.0f);

    // With its steps off the LB step slider hides and the knob takes the press.
    processor->getValueTreeState().getParameter (qd_k735_lbstp_btn)->setValueNotifyingHost (0.0f);
    // The running main timer hides the slider on its next round, so the test waits for that before
    // it presses where the slider took the press in the first case.
    runUntil ([&p] { return ! p.lb.stepSlider.isVisible(); });
    EXPECT_EQ (pressAt (p.lb.frequencyKnob.getBounds().getCentre()), &p.lb.frequencyKnob);
}
