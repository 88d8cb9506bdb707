/*
 * Runs a real PluginEditor through its two layouts, stored view settings, timers, menus and odd
 * host input. Tests write the processor's extra values or graphShown, call open() and compare what
 * the editor shows with what the processor stores. Reopening the editor on the same processor
 * stands for closing and opening the window, replacing the processor too for a new instance.
 * Clicks arrive through the message loop, so it is pumped before results are read, while many
 * timer checks call timerCallback directly. The design is 689 high and 240 wide, or 840 wide with
 * the graph.
 */
#include "core/Identifiers.h"
#include "core/PlatformShell.h"
#include "core/PluginProcessor.h"
#include "gui/EditorSize.h"
#include "gui/OptionsMenu.h"
#include "gui/PluginEditor.h"
#include "presets/PresetFiles.h"
#include "presets/PresetRewriting.h"
#include "tests/support/DisplayTest.h"
#include "tests/support/GraphTestSupport.h"
#include "tests/support/RecordingOpener.h"
#include "tests/support/TempHome.h"
#include "tests/unit/PresetFixture.h"

#include <algorithm>
#include <thread>

namespace
{
using Size = juce::Point<int>;

Size sizeOf (const juce::Component& c) { return { c.getWidth(), c.getHeight() }; }

// The editor opens at its stored size only where the displays leave room for it; the virtual
// screen of the test script does for twice the design size.
bool roomForScaleTwo()
{
    // Asks for the wide layout, 2 x 840 = 1680 by 2 x 689 = 1378, so the narrow one at 480 x 1378
    // has room too.
    const auto limits = EditorSize::limitsFor (EditorSize::wideDesignWidth, EditorSize::displaysUserArea());
    return limits.maxWidth >= 1680 && limits.maxHeight >= 1378;
}

// Depth first: a child's name is tested before its subtree, and its subtree before the next
// sibling, so the first match in that order wins. The parent itself is not tested, and null means
// no match.
juce::Component* findNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* found = findNamed (*child, name))
            return found;
    }
    return nullptr;
}

// Members are destroyed in reverse order, so home outlives the processor and the processor
// outlives the editor that was built on it.
struct EditorOnDisplay : DisplayTest
{
    TempHome home;
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<PluginEditor> editor;
    // No test adds events to it; it fills the second argument of processBlock.
    juce::MidiBuffer midi;

    void SetUp() override
    {
        DisplayTest::SetUp();
        // A skip raised in the base's SetUp ends that function alone, so it is looked up here
        // before a processor is built.
        if (IsSkipped())
            return;
        processor = std::make_unique<PluginProcessor>();
        processor->prepareToPlay (48000.0, 512);
    }

    void TearDown() override
    {
        // The editor goes first because it was built on the processor. After a skipped SetUp both
        // pointers are still null, which reset() accepts.
        editor.reset();
        processor.reset();
        DisplayTest::TearDown();
    }

    // The returned reference dies with the next open() or editor.reset(). Values in the processor
    // outlive it, so whatever a test wants the new editor to read must be written before the call.
    PluginEditor& open()
    {
        // Without this reset, make_unique would build the new editor while the old one still lives
        // on the same processor.
        editor.reset();
        editor = std::make_unique<PluginEditor> (*processor);
        pump (30); // the asynchronous zoom notification
        return *editor;
    }

    // Takes var so that a test can store numbers and text alike, such as 840 or "1680.0".
    void storeSize (const juce::var& width, const juce::var& height)
    {
        processor->setExtraValue (width, qd_k735_width, extraType);
        processor->setExtraValue (height, qd_k735_height, extraType);
    }

    juce::var stored (const juce::String& key) const { return processor->getExtraValue (key, extraType); }

    // A click as a mouse delivers it: the button toggles, then its listeners hear it.
    static void click (juce::Button& button)
    {
        // triggerClick posts a message and returns, so without the pump the caller would read the
        // state from before the click.
        button.triggerClick();
        pump (30);
    }

    // Paints the component with its children straight into an off-screen image, so the result does
    // not wait for the window system's repaint.
    static juce::Image picture (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    }

    // For what painting sets off, not for its picture: the preset test needs a paint before the
    // editor takes up a loaded preset.
    static void paintOnce (juce::Component& c) { picture (c); }
};
} // namespace

TEST_F (EditorOnDisplay, NewInstanceOpensNarrowAtTheDesignSizeOrAtTheDefaultPresetsSize)
{
    auto& e = open();
    EXPECT_EQ (sizeOf (e), Size (240, 689));
    EXPECT_EQ (e.getDesignWidth(), 240.0f);
    EXPECT_FALSE (e.graphButton.getToggleState());
    EXPECT_EQ (e.zoomSlider.getValue(), 2.0);
    // The switch works in reverse: toggled on it hides the spectrum, toggled off it shows it.
    EXPECT_FALSE (e.spectrumButton.getToggleState()) << "the spectrum shows";
    EXPECT_FALSE (e.irGraph.getAnalyser().isSpectrumHidden());
    EXPECT_FALSE (e.versionWindow.isVisible());
    EXPECT_EQ (e.mainPanel.getBounds(), juce::Rectangle<int> (0, 0, 240, 689));
    EXPECT_GE (e.irGraph.getX(), e.getWidth()) << "the graph lies beyond the narrow window's edge";
    EXPECT_EQ (stored (qd_k735_version).toString(), "1.5.3") << "the editor stamps the running version";
    EXPECT_EQ (e.getConstrainer()->getFixedAspectRatio(), 240.0 / 689.0);
    EXPECT_EQ (e.getConstrainer()->getMinimumWidth(), 240);
    EXPECT_EQ (e.getConstrainer()->getMinimumHeight(), 689);

    if (! roomForScaleTwo())
        GTEST_SKIP() << "the displays leave no room for the editor at twice its design size";

    // "Set Default Size" at 480 x 1378 in an earlier session.
    storeDefaultEditorSize (*processor, 480.0f, 1378.0f, EditorSize::narrowDesignWidth);
    // The editor must go before the processor it was built on is replaced. The new processor
    // shares nothing with the old one but the home folder, so the size has to come from there.
    editor.reset();
    processor = std::make_unique<PluginProcessor>();
    EXPECT_EQ (sizeOf (open()), Size (480, 1378));
    EXPECT_EQ (editor->mainPanel.getBounds(), juce::Rectangle<int> (0, 0, 480, 1378));
}

