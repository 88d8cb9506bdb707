/*
 * Checks the look of a preset combo box and its pop-up list, first offscreen and then on a real
 * display. The offscreen tests draw single items or the closed box into images and sample pixels,
 * because exact glyph shapes depend on the font. The display tests open the real list, find its
 * window on the desktop and wait for drawing to happen. The listDrawn flag links the two: it stays
 * 0 until the first item is drawn, which makes it the signal that an open list has appeared. The
 * last fixture writes pictures for people and checks the mouse highlight on the way.
 */
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "lookandfeel/ButtonLAF.h"
#include "lookandfeel/DisplayTypeface.h"
#include "presets/ComboBoxLAF.h"
#include "tests/support/DisplayTest.h"
#include "tests/unit/SnapshotSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
    // The expected fill of the box and of items that are not highlighted; its brightness is 201.
    const juce::Colour grey { 0xffc9c9c9 };

    // The strongest channel counts, so a pixel is dark only if all three channels are low. A
    // saturated colour counts as bright.
    int brightness (juce::Colour c) { return juce::jmax (c.getRed(), c.getGreen(), c.getBlue()); }

    // The darkest pixel of an area.
    int darkest (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Starts at white, which is also the answer for an empty area.
        int result = 255;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                result = juce::jmin (result, brightness (image.getPixelAt (x, y)));
        return result;
    }

    // Rows of an area holding a pixel darker than the threshold.
    int inkRows (const juce::Image& image, juce::Rectangle<int> area, int threshold = 0x80)
    {
        int rows = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (brightness (image.getPixelAt (x, y)) < threshold)
                {
                    // One dark pixel is enough; the break keeps a row from being counted twice.
                    ++rows;
                    break;
                }
        return rows;
    }

    // Whether every pixel of an area is a shade of grey (black text on the grey fill).
    bool onlyGreys (const juce::Image& image, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Colour fringes or a tinted fill would make the channels differ, so equal
                // channels rule out both.
                if (c.getRed() != c.getGreen() || c.getGreen() != c.getBlue())
                    return false;
            }
        return true;
    }

    // Keeps the fonts a drawing selects.
    struct FontRecorder : juce::LowLevelGraphicsSoftwareRenderer
    {
        using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;
        void setFont (const juce::Font& font) override
        {
            // The font is noted and still handed on, so the text is drawn as usual and the same
            // image can be examined.
            fonts.push_back (font);
            juce::LowLevelGraphicsSoftwareRenderer::setFont (font);
        }
        std::vector<juce::Font> fonts;
    };

    // The defaults describe a plain active item, so each test only changes the property it is
    // about.
    struct Item
    {
        bool separator = false, active = true, highlighted = false, ticked = false, subMenu = false;
        juce::String text = "Default", shortcut;
    };

    // One pop-up item drawn on a white card; the fonts it selected are kept.
    juce::Image drawItem (juce::LookAndFeel_V4& laf, const Item& item, int width, int height,
                          std::vector<juce::Font>* fonts = nullptr)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        {
            // Drawing goes through the recorder instead of the image's usual context. The inner
            // scope ends the renderer before the image is returned, and the fonts are copied out
            // while it still exists.
            FontRecorder context (image);
            juce::Graphics g (context);
            g.fillAll (juce::Colours::white);
            laf.drawPopupMenuItem (g, { 0, 0, width, height }, item.separator, item.active, item.highlighted,
                                   item.ticked, item.subMenu, item.text, item.shortcut, nullptr, nullptr);
            if (fonts != nullptr)
                *fonts = context.fonts;
        }
        return image;
    }

    // A combo box as the preset bar sets it up.
    struct PresetCombo
    {
        // Must outlive the box that points to it, hence declared first.
        ComboBoxLAF laf;
        juce::ComboBox box;

        PresetCombo (int items, int width, int height)
        {
            laf.setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
            box.setLookAndFeel (&laf);
            box.setTextWhenNothingSelected ("\t  Default");
            box.setJustificationType (juce::Justification::left);
            // Ids start at 1 because a combo box uses 0 for no selection.
            for (int i = 0; i < items; ++i)
                box.addItem (i == 0 ? juce::String ("Default") : "Preset " + juce::String (i), i + 1);
            box.setSize (width, height);
        }

        ~PresetCombo() { box.setLookAndFeel (nullptr); }

        // The box offers no access to its label, so it is looked up among the children. It is
        // searched for on every call because the box may replace it.
        juce::Label& label()
        {
            for (auto* child : box.getChildren())
                if (auto* l = dynamic_cast<juce::Label*> (child))
                    return *l;
            // Reported by the test framework as a failure, so callers can use the reference
            // without a check.
            throw std::runtime_error ("no label");
        }

        juce::PopupMenu::Options options() { return laf.getOptionsForComboBoxPopupMenu (box, label()); }
    };
}

