/*
 * Exercises the preset bar, its processor and the preset folder together, comparing what the combo
 * box shows, what the processor's state stores and what the files hold. PresetBar tests act on the
 * bar's components directly, while PresetBarOnDisplay tests put the bar in a desktop window and
 * use the real pointer or real message boxes. The order of a test matters: presets are written
 * first, stored values are then set in the processor, and the bar is opened last, because it picks
 * its entry on opening. A selection in the combo loads a preset just when comboLaf.listDrawn is 1,
 * so tests set that flag or open the list. Loops that change the folder close the bar and delete
 * the folder before the next case.
 */
#include "PresetBarRig.h"

#include <gtest/gtest.h>

#include "BinaryData.h"
#include "SnapshotSupport.h"
#include "tests/support/DisplayTest.h"
#include "tests/support/FakeProgram.h"
#include "tests/support/MessageLoop.h"

#include <cstdlib>
#include <functional>
#include <thread>
#include <typeinfo>

using namespace presetbar;
using presetfixture::Snapshot;

namespace
{
// The rig plus checks on the folder as a whole. googletest builds a new fixture object for each
// test, so rounds within one test share the folder and must clean up themselves, while separate
// tests do not.
struct PresetBar : ::testing::Test, BarRig
{
    // Opens the bar on the four standard presets. The tests rely on their order and mix values:
    // Default 50, Bass 10, Drums 20 and Keys 30, with combo ids 1 to 4 and stored indexes 0 to 3.
    // Default leads the list although Bass sorts before it.
    PresetManagerGui& openStandard()
    {
        writeStandardPresets();
        return openBar();
    }

    // Every file of the folder, to show that nothing was written.
    std::vector<Snapshot> folderSnapshot() const
    {
        // Without the ignoreHiddenFiles flag the search returns hidden files too. Each Snapshot
        // reads its file's bytes here, so the moment of the call is the state later compared
        // against.
        std::vector<Snapshot> files;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
            files.emplace_back (f);
        return files;
    }

    // Looks at each recorded path again, so a changed, replaced or deleted file gives false. A
    // file added since is not in the vector and goes unnoticed; tests that must rule that out
    // count the entries as well.
    static bool unchanged (const std::vector<Snapshot>& files)
    {
        for (const auto& s : files)
            if (! s.unchanged())
                return false;
        return true;
    }

    // Counts directories along with files but leaves hidden entries out, so a hidden file left
    // behind would not show in this number.
    int folderSize() const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"); }
};
} // namespace

// The second size is twice the first, yet the next button moves from x 158 to 317, not 316. Bounds
// must therefore come from scaling the grid to the actual size and rounding last; doubling
// whole-pixel bounds would fail here.
TEST_F (PresetBar, LaysOutTheFiveControlsOnTheBarGrid)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        int width, height;
        R save, previous, combo, next, saveAs;
    };

    for (const auto& c : { Case { 200, 19, { 0, 0, 28, 19 }, { 31, 0, 11, 19 }, { 45, 0, 110, 19 }, { 158, 0, 11, 19 }, { 172, 0, 28, 19 } },
                           Case { 400, 38, { 0, 0, 56, 38 }, { 62, 0, 22, 38 }, { 90, 0, 220, 38 }, { 317, 0, 22, 38 }, { 344, 0, 56, 38 } } })
    {
        auto& b = openStandard();
        b.setSize (c.width, c.height);
        EXPECT_EQ (b.saveButton.getBounds(), c.save) << c.width;
        EXPECT_EQ (b.previousButton.getBounds(), c.previous) << c.width;
        EXPECT_EQ (b.presetCombo.getBounds(), c.combo) << c.width;
        EXPECT_EQ (b.nextButton.getBounds(), c.next) << c.width;
        EXPECT_EQ (b.saveAsButton.getBounds(), c.saveAs) << c.width;
    }
}

// Pins down how a stored index and a stored name are weighed when the bar opens. The combo id is
// the index plus one, and id 0 means that no entry is selected.
TEST_F (PresetBar, OpensOnTheStoredEntryWithoutReplacingTheState)
{
    // A void value marks a case that leaves the processor's own stored value alone, which differs
    // from storing an empty one.
    const juce::var none;
    struct Case
    {
        const char* what;
        juce::var index, name;
        int selectedId;
        juce::String text;
        int storedIndex;
    };

    // A name that matches an entry beats the index: index 2 with "Bass" selects id 2 and corrects
    // the stored index to 1. A name without an entry is shown as text with nothing selected, and
    // the index stays 2. "FALSE" counts as no name, so index 2 decides and Drums appears. Index 9
    // selects nothing and is kept as 9.
    for (const auto& c : { Case { "no index", none, none, 1, "Default", 0 },
                           Case { "index and its name", 2, "Drums", 3, "Drums", 2 },
                           Case { "name of another entry", 2, "Bass", 2, "Bass", 1 },
                           Case { "name of no entry", 2, "Elsewhere", 0, "Elsewhere", 2 },
                           Case { "the name false", 2, "FALSE", 3, "Drums", 2 },
                           Case { "index beyond the list", 9, none, 0, "", 9 } })
    {
        // The stored values have to be set between making the processor and opening the bar; set
        // later, they would not take part in the choice of the first entry.
        writeStandardPresets();
        makeProcessor();
        if (! c.index.isVoid())
            processor->setExtraValue (c.index, qd_k735_presetindex, extraType);
        if (! c.name.isVoid())
            processor->setExtraValue (c.name, qd_k735_presetname, extraType);
        // None of the standard presets has a mix of 77, so finding 77 after opening shows that no
        // preset was loaded over the state.
        set (qd_k735_mix_sldr, 77);

        auto& b = openBar();
        EXPECT_EQ (b.presetCombo.getSelectedId(), c.selectedId) << c.what;
        EXPECT_EQ (b.presetCombo.getText(), c.text) << c.what;
        EXPECT_EQ (storedIndex(), c.storedIndex) << c.what;
        EXPECT_EQ (b.presetCombo.getNumItems(), 4);
        EXPECT_EQ (mix(), 77.0f) << c.what;
        EXPECT_EQ (processor->preparations.load(), 0) << c.what;
        EXPECT_EQ (b.presetLoaded, 0);
    }
}

