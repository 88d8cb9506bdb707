#pragma once

// A preset folder under a private HOME, a real processor that counts its preparations, and the
// preset bar made for it.

#include "PresetFixture.h"

#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "presets/PresetManagerGui.h"
#include "tests/support/ProcessorRig.h"
#include "tests/support/TempHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace presetbar
{
// Counts preparations, and those made while processing was not suspended.
struct CountingProcessor : PluginProcessor
{
    void prepareToPlay (double rate, int block) override
    {
        preparing = true;
        ++preparations;
        if (! isSuspended())
            ++unsuspendedPreparations;
        PluginProcessor::prepareToPlay (rate, block);
        preparing = false;
    }

    std::atomic<int> preparations { 0 }, unsuspendedPreparations { 0 };
    std::atomic<bool> preparing { false };
};

// Counts the change notifications of a combo box.
struct ChangeCounter : juce::ComboBox::Listener
{
    explicit ChangeCounter (juce::ComboBox& b) : box (b) { box.addListener (this); }
    ~ChangeCounter() override { box.removeListener (this); }
    void comboBoxChanged (juce::ComboBox*) override { ++changes; }

    juce::ComboBox& box;
    int changes = 0;
};

struct BarRig
{
    TempHome home;
    juce::File folder = getPresetFolder();
    std::unique_ptr<CountingProcessor> processor;
    std::unique_ptr<PresetManagerGui> bar;

    BarRig() { home.documents().getChildFile ("Ostrelka").deleteRecursively(); }

    ~BarRig()
    {
        bar.reset();
        processor.reset();
    }

    juce::File write (const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        return presetfixture::writeFile (folder, name, bytes);
    }

    // A preset told apart from the others by its Mix value.
    juce::File writePreset (const juce::String& baseName, float mixValue, const juce::String& moreXml = {}) const
    {
        return write (baseName + presetExtension,
                      presetfixture::blobOf ("<K735><PARAM id=\"" + qd_k735_mix_sldr + "\" value=\"" + juce::String (mixValue)
                                             + "\"/>" + moreXml + "</K735>"));
    }

    // Listed in this order: Default, Bass, Drums, Keys.
    void writeStandardPresets() const
    {
        writePreset ("Default", 50);
        writePreset ("Keys", 30);
        writePreset ("Bass", 10);
        writePreset ("Drums", 20);
    }

    juce::File preset (const juce::String& baseName) const { return folder.getChildFile (baseName + presetExtension); }

    CountingProcessor& makeProcessor()
    {
        bar.reset();
        processor = std::make_unique<CountingProcessor>();
        return *processor;
    }

    // The bar at its design size. Its timer 3 is left to the tests, which call it as the timer
    // would, so that no test depends on how fast it runs.
    PresetManagerGui& openBar (int width = 200, int height = 19)
    {
        if (processor == nullptr)
            makeProcessor();
        bar = std::make_unique<PresetManagerGui> (*processor);
        bar->stopTimer (PresetManagerGui::startMarkingTimerId);
        bar->setSize (width, height);
        pump();
        return *bar;
    }

    static void pump (int milliseconds = 40) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    float mix() const { return processor->getValueTreeState().getRawParameterValue (qd_k735_mix_sldr)->load(); }

    void set (const juce::String& id, float plain) const { setPlain (processor->getValueTreeState(), id, plain); }

    juce::var stored (const juce::String& key) const { return processor->getExtraValue (key, extraType); }
    int storedIndex() const { return (int) stored (qd_k735_presetindex); }
    bool marked() const { return (bool) stored (qd_k735_reddotstate); }

    // The bar's first second over, Mix edited and the processor's next tick: answers marked().
    bool editMixAndMark (float mixValue)
    {
        bar->timerCallback (PresetManagerGui::startMarkingTimerId);
        set (qd_k735_mix_sldr, mixValue);
        processor->timerCallback (0);
        return marked();
    }

    void click (juce::Button& button)
    {
        button.triggerClick();
        pump();
    }

    // Selects the entry as a pick from the list does, and lets the notification arrive.
    void select (int id)
    {
        bar->presetCombo.setSelectedId (id, juce::sendNotificationAsync);
        pump();
    }

    // What the pop-up does when the entry picked is the one already selected: the item's action.
    void repick()
    {
        for (juce::PopupMenu::MenuItemIterator items (*bar->presetCombo.getRootMenu()); items.next();)
            if (items.getItem().itemID == bar->presetCombo.getSelectedId() && items.getItem().action != nullptr)
                juce::MessageManager::callAsync (items.getItem().action);
        pump();
    }
};
} // namespace presetbar