TEST (ComboBoxLAFTest, ListDrawnAfterTheFirstDrawnItemOfAnyKind)
{
    Item separator, inactive, highlighted, ticked, subMenu, shortcut;
    separator.separator = true;
    inactive.active = false;
    highlighted.highlighted = true;
    ticked.ticked = true;
    subMenu.subMenu = true;
    shortcut.shortcut = "Ctrl+S";

    for (const auto& item : { Item(), separator, inactive, highlighted, ticked, subMenu, shortcut })
    {
        // A new object for each kind of item, since the flag does not return to 0 by itself. The
        // combo has its own look-and-feel and only lends its box to the drawing call.
        ComboBoxLAF laf;
        PresetCombo combo (3, 110, 19);
        juce::Image image (juce::Image::RGB, 110, 19, true);
        juce::Graphics g (image);
        // Neither the closed box nor the list's background may set the flag; only an item does.
        laf.drawComboBox (g, 110, 19, false, 0, 0, 0, 0, combo.box);
        laf.drawPopupMenuBackground (g, 110, 19);
        EXPECT_EQ (laf.listDrawn, 0);

        drawItem (laf, item, 110, 17);
        EXPECT_EQ (laf.listDrawn, 1) << item.text << (item.separator ? " separator" : "");
        // A second item leaves the value at 1, so it is a flag and not a count.
        drawItem (laf, item, 110, 17);
        EXPECT_EQ (laf.listDrawn, 1);
    }
}

TEST (ComboBoxLAFTest, ItemCellsAreFramedGreyWithBlackOrWhiteText)
{
    ComboBoxLAF laf;
    const auto highlight = laf.findColour (juce::PopupMenu::highlightedBackgroundColourId);
    // Holds the item's text but stays clear of the frame, which is only one pixel wide.
    const juce::Rectangle<int> text (16, 2, 60, 13);

    Item separator, inactive, highlighted, inactiveHighlighted;
    separator.separator = true;
    inactive.active = false;
    highlighted.highlighted = true;
    inactiveHighlighted.active = false;
    inactiveHighlighted.highlighted = true;

    for (const auto& item : { Item(), separator, inactive, highlighted, inactiveHighlighted })
    {
        const auto image = drawItem (laf, item, 110, 17);
        const auto what = juce::String (item.separator ? "separator" : item.active ? "active" : "inactive")
                          + (item.highlighted ? ", highlighted" : "");

        // The four outermost pixels of a 110 x 17 item, so a frame missing on any side shows up.
        for (auto corner : { juce::Point<int> (0, 0), { 109, 0 }, { 0, 16 }, { 109, 16 } })
            EXPECT_EQ (image.getPixelAt (corner.x, corner.y), juce::Colours::black) << what;

        // Right of the text area, so only the fill is sampled. An inactive item stays grey even
        // under the highlight.
        const auto inside = image.getPixelAt (100, 3);
        EXPECT_EQ (inside, item.highlighted && item.active ? highlight : grey) << what;

        if (item.separator)
        {
            // One faint row across the middle, on the grey fill.
            EXPECT_EQ (image.getPixelAt (50, 3), grey);
            // Row 8 is the middle of 17 rows. The line must differ from the fill without being
            // dark, and rows 9 to 14 below it must be plain fill.
            EXPECT_NE (image.getPixelAt (50, 8), grey);
            EXPECT_GT (darkest (image, { 5, 8, 100, 1 }), 0x60);
            EXPECT_EQ (darkest (image, { 5, 9, 100, 6 }), brightness (grey));
        }
        else if (item.highlighted && item.active)
        {
            // Nothing darker than the highlight means no black text; the search after it then
            // needs one pure white pixel to prove that text was drawn at all.
            EXPECT_EQ (darkest (image, text), brightness (highlight)) << what;
            bool white = false;
            for (int y = text.getY(); y < text.getBottom() && ! white; ++y)
                for (int x = text.getX(); x < text.getRight() && ! white; ++x)
                    white = image.getPixelAt (x, y) == juce::Colour (0xffffffff);
            EXPECT_TRUE (white) << what;
        }
        else
        {
            // Black text, at half opacity when inactive.
            EXPECT_TRUE (onlyGreys (image, text)) << what;
            // Black at half opacity over brightness 201 gives about 100, which is 0x64. The margin
            // of 12 allows for smoothing.
            if (item.active)
                EXPECT_LT (darkest (image, text), 0x10) << what;
            else
                EXPECT_NEAR (darkest (image, text), 0x64, 0x0c) << what;
        }
    }
}

