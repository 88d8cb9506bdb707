/*
 * Checks the pictures and fonts embedded in the binary, then draws them into PNG files for people
 * to look at. One table states each picture's pixel size and frame count; the tests compare the
 * decoded data with it, and the contact sheet cuts its frames by it. The panel pictures are made
 * without an editor: PanelPreview calls the look-and-feel classes directly on a copy of the
 * background. Pictures are decoded through juce::ImageCache and share their pixels, so whatever
 * draws on one must copy it first.
 */
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "gui/IOMeter.h"
#include "lookandfeel/ButtonLAF.h"
#include "lookandfeel/DisplayTypeface.h"
#include "lookandfeel/SliderLAF.h"
#include "tests/unit/SnapshotSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace
{
    // Width and height describe the whole picture. Its frames are stacked from top to bottom, so
    // one frame is height / frames high: KB1 has 28658 / 161 = 178 rows per frame.
    struct ImageResource
    {
        const char* name;
        const char* data;
        int size;
        int width, height, frames;
    };

// Builds the BinaryData symbols from the id, so an id must match the embedded resource's name
// letter for letter; a wrong one does not compile. The same id becomes the name shown in failure
// messages and on the contact sheet.
#define ONDREL_IMAGE(id, w, h, n) ImageResource { #id, BinaryData::id##_png, BinaryData::id##_pngSize, w, h, n }

    // Every embedded picture with its pixel size and frame count.
    const std::vector<ImageResource>& allImages()
    {
        // Built on the first call and shared by reference from then on. A picture added here also
        // changes the count that the first test expects.
        static const std::vector<ImageResource> images {
            ONDREL_IMAGE (_K735_background, 480, 1378, 1), ONDREL_IMAGE (_K735_background_long, 1680, 1378, 1),
            ONDREL_IMAGE (logo, 512, 512, 1), ONDREL_IMAGE (Q_zoom, 33, 1258, 1),
            ONDREL_IMAGE (xOVER1, 480, 1378, 1), ONDREL_IMAGE (xOVER2, 480, 1378, 1),
            ONDREL_IMAGE (xOVER3, 480, 1378, 1), ONDREL_IMAGE (xOVER4, 480, 1378, 1),
            ONDREL_IMAGE (ICON_bypass, 45, 76, 2), ONDREL_IMAGE (ICON_phase, 45, 76, 2),
            ONDREL_IMAGE (ICON_os, 45, 76, 2), ONDREL_IMAGE (ICON_dual_mono, 45, 76, 2),
            ONDREL_IMAGE (PCT_flt_hicut, 65, 76, 2), ONDREL_IMAGE (PCT_flt_locut, 65, 76, 2),
            ONDREL_IMAGE (PCT_shelf_low, 63, 76, 2), ONDREL_IMAGE (PCT_shelf_high, 63, 76, 2),
            ONDREL_IMAGE (PCT_step, 45, 90, 2), ONDREL_IMAGE (LED_green, 120, 108, 2),
            ONDREL_IMAGE (LED_blue, 120, 108, 2), ONDREL_IMAGE (ICON_Punch, 45, 76, 2),
            ONDREL_IMAGE (ICON_state_switch, 80, 76, 2), ONDREL_IMAGE (ICON_state_copy, 56, 152, 4),
            ONDREL_IMAGE (ICON_menu, 46, 76, 2), ONDREL_IMAGE (ICON_08_save, 56, 76, 2),
            ONDREL_IMAGE (ICON_12_save_as, 56, 76, 2), ONDREL_IMAGE (ICON_arrow_LEFT, 22, 76, 2),
            ONDREL_IMAGE (ICON_arrow_RIGHT, 22, 76, 2), ONDREL_IMAGE (S_button, 50, 48, 2),
            ONDREL_IMAGE (BTN_meter_mode_IN, 69, 106, 2), ONDREL_IMAGE (BTN_meter_mode_OUT, 69, 106, 2),
            ONDREL_IMAGE (PCT_hpf_hammer_mode, 56, 168, 2), ONDREL_IMAGE (PCT_hpf_hammer_mode_hold, 56, 84, 1),
            ONDREL_IMAGE (Q_button, 26, 164, 2), ONDREL_IMAGE (ICONX_freq_spec, 28, 50, 2),
            ONDREL_IMAGE (S_button_DRK, 50, 48, 2), ONDREL_IMAGE (ICON_03_delta, 58, 76, 2),
            ONDREL_IMAGE (KB1, 177, 28658, 161), ONDREL_IMAGE (KB2, 155, 25116, 161),
            ONDREL_IMAGE (KB3, 143, 22862, 161), ONDREL_IMAGE (KB4, 129, 20769, 161),
            ONDREL_IMAGE (SL1L, 124, 21712, 92), ONDREL_IMAGE (SL1D, 124, 21712, 92),
            ONDREL_IMAGE (SL2L, 119, 17548, 82), ONDREL_IMAGE (SL2D, 119, 17548, 82),
            ONDREL_IMAGE (SL3L, 121, 14616, 72), ONDREL_IMAGE (SL3D, 121, 14616, 72),
            ONDREL_IMAGE (SL4L, 119, 13968, 72), ONDREL_IMAGE (SL4D, 119, 13968, 72),
            ONDREL_IMAGE (SL5L, 124, 21712, 92), ONDREL_IMAGE (SL5D, 124, 21712, 92),
            ONDREL_IMAGE (SL6L, 119, 13968, 72), ONDREL_IMAGE (SL6D, 119, 13968, 72),
            ONDREL_IMAGE (SL7L, 214, 9919, 91), ONDREL_IMAGE (SL7D, 214, 9919, 91),
            ONDREL_IMAGE (SL8L, 109, 8694, 54), ONDREL_IMAGE (SL8D, 109, 8694, 54),
            ONDREL_IMAGE (SL9L, 109, 8694, 54), ONDREL_IMAGE (SL9D, 109, 8694, 54),
            ONDREL_IMAGE (KS1, 100, 8954, 121), ONDREL_IMAGE (KS2, 100, 8954, 121),
            ONDREL_IMAGE (PCT_mode, 120, 126, 3),
            ONDREL_IMAGE (KM1, 105, 13755, 131), ONDREL_IMAGE (KM2, 104, 13755, 131),
            ONDREL_IMAGE (KNB_SCRW, 70, 4760, 140),
        };
        return images;
    }

#undef ONDREL_IMAGE

    // Returns an image that shares its pixels with the cache, so callers may read it but must not
    // draw on it. Data that cannot be decoded gives an invalid image rather than an error.
    juce::Image decode (const ImageResource& r)
    {
        return juce::ImageCache::getFromMemory (r.data, r.size);
    }

    // The size is tested first, so memcmp never reads past the end of a shorter block. A block of
    // exactly eight bytes, a signature with nothing after it, is refused too.
    bool isPng (const char* data, int size)
    {
        const unsigned char signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
        return size > 8 && std::memcmp (data, signature, sizeof (signature)) == 0;
    }
}