// Starts from the state in which no entry is selected, id 0, and checks what each button does with
// it. Save and previous leave everything alone; next goes from id 0 to id 1 and loads Default,
// which gives mix 50 and stored index 0.
TEST_F (PresetBar, WithTheIndexBeyondTheListSaveWritesNothingAndNextLoadsTheFirstEntry)
{
    writeStandardPresets();
    makeProcessor();
    processor->setExtraValue (9, qd_k735_presetindex, extraType);
    processor->setExtraValue ("Mine", qd_k735_presetname, extraType);
    // A successful save clears this mark and stores the shown entry's name, so the mark and the
    // name "Mine" would both give away a save that went ahead.
    processor->setExtraValue (1, qd_k735_reddotstate, extraType);
    auto& b = openBar();
    // Taken once the bar is open, so that just the effect of the clicks is measured.
    const auto files = folderSnapshot();

    // Nothing selected: save changes nothing at all.
    click (b.saveButton);
    EXPECT_TRUE (unchanged (files));
    EXPECT_EQ (b.getStoredPresetName(), "Mine");
    EXPECT_TRUE (marked());
    EXPECT_EQ (b.presetLoaded, 0);

    click (b.previousButton);
    EXPECT_EQ (b.presetCombo.getSelectedId(), 0);
    EXPECT_EQ (processor->preparations.load(), 0);

    click (b.nextButton);
    EXPECT_EQ (b.presetCombo.getSelectedId(), 1);
    EXPECT_EQ (mix(), 50.0f);
    EXPECT_EQ (storedIndex(), 0);
    EXPECT_EQ (processor->preparations.load(), 1);
}

// Covers the gate on listDrawn and the way back to a preset's stored values by picking the entry
// that is already selected. Selecting the same id again is no change for a ComboBox, so the reload
// has to come through the menu item's action.
TEST_F (PresetBar, LoadsOnlyOnceTheListWasDrawnAndRepickingReloads)
{
    auto& b = openStandard();
    set (qd_k735_mix_sldr, 77);

    // Before the list was drawn a selection loads nothing, and the stored name takes the
    // combo back to its entry.
    select (3);
    EXPECT_EQ (b.presetCombo.getText(), "Default");
    EXPECT_EQ (storedIndex(), 0);
    EXPECT_EQ (mix(), 77.0f);
    EXPECT_EQ (processor->preparations.load(), 0);
    EXPECT_EQ (b.presetLoaded, 0);

    // As the first item drawn of the pop-up does.
    b.comboLaf.listDrawn = 1;
    select (2);
    EXPECT_EQ (mix(), 10.0f);
    EXPECT_EQ (storedIndex(), 1);
    EXPECT_EQ (b.presetCombo.getText(), "Bass");
    EXPECT_EQ (b.presetLoaded, 1);
    EXPECT_EQ (processor->preparations.load(), 1);

    // Picking the selected entry again sends no notification; its item's action reloads it.
    set (qd_k735_mix_sldr, 66);
    select (2);
    EXPECT_EQ (mix(), 66.0f);
    repick();
    EXPECT_EQ (mix(), 10.0f);
    EXPECT_EQ (processor->preparations.load(), 2);

    // Only the selected item carries the action.
    for (juce::PopupMenu::MenuItemIterator items (*b.presetCombo.getRootMenu()); items.next();)
        EXPECT_EQ (items.getItem().action != nullptr, items.getItem().itemID == 2) << items.getItem().text;

    // Each preparation caused by a load has to run while processing is suspended, and the
    // suspension has to be lifted afterwards, or the plug-in would stay silent.
    EXPECT_EQ (processor->unsuspendedPreparations.load(), 0);
    EXPECT_FALSE (processor->isSuspended());
}

// The buttons load without listDrawn being set, unlike a selection in the combo.
TEST_F (PresetBar, PreviousAndNextStepOnceAndStopAtTheEnds)
{
    auto& b = openStandard();

    struct Step
    {
        juce::Button* button;
        int selectedId;
        float mix;
        int preparations;
    };

    // The last column is the running total of preparations. Previous on the first entry leaves it
    // at 0, three steps forward bring it to 3, and next on Keys keeps it at 3, so a click at
    // either end must not reload the entry. The step back to Drums makes it 4.
    for (const auto& s : { Step { &b.previousButton, 1, 50, 0 }, Step { &b.nextButton, 2, 10, 1 },
                           Step { &b.nextButton, 3, 20, 2 }, Step { &b.nextButton, 4, 30, 3 },
                           Step { &b.nextButton, 4, 30, 3 }, Step { &b.previousButton, 3, 20, 4 } })
    {
        const auto which = s.button == &b.nextButton ? "next to " : "previous to ";
        click (*s.button);
        EXPECT_EQ (b.presetCombo.getSelectedId(), s.selectedId) << which << s.selectedId;
        EXPECT_EQ (storedIndex(), s.selectedId - 1) << which << s.selectedId;
        EXPECT_EQ (mix(), s.mix) << which << s.selectedId;
        EXPECT_EQ (processor->preparations.load(), s.preparations) << which << s.selectedId;
    }

    EXPECT_EQ (processor->unsuspendedPreparations.load(), 0);
    EXPECT_FALSE (processor->isSuspended());
}

// The bar must work from the list it shows, not from a new scan. With Aaa added, a scan gives
// Default, Aaa, Bass, Drums, Keys, so index 2 would mean Bass, while the bar still shows Drums as
// id 3.
TEST_F (PresetBar, LoadsAndSavesTheShownFileWhenTheFolderChangedSinceTheRefresh)
{
    auto& b = openStandard();
    b.comboLaf.listDrawn = 1;

    // Sorts first: a fresh scan would hold Bass where Drums is shown.
    const Snapshot added (writePreset ("Aaa", 5));
    const Snapshot bass (preset ("Bass"));

    select (3);
    EXPECT_EQ (b.presetCombo.getText(), "Drums");
    EXPECT_EQ (mix(), 20.0f);
    EXPECT_EQ (storedIndex(), 2);

    set (qd_k735_mix_sldr, 44);
    click (b.saveButton);
    EXPECT_EQ (presetfixture::entriesOf (preset ("Drums"), qd_k735_presetname), juce::StringArray ("Drums"));
    EXPECT_TRUE (presetfixture::xmlOf (preset ("Drums")).contains ("value=\"44.0\"")) << presetfixture::xmlOf (preset ("Drums"));
    // Had the save looked up index 2 in a new scan, it would have overwritten Bass.
    EXPECT_TRUE (added.unchanged());
    EXPECT_TRUE (bass.unchanged());

    // A shown file that is gone is written anew under its own name.
    ASSERT_TRUE (preset ("Drums").deleteFile());
    click (b.saveButton);
    EXPECT_TRUE (presetfixture::xmlOf (preset ("Drums")).contains ("value=\"44.0\""));
    // The folder holds five presets by now, but saving to the shown entry does not rescan, so the
    // bar's list keeps its four.
    EXPECT_EQ (b.presetList.size(), 4);
}