TEST (ComboBoxLAFTest, ItemFontIsCappedAtTheCellHeightNotAFractionOfIt)
{
    ComboBoxLAF laf;
    juce::LookAndFeel_V4 standard;
    // Both get the same text colour, so the count of dark rows differs only through the drawing.
    for (auto* l : { (juce::LookAndFeel_V4*) &laf, &standard })
        l->setColour (juce::PopupMenu::textColourId, juce::Colours::black);

    Item item;
    // Capitals without descenders, so the rows with ink measure the height of the letters.
    item.text = "HHHH";

    struct Case
    {
        int height;
        // The smaller of 17 and the item height less 2: a 12-pixel item gives 10, while a 36-pixel
        // item has a 34-pixel cell but stays at 17.
        float fontHeight;
    };

    // The pop-up font is 17 px; the cell inside the frame is the item height less 2.
    for (const auto& c : { Case { 17, 15.0f }, Case { 19, 17.0f }, Case { 36, 17.0f }, Case { 12, 10.0f } })
    {
        std::vector<juce::Font> fonts;
        drawItem (laf, item, 200, c.height, &fonts);
        // Exactly one font may be selected, otherwise the first one might not be the text's.
        ASSERT_EQ (fonts.size(), 1u);
        EXPECT_FLOAT_EQ (fonts.front().getHeight(), c.fontHeight) << c.height << " px items";
    }

    // In 17-pixel items the capital letters stand visibly taller than the framework's.
    const auto ours = drawItem (laf, item, 200, 17);
    const auto theirs = drawItem (standard, item, 200, 17);
    // Leaves out the outer pixel on every side, since the black frame would count as ink in every
    // row.
    const juce::Rectangle<int> cell (1, 1, 198, 15);
    EXPECT_GE (inkRows (ours, cell), inkRows (theirs, cell) + 2);
}

