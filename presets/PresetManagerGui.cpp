/*
 * Runs the preset bar: a combo box of preset files with buttons to save, save under a new name and
 * step to a neighbour. A rebuild scans the folder and fills presetList and the combo box in the
 * same order, so a selected position always names the file shown there. Selections arrive in
 * comboBoxChanged, which loads the file only once listDrawn is set, then stores the index and
 * shows the stored name. Saves put the name and a cleared mark into the state before it is
 * serialised. Name, index and mark live as extra entries in the processor's value tree, read and
 * changed under its state lock where this code walks the tree itself.
 */
#include "presets/PresetManagerGui.h"

#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "core/StateBlob.h"
#include "presets/PresetFolderLock.h"
#include "presets/PresetRewriting.h"

#include <algorithm>
#include <vector>

namespace
{
const juce::String nothingSelectedText = "\t  Default";
const juce::Colour markColour { 0xffff0000 };

bool isExtraEntry (const juce::ValueTree& child, const juce::String& key)
{
    // Both the type and the id match in any letter case, and a child without an id compares as
    // empty text.
    return child.getType().toString().equalsIgnoreCase (extraType) && child.getProperty ("id").toString().equalsIgnoreCase (key);
}

// The stored values of some keys as they stand, put back as they were (entries of those keys
// appended since are removed again), unless the whole state was replaced in between.
class StoredValues
{
public:
    StoredValues (PluginProcessor& p, std::initializer_list<juce::String> k) : processor (p), keys (k)
    {
        const juce::ScopedLock sl (processor.getStateLock());
        // A ValueTree is a reference to shared data, so this names the live tree rather than a
        // copy. That lets restore() tell whether the processor has been given another tree since.
        state = processor.valueTreeState.state;
        // Entries appended later sit at this position or beyond, which is how restore() finds
        // them.
        numChildren = state.getNumChildren();

        for (const auto& child : state)
            if (isEntryOfKeys (child))
                entries.push_back ({ child, child.getProperty ("id"), child.getProperty ("value") });
    }

    void restore()
    {
        const juce::ScopedLock sl (processor.getStateLock());
        // The kept children belong to the old tree; once it has been replaced, the values of the
        // new state must stand.
        if (processor.valueTreeState.state != state)
            return;

        auto* undo = &processor.getUndoManager();

        for (auto& entry : entries)
        {
            entry.child.setProperty ("id", entry.id, undo);
            entry.child.setProperty ("value", entry.value, undo);
        }

        // Runs from the end so that a removal does not shift the children still to be visited.
        // With 12 children at the start and 14 now, it looks at 13 and then 12, and leaves
        // appended entries of other keys alone.
        for (int i = state.getNumChildren(); --i >= numChildren;)
            if (isEntryOfKeys (state.getChild (i)))
                state.removeChild (i, undo);
    }

private:
    struct Entry
    {
        juce::ValueTree child;
        juce::var id, value;
    };

    bool isEntryOfKeys (const juce::ValueTree& child) const
    {
        return std::any_of (keys.begin(), keys.end(), [&] (const auto& key) { return isExtraEntry (child, key); });
    }

    PluginProcessor& processor;
    std::vector<juce::String> keys;
    juce::ValueTree state;
    int numChildren = 0;
    std::vector<Entry> entries;
};
} // namespace