// A file that cannot be used still appears in the list, and picking it must leave sound, mark and
// stored values alone and return the combo to the entry before. The shared damaged contents are
// joined by a readable document with another root tag and by a file deleted after it was listed.
TEST_F (PresetBar, RefusesAFileThatIsNoStateOfThisPlugin)
{
    auto cases = presetfixture::damagedPresetContents();
    cases.emplace_back ("Another root tag", presetfixture::blobOf ("<Other><PARAM id=\"" + qd_k735_mix_sldr + "\" value=\"3.0\"/></Other>"));
    cases.emplace_back ("Gone", juce::MemoryBlock());

    for (const auto& [what, bytes] : cases)
    {
        writeStandardPresets();
        // Broken sorts between Bass and Drums, which makes it id 3 in each round.
        const auto broken = write ("Broken" + presetExtension, bytes);
        makeProcessor();
        auto& b = openBar();
        b.comboLaf.listDrawn = 1;
        ASSERT_EQ (b.presetCombo.getItemText (2), "Broken");
        if (what == "Gone")
        {
            ASSERT_TRUE (broken.deleteFile());
        }

        // Loads Bass first so that there is a known entry to return to. The mix is then moved to
        // 61 and the mark set, since a load of Bass on the way back would put the mix to 10 and
        // clear the mark.
        select (2);
        ASSERT_EQ (mix(), 10.0f);
        set (qd_k735_mix_sldr, 61);
        processor->setExtraValue (1, qd_k735_reddotstate, extraType);
        b.presetLoaded = 0;
        const int preparations = processor->preparations.load();
        {
            // The one change counted is the pick itself. If the bar's return to Bass also
            // notified, the count would be 2 and the notification could load Bass over the edits.
            // The block ends the counter before the combo is destroyed.
            ChangeCounter changes (b.presetCombo);
            select (3);
            EXPECT_EQ (changes.changes, 1) << what << ": the return sends no notification";
        }
        EXPECT_EQ (b.presetCombo.getSelectedId(), 2) << what;
        EXPECT_EQ (b.presetCombo.getText(), "Bass") << what;
        EXPECT_EQ (storedIndex(), 1) << what;
        EXPECT_EQ (mix(), 61.0f) << what;
        EXPECT_TRUE (marked()) << what;
        EXPECT_EQ (b.presetLoaded, 0) << what;
        EXPECT_EQ (processor->preparations.load(), preparations) << what;

        // The bar goes before its folder, and the next round writes its own Broken file into an
        // empty place.
        bar.reset();
        folder.deleteRecursively();
    }
}

// Saving writes the current sound to the selected entry's file and clears the mark in the
// processor and in the written bytes alike.
TEST_F (PresetBar, SaveWritesTheShownEntryWithItsNameAndNoMark)
{
    auto& b = openStandard();
    b.comboLaf.listDrawn = 1;
    select (3);
    ASSERT_TRUE (editMixAndMark (33));
    // Selecting Drums has already raised this flag, so it is reset here to show that the save
    // raises it again.
    b.presetLoaded = 0;
    const Snapshot keys (preset ("Keys"));

    click (b.saveButton);

    EXPECT_FALSE (marked());
    EXPECT_FALSE (processor->presetModified.load());
    EXPECT_EQ (b.presetLoaded, 1);
    EXPECT_EQ (b.getStoredPresetName(), "Drums");
    const auto drums = preset ("Drums");
    // The mark is stored in the file as well, so it has to be cleared before the state is turned
    // into bytes; otherwise the file would hold a mark of 1.
    EXPECT_EQ (presetfixture::entriesOf (drums, qd_k735_reddotstate), juce::StringArray ("0"));
    EXPECT_EQ (presetfixture::entriesOf (drums, qd_k735_presetname), juce::StringArray ("Drums"));
    EXPECT_TRUE (presetfixture::xmlOf (drums).contains ("value=\"33.0\""));
    EXPECT_TRUE (keys.unchanged());
}

// Reading the name has two fallback texts: "Empty" when the state has no EXTRA values at all, and
// "false" when it has some but none of them is the name.
TEST_F (PresetBar, StoredPresetName)
{
    auto& b = openStandard();
    // Default as loaded at start-up carries its name.
    EXPECT_EQ (b.getStoredPresetName(), "Default");

    struct Case
    {
        const char* what;
        juce::String xml, name;
    };

    // The third case has a lower-case tag and an upper-case key, which must still match. Its
    // additional ID attribute must not be mistaken for id, as attribute names differ by letter
    // case.
    for (const auto& c : { Case { "no stored values", "<K735/>", "Empty" },
                           Case { "values but no name", "<K735><EXTRA id=\"qd_k735_width\" value=\"240\"/></K735>", "false" },
                           Case { "a name in other letter case", "<K735><extra ID=\"x\" id=\"QD_K735_PRESETNAME\" value=\"Tape\"/></K735>", "Tape" } })
    {
        const auto blob = presetfixture::blobOf (c.xml);
        processor->setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (b.getStoredPresetName(), c.name) << c.what;

        // Storing has to work from each of these states, whether an entry for the name exists or
        // must be added first.
        b.setStoredPresetName ("Stored");
        EXPECT_EQ (b.getStoredPresetName(), "Stored") << c.what;
        EXPECT_EQ (stored (qd_k735_presetname).toString(), "Stored") << c.what;
    }
}