TEST (ComboBoxLAFTest, PopupOptions)
{
    struct Case
    {
        int items, minimumColumns;
    };

    // One column for every full 15 items, plus one: 14 / 15 + 1 = 1, 15 / 15 + 1 = 2 and 44 / 15 +
    // 1 = 3. The counts sit on both sides of each step.
    for (const auto& c : { Case { 1, 1 }, Case { 14, 1 }, Case { 15, 2 }, Case { 29, 2 }, Case { 30, 3 }, Case { 44, 3 }, Case { 45, 4 } })
    {
        PresetCombo combo (c.items, 110, 19);
        // Picks id 5, or the last id where there are fewer items, so the selection always exists.
        combo.box.setSelectedId (juce::jmin (c.items, 5), juce::dontSendNotification);
        // Read beforehand, since asking for the options can replace the label.
        const auto labelHeight = combo.label().getHeight();
        // The first call gives the box its background colour, and the box replaces its label.
        const auto options = combo.options();

        EXPECT_EQ (options.getMinimumNumColumns(), c.minimumColumns) << c.items << " items";
        EXPECT_EQ (options.getMaximumNumColumns(), 9);
        // The selected item is scrolled into view but not passed as initially selected, which
        // would open the list with that entry highlighted.
        EXPECT_EQ (options.getInitiallySelectedItemId(), 0);
        EXPECT_EQ (options.getItemThatMustBeVisible(), combo.box.getSelectedId());
        EXPECT_EQ (options.getTargetComponent(), &combo.box);
        EXPECT_EQ (options.getMinimumWidth(), 110);
        EXPECT_EQ (options.getStandardItemHeight(), labelHeight);
        EXPECT_EQ (options.getPreferredPopupDirection(), juce::PopupMenu::Options::PopupDirection::downwards);
        EXPECT_EQ (combo.box.findColour (juce::ComboBox::backgroundColourId), grey);
    }
}

TEST (ComboBoxLAFTest, RenderedBoxIsGreyWithBlackTextAndArrow)
{
    for (auto enabled : { true, false })
    {
        PresetCombo combo (3, 220, 38);
        combo.box.setSelectedId (1, juce::dontSendNotification);
        combo.box.setEnabled (enabled);
        // The first paint makes the text black; the picture is the second.
        combo.box.createComponentSnapshot (combo.box.getLocalBounds());
        const auto image = combo.box.createComponentSnapshot (combo.box.getLocalBounds());

        // Two points between the text and the arrow, one near the top and one near the bottom,
        // where only the fill shows.
        EXPECT_EQ (image.getPixelAt (150, 8), grey);
        EXPECT_EQ (image.getPixelAt (180, 30), grey);

        const juce::Rectangle<int> text (2, 2, 150, 34);
        EXPECT_TRUE (onlyGreys (image, text));
        if (enabled)
        {
            EXPECT_LT (darkest (image, text), 0x10);
        }

        // The arrow sits 5 to 25 pixels from the right edge, black at 0.9 opacity, 0.2 disabled.
        const juce::Rectangle<int> arrow (195, 10, 20, 20);
        // The box is 220 wide, so the arrow spans 195 to 215. Over brightness 201, opacity 0.9
        // leaves about 20, and opacity 0.2 leaves about 161, which is 0xa1.
        EXPECT_TRUE (onlyGreys (image, arrow));
        if (enabled)
            EXPECT_LT (darkest (image, arrow), 0x30);
        else
            EXPECT_NEAR (darkest (image, arrow), 0xa1, 0x10);
        // The strips on either side must be bare fill, which pins down the arrow's width and
        // place.
        EXPECT_EQ (darkest (image, { 185, 10, 9, 20 }), brightness (grey));
        EXPECT_EQ (darkest (image, { 216, 10, 3, 20 }), brightness (grey));
    }
}

// ---------------------------------------------------------------------------------------------
// The real pop-up on a display

namespace
{
    // Records whether any drawn item was highlighted.
    struct RecordingLAF : ComboBoxLAF
    {
        int highlightedItems = 0;

        void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                const juce::String& shortcut, const juce::Drawable* icon, const juce::Colour* colour) override
        {
            // Counts first, then lets the base class draw, so listDrawn works as in the plain
            // class.
            highlightedItems += isHighlighted ? 1 : 0;
            ComboBoxLAF::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                            shortcut, icon, colour);
        }
    };

    struct ComboBoxPopupOnDisplay : DisplayTest
    {
        // The open pop-up window: the desktop component that is neither of ours.
        static juce::Component* popupWindow (std::initializer_list<juce::Component*> ours)
        {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* c = desktop.getComponent (i); c->isShowing() && std::find (ours.begin(), ours.end(), c) == ours.end())
                    return c;
            // Null doubles as the sign that the list has closed, which the tests wait for.
            return nullptr;
        }

        static int columns (juce::Component& popup)
        {
            // Items in one column share their left edge, so the number of distinct edges is the
            // number of columns. Children of 5 pixels or less in height are not taken for items.
            std::set<int> lefts;
            for (auto* item : popup.getChildren())
                if (item->isVisible() && item->getHeight() > 5)
                    lefts.insert (item->getX());
            return (int) lefts.size();
        }
    };
}

