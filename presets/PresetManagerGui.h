#pragma once

#include "lookandfeel/ButtonLAF.h"
#include "presets/ComboBoxLAF.h"
#include "presets/PresetFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class PluginProcessor;

// The preset bar across the top of the main panel: save, previous, the preset list, next and
// save as, with the modified mark over its top-left corner. Lists the preset files of the
// processor's preset folder, loads the chosen one, and keeps the list position and the name of
// the current preset in the processor state, so that a re-created editor shows the same entry.
// Message thread only.
class PresetManagerGui : public juce::AudioProcessorEditor,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         public juce::MultiTimer
{
public:
    explicit PresetManagerGui (PluginProcessor& processor);
    ~PresetManagerGui() override;

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}
    // The modified mark: a red dot of a fiftieth of the bar's width at its top-left corner.
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;
    // The selection handling: stores the shown entry's position and, once the pop-up list has
    // been drawn, loads its file. A file that is missing, unreadable or no state of this plug-in
    // changes nothing, and the combo returns to what it showed.
    void comboBoxChanged (juce::ComboBox* box) override;
    // 0: every 500 ms, repaints the corner of the mark. 3: once, a second after construction,
    // starts the processor's timer 0, so that the changes made while the editor opens do not count.
    void timerCallback (int timerID) override;

    // Rescans the folder, rewrites every file's index and name entries, refills the combo and
    // selects the entry of the stored index (asynchronous notification).
    void refreshPresetList();
    void fillPresetCombo (const PresetList& list);

    // "Empty" when the state holds no stored value at all, "false" when it holds values but no name.
    juce::String getStoredPresetName() const;
    void setStoredPresetName (const juce::String& name);

    // Stores 0 as the mark and lowers the processor's modified flag.
    void clearModifiedMark();

    // Opens the save-as dialog, whose result goes to saveChosenPresetFile.
    void askUserToSavePreset();
    // Saves the state into the chosen file (the empty File when the dialog was cancelled). A name
    // without the preset extension gets it, and when that names an existing file, askToOverwrite
    // decides first. A file inside the preset folder is listed, selected and loaded; one outside
    // is written, nothing is loaded and the stored name stays. A failed write, or a name
    // beginning with "." inside the preset folder, shows the error box and changes nothing.
    void saveChosenPresetFile (const juce::File& chosen);

    // Asks whether the file may be replaced and gives the answer later, on the message thread.
    // The bar's own box unless a test puts another in place.
    std::function<void (const juce::File&, std::function<void (bool)>)> askToOverwrite;

    juce::ComboBox presetCombo;
    // 1 after a load by the selection handling and after a save; the editor reads and clears it.
    int presetLoaded = 0;

    LAFs::ButtonLAF saveLaf { 19, false, true };
    LAFs::ButtonLAF saveAsLaf { 20, true, true };
    LAFs::ButtonLAF previousLaf { 21, true, true };
    LAFs::ButtonLAF nextLaf { 22, true, true };

    PluginProcessor& processor;

    juce::ToggleButton saveButton, saveAsButton, previousButton, nextButton;

    ComboBoxLAF comboLaf;

    // Where the save-as dialog opens.
    juce::File presetFolder;
    // The list of the last refresh: combo item i + 1 shows entry i.
    PresetList presetList;

    std::unique_ptr<juce::FileChooser> fileChooser;

    const float gridWidth = 200.0f, gridHeight = 19.0f, fullGridWidth = 400.0f, fullGridHeight = 38.0f;

    // Held in the combo's onChange: gives the selected item the selection handling as its menu
    // action, so that picking the already selected entry loads it again.
    std::function<void()> onPresetComboChange;

    static constexpr int cornerTimerId = 0;
    static constexpr int cornerPeriod = 500;
    static constexpr int startMarkingTimerId = 3;
    static constexpr int startMarkingDelay = 1000;

private:
    void placeButton (int x, int width, juce::ToggleButton& button, LAFs::ButtonLAF& laf);
    void setUpButton (juce::ToggleButton& button, LAFs::ButtonLAF& laf);

    void rebuildPresetList (juce::NotificationType notification);
    void showStoredPresetName();
    void loadPresetBytes (const juce::MemoryBlock& bytes);
    bool saveStateInto (const juce::File& target, const juce::String& name);
    void showSaveError();

    // What the combo showed after the last selection it accepted; a refused one returns to it.
    juce::String shownText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerGui)
};