// A save into the preset folder is followed by a new listing, a selection of the new entry and one
// load of it, so the bar ends on the file just written.
TEST_F (PresetBar, SaveAsInsideThePresetFolderListsSelectsAndLoadsTheNewPreset)
{
    struct Case
    {
        juce::String chosen, fileName;
        int index;
    };

    // Cello lands between Bass and Drums at index 2, with or without the typed extension. In
    // "My.Song" the part after the dot is not taken for an extension: the preset extension is
    // added to the whole name, which sorts last at index 4. Saving over Drums keeps its index 2.
    for (const auto& c : { Case { "Cello" + presetExtension, "Cello" + presetExtension, 2 },
                           Case { "Cello", "Cello" + presetExtension, 2 },
                           Case { "My.Song", "My.Song" + presetExtension, 4 },
                           Case { "Drums" + presetExtension, "Drums" + presetExtension, 2 } })
    {
        auto& b = openStandard();
        b.comboLaf.listDrawn = 1;
        select (2);
        ASSERT_TRUE (editMixAndMark (88));
        const int preparations = processor->preparations.load();

        b.saveChosenPresetFile (folder.getChildFile (c.chosen));
        pump();

        const auto file = folder.getChildFile (c.fileName);
        const auto baseName = c.fileName.dropLastCharacters (presetExtensionLength);
        ASSERT_TRUE (file.existsAsFile()) << c.chosen;
        // The name as typed must not be left behind as a second file. Where the typed name already
        // has the extension, both paths are the same and the check does not apply.
        EXPECT_FALSE (folder.getChildFile (c.chosen).existsAsFile() && c.chosen != c.fileName) << c.chosen;
        EXPECT_EQ (b.presetList.indexOf (file), c.index) << c.chosen;
        EXPECT_EQ (b.presetCombo.getSelectedId(), c.index + 1) << c.chosen;
        EXPECT_EQ (b.presetCombo.getText(), baseName) << c.chosen;
        EXPECT_EQ (storedIndex(), c.index) << c.chosen;
        EXPECT_EQ (mix(), 88.0f) << c.chosen;
        EXPECT_EQ (b.getStoredPresetName(), baseName) << c.chosen;
        EXPECT_FALSE (marked()) << c.chosen;
        // Runs the processor's marking tick by hand. The load has just set parameters, and those
        // changes must not count as the user's edits.
        processor->timerCallback (0);
        EXPECT_FALSE (marked()) << c.chosen << ": the load marks nothing";
        EXPECT_TRUE (processor->guiRefreshPending) << c.chosen;
        // One more preparation than before: selecting the new entry must not load it a second
        // time.
        EXPECT_EQ (processor->preparations.load(), preparations + 1) << c.chosen;
        EXPECT_EQ (presetfixture::entriesOf (file, qd_k735_reddotstate), juce::StringArray ("0")) << c.chosen;
        EXPECT_EQ (presetfixture::entriesOf (file, qd_k735_presetname), juce::StringArray (baseName)) << c.chosen;
        // The index is written as a decimal number, "2.0" for index 2. It is the new preset's
        // place in the sorted folder, counted with the new file in it.
        EXPECT_EQ (presetfixture::entriesOf (file, qd_k735_presetindex), juce::StringArray (juce::String (c.index) + ".0")) << c.chosen;

        bar.reset();
        folder.deleteRecursively();
    }
}