TEST_F (EditorOnDisplay, GraphToggleAtScaleTwoKeepsTheScaleAndStoresTheWideWidth)
{
    if (! roomForScaleTwo())
        GTEST_SKIP() << "the displays leave no room for the editor at twice its design size";

    // 480 = 2 x 240 and 1378 = 2 x 689, so the narrow layout opens at scale 2.
    storeSize (480, 1378);
    auto& e = open();
    ASSERT_EQ (sizeOf (e), Size (480, 1378));

    click (e.graphButton);
    // The height stays, and the width changes by the ratio of the design widths: 480 x 840 / 240 =
    // 1680.
    EXPECT_EQ (sizeOf (e), Size (1680, 1378));
    EXPECT_TRUE (processor->graphShown);
    EXPECT_EQ (e.getDesignWidth(), 840.0f);
    // The cast on the next line would also convert an int or text, so the stored type is checked
    // separately.
    EXPECT_TRUE (stored (qd_k735_width).isDouble());
    EXPECT_EQ ((double) stored (qd_k735_width), 1680.0);
    EXPECT_EQ ((int) stored (qd_k735_height), 1378);
    EXPECT_EQ (e.getConstrainer()->getFixedAspectRatio(), 840.0 / 689.0);
    // The minimum is the unscaled design width, so a window at scale 2 may still be shrunk to
    // scale 1.
    EXPECT_EQ (e.getConstrainer()->getMinimumWidth(), 840);

    // The wide layout at scale 2: design units times two, the buttons' grid times one.
    EXPECT_EQ (e.mainPanel.getBounds(), juce::Rectangle<int> (0, 0, 480, 1378));
    // The three columns fill the window: 480 + 1150 + 50 = 1680, which is 240 + 575 + 25 in design
    // units.
    EXPECT_EQ (e.irGraph.getBounds(), juce::Rectangle<int> (480, 0, 1150, 1378));
    EXPECT_EQ (e.zoomSlider.getBounds(), juce::Rectangle<int> (1630, 0, 50, 1378));
    EXPECT_EQ (e.zoomInButton.getBounds(), juce::Rectangle<int> (1630, 0, 50, 80));
    // Ends at the window's bottom edge: 1298 + 80 = 1378.
    EXPECT_EQ (e.zoomOutButton.getBounds(), juce::Rectangle<int> (1630, 1298, 50, 80));
    EXPECT_EQ (e.spectrumButton.getBounds(), juce::Rectangle<int> (550, 1230, 58, 50));
    // Sits flush with the main panel's right edge: 454 + 26 = 480.
    EXPECT_EQ (e.graphButton.getBounds(), juce::Rectangle<int> (454, 150, 26, 82));
    EXPECT_EQ (e.optionsButton.getBounds(), juce::Rectangle<int> (426, 5, 46, 38));
    EXPECT_EQ (e.hpfPositionButton.getBounds(), juce::Rectangle<int> (19, 911, 56, 84));
    // Half the window's height, 1378 / 2 = 689, and centred: (1378 - 689) / 2 = 344.5, cut to 344.
    EXPECT_EQ (e.versionWindow.getBounds(), juce::Rectangle<int> (0, 344, 1680, 689));

    // The fade overlay hides the jump, on top of everything.
    EXPECT_EQ (e.transition.getParentComponent(), &e);
    EXPECT_TRUE (e.transition.isVisible());
    // Later children are painted above earlier ones, so the loop starts just past the overlay and
    // visits whatever could cover it.
    for (int i = e.getIndexOfChildComponent (&e.transition) + 1; i < e.getNumChildComponents(); ++i)
        EXPECT_TRUE (e.getChildComponent (i)->isAlwaysOnTop()) << "only the corner resizer stays above it";

    // The way back uses the same ratio, 1680 x 240 / 840 = 480, so toggling twice loses no size.
    click (e.graphButton);
    EXPECT_EQ (sizeOf (e), Size (480, 1378));
    EXPECT_FALSE (processor->graphShown);
    EXPECT_EQ ((double) stored (qd_k735_width), 480.0);
    EXPECT_EQ (e.getDesignWidth(), 240.0f);
}

