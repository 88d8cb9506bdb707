#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look-and-feel of the preset combo box and its pop-up list: a light grey box with black text
// and arrow, and pop-up items as light grey framed cells whose text may fill the cell height.
// listDrawn records that the pop-up list has been drawn at least once.
class ComboBoxLAF : public juce::LookAndFeel_V4
{
public:
    ComboBoxLAF();

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    // Pop-up below the box, at least as wide, items as high as the box's text, one more column
    // per 15 items (up to 9), and no item highlighted on opening.
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    // Set to 1 by every drawn pop-up item (and by the preset bar's previous and next keys);
    // never cleared.
    int listDrawn = 0;
    juce::Colour fillColour { 0xffc9c9c9 };
    juce::Colour highlightedTextColour { 0xffffffff };

    static constexpr int maxPopupColumns = 9;
    static constexpr int itemsPerPopupColumn = 15;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxLAF)
};
