/*
 * Checks the options menu from the items it shows to what choosing them does. One test pins the
 * item ids and texts, another pins the action and guide slot for each id, and the guide test joins
 * the two by following an id to a slot, a path and the file opened. The last two tests act on a
 * real processor and read the result back from the Default preset file. Tests that touch files
 * create a TempHome first, before they ask for the documents or preset folder.
 */
#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "gui/EditorSize.h"
#include "gui/OptionsMenu.h"
#include "gui/UserGuides.h"
#include "presets/PresetFiles.h"
#include "presets/PresetRewriting.h"
#include "tests/support/RecordingOpener.h"
#include "tests/support/TempHome.h"
#include "tests/unit/PresetFixture.h"

#include <gtest/gtest.h>

using OptionsMenu::Action;

namespace
{
// Every item of the menu, depth first: "id:path", with ":ticked" and ":disabled" where they apply.
void listItems (const juce::PopupMenu& menu, const juce::String& path, juce::StringArray& items)
{
    // The iterator starts before the first item, so next() has to run before getItem() can be
    // used.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        const auto name = path + item.text;
        // A submenu is listed as a "sub:" line ahead of its own items, and without its ticked or
        // enabled state, so a change in those would not show in the comparison.
        if (item.subMenu != nullptr)
        {
            items.add ("sub:" + name);
            listItems (*item.subMenu, name + "/", items);
            continue;
        }
        // A ticked item 20 with the text "Show Labels: OFF" becomes "20:Show Labels: OFF:ticked".
        // Plain entries in an expected list therefore also assert that the item is enabled and not
        // ticked.
        items.add (juce::String (item.itemID) + ":" + name + (item.isTicked ? ":ticked" : "") + (item.isEnabled ? "" : ":disabled"));
    }
}

juce::StringArray itemsOf (bool labelsShown)
{
    juce::PopupMenu menu;
    // No expected list holds item 99, so fill has to empty the menu before it adds its own items.
    menu.addItem (99, "left over from the last click");
    OptionsMenu::fill (menu, labelsShown);
    juce::StringArray items;
    listItems (menu, {}, items);
    return items;
}

juce::String guideName (const juce::String& path)
{
    // The result is empty when the folder and file prefix are not in the path, so a guide opened
    // from the wrong place fails the name comparison too. A path ending in "User Guide-EN_D.pdf"
    // gives "EN_D.pdf".
    return path.fromFirstOccurrenceOf ("User Guides/K735 Ondrel User Guide-", false, false);
}
} // namespace

TEST (OptionsMenu, ItemsIdsAndTextsInOrder)
{
    // Show Labels is ticked whether labels are on or off; only its text tells the state.
    const juce::StringArray expected {
        "1:About",
        "sub:User Guide",
        "sub:User Guide/Print Mode",
        "4:User Guide/Print Mode/English",
        "6:User Guide/Print Mode/German",
        "8:User Guide/Print Mode/Japanese",
        "sub:User Guide/Dark Mode",
        "11:User Guide/Dark Mode/English",
        "13:User Guide/Dark Mode/German",
        "15:User Guide/Dark Mode/Japanese",
        "20:Show Labels: OFF:ticked",
        "19:Set Default Size",
    };
    EXPECT_EQ (itemsOf (false), expected);

    // Index 10 is the Show Labels line, with submenu lines counted. Adding an item above it means
    // moving this index.
    auto shown = expected;
    shown.set (10, "20:Show Labels: ON:ticked");
    EXPECT_EQ (itemsOf (true), shown);
}

TEST (OptionsMenu, EachResultAsksForItsAction)
{
    struct Case
    {
        int result;
        Action action;
        int slot;
    };
    // Ids 3 to 16 reach the 14 guide slots once each, but not in slot order: 3 gives slot 6 and 10
    // gives slot 13. The table covers ids the menu does not offer, such as 5, as well as 0, which
    // JUCE returns when a menu is dismissed. Results that open no guide have slot -1.
    const Case cases[] = {
        { 0, Action::none, -1 },           { -1, Action::none, -1 },         { 1, Action::showAbout, -1 },
        { 2, Action::none, -1 },           { 3, Action::openGuide, 6 },      { 4, Action::openGuide, 0 },
        { 5, Action::openGuide, 1 },       { 6, Action::openGuide, 2 },      { 7, Action::openGuide, 3 },
        { 8, Action::openGuide, 5 },       { 9, Action::openGuide, 4 },      { 10, Action::openGuide, 13 },
        { 11, Action::openGuide, 7 },      { 12, Action::openGuide, 8 },     { 13, Action::openGuide, 9 },
        { 14, Action::openGuide, 10 },     { 15, Action::openGuide, 12 },    { 16, Action::openGuide, 11 },
        { 17, Action::none, -1 },          { 18, Action::none, -1 },         { 19, Action::setDefaultSize, -1 },
        { 20, Action::toggleLabels, -1 },  { 21, Action::none, -1 },         { 1000, Action::none, -1 },
    };
    for (const auto& c : cases)
    {
        const auto choice = OptionsMenu::choiceFor (c.result);
        EXPECT_EQ (choice.action, c.action) << c.result;
        EXPECT_EQ (choice.guideSlot, c.slot) << c.result;
    }
}