TEST (Resources, EveryImageIsAPngOfItsSizeWithWholeFrames)
{
    // Keeps the table from shrinking or growing unnoticed, since the loops below check only what
    // it lists.
    ASSERT_EQ (allImages().size(), 64u);

    for (const auto& r : allImages())
    {
        SCOPED_TRACE (r.name);
        // JUCE also decodes other formats such as JPEG and GIF, so a valid image alone would not
        // prove that this is a PNG. An ASSERT ends the whole test, not just this round, so the
        // pictures after a broken one go unchecked.
        ASSERT_TRUE (isPng (r.data, r.size));

        const auto image = decode (r);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), r.width);
        EXPECT_EQ (image.getHeight(), r.height);
        // A remainder would make every later frame start a little off. SL1L passes with 21712 / 92
        // = 236 rows exactly.
        EXPECT_EQ (image.getHeight() % r.frames, 0);
    }
}

TEST (Resources, ASecondLookUpSharesTheDecodedImage)
{
    for (const auto& r : allImages())
    {
        SCOPED_TRACE (r.name);
        // Kept alive during the second look-up, so the cache cannot have dropped the image in
        // between and decoded it anew.
        const auto first = decode (r);
        const auto second = decode (r);
        EXPECT_TRUE (first == second);   // same pixel data, not a copy
    }
}