TEST_F (ComboBoxPopupOnDisplay, OpeningTheListDrawsItInColumnsWithNothingHighlighted)
{
    struct Case
    {
        int items, columns;
    };

    for (const auto& c : { Case { 14, 1 }, Case { 15, 2 }, Case { 29, 2 }, Case { 30, 3 } })
    {
        // Created for each pass, so the flag and the highlight count start at 0. It is declared
        // before the box that uses it.
        RecordingLAF laf;
        laf.setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
        juce::Component window;
        juce::ComboBox box;
        box.setLookAndFeel (&laf);
        for (int i = 0; i < c.items; ++i)
            box.addItem ("Preset " + juce::String (i + 1), i + 1);
        // With a selection in place, the check for no highlight has something to catch.
        box.setSelectedId (3, juce::dontSendNotification);
        window.addAndMakeVisible (box);
        box.setBounds (10, 5, 110, 19);
        window.setBounds (30, 30, 240, 60);
        showWindow (window);

        EXPECT_EQ (laf.listDrawn, 0);
        box.showPopup();
        // The list is drawn once messages are handled, not inside showPopup, so the test runs the
        // loop until the flag turns 1.
        ASSERT_TRUE (runUntil ([&] { return laf.listDrawn == 1; })) << c.items << " items";

        auto* popup = popupWindow ({ &window });
        ASSERT_NE (popup, nullptr);
        EXPECT_EQ (columns (*popup), c.columns) << c.items << " items";
        // The list may grow wider than the box but not narrower, and must open below it, with one
        // pixel of overlap allowed.
        EXPECT_GE (popup->getWidth(), 110);
        EXPECT_GE (popup->getScreenY(), box.getScreenBounds().getBottom() - 1);
        EXPECT_EQ (laf.highlightedItems, 0) << "the selected item must not open highlighted";

        // Closing without a pick leaves the flag and the selection.
        box.hidePopup();
        // Closing takes time as well; the next pass would otherwise find the old window.
        ASSERT_TRUE (runUntil ([&] { return popupWindow ({ &window }) == nullptr; }));
        EXPECT_EQ (laf.listDrawn, 1);
        EXPECT_EQ (box.getSelectedId(), 3);

        // The box lets go of the look-and-feel and the window leaves the desktop before both go
        // out of scope at the end of the pass.
        box.setLookAndFeel (nullptr);
        window.removeFromDesktop();
    }
}

// ---------------------------------------------------------------------------------------------
// Pictures for people to look at: the preset combo box on the top of the panel, closed and open,
// at the design size and at the panel picture's size. Written next to the test binary.

namespace
{
    // The top of the panel with the preset bar's keys where the bar puts them; the combo box
    // goes between them.
    struct PanelTop : juce::Component
    {
        juce::Image background;
        // All four are momentary, and all but the save key also blink. They come before the
        // buttons, so they are destroyed after them.
        LAFs::ButtonLAF saveLaf { 19, false, true }, saveAsLaf { 20, true, true }, previousLaf { 21, true, true },
            nextLaf { 22, true, true };
        juce::ToggleButton save, saveAs, previous, next;

