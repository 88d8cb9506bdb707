#include "XTools.h"

#include "core/PluginProcessor.h"
#include "gui/PluginEditor.h"
#include "gui/UserGuides.h"
#include "gui/VersionWindowGui.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/RecordingOpener.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// Walks JUCE's list of top-level windows, so it finds dialogs the test has no handle to. Hidden
// ones are left out, which lets an empty result mean that the dialog has closed. The pointers are
// borrowed and may dangle once the message loop has run again.
std::vector<juce::DialogWindow*> visibleWarnings()
{
    std::vector<juce::DialogWindow*> found;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (dialog->getName() == "WARNING" && dialog->isVisible())
                found.push_back (dialog);
    return found;
}

// Stands in for the editor: the about panel over the middle of a window, and every press in
// the window handed to the panel as the editor's mouseDown does.
struct AboutWindow : juce::Component
{
    // The panel takes the middle half of the height: from 1378 / 4 = 344 it runs 689 pixels down
    // to 1033, leaving window above and below it to click on.
    AboutWindow (PluginProcessor& processor, const VersionWindowGui::BuildTexts& texts) : panel (processor, texts)
    {
        setSize (480, 1378);
        panel.setBounds (0, 1378 / 4, 480, 1378 / 2);
        addAndMakeVisible (panel);
        // True asks for the events of nested children too; without it a press on the panel or its
        // link would not reach this window's mouseDown.
        addMouseListener (this, true);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
        // Gives the window time to appear before a test clicks in it.
        MessageLoop::pump (300);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    void mouseDown (const juce::MouseEvent&) override { panel.closeUnlessOverLink(); }

    // The link's bounds are relative to the panel, so the panel's position is added to get a point
    // in the window.
    juce::Point<int> linkCentre() { return panel.link.getBounds().getCentre() + panel.getPosition(); }

    VersionWindowGui panel;
};
} // namespace

TEST (MenuWindows, AMissingGuideShowsTheWarningDialog)
{
    TempHome home;
    RecordingOpener opener;
    const auto paths = userGuidePaths (home.documents());
    // A folder in the place of a guide: the path exists, yet there is no file to open.
    ASSERT_TRUE (juce::File (paths[9]).createDirectory());

    const std::pair<const char*, juce::String> cases[] = {
        { "no such file", paths[5] },
        { "a folder", paths[9] },
        { "no documents folder", userGuidePaths (juce::File())[0] },
    };
    for (const auto& [what, path] : cases)
    {
        openUserGuide (path);
        MessageLoop::pump (300);

        // Exactly one, so a dialog left over from the round before would fail here.
        const auto warnings = visibleWarnings();
        ASSERT_EQ (warnings.size(), 1u) << what;
        auto* dialog = warnings.front();
        EXPECT_EQ (dialog->getBackgroundColour(), juce::Colour (0xff555555));
        EXPECT_TRUE (dialog->isResizable());
        EXPECT_TRUE (dialog->isUsingNativeTitleBar());

        // The label is itself the dialog's content, not a child of it.
        auto* label = dynamic_cast<juce::Label*> (dialog->getContentComponent());
        ASSERT_NE (label, nullptr) << what;
        EXPECT_EQ (label->getText(), "File does not exist!");
        EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xfff5f5f5));
        // 300 x 200 as made; without a window manager the window's own frame allowance is
        // given to the content as well.
        EXPECT_GE (label->getWidth(), 300);
        EXPECT_GE (label->getHeight(), 200);
        EXPECT_LE (label->getWidth(), 320);
        EXPECT_LE (label->getHeight(), 240);

        // Centred on the screen, with no component to centre around.
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        // A distance of up to 20 pixels is allowed between the two centres.
        EXPECT_LE (dialog->getScreenBounds().getCentre().getDistanceFrom (screen.getCentre()), 20) << what;

        if (juce::String (what) == "no such file")
            XTools::screenshot (XTools::windowIdOf (*dialog), "missing-guide-dialog");

        // Escape closes it.
        XTools::pressKey (XTools::windowIdOf (*dialog), "Escape");
        // Waiting for the dialog to go also clears the way for the next case. The dialog pointer
        // must not be used after this.
        EXPECT_TRUE (MessageLoop::runUntil ([] { return visibleWarnings().empty(); }, 2000)) << what;
    }
    EXPECT_TRUE (opener.opened.isEmpty()) << "nothing is opened";
}