TEST (Resources, BandOverlaysAreClearOutsideTheirBand)
{
    // The rectangle is in pixels of the 480 x 1378 picture, and its right and bottom edges are
    // exclusive: the first one covers x from 97 to 380.
    struct Case { const char* data; int size; juce::Rectangle<int> visible; };
    const Case cases[] {
        { BinaryData::xOVER1_png, BinaryData::xOVER1_pngSize, { 97, 810, 284, 284 } },
        { BinaryData::xOVER2_png, BinaryData::xOVER2_pngSize, { 104, 567, 270, 271 } },
        { BinaryData::xOVER3_png, BinaryData::xOVER3_pngSize, { 106, 336, 267, 267 } },
        { BinaryData::xOVER4_png, BinaryData::xOVER4_pngSize, { 117, 128, 246, 248 } },
    };

    for (const auto& c : cases)
    {
        const auto image = juce::ImageCache::getFromMemory (c.data, c.size);
        // Without an alpha channel every pixel would read as opaque, and the counts below would
        // mean nothing.
        ASSERT_TRUE (image.hasAlphaChannel());
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        // Counted over the whole picture and checked once at the end, so a wrong overlay gives one
        // failure with a number instead of one for each of its 661440 pixels.
        int strayPixels = 0, shownPixels = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto alpha = pixels.getPixelColour (x, y).getAlpha();
                if (c.visible.contains (x, y))
                    shownPixels += alpha > 0 ? 1 : 0;
                else
                    strayPixels += alpha > 0 ? 1 : 0;
            }

        EXPECT_EQ (strayPixels, 0);
        // An empty overlay would pass the stray pixel check, so over half of the band's rectangle
        // must show something: more than 40328 pixels for the 284 x 284 one.
        EXPECT_GT (shownPixels, c.visible.getWidth() * c.visible.getHeight() / 2);
    }
}

TEST (Resources, FontsAreTheRobotoFaces)
{
    // The style is the name the font itself reports, with a space in "Medium Italic", not the
    // spelling of the resource.
    struct Case { const char* data; int size; const char* style; };
    const Case cases[] {
        { BinaryData::RobotoMedium_ttf, BinaryData::RobotoMedium_ttfSize, "Medium" },
        { BinaryData::RobotoRegular_ttf, BinaryData::RobotoRegular_ttfSize, "Regular" },
        { BinaryData::RobotoMediumItalic_ttf, BinaryData::RobotoMediumItalic_ttfSize, "Medium Italic" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        auto typeface = juce::Typeface::createSystemTypefaceFor (c.data, (size_t) c.size);
        // Must stop the test here, because the next lines dereference the pointer.
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "Roboto");
        EXPECT_EQ (typeface->getStyle(), c.style);
    }
}

TEST (Resources, DisplayTypefaceIsRobotoMedium)
{
    const auto typeface = createDisplayTypeface();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Roboto");
    EXPECT_EQ (typeface->getStyle(), "Medium");

    // Text drawn with it covers pixels, so the face has usable outlines.
    juce::Image image (juce::Image::ARGB, 80, 30, true);
    {
        // The inner block destroys the Graphics before the pixels are read back. The image starts
        // out fully transparent, so any alpha found afterwards comes from the text.
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (typeface).withHeight (20.0f));
        g.drawText ("-3.5dB", image.getBounds(), juce::Justification::centred, false);
    }

    int covered = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            covered += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    // A low bar out of 80 * 30 = 2400 pixels: it tells drawn glyphs from missing ones without
    // depending on exact anti-aliasing.
    EXPECT_GT (covered, 50);
}

// ---------------------------------------------------------------------------------------------
// Pictures for people to look at: the panel as a user sees it, and every control's frames.
// Written next to the test binary (inside the build folder, outside the repository).