PresetManagerGui::PresetManagerGui (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      presetCombo (juce::String()),
      processor (p),
      presetFolder (getPresetFolder())
{
    for (auto* laf : { &saveLaf, &saveAsLaf, &previousLaf, &nextLaf })
        laf->momentaryPeriod = 100;

    setUpButton (saveButton, saveLaf);
    setUpButton (saveAsButton, saveAsLaf);
    setUpButton (previousButton, previousLaf);
    setUpButton (nextButton, nextLaf);

    onPresetComboChange = [this]
    {
        const int id = presetCombo.getSelectedId();
        const juce::Component::SafePointer<PresetManagerGui> bar (this);

        // Choosing the entry that is already selected is no change to a ComboBox and reaches no
        // listener. That entry's menu item therefore calls comboBoxChanged itself, which loads the
        // preset again. The other items carry no action, since choosing them already sends a
        // change and would otherwise load twice.
        for (juce::PopupMenu::MenuItemIterator items (*presetCombo.getRootMenu()); items.next();)
        {
            auto& item = items.getItem();
            if (item.itemID == id)
                item.action = [bar] { if (bar != nullptr) bar->comboBoxChanged (&bar->presetCombo); };
            else
                item.action = nullptr;
        }
    };
    presetCombo.onChange = [this] { onPresetComboChange(); };
    presetCombo.setLookAndFeel (&comboLaf);
    presetCombo.addListener (this);

    comboLaf.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff000000));

    presetCombo.setTextWhenNothingSelected (nothingSelectedText);
    presetCombo.setJustificationType (juce::Justification::left);
    addAndMakeVisible (presetCombo);

    askToOverwrite = [] (const juce::File& file, std::function<void (bool)> answer)
    {
        // The callback gets 1 for the button added first, Overwrite; any other result answers
        // false.
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle (juce::translate ("File already exists"))
                                          .withMessage (juce::translate ("There's already a file called: FLNM").replace ("FLNM", file.getFullPathName())
                                                        + "\n\n" + juce::translate ("Are you sure you want to overwrite it?"))
                                          .withButton (juce::translate ("Overwrite"))
                                          .withButton (juce::translate ("Cancel")),
                                      [answer] (int button) { answer (button == 1); });
    };

    // Comes after the listener is attached. The selection it makes is reported later, while
    // listDrawn is still 0, so the entry is shown without its file being loaded.
    refreshPresetList();

    startTimer (cornerTimerId, cornerPeriod);
    startTimer (startMarkingTimerId, startMarkingDelay);
}

PresetManagerGui::~PresetManagerGui()
{
    presetCombo.setLookAndFeel (nullptr);
    // The processor outlives its editor, so the timer that the start-marking callback set going
    // there has to be stopped here.
    processor.stopModifiedMarkTimer();
}

void PresetManagerGui::setUpButton (juce::ToggleButton& button, LAFs::ButtonLAF& laf)
{
    button.setLookAndFeel (&laf);
    addAndMakeVisible (button);
    button.addListener (this);
}

//==============================================================================
void PresetManagerGui::placeButton (int x, int width, juce::ToggleButton& button, LAFs::ButtonLAF& laf)
{
    // x and width count half grid units: 62 and 22 cover units 31 to 42 of gridWidth. Both scale
    // with the bar's width, and the casts cut off fractions of a pixel.
    const auto w = (float) getWidth(), h = (float) getHeight();
    button.setBounds ((int) ((float) x * 0.5f * w / gridWidth), (int) (h * 0.0f / gridHeight),
                      (int) ((float) width * 0.5f * w / gridWidth), (int) (h * 19.0f / gridHeight));

    // Read back after setBounds, so that the image gets the size in whole pixels that the button
    // really has.
    const auto bw = (float) button.getWidth(), bh = (float) button.getHeight();
    laf.setImageBounds (bw, bh, bw, bh, bw / 2.0f, bh / 2.0f);
}

void PresetManagerGui::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    placeButton (0, 56, saveButton, saveLaf);
    placeButton (62, 22, previousButton, previousLaf);

    const int cw = (int) (w * 110.0f / gridWidth), ch = (int) (h * 19.0f / gridHeight);
    presetCombo.setBounds ((int) (w * 0.5f) - cw / 2, (int) (h * 0.5f) - ch / 2, cw, ch);

    // Positions count back from the right end: the next button runs from 83 to 61 half units
    // before it, and the save-as button fills the last 56.
    placeButton ((int) (fullGridWidth - 83.0f), 22, nextButton, nextLaf);
    placeButton ((int) (fullGridWidth - 56.0f), 56, saveAsButton, saveAsLaf);
}