        explicit PanelTop (float scale)
        {
            const auto full = juce::ImageCache::getFromMemory (BinaryData::_K735_background_png, BinaryData::_K735_background_pngSize);
            // The panel's design size is half its picture.
            background = full.rescaled ((int) (240 * scale), (int) (689 * scale), juce::Graphics::highResamplingQuality);
            // Only the top 200 units are shown; the rest of the 689-unit background falls outside
            // the component.
            setSize (background.getWidth(), (int) (200 * scale));

            // x and width on the bar's 400-unit grid.
            const auto place = [this, scale] (juce::ToggleButton& b, LAFs::ButtonLAF& laf, int x, int width)
            {
                b.setLookAndFeel (&laf);
                addAndMakeVisible (b);
                // One grid unit is half a design unit, so at scale 1 the next key at 317 lands on
                // 158 after truncation and is 11 wide. At scale 2 it starts at 317 and is 22 wide.
                b.setBounds ((int) ((float) x * 0.5f * scale), (int) (2.5f * scale), (int) ((float) width * 0.5f * scale), (int) (19 * scale));
                // The picture fills the key: it has the same size and is centred at half of it.
                laf.setImageBounds ((float) b.getWidth(), (float) b.getHeight(), (float) b.getWidth(), (float) b.getHeight(),
                                    (float) b.getWidth() / 2, (float) b.getHeight() / 2);
            };
            place (save, saveLaf, 0, 56);
            place (previous, previousLaf, 62, 22);
            place (next, nextLaf, 317, 22);
            place (saveAs, saveAsLaf, 344, 56);
        }

        ~PanelTop() override
        {
            // The buttons are members too, so they must drop their look-and-feel objects before
            // any member is destroyed.
            for (auto* b : { &save, &saveAs, &previous, &next })
                b->setLookAndFeel (nullptr);
        }

        void paint (juce::Graphics& g) override { g.drawImageAt (background, 0, 0); }
    };

    struct ComboSnapshotOnDisplay : ComboBoxPopupOnDisplay
    {
        void SetUp() override
        {
            // The base fixture is set up first and torn down last, so the typeface changes only
            // while the display is ready.
            ComboBoxPopupOnDisplay::SetUp();
            // The editor draws its text in the display typeface.
            juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (createDisplayTypeface());
        }

        void TearDown() override
        {
            // The default look-and-feel is shared by the whole process; without this, later tests
            // would draw with the display typeface.
            juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (nullptr);
            ComboBoxPopupOnDisplay::TearDown();
        }