namespace
{
    // Draws each control into the given Graphics as soon as it is added, by calling its
    // look-and-feel by hand; the parent component is never painted itself. Controls and
    // look-and-feels are kept until the preview is destroyed.
    struct PanelPreview
    {
        // Declared first and so destroyed last, after the children that were added to it.
        juce::Component parent;
        std::vector<std::unique_ptr<juce::Slider>> sliders;
        std::vector<std::unique_ptr<LAFs::SliderLAF>> sliderLafs;
        std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
        std::vector<std::unique_ptr<LAFs::ButtonLAF>> buttonLafs;

        PanelPreview (int width, int height) { parent.setSize (width, height); }

        ~PanelPreview()
        {
            // Members are destroyed in reverse order, which would delete the look-and-feels before
            // the controls. Detaching and deleting the controls here makes sure none outlives a
            // look-and-feel it might refer to.
            for (auto& s : sliders) s->setLookAndFeel (nullptr);
            for (auto& b : buttons) b->setLookAndFeel (nullptr);
            sliders.clear();
            buttons.clear();
        }

        // The proportion runs from 0 to 1 and serves both as the slider's value, as its range is 0
        // to 1, and as the position handed to the drawing call.
        void slider (juce::Graphics& g, juce::Rectangle<int> bounds, int style, double proportion, bool lit = true)
        {
            auto s = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
            auto laf = std::make_unique<LAFs::SliderLAF> (style);
            parent.addAndMakeVisible (*s);
            s->setBounds (bounds);
            s->setRange (0.0, 1.0);
            s->setValue (proportion, juce::dontSendNotification);
            laf->setTextBoxEnabled (false);
            laf->setImageBounds ((float) bounds.getWidth(), (float) bounds.getHeight(), 0, 0, 0, 0);
            // Only the unlit case is passed on; a lit slider keeps whatever variant SliderLAF
            // starts with.
            if (! lit)
                laf->setVariant (false);

            // The look-and-feel draws from 0, 0, so the origin moves to the control's corner. The
            // saved state puts it back on return; otherwise each control would be placed relative
            // to the one before.
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (bounds.getPosition());
            laf->drawRotarySlider (g, 0, 0, bounds.getWidth(), bounds.getHeight(), (float) proportion, 0, 0, *s);
            // Moved only after the last use of both pointers. The objects themselves stay where
            // they are, so the parent's link to the slider remains valid.
            sliders.push_back (std::move (s));
            sliderLafs.push_back (std::move (laf));
        }

        // The returned reference points to an object owned by buttonLafs. It survives later
        // additions, because the vector moves only the pointers, and ends with the preview.
        LAFs::ButtonLAF& button (juce::Graphics& g, juce::Rectangle<int> bounds, int style, bool on, bool overlay = false)
        {
            auto b = std::make_unique<juce::ToggleButton>();
            auto laf = std::make_unique<LAFs::ButtonLAF> (style, false, false);
            parent.addAndMakeVisible (*b);
            b->setBounds (bounds);
            b->setToggleState (on, juce::dontSendNotification);
            laf->setImageBounds ((float) bounds.getWidth(), (float) bounds.getHeight(), 0, 0, 0, 0);
            // Has to be set before the drawing call below, which happens once and at once.
            laf->overlayOn = overlay;

            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (bounds.getPosition());
            // Neither highlighted nor pressed, so the toggle state and the overlay flag are what
            // vary between buttons of one style.
            laf->drawToggleButton (g, *b, false, false);
            buttons.push_back (std::move (b));
            buttonLafs.push_back (std::move (laf));
            return *buttonLafs.back();
        }
    };

    // The meter as the panel shows it, at its grid bounds, showing two peak values.
    void drawMeter (juce::Graphics& g, juce::Rectangle<int> bounds, float outputPeak, float inputPeak)
    {
        // Mind the order: the input peak is the second callback and the output peak the fourth,
        // while this function takes the output first. The other two callbacks report a constant
        // -100.
        IOMeter meter ([] { return -100.0f; }, [=] { return inputPeak; }, [] { return -100.0f; }, [=] { return outputPeak; });
        meter.setBounds (bounds);
        meter.displayMode = 0;
        // Called by hand because painting follows immediately, leaving no time for a real timer to
        // fire.
        meter.timerCallback (IOMeter::refreshTimer);
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (bounds.getPosition());
        meter.paintEntireComponent (g, false);
    }