// A copy saved elsewhere must leave the bar and the processor on the entry they had. The second
// case gives the copy the name of another preset in the folder, which is where a mix-up of names
// would do damage.
TEST_F (PresetBar, SaveAsOutsideThePresetFolderWritesTheFileAndLoadsNothing)
{
    const auto elsewhere = home.folder().getChildFile ("Elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());

    struct Case
    {
        juce::String chosen, fileName;
    };

    for (const auto& c : { Case { "Cello", "Cello" + presetExtension }, Case { "Bass" + presetExtension, "Bass" + presetExtension } })
    {
        auto& b = openStandard();
        b.comboLaf.listDrawn = 1;
        select (3);
        set (qd_k735_mix_sldr, 77);
        const auto inFolder = folderSnapshot();
        const int preparations = processor->preparations.load();

        // A cancelled dialog changes nothing.
        b.saveChosenPresetFile (juce::File());
        pump();
        EXPECT_EQ (b.getStoredPresetName(), "Drums");

        // For a chosen "Bass" the copy carries the name Bass, but the processor's state must go on
        // saying Drums. On reopening, a matching name beats the index, so a leftover "Bass" would
        // select that preset and the next save would overwrite it.
        b.saveChosenPresetFile (elsewhere.getChildFile (c.chosen));
        pump();

        const auto file = elsewhere.getChildFile (c.fileName);
        const auto baseName = c.fileName.dropLastCharacters (presetExtensionLength);
        EXPECT_TRUE (file.existsAsFile()) << c.chosen;
        EXPECT_TRUE (presetfixture::xmlOf (file).contains ("value=\"77.0\"")) << c.chosen;
        EXPECT_EQ (presetfixture::entriesOf (file, qd_k735_presetname), juce::StringArray (baseName)) << c.chosen;
        EXPECT_EQ (mix(), 77.0f) << c.chosen << ": the sound stays";
        EXPECT_EQ (processor->preparations.load(), preparations) << c.chosen;
        EXPECT_EQ (storedIndex(), 2) << c.chosen;
        EXPECT_EQ (b.presetCombo.getText(), "Drums") << c.chosen << ": the bar shows what it showed";
        EXPECT_EQ (b.presetCombo.getSelectedId(), 3) << c.chosen;
        EXPECT_TRUE (unchanged (inFolder)) << c.chosen;
        EXPECT_EQ (folderSize(), 4) << c.chosen;
        EXPECT_EQ (b.getStoredPresetName(), "Drums") << c.chosen << ": the state keeps the shown entry's name";

        // The host closes and re-opens the editor: it shows what it showed, and a save writes
        // the entry it shows, not the folder's preset of the copy's name.
        bar.reset();
        auto& reopened = openBar();
        EXPECT_EQ (reopened.presetCombo.getText(), "Drums") << c.chosen;
        EXPECT_EQ (reopened.presetCombo.getSelectedId(), 3) << c.chosen;
        EXPECT_EQ (mix(), 77.0f) << c.chosen;
        click (reopened.saveButton);
        EXPECT_TRUE (presetfixture::xmlOf (preset ("Drums")).contains ("value=\"77.0\"")) << c.chosen;
        // The reopened bar's save may touch Drums and nothing else in the folder.
        for (const auto& s : inFolder)
            EXPECT_TRUE (s.file == preset ("Drums") || s.unchanged()) << c.chosen << ": " << s.file.getFileName();

        bar.reset();
        folder.deleteRecursively();
        file.deleteFile();
    }
}

// The dialog asks about the name as typed. When the extension added to it names an existing
// file, the bar asks the same itself before writing, and "no" changes nothing.
TEST_F (PresetBar, AsksBeforeTheAddedExtensionReplacesAFile)
{
    const auto elsewhere = home.folder().getChildFile ("Elsewhere");
    const auto inFolder = [this] (const juce::String& name) { return folder.getChildFile (name); };

    struct Case
    {
        const char* what;
        juce::File chosen, written;
        bool asks;
    };

    // The bar asks when adding the extension leads to a file that exists, inside the preset folder
    // or outside. "Bass" becomes an existing file and is asked about; the full name was already
    // confirmed in the dialog; "Cello" leads to no existing file, so there is nothing to ask.
    for (const auto& c : { Case { "a preset's name typed", inFolder ("Bass"), preset ("Bass"), true },
                           Case { "a file's name elsewhere", elsewhere.getChildFile ("Bass"), elsewhere.getChildFile ("Bass" + presetExtension), true },
                           Case { "the whole name typed: the dialog asked", inFolder ("Bass" + presetExtension), preset ("Bass"), false },
                           Case { "a new name", inFolder ("Cello"), preset ("Cello"), false } })
    {
        auto& b = openStandard();
        presetfixture::writeFile (elsewhere, "Bass" + presetExtension, presetfixture::blobOf ("<K735/>"));
        b.comboLaf.listDrawn = 1;
        select (3);
        set (qd_k735_mix_sldr, 77);
        // The snapshot also works for a file that does not exist yet, as with Cello: it records
        // the absence, and a file created later counts as a change.
        const presetfixture::Snapshot target (c.written);
        const auto inPresetFolder = folderSnapshot();
        juce::MemoryBlock before;
        processor->getStateInformation (before);

        juce::StringArray asked;
        std::function<void (bool)> answer;
        // Keeps the callback instead of answering at once, which leaves time to check that nothing
        // is written while the question is open.
        b.askToOverwrite = [&] (const juce::File& file, std::function<void (bool)> a)
        {
            asked.add (file.getFullPathName());
            answer = std::move (a);
        };

        // Compares the target, the folder's recorded files and the complete processor state, so a
        // name or mark changed too early is found even when no file was touched.
        const auto nothingChanged = [&]
        {
            juce::MemoryBlock now;
            processor->getStateInformation (now);
            return target.unchanged() && unchanged (inPresetFolder) && presetfixture::sameBytes (now, before);
        };

        b.saveChosenPresetFile (c.chosen);
        pump();
        // The question must name the file that would be replaced, with the extension, and not the
        // name as typed.
        EXPECT_EQ (asked, c.asks ? juce::StringArray (c.written.getFullPathName()) : juce::StringArray()) << c.what;

        if (c.asks)
        {
            EXPECT_TRUE (nothingChanged()) << c.what << ": nothing is written before the answer";
            answer (false);
            pump();
            EXPECT_TRUE (nothingChanged()) << c.what << ": no";
            EXPECT_EQ (b.presetCombo.getText(), "Drums") << c.what;

            // A "no" is not remembered: the same choice raises a second question, whose callback
            // takes the place of the first in answer.
            b.saveChosenPresetFile (c.chosen);
            pump();
            ASSERT_EQ (asked.size(), 2) << c.what;
            answer (true);
            pump();
        }

        EXPECT_TRUE (presetfixture::xmlOf (c.written).contains ("value=\"77.0\"")) << c.what;
        EXPECT_FALSE (c.chosen.exists() && c.chosen != c.written) << c.what;

        bar.reset();
        folder.deleteRecursively();
        elsewhere.deleteRecursively();
    }
}

// An answer that comes after the editor has closed writes nothing.
TEST_F (PresetBar, AnAnswerAfterTheBarIsGoneWritesNothing)
{
    auto& b = openStandard();
    std::function<void (bool)> answer;
    b.askToOverwrite = [&] (const juce::File&, std::function<void (bool)> a) { answer = std::move (a); };
    const presetfixture::Snapshot bass (preset ("Bass"));

    b.saveChosenPresetFile (folder.getChildFile ("Bass"));
    // No messages are pumped before this check, so the question has to be asked within the call to
    // saveChosenPresetFile.
    ASSERT_TRUE (answer != nullptr);
    bar.reset();
    // The callback outlives the bar here, so it has to find out that the bar is gone before it
    // uses it.
    answer (true);
    pump();
    EXPECT_TRUE (bass.unchanged());
}

#if JUCE_LINUX
// The save-as dialog as the platform's dialog program is given it, here a program of our own that
// answers with a preset's name typed without the extension.
TEST_F (PresetBar, TheSaveAsDialogOpensInThePresetFolderForPresetFilesAndAsksBeforeReplacing)
{
    auto& b = openStandard();
    // Remembered because opening the dialog involves the preset folder as working folder; it is
    // put back below so that relative paths in later tests keep their meaning.
    const auto workingFolder = juce::File::getCurrentWorkingDirectory();
    // Has to be in place before the dialog is asked for, since it stands in for the program of
    // that name and answers "Bass".
    FakeProgram zenity (home.folder(), "zenity", "Bass");
    juce::StringArray asked;
    b.askToOverwrite = [&] (const juce::File& file, std::function<void (bool)> answer)
    {
        asked.add (file.getFullPathName());
        answer (false);
    };
    const presetfixture::Snapshot bass (preset ("Bass"));

    b.askUserToSavePreset();
    const auto run = zenity.nextRun();
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! asked.isEmpty(); })) << "the dialog's answer did not arrive";
    workingFolder.setAsCurrentWorkingDirectory();

    EXPECT_EQ (run.folder, folder) << "the dialog opens in the preset folder";
    const juce::StringArray arguments { "6", "--file-selection", "--confirm-overwrite", "--title=Save Current Preset", "--save",
                                        "--file-filter=*" + presetExtension, "--filename=Presets" };
    EXPECT_EQ (run.arguments, arguments);
    // The dialog's own overwrite check sees just the typed "Bass", so the question about the file
    // with the extension must come from the bar.
    EXPECT_EQ (asked, juce::StringArray (preset ("Bass").getFullPathName()));
    EXPECT_TRUE (bass.unchanged());
}
#endif

