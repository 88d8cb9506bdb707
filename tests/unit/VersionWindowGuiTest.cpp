/*
 * Checks the about panel: its text, its link, its layout, its painted look and the blurred editor
 * picture. Each test that needs a panel builds it on the fixture's real processor. Link clicks
 * arrive asynchronously, so those tests run the message loop before they look at what was opened.
 * The look is judged by rendering into an image and measuring the brightness of areas, with PNG
 * files written alongside.
 */
#include "core/PluginProcessor.h"
#include "gui/VersionWindowGui.h"
#include "tests/support/RecordingOpener.h"
#include "tests/support/TempHome.h"
#include "tests/unit/SnapshotSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
struct VersionWindow : ::testing::Test
{
    // Declared before the processor, so it is in place when the processor is constructed and
    // outlives it.
    TempHome home;
    PluginProcessor processor;

    // Runs the message loop a little, for the clicks that buttons deliver asynchronously.
    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }
};

// The panel painted over a mid-grey backdrop, as the editor shows it over its dimmed snapshot.
juce::Image render (VersionWindowGui& panel, int width, int height)
{
    panel.setBounds (0, 0, width, height);
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    // The backdrop's brightness is 0x78 / 255, about 0.47: below the default threshold of
    // brightPixels, but above the 0.3 used for the link, so that area must lie where the panel
    // covers the backdrop.
    g.fillAll (juce::Colour (0xff6a7078));
    panel.paintEntireComponent (g, false);
    return image;
}

int brightPixels (const juce::Image& image, juce::Rectangle<int> area, float threshold = 0.8f)
{
    int count = 0;
    // Clipping keeps the loops inside the image; an area wholly outside becomes empty and counts
    // 0.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > threshold)
                ++count;
    return count;
}
} // namespace

TEST_F (VersionWindow, AboutTextNamesProductBuildRightsAndHost)
{
    processor.hostFormatName = "VST3";
    VersionWindowGui panel (processor);

    // The day is two characters wide and padded with a blank below 10, as __DATE__ writes it,
    // hence the space in [ 123].
    EXPECT_TRUE (std::regex_match (panel.buildDate.toStdString(), std::regex ("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] 20[0-9][0-9]")))
        << panel.buildDate;
    EXPECT_EQ (panel.buildYear, panel.buildDate.getLastCharacters (4));

    // Seven characters cut a name such as "Windows 11" to "Windows"; shorter names stay whole.
    const auto os = juce::SystemStats::getOperatingSystemName().substring (0, 7);
    // The whole text is compared, including the version number, so a new version has to be entered
    // here too.
    EXPECT_EQ (panel.getAboutText(), "K735 Ondrel v1.5.3\n\nBuild date: " + panel.buildDate + "\n\n(C) " + panel.buildYear
                                         + " Ostrelka\n\nVST3 plug-in for " + os);
    EXPECT_TRUE (panel.getAboutText().endsWith ("VST3 plug-in for " + os));

    // The braces hold the rights holder and the link address, here left empty.
    VersionWindowGui other (processor, { "Someone Else", {} });
    EXPECT_TRUE (other.getAboutText().contains ("\n(C) " + other.buildYear + " Someone Else\n"));
    EXPECT_EQ (other.link.getButtonText(), "Ostrelka") << "the link names the vendor, not the rights holder";
}

TEST_F (VersionWindow, LinkOpensTheAddressOrNothing)
{
    // Lives through both halves of the test, so the final comparison also proves that the first
    // click added nothing.
    RecordingOpener opener;

    VersionWindowGui none (processor, { "Ostrelka", {} });
    EXPECT_EQ (none.link.getButtonText(), "Ostrelka");
    EXPECT_TRUE (none.link.getTooltip().isEmpty());
    none.link.triggerClick();
    // Without this wait the check for an empty list would pass before the click had been
    // delivered.
    settle();
    EXPECT_TRUE (opener.opened.isEmpty()) << "without an address the link opens nothing";

    VersionWindowGui site (processor, { "Ostrelka", "https://www.example.com/" });
    // The button shows the address without its scheme and closing slash, while the tooltip keeps
    // it whole.
    EXPECT_EQ (site.link.getButtonText(), "www.example.com");
    EXPECT_EQ (site.link.getTooltip(), "https://www.example.com/");
    site.link.triggerClick();
    settle();
    EXPECT_EQ (opener.opened, juce::StringArray ("https://www.example.com/"));
}