    // The whole panel at its picture size with every control at a sample setting; LB off.
    juce::Image renderPanel (bool wide)
    {
        const auto width = wide ? 1680 : 480;
        // The copy is essential: the cached image shares its pixels, so drawing on it would leave
        // the controls in the background for every later look-up.
        auto image = juce::ImageCache::getFromMemory (wide ? BinaryData::_K735_background_long_png : BinaryData::_K735_background_png,
                                                      wide ? BinaryData::_K735_background_long_pngSize : BinaryData::_K735_background_pngSize)
                         .createCopy();
        // Must come before the Graphics is created, since a conversion may return a new image and
        // the drawing would then go to the old one.
        image = image.convertedToFormat (juce::Image::ARGB);
        juce::Graphics g (image);
        PanelPreview p (width, 1378);
        using Rect = juce::Rectangle<int>;

        // Band overlay of LB (switched off), at 0 dB gain.
        {
            // Confines the 0.7 opacity to the overlay. The overlay keeps its 480 pixel width on
            // the wide panel too, where it covers the left part.
            juce::Graphics::ScopedSaveState state (g);
            g.setOpacity (0.7f);
            g.drawImage (juce::ImageCache::getFromMemory (BinaryData::xOVER1_png, BinaryData::xOVER1_pngSize),
                         juce::Rectangle<float> (0, 0, 480, 1378), juce::RectanglePlacement::stretchToFit);
        }

        // All rectangles are in panel pixels and hold for both widths, as the controls sit in the
        // left 480. The order of calls is the stacking order: the style 4 slider begins at x 175
        // and reaches 304, so it covers the edge of the style 8 slider that begins at 284.
        p.slider (g, Rect (408, 68, 70, 70), 19, 0.3);
        p.button (g, Rect (101, 136, 65, 38), 8, true);
        // Fractions give a step on a stepped control: 6 of 8 steps is 0.75 of the travel.
        p.slider (g, Rect (76, 164, 119, 194), 11, 6.0 / 8.0);
        p.button (g, Rect (174, 130, 120, 54), 13, true);
        p.slider (g, Rect (284, 165, 119, 194), 8, 0.68);
        p.slider (g, Rect (175, 187, 129, 160), 4, 0.45);
        p.slider (g, Rect (278, 133, 120, 42), 14, 1.0);
        p.button (g, Rect (376, 235, 45, 45), 12, true);
        p.slider (g, Rect (35, 405, 100, 125), 9, 0.62);
        p.button (g, Rect (168, 341, 120, 54), 13, true);
        p.slider (g, Rect (292, 381, 121, 203), 7, 0.3);
        p.slider (g, Rect (168, 398, 143, 176), 3, 0.55);
        p.slider (g, Rect (282, 346, 120, 42), 14, 0.0);
        p.button (g, Rect (384, 452, 45, 45), 12, false);
        p.slider (g, Rect (35, 543, 100, 125), 13, 0.5);
        // Drawn before the two buttons that follow. The meter spans y 685 to 790 and the buttons
        // lie partly or wholly within that, so in the other order it would paint over them.
        drawMeter (g, Rect (50, 685, 70, 105), -6.3f, -11.8f);
        p.button (g, Rect (50, 731, 69, 53), 24, true);
        p.button (g, Rect (50, 667, 69, 53), 25, true);
        p.button (g, Rect (165, 564, 120, 54), 14, true);
        p.slider (g, Rect (303, 605, 119, 214), 6, 0.6);
        p.slider (g, Rect (162, 623, 155, 192), 2, 0.3);
        p.slider (g, Rect (288, 569, 120, 42), 14, 0.5);
        p.button (g, Rect (396, 683, 45, 45), 12, true);
        p.button (g, Rect (85, 810, 65, 38), 9, true);
        p.slider (g, Rect (43, 838, 124, 236), 10, 3.0 / 12.0);
        p.button (g, Rect (178, 803, 120, 54), 14, false);
        // The last argument draws this slider unlit, as is done for style 18 further down.
        p.slider (g, Rect (312, 843, 124, 236), 5, 0.5, false);
        p.slider (g, Rect (151, 861, 177, 219), 1, 0.2);
        p.slider (g, Rect (293, 808, 120, 42), 14, 0.0);
        p.button (g, Rect (410, 931, 45, 45), 12, true);
        p.slider (g, Rect (128, 1041, 214, 135), 12, 0.35);
        p.button (g, Rect (43, 1132, 63, 38), 10, true);
        p.slider (g, Rect (14, 1160, 109, 161), 16, 0.6);
        p.slider (g, Rect (106, 1179, 105, 140), 15, 0.35);
        p.slider (g, Rect (269, 1179, 104, 140), 17, 0.7);
        p.button (g, Rect (376, 1133, 63, 38), 11, false);
        p.slider (g, Rect (357, 1160, 109, 161), 18, 1.0 / 3.0, false);
        p.button (g, Rect (7, 1334, 45, 38), 2, false);
        p.button (g, Rect (56, 1334, 45, 38), 3, true);
        p.button (g, Rect (105, 1334, 45, 38), 4, true);
        p.button (g, Rect (154, 1334, 45, 38), 15, true);
        p.button (g, Rect (203, 1334, 45, 38), 5, false);
        p.button (g, Rect (255, 1334, 80, 38), 16, false);
        p.button (g, Rect (340, 1334, 56, 38), 17, false);
        p.button (g, Rect (410, 1334, 79, 38), 23, false);

        // Preset bar: keys and the light combo box.
        p.button (g, Rect (0, 5, 56, 38), 19, false);
        p.button (g, Rect (62, 5, 22, 38), 21, false);
        // No combo box is created here; a filled rectangle and a text set 6 pixels in stand for
        // it.
        g.setColour (juce::Colour (0xffc9c9c9));
        g.fillRoundedRectangle (juce::Rectangle<float> (90, 5, 220, 38), 3.0f);
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font (createDisplayTypeface()).withHeight (17.0f));
        g.drawText ("Default", 96, 5, 180, 38, juce::Justification::centredLeft);
        p.button (g, Rect (317, 5, 22, 38), 22, false);
        p.button (g, Rect (344, 5, 56, 38), 20, false);