TEST_F (EditorOnDisplay, ReopeningKeepsGraphSizeZoomAndSpectrumAndANewInstanceStartsNarrow)
{
    {
        auto& e = open();
        click (e.graphButton);
        click (e.zoomInButton);
        click (e.zoomInButton);
        click (e.spectrumButton);
        // Two clicks raise the zoom in steps of 2, from 2 through 4 to 6.
        ASSERT_EQ (e.zoomSlider.getValue(), 6.0);
        EXPECT_EQ ((double) stored (qd_k735_iirrange_sldr), 6.0);
        EXPECT_TRUE ((bool) stored (qd_k735_showspectrum_btn)) << "stored as set while the analyser is hidden";
    }

    // The first editor is destroyed inside open(), so the settings found below can have come from
    // the processor alone.
    auto& reopened = open();
    EXPECT_TRUE (reopened.graphButton.getToggleState());
    EXPECT_EQ (sizeOf (reopened), Size (840, 689));
    EXPECT_EQ (reopened.zoomSlider.getValue(), 6.0);
    // Label 0 is the bottom of the gain scale, minus the zoom value.
    EXPECT_EQ (reopened.irGraph.getGainLabels()[0], "-6dB") << "the graph takes the stored range";
    EXPECT_TRUE (reopened.spectrumButton.getToggleState());
    EXPECT_TRUE (reopened.irGraph.getAnalyser().isSpectrumHidden());

    // The project saved and reopened in a new instance: the graph is hidden again, the other
    // view settings come back, and the wide size stored meanwhile becomes the narrow one.
    juce::MemoryBlock project;
    processor->getStateInformation (project);
    editor.reset();
    processor = std::make_unique<PluginProcessor>();
    // The state goes in before open(), because the editor picks its layout and size while it is
    // being built.
    processor->setStateInformation (project.getData(), (int) project.getSize());
    auto& fresh = open();
    EXPECT_FALSE (fresh.graphButton.getToggleState());
    // The stored width 840 belongs to the wide layout, so it is converted: 840 x 240 / 840 = 240
    // at the same height.
    EXPECT_EQ (sizeOf (fresh), Size (240, 689));
    EXPECT_EQ (fresh.zoomSlider.getValue(), 6.0);
    EXPECT_TRUE (fresh.spectrumButton.getToggleState());
}

TEST_F (EditorOnDisplay, StoredSizesOfTheOtherLayoutAreConvertedAndUnusableOnesDropped)
{
    // A void width means that the row stores nothing. Rows marked needsScaleTwo are passed over
    // where the displays are too small for them.
    struct Case
    {
        const char* what;
        bool graphShown;
        juce::var width, height;
        Size expected;
        bool needsScaleTwo;
    };
    // The rows share one processor and stored sizes stay from row to row, so the row with nothing
    // stored has to come first. A size of the other layout keeps its height: 1680 x 240 / 840 =
    // 480. The value 1e40 exceeds the largest float, about 3.4e38, while 3e9 fits a float but
    // exceeds the largest int, 2147483647, so these rows meet different limits. The row with 20000
    // x 57408 has nearly the narrow ratio, so its shape alone gives no ground to drop it.
    const Case cases[] = {
        { "nothing stored", false, {}, {}, { 240, 689 }, false },
        { "wide size, graph hidden", false, 840, 689, { 240, 689 }, false },
        { "wide size at scale 2, graph hidden", false, "1680.0", "1378.0", { 480, 1378 }, true },
        { "narrow size at scale 2, graph shown", true, "480.0", "1378", { 1680, 1378 }, true },
        { "narrow size, graph shown", true, 240, 689, { 840, 689 }, false },
        { "same layout, off the ratio, kept exactly", false, 300, 700, { 300, 700 }, false },
        { "infinite width", false, "inf", "1378", { 240, 689 }, false },
        { "NaN height", true, "1680", "nan", { 840, 689 }, false },
        { "beyond float", false, "1e40", "1e40", { 240, 689 }, false },
        { "beyond int", false, "3e9", "3e9", { 240, 689 }, false },
        { "negative", false, "-480", "1378", { 240, 689 }, false },
        { "beyond the displays", false, "20000", "57408", { 240, 689 }, false },
        { "text", false, "wide", "tall", { 240, 689 }, false },
    };
    const bool scaleTwo = roomForScaleTwo();
    for (const auto& c : cases)
    {
        if (c.needsScaleTwo && ! scaleTwo)
            continue;
        SCOPED_TRACE (c.what);
        // Written while the previous row's editor may still be open; open() destroys that one
        // before the new editor reads the values.
        processor->graphShown = c.graphShown;
        if (! c.width.isVoid())
            storeSize (c.width, c.height);
        auto& e = open();
        EXPECT_EQ (sizeOf (e), c.expected);
        EXPECT_EQ (e.getDesignWidth(), c.graphShown ? 840.0f : 240.0f);
    }
}

