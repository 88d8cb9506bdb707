/*
 * Builds the options menu, translates the id it returns into an action, and keeps the label
 * setting. The state from labelsShown or toggleLabels is what fill takes as shown, so a menu
 * filled earlier keeps its old wording until it is filled again.
 */
#include "gui/OptionsMenu.h"

#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "presets/PresetRewriting.h"

namespace OptionsMenu
{
namespace
{
juce::PopupMenu languageMenu (int englishId, int germanId, int japaneseId)
{
    juce::PopupMenu menu;
    menu.addItem (englishId, "English");
    menu.addItem (germanId, "German");
    menu.addItem (japaneseId, "Japanese");
    return menu;
}

// Guide results in the order print 3-9, dark 10-16: Chinese, English, French, German, Italian,
// Japanese, Spanish, each giving its slot of the guide paths.
constexpr int firstPrintResult = 3, firstDarkResult = 10;
// Indexed by a result's distance from the first of its mode: print result 5 is index 2, slot 1.
constexpr int slotByLanguage[] = { 6, 0, 1, 2, 3, 5, 4 };
constexpr int languages = (int) std::size (slotByLanguage);
} // namespace

void fill (juce::PopupMenu& menu, bool shown)
{
    menu.clear();
    menu.addItem (aboutItem, "About");

    juce::PopupMenu guides;
    guides.addSubMenu ("Print Mode", languageMenu (printEnglishItem, printGermanItem, printJapaneseItem));
    guides.addSubMenu ("Dark Mode", languageMenu (darkEnglishItem, darkGermanItem, darkJapaneseItem));
    menu.addSubMenu ("User Guide", guides);

    menu.addItem (showLabelsItem, shown ? "Show Labels: ON" : "Show Labels: OFF", true, true);
    menu.addItem (setDefaultSizeItem, "Set Default Size");
}

bool labelsShown (PluginProcessor& processor)
{
    return (int) getGlobalSetting (processor, qd_k735_glabel_btn, extraType) != 0;
}

// Ids that match nothing, such as the 0 of a dismissed menu, give a default Choice. The guide
// ranges cover seven languages, more than the three that fill offers.
Choice choiceFor (int result)
{
    if (result == aboutItem)
        return { Action::showAbout };
    if (result == setDefaultSizeItem)
        return { Action::setDefaultSize };
    if (result == showLabelsItem)
        return { Action::toggleLabels };
    if (result >= firstPrintResult && result < firstPrintResult + languages)
        return { Action::openGuide, slotByLanguage[result - firstPrintResult] };
    // Dark guides follow the seven print slots: result 12 is index 2, slot 1 + 7 = 8.
    if (result >= firstDarkResult && result < firstDarkResult + languages)
        return { Action::openGuide, slotByLanguage[result - firstDarkResult] + languages };
    return {};
}

// Flips the stored setting and returns the new state. The global setting and the processor's extra
// value get the same value, and the refresh flag is raised only after both are written.
bool toggleLabels (PluginProcessor& processor)
{
    const bool shown = ! (bool) getGlobalSetting (processor, qd_k735_glabel_btn, extraType);
    setGlobalSetting (processor, shown, qd_k735_glabel_btn, extraType);
    processor.setExtraValue (shown, qd_k735_glabel_btn, extraType);
    processor.guiRefreshPending = true;
    return shown;
}
} // namespace OptionsMenu