        // Editor buttons over the panel.
        p.button (g, Rect (426, 5, 46, 38), 18, false);
        // Off, but with the overlay flag set, the one button here drawn that way.
        p.button (g, Rect (19, 911, 56, 84), 26, false, true);
        // Sits against the right edge of the narrow panel, 454 + 26 = 480, and is shown switched
        // on in the wide picture.
        p.button (g, Rect (454, 150, 26, 82), 27, wide);

        // These lie beyond x 480, where the narrow picture has no pixels. The scale is stretched
        // from 33 x 1258 to 40 x 1280.
        if (wide)
        {
            const auto scale = juce::ImageCache::getFromMemory (BinaryData::Q_zoom_png, BinaryData::Q_zoom_pngSize);
            g.drawImage (scale, juce::Rectangle<float> (1635, 50, 40, 1280), juce::RectanglePlacement::stretchToFit);
            p.button (g, Rect (550, 1230, 58, 50), 28, false);
        }

        return image;
    }

    // Controls only: the backgrounds and overlays show in the panel pictures.
    std::vector<ImageResource> controlImages()
    {
        std::vector<ImageResource> controls;
        // Either condition is enough. SL7L is 214 wide but stays for its 91 frames, and Q_zoom has
        // one frame but stays for being 33 wide. The logo, the backgrounds and the band overlays
        // fail both.
        for (const auto& r : allImages())
            if (r.frames > 1 || r.width < 200)
                controls.push_back (r);
        return controls;
    }

    // Small icons are shown at twice their size, large frames shrunk to the cell.
    float sheetScale (const ImageResource& r, int cell)
    {
        // Judged by the longer side of one frame. ICON_bypass, 45 x 38, doubles to 90 x 76; SL1L,
        // 124 x 236, shrinks by 180 / 236 to about 0.76; KB1, 177 x 178, stays at 1 because large
        // frames are never enlarged. The limit of 90 doubles to exactly the 180 that a cell of 190
        // leaves free, so it has to change along with the cell size.
        const auto largest = (float) juce::jmax (r.width, r.height / r.frames);
        return largest <= 90.0f ? 2.0f : juce::jmin (1.0f, (float) (cell - 10) / largest);
    }

    // Up to 12 frames of every control side by side, one control per row, on a mid-grey card.
    juce::Image renderContactSheet()
    {
        constexpr int columns = 12, cell = 190, labelHeight = 16;
        const auto controls = controlImages();
        // Worked out before anything is drawn, because the sheet needs its full height when it is
        // created. A row of ICON_bypass takes 38 * 2 + 16 + 10 = 102 pixels.
        juce::Array<int> rowHeights;
        for (const auto& r : controls)
            rowHeights.add ((int) ((float) (r.height / r.frames) * sheetScale (r, cell)) + labelHeight + 10);

        int total = 0;
        for (auto h : rowHeights)
            total += h;

        juce::Image sheet (juce::Image::ARGB, columns * cell, total, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff303236));
        int y = 0, row = 0;

        // Walks the controls in the same order as the loop that filled rowHeights, so that row
        // picks the matching height.
        for (const auto& r : controls)
        {
            const auto image = decode (r);
            const auto frameHeight = r.height / r.frames;
            const auto scale = sheetScale (r, cell);
            const auto shown = juce::jmin (columns, r.frames);

            g.setColour (juce::Colours::white);
            g.setFont (13.0f);
            g.drawText (juce::String (r.name) + "  (" + juce::String (r.frames) + " frames)", 6, y, columns * cell, labelHeight,
                        juce::Justification::centredLeft);

            for (int i = 0; i < shown; ++i)
            {
                // Spreads the cells evenly from the first frame to the last. With 161 frames in 12
                // cells, cell 1 shows frame 15 (160 / 11 = 14.5, rounded) and cell 11 shows frame
                // 160. With 12 frames or fewer, each appears once in order. A single frame is
                // handled apart, as shown - 1 would divide by zero.
                const auto frame = shown == 1 ? 0 : (int) std::round ((double) i * (r.frames - 1) / (shown - 1));
                // A view into the decoded picture, not a copy; it is only read here.
                const auto source = image.getClippedImage ({ 0, frame * frameHeight, r.width, frameHeight });
                g.drawImage (source, juce::Rectangle<float> ((float) (i * cell + 5), (float) (y + labelHeight + 3),
                                                             (float) r.width * scale, (float) frameHeight * scale),
                             juce::RectanglePlacement::stretchToFit);
            }

            // Of the 10 spare pixels in a row, 3 lie between label and frames and the rest
            // separate it from the next label.
            y += rowHeights[row++];
        }

        return sheet;
    }
}

TEST (ResourcesSnapshot, WritesPanelAndContactSheet)
{
    // Given a name so that it lives to the end of the test and spans all three renderings.
    snapshot::ScopedDisplayTypeface typeface;
    const auto folder = snapshot::folder();
    const auto panel = renderPanel (false);
    const auto wide = renderPanel (true);
    const auto sheet = renderContactSheet();

    // Only the widths and the writing are checked; whether the pictures look right is left to
    // whoever opens them.
    EXPECT_EQ (panel.getWidth(), 480);
    EXPECT_EQ (wide.getWidth(), 1680);
    EXPECT_TRUE (snapshot::writePng (panel, folder.getChildFile ("snapshot-panel.png")));
    EXPECT_TRUE (snapshot::writePng (wide, folder.getChildFile ("snapshot-panel-wide.png")));
    EXPECT_TRUE (snapshot::writePng (sheet, folder.getChildFile ("snapshot-contact-sheet.png")));
}
