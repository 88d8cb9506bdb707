/*
 * Opens the plug-in's editor in a hosted window and works it with real clicks and drags, checking
 * window sizes, screenshots, audio and parameter values. The fixture picks a scale of 1 or 2 from
 * the room on the displays, and the expected sizes and drag distances follow from it. Click points
 * are worked out from the current window size and the design width of the layout showing, so a
 * test waits for a resize to arrive before it clicks again. The hosted plug-in stays while its
 * editors come and go.
 */
#include "EditorPlaces.h"
#include "WindowHost.h"
#include "XTools.h"

#include "core/PluginProcessor.h"
#include "gui/EditorSize.h"
#include "presets/PresetRewriting.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>


namespace
{
using EditorPlaces::graphButton;
using EditorPlaces::onGrid;

// The voicing knob: 35, 405, 100 x 125 on the panel's grid, its round hit area centred at half
// its width and 0.408 of its height.
juce::Point<int> voicingKnob (juce::Point<int> windowSize)
{
    // The centre is 35 + 100 / 2 = 85 across and 405 + 0.408 * 125 = 456 down. At twice the design
    // size the grid matches the window's pixels and the point is 85, 456; at the design size it is
    // 42, 228, the half pixel cut off.
    return onGrid (35.0f + 50.0f, 405.0f + 51.0f, windowSize, EditorSize::narrowDesignWidth);
}

juce::Point<int> sizeAt (int scale, float designWidth) { return { (int) designWidth * scale, EditorSize::designHeight * scale }; }

struct EditorWindow : ::testing::Test
{
    // Declared before host, so it is made first and destroyed last.
    TempHome home;
    std::unique_ptr<WindowHost> host;
    // The editor opens at twice its design size where the screen allows the wide window so
    // large, else at the design size.
    int scale = 1;

    void SetUp() override
    {
        // Measured for the wide layout although the editor opens narrow, as the scale must still
        // fit once the graph button has widened the window. A width limit of 1679 already gives
        // scale 1.
        const auto limits = EditorSize::limitsFor (EditorSize::wideDesignWidth, EditorSize::displaysUserArea());
        scale = limits.maxWidth >= 1680 && limits.maxHeight >= 1378 ? 2 : 1;
        if (scale == 2)
        {
            // "Set Default Size" at 480 x 1378: every new instance opens at that size.
            PluginProcessor setter;
            // Stored before the WindowHost below makes its instance, so that the first editor
            // opens at the size narrow() gives for scale 2.
            storeDefaultEditorSize (setter, 480.0f, 1378.0f, EditorSize::narrowDesignWidth);
        }

        host = std::make_unique<WindowHost>();
        ASSERT_NE (host, nullptr);
        if (! host->pluginHasEditor())
            GTEST_SKIP() << "The plug-in reports no editor (hasEditor is false); this test needs the editor window.";
    }

    // GoogleTest calls this after a skip in SetUp as well.
    void TearDown() override { host.reset(); }

    bool waitForSize (juce::Point<int> size)
    {
        // The size is asked for afresh at each check, since a resize reaches the window some time
        // after the click that caused it.
        return MessageLoop::runUntil ([&] { return host->windowSize() == size; }, 3000);
    }

    juce::Point<int> narrow() const { return sizeAt (scale, EditorSize::narrowDesignWidth); }
    juce::Point<int> wide() const { return sizeAt (scale, EditorSize::wideDesignWidth); }
};

} // namespace

TEST_F (EditorWindow, OpensAndClosesTwentyTimesWhileAudioRuns)
{
    host->startAudio();
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_TRUE (host->openEditor()) << "round " << i;
        // Compared without waitForSize: the window must have its size by the time openEditor
        // returns.
        EXPECT_EQ (host->windowSize(), narrow()) << "round " << i;
        // Taken after opening, so that blocks processed before the editor was up do not count.
        const auto before = host->blocksProcessed();
        MessageLoop::pump (100);
        EXPECT_GT (host->blocksProcessed(), before) << "audio keeps running while the editor is open, round " << i;
        host->closeEditor();
        EXPECT_EQ (host->plugin().getActiveEditor(), nullptr);
    }
    host->stopAudio();
    EXPECT_TRUE (host->audioStayedFinite());
}