TEST (OptionsMenu, GuidePathsLieUnderTheDocumentsFolder)
{
    TempHome home;
    const auto paths = userGuidePaths (home.documents());
    // Listed in slot order, with each dark guide seven slots after its print version. The loop
    // below counts by paths.size(), so this table needs a name for every slot.
    const char* names[] = { "EN.pdf",   "FR.pdf",   "DE.pdf",   "IT.pdf",   "ES.pdf",   "JA.pdf",   "ZH.pdf",
                            "EN_D.pdf", "FR_D.pdf", "DE_D.pdf", "IT_D.pdf", "ES_D.pdf", "JA_D.pdf", "ZH_D.pdf" };
    for (size_t slot = 0; slot < paths.size(); ++slot)
        EXPECT_EQ (paths[slot], home.documents().getFullPathName() + "/Ostrelka/K735 Ondrel/User Guides/K735 Ondrel User Guide-" + names[slot]);

    for (const auto& path : userGuidePaths (juce::File()))
        EXPECT_TRUE (path.isEmpty()) << "without a documents folder no guide is found, not even at the file-system root";
}

TEST (OptionsMenu, EveryGuideItemOpensItsGuide)
{
    TempHome home;
    const auto paths = userGuidePaths (home.documents());
    // create() also makes the missing parent folders. The files are empty, which is enough for the
    // existsAsFile check below.
    for (const auto& path : paths)
        ASSERT_TRUE (juce::File (path).create());

    const std::pair<int, const char*> offered[] = { { 4, "EN.pdf" },    { 6, "DE.pdf" },    { 8, "JA.pdf" },
                                                    { 11, "EN_D.pdf" }, { 13, "DE_D.pdf" }, { 15, "JA_D.pdf" } };
    RecordingOpener opener;
    for (const auto& [id, name] : offered)
    {
        // Id 13, for example, gives slot 9, whose path ends in "DE_D.pdf".
        openUserGuide (paths[(size_t) OptionsMenu::choiceFor (id).guideSlot]);
        ASSERT_FALSE (opener.opened.isEmpty()) << id;
        EXPECT_EQ (guideName (opener.opened.strings.getLast()), name) << id;
        EXPECT_TRUE (juce::File (opener.opened.strings.getLast()).existsAsFile());
    }
    // The loop looks only at the last path opened, so this count is what catches a guide opened
    // twice.
    EXPECT_EQ (opener.opened.size(), 6);
}

TEST (OptionsMenu, ShowLabelsFlipsTheSettingInPresetsAndState)
{
    TempHome home;
    PluginProcessor processor; // creates Default, which holds no show-labels entry
    const auto defaultFile = getPresetFolder().getChildFile ("Default.K735Preset");
    ASSERT_TRUE (defaultFile.existsAsFile());
    EXPECT_FALSE (OptionsMenu::labelsShown (processor)) << "absent reads as off";

    // The first pass adds the missing entry and the second has to overwrite it. Comparing with a
    // one-element list makes a duplicate entry fail.
    for (const bool expected : { true, false })
    {
        // Cleared on each pass, so that the toggle itself has to raise it again.
        processor.guiRefreshPending = false;
        EXPECT_EQ (OptionsMenu::toggleLabels (processor), expected);
        EXPECT_EQ (OptionsMenu::labelsShown (processor), expected);
        EXPECT_EQ (presetfixture::entriesOf (defaultFile, qd_k735_glabel_btn), juce::StringArray (expected ? "1" : "0"));
        EXPECT_EQ ((bool) processor.getExtraValue (qd_k735_glabel_btn, extraType), expected);
        EXPECT_TRUE (processor.guiRefreshPending);
    }
}

TEST (OptionsMenu, SetDefaultSizeIntoAFreshDefaultOpensNewInstancesAtThatSize)
{
    TempHome home;
    const auto defaultFile = getPresetFolder().getChildFile ("Default.K735Preset");
    {
        // The scope ends the first instance before the file is read and the next instance is made,
        // so the size can only travel through the preset.
        PluginProcessor first;
        ASSERT_TRUE (presetfixture::entriesOf (defaultFile, qd_k735_width).isEmpty()) << "a fresh Default has no size";
        storeDefaultEditorSize (first, 480.0f, 1378.0f, EditorSize::narrowDesignWidth);
    }
    EXPECT_EQ (presetfixture::entriesOf (defaultFile, qd_k735_width), juce::StringArray ("480.0"));
    EXPECT_EQ (presetfixture::entriesOf (defaultFile, qd_k735_height), juce::StringArray ("1378.0"));

    PluginProcessor next;
    // The 3840 by 2160 area leaves room for a height of 1378, so the stored size is expected back
    // unchanged.
    const auto limits = EditorSize::limitsFor (EditorSize::narrowDesignWidth, { 0, 0, 3840, 2160 });
    EXPECT_EQ (EditorSize::sizeToRestore (next.getExtraValue (qd_k735_width, extraType), next.getExtraValue (qd_k735_height, extraType),
                                          EditorSize::narrowDesignWidth, limits),
               juce::Point<int> (480, 1378));
}