// A host's view may give the editor any bounds, past its constrainer.
TEST_F (EditorOnDisplay, BoundsOfAnotherShapeKeepTheLayoutAtOneScaleAndFillTheRest)
{
    struct Case
    {
        const char* what;
        bool wide;
        // imposed is the size forced on the open editor; layout is the size it opens at and whose
        // picture it must keep.
        Size imposed, layout;
    };
    const Case cases[] = {
        { "narrow in a window as wide as a host's toolbar", false, { 392, 689 }, { 240, 689 } },
        { "wide, stretched across", true, { 1372, 689 }, { 840, 689 } },
        { "narrow, taller", false, { 240, 900 }, { 240, 689 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor->graphShown = c.wide;
        auto& e = open();
        ASSERT_EQ (sizeOf (e), c.layout);
        // Lets timers and pending updates settle, so that the two pictures taken below differ by
        // the new bounds and not by something still under way.
        pump (150);

        // The corner resizer belongs to the window's corner; everything else to the layout.
        const auto isLayout = [] (juce::Component* child) { return dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr; };
        std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> placed;
        juce::Rectangle<int> corner;
        for (auto* child : e.getChildren())
            if (isLayout (child))
                placed.emplace_back (child, child->getBounds());
            else
                corner = child->getBounds();
        // Taken before the bounds change, at the layout's exact size; the comparison below needs
        // it in that state.
        const auto reference = picture (e);

        // Component::setBounds does not consult the constrainer, so a shape such as 392 x 689 is
        // taken as it stands.
        e.setBounds (0, 0, c.imposed.x, c.imposed.y);
        for (const auto& [child, bounds] : placed)
            EXPECT_EQ (child->getBounds(), bounds) << child->getName() << " keeps its place";
        EXPECT_EQ (e.irGraph.isVisible(), c.wide) << "the graph never shows beside the narrow layout";

        const auto shown = picture (e);
        // Pixels inside the layout are compared with the reference, those outside it with
        // spareColour. The last 18 x 18 pixels are left out for the resizer at its new place: in a
        // window of 392 x 689 that is x from 374 together with y from 671.
        int differing = 0, notSpare = 0;
        juce::Rectangle<int> differingArea;
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
            {
                const auto pixel = shown.getPixelAt (x, y);
                if (x < c.layout.x && y < c.layout.y)
                {
                    // The resizer's former place is left out, because the reference still shows it
                    // there while the new picture has it in the window's corner.
                    if (! corner.contains (x, y) && pixel != reference.getPixelAt (x, y))
                    {
                        ++differing;
                        differingArea = differingArea.getUnion ({ x, y, 1, 1 });
                    }
                }
                else if (x < c.imposed.x - 18 || y < c.imposed.y - 18)
                    notSpare += pixel != e.spareColour;
            }
        EXPECT_EQ (differing, 0) << "the layout's picture is the one at its exact size; differing within " << differingArea.toString();
        EXPECT_EQ (notSpare, 0) << "beyond the layout the window shows the background's colour";
        // An opaque colour comes back from the picture as it was painted; a translucent one would
        // be blended and the comparison above would say little.
        EXPECT_TRUE (e.spareColour.isOpaque());
    }
}

TEST_F (EditorOnDisplay, ZoomThatIsNoNumberLeavesTheSliderAtItsBottomAndTheGraphFinite)
{
    // The values are text, as none of them can be written as an ordinary number; 1e400 lies beyond
    // the largest double, about 1.8e308.
    for (const auto& zoom : { juce::var ("nan"), juce::var ("inf"), juce::var ("-inf"), juce::var ("1e400") })
    {
        processor->setExtraValue (zoom, qd_k735_iirrange_sldr, extraType);
        processor->graphShown = true;
        auto& e = open();
        // NaN compares false with both ends of a range, so a plain clamp would pass it on to the
        // slider.
        EXPECT_EQ (e.zoomSlider.getValue(), 2.0) << zoom.toString();
        // Labels such as "-2dB" are read back as numbers; getFloatValue takes the figure before
        // the unit.
        for (const auto& label : e.irGraph.getGainLabels())
            EXPECT_TRUE (std::isfinite (label.getFloatValue())) << label;
    }
}

TEST_F (EditorOnDisplay, ZoomButtonsStopAtTwoAndTwelve)
{
    processor->graphShown = true;
    auto& e = open();

    // Five steps of 2 lead from 2 to 12, so the last two clicks have to leave the value at its
    // limit.
    for (int i = 0; i < 7; ++i)
        click (e.zoomInButton);
    EXPECT_EQ (e.zoomSlider.getValue(), 12.0);
    EXPECT_EQ ((double) stored (qd_k735_iirrange_sldr), 12.0);
    EXPECT_EQ (e.irGraph.getGainLabels()[0], "-12dB");
    EXPECT_EQ (e.irGraph.getGainLabels().strings.getLast(), "12dB");

    // Again two clicks more than the five needed, this time against the lower limit.
    for (int i = 0; i < 7; ++i)
        click (e.zoomOutButton);
    EXPECT_EQ (e.zoomSlider.getValue(), 2.0);
    EXPECT_EQ ((double) stored (qd_k735_iirrange_sldr), 2.0);
    EXPECT_EQ (e.irGraph.getGainLabels().strings.getLast(), "2dB");
}

TEST_F (EditorOnDisplay, PresetLoadKeepsTheWindowSizeAndResyncsTheView)
{
    // Close to scale 1.25 (300 / 240, with 689 x 1.25 = 861.25) and unlike the preset's 240 x 689,
    // so a window resized by the preset would be noticed.
    storeSize (300, 860);
    auto& e = open();
    ASSERT_EQ (sizeOf (e), Size (300, 860));

    // A preset made elsewhere, at another size, with its own zoom and meter mode.
    juce::MemoryBlock preset;
    {
        // Lives in this block alone; what remains of it is the state written to preset.
        PluginProcessor other;
        other.setExtraValue (240, qd_k735_width, extraType);
        other.setExtraValue (689, qd_k735_height, extraType);
        other.setExtraValue (8.0, qd_k735_iirrange_sldr, extraType);
        other.setExtraValue (true, qd_k735_iometermode_btn, extraType);
        other.getStateInformation (preset);
    }
    // The state carries the size 240 x 689, so the stored checks below also show that the window's
    // own 300 x 860 stands there after the load.
    processor->setStateInformation (preset.getData(), (int) preset.getSize());
    // Both marks of an edited preset, this flag and the red dot's value, are set by hand so that
    // the checks can see them cleared. Setting presetLoaded to 1 then asks for the resync.
    processor->presetModified = true;
    processor->setExtraValue (1, qd_k735_reddotstate, extraType);
    e.mainPanel.presetBar.presetLoaded = 1;

    // The resync hangs on a paint; the pump after it delivers what the paint has set off.
    paintOnce (e);
    pump (30);
    EXPECT_EQ (e.mainPanel.presetBar.presetLoaded, 0);
    EXPECT_EQ (sizeOf (e), Size (300, 860)) << "a preset never resizes the window";
    EXPECT_EQ ((int) stored (qd_k735_width), 300);
    EXPECT_EQ ((int) stored (qd_k735_height), 860);
    EXPECT_EQ (e.zoomSlider.getValue(), 8.0);
    EXPECT_TRUE (e.mainPanel.meterModeInButton.getToggleState());
    EXPECT_TRUE (e.mainPanel.meterModeOutButton.getToggleState());
    EXPECT_FALSE (processor->presetModified.load()) << "the load's replay of every parameter is no edit";
    EXPECT_EQ ((int) stored (qd_k735_reddotstate), 0);

    // Nothing more happens at the next paint.
    processor->setExtraValue (4.0, qd_k735_iirrange_sldr, extraType);
    paintOnce (e);
    pump (30);
    // The store now holds 4, but presetLoaded is back at 0, so the paint does not read the zoom
    // again.
    EXPECT_EQ (e.zoomSlider.getValue(), 8.0);
}

TEST_F (EditorOnDisplay, HammerOverlayFollowsAutomationAtTheNextTick)
{
    auto& e = open();
    EXPECT_TRUE (e.isTimerRunning (PluginEditor::aboutAndHammerTimer));
    EXPECT_EQ (e.getTimerInterval (PluginEditor::aboutAndHammerTimer), 100);
    // With the timer stopped, ticks come from the direct calls alone and cannot fall between a
    // parameter change and its check. timerCallback works on a stopped timer as well.
    e.stopTimer (PluginEditor::aboutAndHammerTimer); // ticked here
    e.timerCallback (PluginEditor::aboutAndHammerTimer);
    // overlayOn is the reverse of the parameter: the overlay is on while the hammer section is
    // off.
    ASSERT_TRUE (e.hpfPositionLaf.overlayOn) << "the hammer section starts off";

    auto* hammer = processor->getValueTreeState().getParameter (qd_k735_hammeractv_btn);
    // Starts from off and alternates, so each pass is a real change.
    for (const bool on : { true, false, true })
    {
        // Automation arrives on another thread.
        std::thread ([hammer, on] { hammer->setValueNotifyingHost (on ? 1.0f : 0.0f); }).join();
        // The join has put the change before this line, yet overlayOn still mirrors the previous
        // value. That value was the opposite of on, so its reverse equals on.
        EXPECT_EQ (e.hpfPositionLaf.overlayOn, on) << "until the next tick";
        e.timerCallback (PluginEditor::aboutAndHammerTimer);
        EXPECT_EQ (e.hpfPositionLaf.overlayOn, ! on) << "at the next tick";
    }
}

TEST_F (EditorOnDisplay, SampleRateTimerGivesTheGraphTheProcessorsRateAndRebuildsTheCurve)
{
    processor->graphShown = true;
    auto& e = open();
    EXPECT_EQ (e.getTimerInterval (PluginEditor::sampleRateTimer), 30);
    // A tick of the running timer could hand over the new rate before the check that the graph
    // still has the old one.
    e.stopTimer (PluginEditor::sampleRateTimer); // ticked here
    e.timerCallback (PluginEditor::sampleRateTimer);
    ASSERT_EQ (e.irGraph.getSampleRate(), 48000.0f);

    for (const double rate : { 96000.0, 44100.0, 192000.0 })
    {
        // const auto makes a copy, so the comparison after the tick is with the curve as it was at
        // the previous rate.
        const auto curve = e.irGraph.getCurve();
        processor->prepareToPlay (rate, 512);
        EXPECT_NE (e.irGraph.getSampleRate(), (float) rate) << "until the next tick";
        e.timerCallback (PluginEditor::sampleRateTimer);
        EXPECT_EQ (e.irGraph.getSampleRate(), (float) rate);
        EXPECT_FALSE (e.irGraph.getCurve() == curve) << "the curve is rebuilt for " << rate << " Hz at once";
    }
}

// Whatever else decides when a measurement runs, the narrow window runs none.
TEST_F (EditorOnDisplay, ResponseIsMeasuredOnlyWhileTheGraphIsShown)
{
    auto& e = open();
    showWindow (e);
    EXPECT_EQ (e.getTimerInterval (PluginEditor::measurementTimer), 10);
    const auto magnitudes = [&] { return IRGraph::measuredMagnitudes (*processor); };
    const auto ticks = [&]
    {
        // Twenty direct ticks and then the running timers give a measurement ample occasion, so
        // unchanged magnitudes mean more than that too little time went by.
        for (int i = 0; i < 20; ++i)
            e.timerCallback (PluginEditor::measurementTimer);
        pump (100); // and the running timers
    };
    // The baseline, all zeros: a later difference shows that a measurement has written its result.
    const auto prepared = magnitudes();
    ASSERT_FALSE (prepared.empty());
    ASSERT_TRUE (std::all_of (prepared.begin(), prepared.end(), [] (double m) { return m == 0.0; })) << "prepared, never measured";

    ticks();
    EXPECT_EQ (magnitudes(), prepared) << "the narrow window measures nothing";

    click (e.graphButton);
    // Waits on a condition and not for a fixed time, as the measurement finishes at a moment the
    // test does not set.
    EXPECT_TRUE (runUntil ([&] { return magnitudes() != prepared; })) << "the shown graph is measured";

    // Hidden again, a change of the response stays unmeasured until the graph shows.
    click (e.graphButton);
    ASSERT_EQ (e.getDesignWidth(), 240.0f);
    // A new baseline, taken after the graph is hidden, since the magnitudes now hold a real
    // measurement and no longer zeros.
    const auto hidden = magnitudes();
    // 1.0 is the top of the normalised range, so the gain moves to its maximum and a new
    // measurement would differ from the baseline.
    processor->getValueTreeState().getParameter (qd_k735_eq3gain_sldr)->setValueNotifyingHost (1.0f);
    ticks();
    EXPECT_EQ (magnitudes(), hidden) << "the narrow window measures nothing";

    click (e.graphButton);
    EXPECT_TRUE (runUntil ([&] { return magnitudes() != hidden; })) << "the shown graph measures the new response";
}

TEST_F (EditorOnDisplay, TwoEditorsOfTwoInstancesKeepTheirOwnLayouts)
{
    TempHome otherHome;
    PluginProcessor second;
    second.graphShown = true;
    auto& narrow = open();
    // Locals are destroyed in reverse order: wide before second, on which it was built, and second
    // before otherHome.
    PluginEditor wide (second);
    pump (30);

    ASSERT_EQ (sizeOf (narrow), Size (240, 689));
    ASSERT_EQ (sizeOf (wide), Size (840, 689));

    // The two editors are switched in opposite directions, one after the other. A layout kept in
    // shared state would move both, which the size check of the untouched editor would show.
    click (narrow.graphButton);
    EXPECT_EQ (sizeOf (narrow), Size (840, 689));
    EXPECT_EQ (sizeOf (wide), Size (840, 689));
    click (wide.graphButton);
    EXPECT_EQ (sizeOf (wide), Size (240, 689));
    EXPECT_EQ (sizeOf (narrow), Size (840, 689));
    EXPECT_TRUE (processor->graphShown);
    EXPECT_FALSE (second.graphShown);
    // The layouts have traded places at scale 1: here 240 + 575 leaves 25 of the 840 for the zoom
    // column.
    EXPECT_EQ (narrow.irGraph.getBounds(), juce::Rectangle<int> (240, 0, 575, 689));
    EXPECT_EQ (wide.mainPanel.getBounds(), juce::Rectangle<int> (0, 0, 240, 689));
}

// Clicks on the panel and its link, which need the real pointer, are in the window tests.
TEST_F (EditorOnDisplay, AboutShowsThePanelOverTheBlurredEditorAndHidesTheControlsBeneath)
{
    auto& e = open();
    pump (150);
    const auto before = picture (e);

    e.handleOptionsMenuResult (OptionsMenu::aboutItem);
    EXPECT_EQ (processor->hostFormatName, juce::AudioProcessor::getWrapperTypeDescription (processor->wrapperType));
    // The snapshot stands in for the whole editor behind the panel, so it must have the same size.
    EXPECT_EQ (Size (e.blurredSnapshot.getWidth(), e.blurredSnapshot.getHeight()), sizeOf (e));
    e.timerCallback (PluginEditor::aboutAndHammerTimer);
    ASSERT_TRUE (e.versionWindow.isVisible()) << "the timer's tick shows the panel";
    EXPECT_FALSE (e.optionsButton.isVisible());
    EXPECT_FALSE (e.mainPanel.isVisible());

    // Above and below the panel the editor shows its blurred, dimmed snapshot.
    const auto during = picture (e);
    // Adds up the brightness steps between horizontal neighbours; blurring flattens them and
    // lowers the sum. The rows end above the panel, which begins at a quarter of the height: for
    // 689 they run from 20 to 170. The column limit keeps x + 1 inside the image.
    const auto edgeContrast = [] (const juce::Image& image)
    {
        float sum = 0.0f;
        for (int y = 20; y < image.getHeight() / 4 - 1; ++y)
            for (int x = 1; x < image.getWidth() - 1; ++x)
                sum += std::abs (image.getPixelAt (x, y).getBrightness() - image.getPixelAt (x + 1, y).getBrightness());
        return sum;
    };
    EXPECT_LT (edgeContrast (during), 0.6f * edgeContrast (before)) << "blurred";

    e.versionWindow.aboutShown = 0; // as a press in the editor leaves it
    e.timerCallback (PluginEditor::aboutAndHammerTimer);
    ASSERT_FALSE (e.versionWindow.isVisible()) << "the timer's tick hides the panel";
    EXPECT_TRUE (e.optionsButton.isVisible());
    EXPECT_TRUE (e.mainPanel.isVisible());
}

TEST_F (EditorOnDisplay, OptionsMenuOpensFromItsButtonAndItsChoicesReachTheEditor)
{
    if (! roomForScaleTwo())
        GTEST_SKIP() << "the displays leave no room for the editor at twice its design size";

    const auto defaultFile = getPresetFolder().getChildFile ("Default.K735Preset");
    // Were a size already in the file, the later checks could pass without the menu choice having
    // written one.
    ASSERT_TRUE (presetfixture::entriesOf (defaultFile, qd_k735_width).isEmpty()) << "a fresh Default has no size";

    storeSize (480, 1378);
    auto& e = open();
    showWindow (e);
    pump (150);

    // Opens the menu with a real press on the options button and walks it with the keyboard.
    const auto choose = [&] (int downs)
    {
        const auto centre = e.optionsButton.getBounds().getCentre().toFloat();
        // The pointer arrives with no button held, then the left button goes down, then it is up
        // again.
        sendMouse (e, centre, juce::ModifierKeys());
        sendMouse (e, centre, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        sendMouse (e, centre, juce::ModifierKeys());
        auto* modal = juce::ModalComponentManager::getInstance();
        ASSERT_TRUE (runUntil ([&] { return modal->getNumModalComponents() > 0; })) << "the menu opens";
        // The keys go to the menu's own window, not to the editor's; it has no peer unless it is
        // on the desktop, hence the null check.
        auto* menuPeer = modal->getModalComponent (0)->getPeer();
        ASSERT_NE (menuPeer, nullptr);
        for (int i = 0; i < downs; ++i)
            menuPeer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
        menuPeer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (runUntil ([&] { return modal->getNumModalComponents() == 0; })) << "the menu closes";
        pump (50);
    };

    // The editor's menu is the options menu, read afresh at each click.
    choose (3); // About, User Guide, Show Labels
    EXPECT_EQ (e.optionsMenu.getNumItems(), 4);
    EXPECT_TRUE (OptionsMenu::labelsShown (*processor));
    EXPECT_EQ (presetfixture::entriesOf (defaultFile, qd_k735_glabel_btn), juce::StringArray ("1"));

    // The last of the four items; it writes the size the window has now, 480 x 1378, into the
    // Default file.
    choose (4); // Set Default Size
    EXPECT_EQ (presetfixture::entriesOf (defaultFile, qd_k735_width), juce::StringArray ("480.0"));
    EXPECT_EQ (presetfixture::entriesOf (defaultFile, qd_k735_height), juce::StringArray ("1378.0"));
    EXPECT_EQ ((int) stored (qd_k735_width), 480) << "the panel stores its own size as well";

    choose (1); // About
    EXPECT_EQ (e.versionWindow.aboutShown, 1);
}

TEST_F (EditorOnDisplay, GuideChoicesOpenTheirSlotOrWarnWhenMissing)
{
    // Must exist before the choices are made, since they are judged by its list of opened paths.
    RecordingOpener opener;
    auto& e = open();
    const auto documents = PlatformShell::getCommonDocumentsFolder();
    // Fatal on failure, because the test later creates files at these paths and they should lie in
    // the temporary documents folder.
    ASSERT_TRUE (e.guidePaths[5].startsWith (documents.getFullPathName()));

    e.handleOptionsMenuResult (OptionsMenu::printJapaneseItem);
    e.handleOptionsMenuResult (OptionsMenu::darkGermanItem);
    pump (200);
    EXPECT_TRUE (opener.opened.isEmpty()) << "no guide is installed";
    int warnings = 0;
    // Counts down, so a window leaving the list during the loop does not shift those still to be
    // visited.
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (dialog->getName() == "WARNING")
            {
                ++warnings;
                EXPECT_EQ (dynamic_cast<juce::Label*> (dialog->getContentComponent())->getText(), "File does not exist!");
                dialog->exitModalState (0);
            }
    EXPECT_EQ (warnings, 2);
    // exitModalState completes through the message loop, so the two dialogs need this time to go.
    pump (100);

    // Fills every slot, so that a choice leading to the wrong one still finds a file and shows up
    // as a wrong path, not as a warning.
    for (const auto& path : e.guidePaths)
        ASSERT_TRUE (juce::File (path).create());
    e.handleOptionsMenuResult (OptionsMenu::printJapaneseItem);
    e.handleOptionsMenuResult (OptionsMenu::darkGermanItem);
    EXPECT_EQ (opener.opened, juce::StringArray (e.guidePaths[5], e.guidePaths[9]));
    // The names tie slots 5 and 9 to language and variant; comparing with guidePaths alone would
    // not notice a table whose entries had changed places.
    EXPECT_TRUE (opener.opened[0].endsWith ("JA.pdf"));
    EXPECT_TRUE (opener.opened[1].endsWith ("DE_D.pdf"));
}

TEST_F (EditorOnDisplay, HostFindsTheParameterUnderTheMouseByIdOrName)
{
    auto& e = open();
    const auto index = [&] (const juce::String& id) { return processor->getValueTreeState().getParameter (id)->getParameterIndex(); };

    // byId gets an ID but no name and byName a name but no ID, so the two ways of lookup are
    // tested apart. unknown has a name that is no parameter, and blank has neither.
    juce::Component byId, byName (qd_k735_mix_sldr), unknown ("knob"), blank;
    byId.setComponentID (qd_k735_outgain_btn);
    EXPECT_EQ (e.getControlParameterIndex (byId), index (qd_k735_outgain_btn));
    EXPECT_EQ (e.getControlParameterIndex (byName), index (qd_k735_mix_sldr));
    EXPECT_EQ (e.getControlParameterIndex (unknown), -1);
    EXPECT_EQ (e.getControlParameterIndex (blank), -1);

    // A control from the real panel, to show that its name is the parameter's ID, as the lookup
    // needs.
    auto* voicing = findNamed (e.mainPanel, qd_k735_voicing_sldr);
    ASSERT_NE (voicing, nullptr) << "the panel's voicing knob";
    EXPECT_EQ (e.getControlParameterIndex (*voicing), index (qd_k735_voicing_sldr));
}

TEST_F (EditorOnDisplay, SpectrumSwitchHidesTheAnalyserAndIsStored)
{
    processor->graphShown = true;
    auto& e = open();
    // The switch opens untoggled, and setToggleState notifies nobody when the state stays the
    // same, so true has to come first.
    for (const bool hidden : { true, false })
    {
        // Cleared in each pass, so the flag seen below was set by this toggle.
        processor->guiRefreshPending = false;
        // Toggled and heard at once, before the panel's timer takes the refresh.
        e.spectrumButton.setToggleState (hidden, juce::sendNotification);
        EXPECT_TRUE (processor->guiRefreshPending);
        EXPECT_EQ (e.irGraph.getAnalyser().isSpectrumHidden(), hidden);
        EXPECT_EQ ((bool) stored (qd_k735_showspectrum_btn), hidden);
    }
}

// A host that prepares at a rate that is no positive finite number: the editor draws neither the
// curve nor the spectra and sizes nothing by it, and the audio road keeps the last usable rate.
TEST_F (EditorOnDisplay, RateThatIsNoPositiveFiniteNumberDrawsNoCurveNorSpectraAndTheAudioKeepsItsRate)
{
    // Gives the response a clear peak near 500 Hz, from which the rate behind a measurement is
    // worked out below.
    graphtest::boostLowMidBand (processor->getValueTreeState());
    processor->graphShown = true;
    // The spectrum has to be switched on, or the empty paths below would prove nothing about the
    // rate.
    processor->setExtraValue (false, qd_k735_showspectrum_btn, extraType);

    const auto prepare = [this] (double rate)
    {
        // Sets the rate the processor reports through getSampleRate(); prepareToPlay gets the same
        // value as its argument, so the unusable rate arrives by both ways.
        processor->setRateAndBufferSizeDetails (rate, 512);
        processor->prepareToPlay (rate, 512);
    };
    const auto playAndTick = [this] (PluginEditor& e)
    {
        // Filled once and processed in place, so each later block is fed the output of the one
        // before; a NaN or infinity would stay in the chain.
        auto buffer = graphtest::noise (2, 512, 8, 0.5f);
        for (int block = 0; block < 12; ++block)
        {
            processor->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        }
        // The rate tick leads each round, so the ticks after it already work with the rate it has
        // handed over.
        for (int tick = 0; tick < 4; ++tick)
        {
            e.timerCallback (PluginEditor::sampleRateTimer);
            e.timerCallback (PluginEditor::measurementTimer);
            e.irGraph.timerCallback();
            e.irGraph.getAnalyser().timerCallback();
        }
        paintOnce (e);
    };
    // Looks the analyser up through editor at each call, because open() replaces the editor in
    // each pass and a stored reference would dangle.
    const auto& analyser = [this]() -> ResponseCurveComponent& { return editor->irGraph.getAnalyser(); };

    for (const double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (rate);
        // Gives each pass a usable rate to fall back on, also after a pass that ended with an
        // unusable one.
        prepare (48000.0);
        prepare (rate);
        auto& e = open();
        playAndTick (e);

        EXPECT_TRUE (e.irGraph.getCurve().isEmpty());
        EXPECT_TRUE (analyser().getInputAnalyser().getCurrentPath().isEmpty());
        EXPECT_TRUE (analyser().getOutputAnalyser().getCurrentPath().isEmpty());

        // Measured at 48 kHz still: the band's peak lies at 500 Hz on bins of 48000 / 8192 Hz.
        const auto m = processor->irProcessor.getMagnitudes();
        // Half of the 8192 points. A bin spans 48000 / 8192, about 5.86 Hz, so 500 Hz lies near
        // bin 85.
        ASSERT_EQ (m.size(), (size_t) 4096);
        // The search starts at bin 2, about 11.7 Hz, leaving out the lowest two; subtracting
        // begin() still gives the index in the whole table.
        const auto peak = std::max_element (m.begin() + 2, m.end()) - m.begin();
        EXPECT_NEAR ((double) peak * 48000.0 / 8192.0, 500.0, 50.0);
    }

    // A usable rate again: timer 11 takes it, and both are drawn.
    prepare (44100.0);
    // This is the editor opened in the last pass, under an infinite rate: it has to recover
    // without being reopened.
    playAndTick (*editor);
    EXPECT_EQ (editor->irGraph.getSampleRate(), 44100.0f);
    EXPECT_GT (editor->irGraph.getCurve().getBounds().getWidth(), 0.0f);
    EXPECT_FALSE (analyser().getOutputAnalyser().getCurrentPath().isEmpty());
}