TEST_F (EditorWindow, ScreenshotsNarrowAndWide)
{
    // A mix as a user leaves it: a low-mid lift and a high-mid dip, with programme playing.
    const std::pair<const char*, float> settings[] = { { "LMB Gain", 5.0f }, { "HMB Gain", -3.0f } };
    for (const auto& [name, value] : settings)
    {
        auto* parameter = host->parameterNamed (name);
        ASSERT_NE (parameter, nullptr) << name;
        // The host's value runs from 0 to 1, so the text conversion maps 5 or -3 onto that range.
        // The text read back next must parse to exactly the number that went in.
        parameter->setValueNotifyingHost (parameter->getValueForText (juce::String (value)));
        EXPECT_EQ (parameter->getText (parameter->getValue(), 100).getFloatValue(), value) << name;
    }
    host->startAudio();

    ASSERT_TRUE (host->openEditor());
    ASSERT_TRUE (waitForSize (narrow()));
    MessageLoop::pump (500); // the meters take the programme
    const auto narrowShot = XTools::screenshot (host->windowId(), "editor-narrow");

    XTools::click (host->windowId(), graphButton (host->windowSize(), EditorSize::narrowDesignWidth));
    // The zoom clicks below are mapped with the wide design width, so the window must have reached
    // that size first. At scale 1 they land at 827, 20: half of 1655 and of 40, cut to whole
    // pixels.
    ASSERT_TRUE (waitForSize (wide())) << "the graph button widens the window";
    // Zoomed in twice from the top end of the strip: +-6 dB.
    for (int i = 0; i < 2; ++i)
        XTools::click (host->windowId(), onGrid (1630.0f + 25.0f, 40.0f, host->windowSize(), EditorSize::wideDesignWidth));
    MessageLoop::pump (1000); // the fade overlay, the measured curve and the spectra
    const auto wideShot = XTools::screenshot (host->windowId(), "editor-wide");
    host->stopAudio();

    for (const auto& [file, size] : { std::pair { narrowShot, narrow() }, std::pair { wideShot, wide() } })
    {
        const auto image = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (image.isValid()) << file.getFullPathName();
        EXPECT_EQ (juce::Point<int> (image.getWidth(), image.getHeight()), size) << file.getFileName();
        // A window of the right size may still be blank; the count of colours tells the two apart.
        EXPECT_GT (XTools::coloursIn (image), 50) << file.getFileName() << " shows a painted editor";
    }
}

TEST_F (EditorWindow, GraphButtonWidensTheWindowKeepsItAcrossReopeningAndNarrowsItAgain)
{
    ASSERT_TRUE (host->openEditor());
    ASSERT_TRUE (waitForSize (narrow()));

    XTools::click (host->windowId(), graphButton (host->windowSize(), EditorSize::narrowDesignWidth));
    ASSERT_TRUE (waitForSize (wide())) << "now " << host->windowSize().toString().toStdString();

    // The plug-in instance stays while its editor closes, so the shown graph has to be remembered
    // outside the editor's window.
    host->closeEditor();
    ASSERT_TRUE (host->openEditor());
    EXPECT_TRUE (waitForSize (wide())) << "a re-opened editor keeps the graph shown and its size";

    // The button lies at the same design place in the wide layout.
    XTools::click (host->windowId(), graphButton (host->windowSize(), EditorSize::wideDesignWidth));
    EXPECT_TRUE (waitForSize (narrow())) << "now " << host->windowSize().toString().toStdString();
}

TEST_F (EditorWindow, DraggingAKnobChangesItsParameterInTheHost)
{
    auto* voicing = host->parameterNamed ("Voicing");
    ASSERT_NE (voicing, nullptr);
    // A normalised value, so the steps of 0.05 below are a twentieth of the range. The start must
    // lie below 0.95 for the first step to be reachable.
    const auto before = voicing->getValue();

    ASSERT_TRUE (host->openEditor());
    ASSERT_TRUE (waitForSize (narrow()));
    host->startAudio();

    const auto knob = voicingKnob (host->windowSize());
    // Window y grows downwards, so subtracting drags up. The distance grows with scale and covers
    // the same share of the knob at either size.
    XTools::drag (host->windowId(), knob, knob - juce::Point<int> (0, 40 * scale));
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return voicing->getValue() > before + 0.05f; }, 2000))
        << "dragging up turns the knob up: " << before << " -> " << voicing->getValue();

    const auto raised = voicing->getValue();
    // Starts from the same point, as the knob turns in place. The result is held against raised,
    // so the value need not fall below where it began.
    XTools::drag (host->windowId(), knob, knob + juce::Point<int> (0, 80 * scale));
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return voicing->getValue() < raised - 0.05f; }, 2000))
        << "and down turns it down: " << raised << " -> " << voicing->getValue();
    host->stopAudio();
}