// Follows the mark from the quiet time after opening through an edit, a load, a save and the
// closing of the bar. Timer callbacks are called by hand, so the test does not wait for real
// seconds.
TEST_F (PresetBar, TheModifiedMark)
{
    auto& b = openStandard();
    // Renders the bar at scale 1, so the coordinates are the bar's own pixels, and accepts a
    // clearly red pixel as part of the dot.
    const auto dotAt = [&] (int x, int y)
    {
        const auto image = b.createComponentSnapshot (b.getLocalBounds(), true, 1.0f);
        const auto c = image.getPixelAt (x, y);
        return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60;
    };

    // In the bar's first second no change counts.
    set (qd_k735_mix_sldr, 12);
    processor->timerCallback (0);
    EXPECT_FALSE (marked());
    EXPECT_FALSE (dotAt (1, 1));

    // Ends the quiet time: this timer stops itself and the processor's one-second tick starts. The
    // mix is still at 12 from before, and the next tick does not mark it, so the early change is
    // dropped and not caught up on.
    b.timerCallback (PresetManagerGui::startMarkingTimerId);
    EXPECT_FALSE (b.isTimerRunning (PresetManagerGui::startMarkingTimerId));
    EXPECT_TRUE (processor->isTimerRunning (0));
    EXPECT_EQ (processor->getTimerInterval (0), 1000);
    EXPECT_EQ (b.getTimerInterval (PresetManagerGui::cornerTimerId), 500);

    // Dump Info flipped for the host is no edit.
    for (const float v : { 1.0f, 0.0f })
        set (qd_k735_infodump_btn, v);
    processor->timerCallback (0);
    EXPECT_FALSE (marked());

    // A later change: the dot, a fiftieth of the bar's width, at the next tick.
    set (qd_k735_mix_sldr, 13);
    // A change alone draws nothing; the mark is set and shown at the tick.
    EXPECT_FALSE (dotAt (1, 1));
    processor->timerCallback (0);
    EXPECT_TRUE (marked());
    // A fiftieth of 200 is 4 pixels, so (2, 2) is inside the dot and (4, 4) outside. At width 400
    // it is 8 pixels, with (5, 5) inside and (8, 8) outside.
    EXPECT_TRUE (dotAt (1, 1) && dotAt (2, 2));
    EXPECT_FALSE (dotAt (4, 4) || dotAt (0, 5));
    b.setSize (400, 38);
    EXPECT_TRUE (dotAt (5, 5));
    EXPECT_FALSE (dotAt (8, 8) || dotAt (0, 9));
    b.setSize (200, 19);

    // A load clears it, and neither the load nor its preparation marks again.
    click (b.nextButton);
    // The load moves the mix from 13 to 10. That change must not be counted as an edit at the tick
    // that follows.
    EXPECT_FALSE (marked());
    processor->timerCallback (0);
    EXPECT_FALSE (marked());
    EXPECT_FALSE (dotAt (1, 1));

    set (qd_k735_mix_sldr, 14);
    processor->timerCallback (0);
    EXPECT_TRUE (marked());
    click (b.saveButton);
    EXPECT_FALSE (marked());
    EXPECT_EQ (presetfixture::entriesOf (preset ("Bass"), qd_k735_reddotstate), juce::StringArray ("0"));

    // Closing the editor ends the marking.
    bar.reset();
    // Both halves have to stop with the bar: the timer that sets the mark, and the noting of
    // changes, as the next edit shows.
    EXPECT_FALSE (processor->isModifiedMarkTimerRunning());
    set (qd_k735_mix_sldr, 15);
    EXPECT_FALSE (processor->presetModified.load());
}

// The host's audio thread, as the plug-in client runs it: under the callback lock, and not at all
// while processing is suspended.
TEST_F (PresetBar, ALoadNeverOverlapsAPreparation)
{
    auto& b = openStandard();
    processor->setRateAndBufferSizeDetails (44100.0, 256);
    processor->prepareToPlay (44100.0, 256);
    b.comboLaf.listDrawn = 1;

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, overlaps { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            {
                // The lock is held over the suspension check and the whole block. JUCE changes the
                // suspended flag under the same lock, so processing cannot become suspended
                // between the check and the end of the block.
                const juce::ScopedLock sl (processor->getCallbackLock());
                if (! processor->isSuspended())
                {
                    buffer.clear();
                    buffer.setSample (0, 0, 0.5f);
                    // Looked at before and after the block, so that a preparation that starts
                    // while the block runs is noticed too.
                    if (processor->preparing.load())
                        ++overlaps;
                    processor->processBlock (buffer, midi);
                    if (processor->preparing.load())
                        ++overlaps;
                    ++blocks;
                }
            }
            // Gives way outside the lock, so that the loading thread gets a chance to take it.
            std::this_thread::yield();
        }
    });

    // Counted from here, since the prepareToPlay call above was made directly by the test and is
    // not one of the loads.
    const int before = processor->preparations.load();
    const int unsuspendedBefore = processor->unsuspendedPreparations.load();
    // Three steps forward from Default reach Keys and three steps back return to Default: six
    // loads, ending at mix 50.
    for (auto* button : { &b.nextButton, &b.nextButton, &b.nextButton, &b.previousButton, &b.previousButton, &b.previousButton })
        click (*button);
    stop = true;
    audio.join();

    EXPECT_EQ (processor->preparations.load() - before, 6);
    EXPECT_EQ (overlaps.load(), 0);
    // Without a processed block, the zero overlaps would prove nothing.
    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (processor->unsuspendedPreparations.load(), unsuspendedBefore);
    EXPECT_EQ (mix(), 50.0f);
}

// ---------------------------------------------------------------------------------------------
// On a display: the real pop-up list, picked with the pointer, and the error box.

namespace
{
// Runs the bar in a real window, where the pop-up list and the alert boxes are separate desktop
// windows that have to be searched for and waited on.
struct PresetBarOnDisplay : DisplayTest, BarRig
{
    // The bar's parent on the desktop. Adding a child does not pass ownership, so the bar still
    // belongs to the rig.
    juce::Component window;
    using BarRig::pump;

    // A skip in the base SetUp returns from that function alone, so it has to be checked for here
    // before going on. Without xdotool there is no pointer to click with, and the test is skipped
    // instead of failing.
    void SetUp() override
    {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        if (std::system ("xdotool version > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "xdotool is not installed";
    }

    // googletest calls this after a failed or skipped test as well, so it copes with an open box
    // and with a bar that was never made. Boxes are closed first, while the bar that raised them
    // still exists.
    void TearDown() override
    {
        dismissAlerts();
        window.removeFromDesktop();
        bar.reset();
        DisplayTest::TearDown();
    }

    // The bar at twice its design size in a window of its own.
    PresetManagerGui& show()
    {
        auto& b = openBar (400, 38);
        window.addAndMakeVisible (b);
        b.setTopLeftPosition (10, 10);
        window.setBounds (40, 40, 420, 60);
        showWindow (window);
        return b;
    }

    // A real click of the pointer at a point of the screen.
    static void clickAt (juce::Point<int> screen)
    {
        // The sync option waits until the pointer has moved, and the pause lets the window under
        // it take note before the button goes down. A failed ASSERT leaves just this helper, not
        // the calling test.
        const auto move = "xdotool mousemove --sync " + juce::String (screen.x) + " " + juce::String (screen.y) + " > /dev/null 2>&1";
        ASSERT_EQ (std::system (move.toRawUTF8()), 0);
        pump (150);
        ASSERT_EQ (std::system ("xdotool click 1 > /dev/null 2>&1"), 0);
        pump (200);
    }

    // The open pop-up list: the shown desktop window that is neither the bar's nor a box.
    juce::Component* popupWindow() const
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c->isShowing() && c != &window && dynamic_cast<juce::AlertWindow*> (c) == nullptr)
                return c;
        return nullptr;
    }