// Drawn over the children because the save button covers the same corner and would hide the dot.
// The diameter is a fiftieth of the width, so 10 pixels on a bar 500 wide.
void PresetManagerGui::paintOverChildren (juce::Graphics& g)
{
    g.setColour (markColour);
    if ((bool) processor.getExtraValue (qd_k735_reddotstate, extraType))
    {
        const auto diameter = (float) getWidth() / 50.0f;
        g.fillEllipse (0.0f, 0.0f, diameter, diameter);
    }
}

//==============================================================================
void PresetManagerGui::refreshPresetList()
{
    rebuildPresetList (juce::sendNotificationAsync);
}

void PresetManagerGui::rebuildPresetList (juce::NotificationType notification)
{
    repaint();

    const auto list = [this]
    {
        // Held for the scan and for arrangePresetList, and released when the lambda returns,
        // before the combo box is touched.
        const PresetFolderLock lock (processor.presetFolder);
        return arrangePresetList (listPresetFiles (processor.presetFolder, FolderScan::removeStaleTemporaryFiles));
    }();

    presetCombo.clear (notification);
    fillPresetCombo (list);
    presetList = list;

    // An absent entry reads "Invalid Tree!!", whose integer value 0 selects the first entry.
    const int index = (int) processor.getExtraValue (qd_k735_presetindex, extraType);
    // An index left from a longer list, such as 12 when 10 files remain, selects nothing: the text
    // becomes empty and the id 0.
    const bool listed = juce::isPositiveAndBelow (index, presetList.size());
    presetCombo.setText (listed ? presetBaseName (presetList.getReference (index)) : juce::String(), notification);
    presetCombo.setSelectedId (listed ? presetCombo.getItemId (index) : 0, notification);

    // Kept so that comboBoxChanged can put this text back when the chosen file turns out not to be
    // a preset.
    shownText = presetCombo.getText();
}

void PresetManagerGui::fillPresetCombo (const PresetList& list)
{
    // Ids start at 1 because a ComboBox takes id 0 to mean that nothing is selected.
    for (int i = 0; i < list.size(); ++i)
        presetCombo.addItem (presetBaseName (list.getReference (i)), i + 1);
}

void PresetManagerGui::comboBoxChanged (juce::ComboBox*)
{
    // The file the selected entry shows, not whatever a fresh scan holds at that position.
    const int index = presetCombo.getSelectedItemIndex();

    if (juce::isPositiveAndBelow (index, presetList.size()))
    {
        const auto bytes = loadPresetData (presetList, index);
        // Checked before anything is changed: when the bytes do not parse, the earlier text
        // returns without a notification, so no second callback follows and the state stays as it
        // is.
        if (parseStateDocument (bytes) == nullptr)
        {
            presetCombo.setText (shownText, juce::dontSendNotification);
            repaint();
            return;
        }

        // Before the list was ever drawn a selection comes from opening the editor, which must
        // not replace the state.
        if (comboLaf.listDrawn == 1)
            loadPresetBytes (bytes);

        // After the load, which would otherwise leave whatever index the file holds, if any.
        processor.setExtraValue (index, qd_k735_presetindex, extraType);

        showStoredPresetName();
    }

    shownText = presetCombo.getText();
    repaint();
}

void PresetManagerGui::loadPresetBytes (const juce::MemoryBlock& bytes)
{
    processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
    // Has to follow setStateInformation, since the file may hold a mark of its own that would come
    // in with the state.
    clearModifiedMark();
    presetLoaded = 1;

    // No processBlock may overlap the preparation.
    processor.suspendProcessing (true);
    processor.prepareToPlay (processor.currentSampleRate, processor.currentBlockSize);
    processor.suspendProcessing (false);
}

void PresetManagerGui::showStoredPresetName()
{
    const auto name = getStoredPresetName();
    // The text "false" means that extra entries exist but none holds a name, and the combo box
    // then keeps its text. Otherwise a name equal to an item's text selects that item, and any
    // other text leaves no item selected.
    if (! name.equalsIgnoreCase ("false"))
        presetCombo.setText (name, juce::sendNotificationAsync);
}