        // The panel top with the box, closed and then open with the mouse over the fourth item.
        juce::Image render (float scale, int items)
        {
            // Declared before the panel and the box, so it outlives both.
            ComboBoxLAF laf;
            laf.setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
            PanelTop panel (scale);
            juce::ComboBox box;
            const juce::StringArray names { "Default", "Air Lift", "Bass Focus", "Bright Master", "Broad Cut", "Drum Bus",
                                            "Gentle Glue", "Hammer Drive", "Low Tighten", "Mid Scoop", "Mix Bus Warm",
                                            "Piano Body", "Presence", "Soft Top", "Tape Tone", "Vocal Air", "Wide Bass",
                                            "Zero Point" };
            box.setLookAndFeel (&laf);
            box.setTextWhenNothingSelected ("\t  Default");
            box.setJustificationType (juce::Justification::left);
            // The modulo repeats the names if more than 18 items are asked for, while the ids stay
            // unique.
            for (int i = 0; i < items; ++i)
                box.addItem (names[i % names.size()], i + 1);
            box.setSelectedId (1, juce::dontSendNotification);
            panel.addAndMakeVisible (box);
            // The preset bar spans 400 x 38 of the 480-unit grid at 5 units from the top; the box
            // takes 110 of its 200 units, centred.
            const auto barWidth = (int) (200 * scale), barHeight = (int) (19 * scale);
            // At scale 1 the bar is 200 wide and the box 110, so it starts at 100 - 55 = 45 and
            // ends at 155, between the keys ending at 42 and starting at 158.
            const auto boxWidth = (int) ((float) barWidth * 110.0f / 200.0f);
            box.setBounds (barWidth / 2 - boxWidth / 2, (int) (2.5f * scale), boxWidth, barHeight);

            panel.setTopLeftPosition (40, 40);
            showWindow (panel);

            // Taken before the list opens, so it shows the box at rest.
            const auto closed = panel.createComponentSnapshot (panel.getLocalBounds());

            box.showPopup();
            EXPECT_TRUE (runUntil ([&] { return laf.listDrawn == 1; }));
            // The list can close and delete itself while messages are handled; this pointer then
            // turns null instead of dangling.
            juce::Component::SafePointer<juce::Component> popup (popupWindow ({ &panel }));
            juce::Image open;

            // The mouse rests on the fourth entry.
            pump (100);
            if (popup != nullptr && popup->getNumChildComponents() > 3)
            {
                // The menu follows the pointer of the screen.
                const auto entry = popup->localPointToGlobal (popup->getChildComponent (3)->getBounds().getCentre());
                // The pointer first lands 6 pixels to the left and then moves to the centre, so
                // the menu sees movement and not just a new position.
                juce::Desktop::setMousePosition (entry.translated (-6, 0));
                pump (100);
                juce::Desktop::setMousePosition (entry);
                pump (200);

                // Every entry listed; the one under the mouse stands out from its neighbours,
                // which look alike.
                EXPECT_EQ (popup->getNumChildComponents(), items);
                const auto list = popup->createComponentSnapshot (popup->getLocalBounds());
                const auto rowColour = [&] (int index)
                {
                    const auto row = popup->getChildComponent (index)->getBounds();
                    // Two pixels in from the left, past the one-pixel frame and at mid-height,
                    // which samples the row's fill.
                    return list.getPixelAt (row.getX() + 2, row.getCentreY());
                };
                EXPECT_NE (rowColour (3), rowColour (2)) << "the entry under the mouse is highlighted";
                EXPECT_EQ (rowColour (2), rowColour (4));
            }

            // A fatal assertion cannot be used in a function that returns an image, so the failure
            // is noted and the sheet is still made.
            EXPECT_TRUE (popup != nullptr) << "the list closed by itself";

            if (popup != nullptr)
            {
                // The list is a window of its own, so its place in the picture is the difference
                // of the two screen positions.
                const auto offset = popup->getScreenPosition() - panel.getScreenPosition();
                // Large enough for the panel and for the list with a margin of 10, whichever
                // reaches further.
                open = juce::Image (juce::Image::ARGB, juce::jmax (panel.getWidth(), offset.x + popup->getWidth() + 10),
                                    juce::jmax (panel.getHeight(), offset.y + popup->getHeight() + 10), true);
                juce::Graphics g (open);
                g.fillAll (juce::Colour (0xff202124));
                g.drawImageAt (panel.createComponentSnapshot (panel.getLocalBounds()), 0, 0);
                g.drawImageAt (popup->createComponentSnapshot (popup->getLocalBounds()), offset.x, offset.y);
            }

            // The list has to be gone before the box drops its look-and-feel, because drawing it
            // still uses that object.
            box.hidePopup();
            runUntil ([&] { return popupWindow ({ &panel }) == nullptr; });
            box.setLookAndFeel (nullptr);
            panel.removeFromDesktop();

            // Closed above, open below.
            juce::Image sheet (juce::Image::ARGB, juce::jmax (closed.getWidth(), open.getWidth()) + 20,
                               closed.getHeight() + open.getHeight() + 30, true);
            juce::Graphics g (sheet);
            g.fillAll (juce::Colour (0xff303236));
            // Margins of 10 above, between and below the two pictures make up the extra 30 in the
            // sheet's height.
            g.drawImageAt (closed, 10, 10);
            // The image stays invalid if the list vanished, and the sheet then shows the closed
            // box alone.
            if (open.isValid())
                g.drawImageAt (open, 10, closed.getHeight() + 20);
            return sheet;
        }
    };
}

TEST_F (ComboSnapshotOnDisplay, WritesTheBoxClosedAndOpen)
{
    const auto folder = snapshot::folder();
    // Each call also runs the highlight checks. The second picture is laid out anew at twice the
    // size, not enlarged from the first, so rounding and text are those of the larger panel.
    const auto design = render (1.0f, 18);
    const auto twice = render (2.0f, 18);

    EXPECT_TRUE (snapshot::writePng (design, folder.getChildFile ("snapshot-preset-combo.png")));
    EXPECT_TRUE (snapshot::writePng (twice, folder.getChildFile ("snapshot-preset-combo-2x.png")));
}
