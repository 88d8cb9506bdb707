/*
 * Paints the preset combo box and its pop-up list in one flat fill, and sets the size and column
 * limits of the pop-up. The box asks for the options when its list opens, and the menu then paints
 * its background and items through this same object. Painting an item also sets listDrawn, which
 * the preset bar reads before it lets a selection replace the plug-in state.
 */
#include "presets/ComboBoxLAF.h"

ComboBoxLAF::ComboBoxLAF() = default;

void ComboBoxLAF::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (fillColour);
}

// The unnamed last parameter is a colour set for a single item; it is ignored, so text takes its
// colour from the highlight and active flags alone.
void ComboBoxLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                     bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable* icon, const juce::Colour*)
{
    g.setColour (fillColour);
    g.fillRect (area);
    g.setColour (juce::Colours::black);
    // The frame starts at 0, 0 rather than at the area's corner, so it fits the cell only when the
    // area itself starts at the origin.
    g.drawRect (0, 0, area.getWidth(), area.getHeight(), 1);

    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Puts the one-pixel line in the middle: a cell 21 high drops 10 rows and draws on the
        // eleventh.
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
    }
    else
    {
        auto r = area.reduced (1);

        if (isHighlighted && isActive)
        {
            g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
            g.fillRect (r);
            g.setColour (highlightedTextColour);
        }
        else
        {
            g.setColour (juce::Colours::black.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
        }

        // The side margin grows with the cell up to 5 pixels: 3 for a width of 60, 5 from 100
        // upwards.
        r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

        // The text may fill the whole cell height.
        auto font = getPopupMenuFont();
        const auto maxFontHeight = (float) r.getHeight();

        if (font.getHeight() > maxFontHeight)
            font.setHeight (maxFontHeight);

        g.setFont (font);

        // Cut off even without an icon or a tick, so that the texts of such items line up. A cell
        // 22 high leaves r 20 high and this strip 15 wide.
        const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight) - 5).toFloat();

        if (icon != nullptr)
        {
            icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
            r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
        }
        else if (isTicked)
        {
            const auto tick = getTickShape (1.0f);
            g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0), true));
        }

        if (hasSubMenu)
        {
            // Measured from the menu font at full size, so the arrow does not shrink with a font
            // cut down to the cell height.
            const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
            const auto x = (float) r.removeFromRight ((int) arrowH).getX();
            const auto halfH = (float) r.getCentreY();

            juce::Path arrow;
            arrow.startNewSubPath (x, halfH - arrowH * 0.5f);
            arrow.lineTo (x + arrowH * 0.6f, halfH);
            arrow.lineTo (x, halfH + arrowH * 0.5f);
            g.strokePath (arrow, juce::PathStrokeType (2.0f));
        }

        r.removeFromRight (3);
        g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

        if (shortcutKeyText.isNotEmpty())
        {
            auto shortcutFont = font;
            shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
            shortcutFont.setHorizontalScale (0.95f);
            g.setFont (shortcutFont);
            g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
        }
    }

    listDrawn = 1;
}

void ComboBoxLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;

    g.setColour (fillColour);
    g.fillRoundedRectangle (juce::Rectangle<int> (0, 0, width, height).toFloat(), cornerSize);

    // Set on the box itself because its label, not this method, draws the text.
    box.setColour (juce::ComboBox::textColourId, juce::Colours::black);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // The half-pixel offset centres the one-pixel line on the edge pixels, and jmax keeps a box of
    // zero size from giving a negative width or height.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0), cornerSize, 1.0f);

    // Ends 5 pixels before the right edge: in a box 110 wide it runs from 85 to 105, and the arrow
    // from 88 to 102.
    const juce::Rectangle<int> arrowZone (width - 25, 0, 20, height);
    juce::Path arrow;
    arrow.startNewSubPath ((float) arrowZone.getX() + 3.0f, (float) arrowZone.getCentreY() - 2.0f);
    arrow.lineTo ((float) arrowZone.getCentreX(), (float) arrowZone.getCentreY() + 3.0f);
    arrow.lineTo ((float) arrowZone.getRight() - 3.0f, (float) arrowZone.getCentreY() - 2.0f);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (arrow, juce::PathStrokeType (2.0f));
}

juce::PopupMenu::Options ComboBoxLAF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // A colour change makes the box replace its label, so the label is read first.
    const auto itemHeight = label.getHeight();
    box.setColour (juce::ComboBox::backgroundColourId, fillColour);

    // The integer division adds a column at each full 15 items: 14 items ask for one column, 15
    // for two, 40 for three.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMinimumNumColumns (box.getNumItems() / itemsPerPopupColumn + 1)
        .withMaximumNumColumns (maxPopupColumns)
        .withStandardItemHeight (itemHeight)
        .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards);
}