//==============================================================================
void PresetManagerGui::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
    {
        // Nothing selected: nothing to save into, and nothing changes.
        const int index = presetCombo.getSelectedItemIndex();
        if (! juce::isPositiveAndBelow (index, presetList.size()))
            return;

        // The file the entry shows; written anew under its own name should it be gone.
        if (! saveStateInto (presetList.getReference (index), presetCombo.getItemText (index)))
        {
            showSaveError();
            return;
        }

        repaint();
        presetLoaded = 1;
    }
    else if (button == &saveAsButton)
    {
        repaint();
        askUserToSavePreset();
    }
    else if (button == &previousButton)
    {
        const int id = presetCombo.getSelectedId();
        // Stops at the first entry, and does nothing while the id is 0, that is, with nothing
        // selected.
        if (id > 1)
        {
            // Without this, a step made before the list was ever opened would pass for the
            // selection made on opening, and the preset would not be loaded.
            comboLaf.listDrawn = 1;
            presetCombo.setSelectedId (id - 1, juce::sendNotificationAsync);
        }
    }
    else if (button == &nextButton)
    {
        const int id = presetCombo.getSelectedId();
        // With nothing selected the id is 0, so the first press goes to entry 1; with 10 entries,
        // id 10 goes no further.
        if (id < presetCombo.getNumItems())
        {
            comboLaf.listDrawn = 1;
            presetCombo.setSelectedId (id + 1, juce::sendNotificationAsync);
        }
    }
}

// Stores the name and clears the mark, so that the file carries both, and writes the state
// into the target. A failed write puts the name and the mark back as they were.
bool PresetManagerGui::saveStateInto (const juce::File& target, const juce::String& name)
{
    // Taken before the name and the mark change, as these are the values a failed write has to
    // bring back.
    StoredValues before (processor, { qd_k735_presetname, qd_k735_reddotstate });
    const bool wasModified = processor.presetModified.load();

    setStoredPresetName (name);
    clearModifiedMark();

    juce::MemoryBlock data;
    processor.getStateInformation (data);
    if (savePresetState (processor.presetFolder, target, data))
        return true;

    before.restore();
    // Only ever raises the flag. Writing wasModified back would wipe out a change made while the
    // file was being written.
    if (wasModified)
        processor.presetModified = true;
    return false;
}

void PresetManagerGui::showSaveError()
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (juce::translate ("Error whilst saving"))
                                      .withMessage (juce::translate ("Couldn't write to the specified file!"))
                                      .withButton (juce::translate ("OK")),
                                  nullptr);
}

//==============================================================================
juce::String PresetManagerGui::getStoredPresetName() const
{
    const juce::ScopedLock sl (processor.getStateLock());
    bool anyExtra = false;

    for (const auto& child : processor.valueTreeState.state)
    {
        if (! child.getType().toString().equalsIgnoreCase (extraType))
            continue;
        anyExtra = true;
        if (child.getProperty ("id").toString().equalsIgnoreCase (qd_k735_presetname))
            return child.getProperty ("value").toString();
    }

    // Tells a state without extra entries ("Empty") from one whose extra entries include no name
    // ("false").
    return anyExtra ? "false" : "Empty";
}

void PresetManagerGui::setStoredPresetName (const juce::String& name)
{
    const juce::ScopedLock sl (processor.getStateLock());
    auto& state = processor.valueTreeState.state;
    auto* undo = &processor.getUndoManager();

    // Changes the first match, which is also the one getStoredPresetName returns, so the two agree
    // even if there are duplicates.
    for (auto child : state)
    {
        if (isExtraEntry (child, qd_k735_presetname))
        {
            child.setProperty ("id", qd_k735_presetname, undo);
            child.setProperty ("value", name, undo);
            return;
        }
    }

    juce::ValueTree child { juce::Identifier (extraType) };
    child.setProperty ("id", qd_k735_presetname, undo);
    child.setProperty ("value", name, undo);
    // Appended at the end, where StoredValues::restore() looks for entries to take away after a
    // failed save.
    state.appendChild (child, undo);
}