    // Returns the first alert box among the desktop's windows, or null when there is none, which
    // is what callers poll for.
    static juce::AlertWindow* alertWindow()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
                return alert;
        return nullptr;
    }

    // A modal box closes through the message loop, so each one is given up to a second to go
    // before the next is looked up. After exitModalState the pointer is merely compared, since the
    // box may be deleted by then.
    static void dismissAlerts()
    {
        while (auto* alert = alertWindow())
        {
            alert->exitModalState (0);
            runUntil ([alert] { return alertWindow() != alert; }, 1000);
        }
    }

    // The standard presets in the bar on the screen, the list drawn once and Drums selected.
    PresetManagerGui& showWithDrumsSelected()
    {
        // Setting listDrawn by hand lets the selection load without the list being opened. The
        // notification is asynchronous, so Drums is loaded during the pump, not in the call.
        writeStandardPresets();
        auto& b = show();
        b.comboLaf.listDrawn = 1;
        b.presetCombo.setSelectedId (3, juce::sendNotificationAsync);
        pump (100);
        return b;
    }

    static juce::Array<juce::TextButton*> buttonsOf (juce::AlertWindow& alert)
    {
        juce::Array<juce::TextButton*> buttons;
        for (auto* child : alert.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                buttons.add (button);
        return buttons;
    }

    // Keeps the order of the buttons, so a text's index here is also its button's index.
    static juce::StringArray textsOf (const juce::Array<juce::TextButton*>& buttons)
    {
        juce::StringArray texts;
        for (auto* button : buttons)
            texts.add (button->getButtonText());
        return texts;
    }

    // Opens the list with a click on the box and picks the entry of that index.
    void pick (int index)
    {
        // The index counts from 0 in list order. Waiting for listDrawn matters as much as waiting
        // for the window: a pick made before the list was drawn loads nothing.
        clickAt (bar->presetCombo.getScreenBounds().getCentre());
        ASSERT_TRUE (runUntil ([this] { return popupWindow() != nullptr; })) << "the list did not open";
        ASSERT_TRUE (runUntil ([this] { return bar->comboLaf.listDrawn == 1; }));
        auto* popup = popupWindow();
        ASSERT_GT (popup->getNumChildComponents(), index);
        // Menus take no click in their first quarter second.
        pump (300);
        clickAt (popup->getChildComponent (index)->getScreenBounds().getCentre());
        ASSERT_TRUE (runUntil ([this] { return popupWindow() == nullptr; })) << "the list did not close";
        pump (100);
    }

    // The error box of a failed save, checked and closed.
    void expectErrorBox (const juce::String& what)
    {
        ASSERT_TRUE (runUntil ([] { return alertWindow() != nullptr; })) << what << ": no box";
        auto* alert = alertWindow();
        EXPECT_EQ (alert->getName(), "Error whilst saving") << what;
        EXPECT_EQ (alert->getDescription(), "Error whilst saving. Couldn't write to the specified file!") << what;
        EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::WarningIcon) << what;
        EXPECT_EQ (textsOf (buttonsOf (*alert)), juce::StringArray ("OK")) << what;
        dismissAlerts();
    }

    juce::MemoryBlock state() const
    {
        juce::MemoryBlock bytes;
        processor->getStateInformation (bytes);
        return bytes;
    }
};
} // namespace

// Goes through the pop-up itself, so the drawing of the list has to set listDrawn, which the other
// tests set by hand. Picking Drums again brings the mix back from 66 to 20, with one preparation
// for each pick.
TEST_F (PresetBarOnDisplay, PickingFromTheListLoadsOnceAndPickingTheSelectedEntryLoadsItAgain)
{
    writeStandardPresets();
    auto& b = show();
    ASSERT_EQ (b.comboLaf.listDrawn, 0);

    pick (2);
    EXPECT_EQ (b.presetCombo.getText(), "Drums");
    EXPECT_EQ (mix(), 20.0f);
    EXPECT_EQ (processor->preparations.load(), 1);

    set (qd_k735_mix_sldr, 66);
    pick (2);
    EXPECT_EQ (mix(), 20.0f) << "the selected entry is loaded again";
    EXPECT_EQ (processor->preparations.load(), 2);

    pick (3);
    EXPECT_EQ (b.presetCombo.getText(), "Keys");
    EXPECT_EQ (mix(), 30.0f);
    EXPECT_EQ (processor->preparations.load(), 3);
    EXPECT_EQ (processor->unsuspendedPreparations.load(), 0);
}

// After a failed write the state, the mark, the shown entry and the files must be as they were, so
// nothing may be changed ahead of the write without being put back.
TEST_F (PresetBarOnDisplay, AFailedSaveShowsTheErrorBoxAndChangesNothing)
{
    auto& b = showWithDrumsSelected();

    // A name and a mark that a save would change.
    processor->setExtraValue ("Tweaked", qd_k735_presetname, extraType);
    processor->setExtraValue (1, qd_k735_reddotstate, extraType);
    processor->presetModified = true;
    const auto before = state();
    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    // Takes a snapshot of each file found, so damage to a preset other than the target is seen
    // too.
    std::vector<presetfixture::Snapshot> snapshots (files.begin(), files.end());
    // The folder "Gone" is never created; saving must report the failure and not make the folder.
    const auto missing = home.folder().getChildFile ("Gone/Cello" + presetExtension);

    struct Case
    {
        const char* what;
        std::function<void()> save;
        juce::File notWritten;
    };

    for (const auto& c : { Case { "save as into a missing folder", [&] { b.saveChosenPresetFile (missing); }, missing },
                           Case { "save as under a hidden name", [&] { b.saveChosenPresetFile (folder.getChildFile (".Cello")); },
                                  folder.getChildFile (".Cello" + presetExtension) },
                           Case { "save on a full disk", [&]
                                  {
                                      // A stored state is longer than 64 bytes, so the write
                                      // breaks off. The limit holds for the whole process, and the
                                      // object's scope lifts it before the error box is handled.
                                      presetfixture::FileSizeLimit full (64);
                                      click (b.saveButton);
                                  },
                                  {} } })
    {
        b.presetLoaded = 0;
        c.save();
        expectErrorBox (c.what);

        EXPECT_TRUE (presetfixture::sameBytes (state(), before)) << c.what << ": the name and the mark stay";
        EXPECT_EQ (b.getStoredPresetName(), "Tweaked") << c.what;
        EXPECT_TRUE (processor->presetModified.load()) << c.what;
        EXPECT_EQ (b.presetLoaded, 0) << c.what;
        EXPECT_EQ (b.presetCombo.getText(), "Drums") << c.what;
        for (const auto& s : snapshots)
            EXPECT_TRUE (s.unchanged()) << c.what << ": " << s.file.getFileName();
        // Hidden entries are counted here, unlike in folderSize(), so a temporary file left by a
        // broken-off write would raise the count above 4.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 4) << c.what;
        EXPECT_TRUE (c.notWritten == juce::File() || ! c.notWritten.exists()) << c.what;
    }
}