TEST_F (VersionWindow, LayoutOfTheLink)
{
    VersionWindowGui panel (processor);
    // The size a panel has before anyone sets its bounds.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 480, 250));
    EXPECT_TRUE (panel.link.isVisible());
    EXPECT_EQ (panel.link.getParentComponent(), &panel);

    // Panel bounds, then the link bounds expected for them. The side margin is a twentieth of the
    // width (480 gives 24, 1680 gives 84); the link starts at about 92% of the height and is about
    // 6% high.
    const std::pair<juce::Rectangle<int>, juce::Rectangle<int>> cases[] = {
        { { 0, 0, 480, 689 }, { 24, 634, 432, 41 } },   // narrow editor at 480 x 1378
        { { 0, 0, 240, 344 }, { 12, 316, 216, 20 } },   // narrow editor at its design size
        { { 0, 0, 1680, 689 }, { 84, 634, 1512, 41 } }, // wide editor at 1680 x 1378
    };
    for (const auto& [bounds, link] : cases)
    {
        // One panel goes through all the sizes, so the link has to be laid out again on every
        // resize.
        panel.setBounds (bounds);
        EXPECT_EQ (panel.link.getBounds(), link) << bounds.toString();
    }
}

TEST_F (VersionWindow, RendersLogoTextAndLink)
{
    processor.hostFormatName = "VST3";
    // Declared before the panel, so it stays in force until the panel is gone.
    const snapshot::ScopedDisplayTypeface typeface;

    VersionWindowGui panel (processor);
    for (const auto& [w, h, name] : { std::tuple { 480, 689, "about-panel-narrow.png" }, std::tuple { 1680, 689, "about-panel-wide.png" },
                                      std::tuple { 240, 344, "about-panel-small.png" } })
    {
        const auto image = render (panel, w, h);
        EXPECT_TRUE (snapshot::writePng (image, snapshot::folder().getChildFile (name)));

        // Rounded corners leave the backdrop; the panel itself is dark.
        EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff6a7078)) << name;
        // A point just inside the left edge at half height; the limit of 0.15 is far below the
        // backdrop's 0.47.
        EXPECT_LT (image.getPixelAt (w / 20, h / 2).getBrightness(), 0.15f) << name;

        // The logo is lit above the text and stays within the panel; the text and the link are
        // drawn below it.
        const auto side = (int) ((float) std::min (w, h) * 0.3f);
        // A square of 30% of the shorter side, centred at 15% of the height. At 1680 x 689 the
        // side is 206 and the centre 103, so its top is exactly 0, the tightest case for the check
        // below.
        const juce::Rectangle<int> logo (w / 2 - side / 2, (int) ((float) h * 0.15f) - side / 2, side, side);
        EXPECT_GE (logo.getY(), 0) << name;
        EXPECT_GT (brightPixels (image, logo), 0) << name;
        // The strip between the logo and the text, which starts at 40% of the height, must stay
        // free of bright pixels.
        EXPECT_EQ (brightPixels (image, { 0, logo.getBottom() + 1, w, (int) ((float) h * 0.4f) - logo.getBottom() }), 0) << name;
        // Asks for more than 50 pixels so that a few stray ones cannot pass as text.
        EXPECT_GT (brightPixels (image, { 0, (int) ((float) h * 0.4f), w, (int) ((float) h * 0.45f) }), 50) << name;
        // The lower threshold also counts dimmer link pixels, yet is still twice the limit set for
        // the dark panel above.
        EXPECT_GT (brightPixels (image, panel.link.getBounds(), 0.3f), 0) << name;
    }
}

TEST_F (VersionWindow, BlurredSnapshotSoftensTheEditor)
{
    struct HalfBlack : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::white);
            g.setColour (juce::Colours::black);
            // removeFromLeft returns the strip it cuts off: x 0 to 59 is black and 60 to 119
            // white.
            g.fillRect (getLocalBounds().removeFromLeft (getWidth() / 2));
        }
    } editor;
    editor.setSize (120, 60);

    const auto blurred = VersionWindowGui::blurredSnapshotOf (editor);
    ASSERT_EQ (blurred.getBounds(), editor.getLocalBounds());
    // 50 pixels from the edge the blur must leave pure black and white. Both points are also about
    // 10 pixels from the outer border, so nothing from outside the picture may be mixed in there.
    EXPECT_EQ (blurred.getPixelAt (10, 30), juce::Colour (0xff000000));
    EXPECT_EQ (blurred.getPixelAt (110, 30), juce::Colour (0xffffffff));

    // Across the edge the values fall gradually, with no jump from black to white.
    for (int x = 55; x < 65; ++x)
        EXPECT_LE (std::abs (blurred.getPixelAt (x + 1, 30).getBrightness() - blurred.getPixelAt (x, 30).getBrightness()), 0.35f) << x;
    // 59 was pure black and 60 pure white, so each must have taken on some of the other side.
    EXPECT_GT (blurred.getPixelAt (59, 30).getBrightness(), 0.1f);
    EXPECT_LT (blurred.getPixelAt (60, 30).getBrightness(), 0.9f);
}