//==============================================================================
void PresetManagerGui::clearModifiedMark()
{
    // The mark is held twice: as a state entry, which is painted and saved, and as a flag in the
    // processor. Both are cleared together so that they do not disagree.
    processor.setExtraValue (0, qd_k735_reddotstate, extraType);
    processor.presetModified = false;
}

void PresetManagerGui::timerCallback (int timerID)
{
    if (timerID == cornerTimerId)
    {
        // Repainting just this corner makes paintOverChildren read the stored mark again, so a
        // mark set elsewhere shows up without a call to this editor.
        repaint (0, 0, (int) ((float) saveAsButton.getWidth() * 0.25f), (int) ((float) saveAsButton.getHeight() / 3.0f));
    }
    else if (timerID == startMarkingTimerId)
    {
        // Timers repeat until stopped, and this one is meant to fire once.
        stopTimer (startMarkingTimerId);
        processor.startModifiedMarkTimer();
    }
}

//==============================================================================
void PresetManagerGui::askUserToSavePreset()
{
    const auto pattern = "*" + presetExtension;
    // Kept in a member because launchAsync returns at once, while the dialog needs the chooser
    // until its callback has run.
    fileChooser = std::make_unique<juce::FileChooser> (juce::translate ("Save Current Preset"), presetFolder, pattern, true, false, nullptr);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [this] (const juce::FileChooser& chooser) { saveChosenPresetFile (chooser.getResult()); });
}

void PresetManagerGui::saveChosenPresetFile (const juce::File& chosen)
{
    // A cancelled dialog yields an empty file.
    if (chosen.getFullPathName().isEmpty())
        return;

    // A name as typed into a dialog that adds no extension would be no preset file.
    const auto file = chosen.getFileName().matchesWildcard ("*" + presetExtension, ! juce::File::areFileNamesCaseSensitive())
                          ? chosen
                          : chosen.getSiblingFile (chosen.getFileName() + presetExtension);
    // Looks at the direct parent only, so a subfolder of the preset folder counts as elsewhere.
    const bool inPresetFolder = file.getParentDirectory() == processor.presetFolder;

    // Every scan of the folder takes such a name for a temporary file.
    if (inPresetFolder && file.getFileName().startsWithChar ('.'))
    {
        showSaveError();
        return;
    }

    // The dialog asked only about the name as typed.
    if (file != chosen && file.exists())
    {
        // The answer comes after this method has returned, and the editor may have been closed by
        // then.
        const juce::Component::SafePointer<PresetManagerGui> bar (this);
        // The second call gets the name with its extension, so file equals chosen and the question
        // is not asked again.
        askToOverwrite (file, [bar, file] (bool overwrite)
                        {
                            if (overwrite && bar != nullptr)
                                bar->saveChosenPresetFile (file);
                        });
        return;
    }

    // The file carries its own name. A copy elsewhere leaves the state with the name of the entry
    // the bar shows, which a re-opened editor selects by that name.
    StoredValues shownName (processor, { qd_k735_presetname });

    if (! saveStateInto (file, presetBaseName (file)))
    {
        showSaveError();
        return;
    }

    if (! inPresetFolder)
    {
        // A copy elsewhere: the list is brought up to date, and the bar keeps the sound and the
        // entry it shows.
        shownName.restore();
        // A notification here would reach comboBoxChanged, which could load the shown entry's file
        // over the current sound.
        rebuildPresetList (juce::dontSendNotification);
        return;
    }

    refreshPresetList();

    // The position is known only now, because the new file has been sorted into the list by the
    // refresh.
    const int index = presetList.indexOf (file);
    if (index < 0)
        return;

    const auto bytes = loadPresetData (presetList, index);
    processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
    // Follows setStateInformation, which would otherwise replace this index with the one in the
    // file, written before the new position was known.
    processor.setExtraValue (index, qd_k735_presetindex, extraType);
    processor.guiRefreshPending = true;
    presetCombo.setSelectedId (index + 1, juce::sendNotificationAsync);
    clearModifiedMark();
}