// The bar's own question before the added extension replaces a file: the dialog's words and
// buttons, and Cancel keeps the file.
TEST_F (PresetBarOnDisplay, TheOverwriteQuestionOfTheBarIsTheDialogs)
{
    auto& b = showWithDrumsSelected();
    set (qd_k735_mix_sldr, 77);
    const presetfixture::Snapshot bass (preset ("Bass"));

    // Cancel comes first, because the snapshot of Bass has to be compared before Overwrite changes
    // the file.
    for (const juce::String pressed : { "Cancel", "Overwrite" })
    {
        b.saveChosenPresetFile (folder.getChildFile ("Bass"));
        ASSERT_TRUE (runUntil ([] { return alertWindow() != nullptr; })) << pressed << ": no box";
        auto* alert = alertWindow();
        EXPECT_EQ (alert->getName(), "File already exists");
        EXPECT_EQ (alert->getDescription(), "File already exists. There's already a file called: " + preset ("Bass").getFullPathName()
                                                + "\n\nAre you sure you want to overwrite it?");
        EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        const auto buttons = buttonsOf (*alert);
        ASSERT_EQ (textsOf (buttons), juce::StringArray ("Overwrite", "Cancel"));
        // The click is delivered through the message loop, so the box is still open when this
        // returns and the next line waits for it to go.
        buttons[textsOf (buttons).indexOf (pressed)]->triggerClick();
        ASSERT_TRUE (runUntil ([alert] { return alertWindow() != alert; })) << pressed << ": the box stays";
        pump (100);

        if (pressed == "Cancel")
            EXPECT_TRUE (bass.unchanged());
        else
            EXPECT_TRUE (presetfixture::xmlOf (preset ("Bass")).contains ("value=\"77.0\""));
    }
}

// A picture for people to look at: the top of the panel with the bar at the panel picture's
// size, marked, with its list open and the pointer on the entry after the selected one. Written next to the test
// binary.
TEST_F (PresetBarOnDisplay, WritesTheBarWithItsListOpenAndTheMark)
{
    snapshot::ScopedDisplayTypeface typeface;
    for (const auto* name : { "Default", "Air Lift", "Bass Focus", "Bright Master", "Drum Bus", "Gentle Glue", "Vocal Air", "Wide Bass" })
        writePreset (name, 10);
    makeProcessor();
    // Default leads and the rest are sorted, so Air Lift is 1, Bass Focus 2 and Bright Master 3.
    // Index and name agree, and both are set before the bar opens.
    processor->setExtraValue (3, qd_k735_presetindex, extraType);
    processor->setExtraValue ("Bright Master", qd_k735_presetname, extraType);

    struct PanelTop : juce::Component
    {
        // The background is scaled to the full panel's 480 by 1378, but the component is 380 high,
        // so just the top part is painted.
        juce::Image background = juce::ImageCache::getFromMemory (BinaryData::_K735_background_png, BinaryData::_K735_background_pngSize)
                                     .rescaled (480, 1378, juce::Graphics::highResamplingQuality);
        void paint (juce::Graphics& g) override { g.drawImageAt (background, 0, 0); }
    } panel;

    auto& b = openBar (400, 38);
    panel.addAndMakeVisible (b);
    // The panel places the bar at 0, 5, 400, 38 of its 480-unit grid.
    b.setTopLeftPosition (0, 5);
    panel.setBounds (40, 40, 480, 380);
    showWindow (panel);
    ASSERT_EQ (b.presetCombo.getText(), "Bright Master");

    ASSERT_TRUE (editMixAndMark (40));

    clickAt (b.presetCombo.getScreenBounds().getCentre());
    ASSERT_TRUE (runUntil ([] { return juce::Desktop::getInstance().getNumComponents() > 1; }));
    juce::Component* popup = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent (i); c != &panel && c->isShowing())
            popup = c;
    ASSERT_NE (popup, nullptr);
    ASSERT_GT (popup->getNumChildComponents(), 3);
    pump (300);
    // Child 4 is Drum Bus, the entry after the selected Bright Master at 3. The pointer is moved
    // there without a click, so the list stays open for the picture.
    const auto entry = popup->getChildComponent (4)->getScreenBounds().getCentre();
    ASSERT_EQ (std::system (("xdotool mousemove --sync " + juce::String (entry.x) + " " + juce::String (entry.y) + " > /dev/null 2>&1").toRawUTF8()), 0);
    pump (400);

    // The list is a desktop window of its own and is missing from the panel's snapshot. It is
    // drawn separately at its distance from the panel, and the picture grows to 10 pixels below
    // the list where that reaches past the panel.
    const auto offset = popup->getScreenPosition() - panel.getScreenPosition();
    juce::Image picture (juce::Image::ARGB, panel.getWidth(), juce::jmax (panel.getHeight(), offset.y + popup->getHeight() + 10), true);
    {
        juce::Graphics g (picture);
        g.fillAll (juce::Colour (0xff202124));
        g.drawImageAt (panel.createComponentSnapshot (panel.getLocalBounds()), 0, 0);
        g.drawImageAt (popup->createComponentSnapshot (popup->getLocalBounds()), offset.x, offset.y);
    }
    EXPECT_TRUE (snapshot::writePng (picture, snapshot::folder().getChildFile ("snapshot-preset-bar.png")));

    // The dot sits over the save key.
    const auto dot = picture.getPixelAt (3, 8);
    // The bar starts at y 5, so (3, 8) in the picture is (3, 3) in the bar, inside the 8-pixel dot
    // of a bar 400 wide.
    EXPECT_GT (dot.getRed(), 200);
    EXPECT_LT (dot.getGreen(), 60);

    b.presetCombo.hidePopup();
    // Waits until the panel is the one window left, so that the list is gone before its bar leaves
    // the screen.
    runUntil ([&] { return juce::Desktop::getInstance().getNumComponents() == 1; });
    // The panel is local to this test and TearDown handles just the fixture's window, so it is
    // taken off the desktop here.
    panel.removeFromDesktop();
}