TEST (MenuWindows, AboutPanelLinkTakesItsClickAndAClickBesideClosesThePanel)
{
    TempHome home;
    PluginProcessor processor;

    // With an address a click on the link opens it once; with an empty one it opens nothing, and
    // the panel must stay open all the same.
    for (const auto& address : { juce::String ("https://www.example.com/"), juce::String() })
    {
        // Made anew in each round, so the list of opened addresses starts empty.
        RecordingOpener opener;
        AboutWindow window (processor, { "Ostrelka", address });
        const auto id = XTools::windowIdOf (window);
        // Set by hand, as this window has no options menu to show the panel.
        window.panel.aboutShown = 1;

        // The press reaches the link and, through the listener, the window's mouseDown as well, so
        // closeUnlessOverLink has to spare the panel here.
        XTools::click (id, window.linkCentre());
        EXPECT_EQ (window.panel.aboutShown, 1) << "a click on the link leaves the panel open";
        EXPECT_EQ (opener.opened, address.isEmpty() ? juce::StringArray() : juce::StringArray (address));

        XTools::click (id, window.linkCentre() - juce::Point<int> (0, 200));
        EXPECT_EQ (window.panel.aboutShown, 0) << "a click beside it closes the panel";
        // The count is the same as before the second click: closing the panel opens nothing more.
        EXPECT_EQ (opener.opened.size(), address.isEmpty() ? 0 : 1);
    }
}

TEST (MenuWindows, EditorsMenuOpensTheAboutPanelWhichAClickClosesExceptOnTheLink)
{
    TempHome home;
    RecordingOpener opener;
    PluginProcessor processor;
    PluginEditor editor (processor);
    editor.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor.setVisible (true);
    MessageLoop::pump (300);
    const auto id = XTools::windowIdOf (editor);

    // The options button, then the menu's first item, "About".
    XTools::click (id, editor.optionsButton.getBounds().getCentre());
    // The menu appears as a modal component some time after the click, so its arrival is waited
    // for; index 0 is the frontmost one.
    auto* modal = juce::ModalComponentManager::getInstance();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return modal->getNumModalComponents() > 0; }, 2000)) << "the menu opens";
    auto* menu = modal->getModalComponent (0);
    // The menu has a window of its own, so the point counts from the menu's corner: half its width
    // across and 12 pixels down, inside the first item.
    XTools::click (XTools::windowIdOf (*menu), { menu->getWidth() / 2, 12 });
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return editor.versionWindow.isVisible(); }, 2000)) << "About shows the panel";
    EXPECT_FALSE (editor.optionsButton.isVisible());
    EXPECT_FALSE (editor.mainPanel.isVisible());
    XTools::screenshot (id, "editor-about");

    XTools::click (id, editor.versionWindow.link.getBounds().getCentre() + editor.versionWindow.getPosition());
    // That nothing happens cannot be waited for, so the loop runs for a fixed time in which a
    // wrong close would show.
    MessageLoop::pump (300);
    EXPECT_TRUE (editor.versionWindow.isVisible()) << "a click on the link leaves the panel open";

    // Near the bottom edge of the editor, away from the link.
    XTools::click (id, { editor.getWidth() / 2, editor.getHeight() - 20 });
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! editor.versionWindow.isVisible(); }, 2000)) << "a click beside it closes the panel";
    EXPECT_TRUE (editor.optionsButton.isVisible());
    EXPECT_TRUE (editor.mainPanel.isVisible());
    EXPECT_TRUE (opener.opened.isEmpty()) << "without a web address the link opens nothing";
}
