#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessor;

// The editor's options menu: its items, what each result stands for, and the show-labels switch.
namespace OptionsMenu
{
enum ItemId
{
    aboutItem = 1,
    printEnglishItem = 4,
    printGermanItem = 6,
    printJapaneseItem = 8,
    darkEnglishItem = 11,
    darkGermanItem = 13,
    darkJapaneseItem = 15,
    setDefaultSizeItem = 19,
    showLabelsItem = 20
};

// Clears the menu and fills it: "About", "User Guide" ("Print Mode" and "Dark Mode", each with
// English, German and Japanese), the show-labels item, which always carries a tick, and
// "Set Default Size".
void fill (juce::PopupMenu& menu, bool labelsShown);

// The show-labels setting as the preset files hold it (absent reads as off).
bool labelsShown (PluginProcessor& processor);

enum class Action
{
    none,
    showAbout,
    openGuide,
    setDefaultSize,
    toggleLabels
};

struct Choice
{
    Action action = Action::none;
    int guideSlot = -1; // for openGuide: the slot of the guide paths
};

// What a menu result asks for. All fourteen guide results are served, not only those offered.
Choice choiceFor (int result);

// Flips the show-labels setting in every preset file and in the state, and marks the state for
// the host. Returns the new setting.
bool toggleLabels (PluginProcessor& processor);
} // namespace OptionsMenu
