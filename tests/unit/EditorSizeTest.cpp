/*
 * Checks the arithmetic that sizes and lays out the editor, using display rectangles given as
 * plain numbers. The limits computed for a display feed the restore tests, where a stored size is
 * kept, converted from the other layout or replaced by the design size. The remaining tests cover
 * the stored zoom range, the area the layout takes inside given bounds, and the colour for the
 * space left beside it. Two layouts run through the cases, 240 and 840 wide at a design height of
 * 689.
 */
#include "gui/EditorSize.h"

#include <gtest/gtest.h>

using namespace EditorSize;

namespace
{
// A 3840 x 2160 desktop: the limits reach 3456 x 1944.
const Limits narrowLimits = limitsFor (narrowDesignWidth, { 0, 0, 3840, 2160 });
const Limits wideLimits = limitsFor (wideDesignWidth, { 0, 0, 3840, 2160 });

// One stored size and the size it should come back as. Width and height are juce::var because a
// stored value can arrive as a number or as text.
struct SizeCase
{
    const char* what;
    juce::var width, height;
    float designWidth;
    juce::Point<int> expected;
};
} // namespace

TEST (EditorSize, LimitsFollowTheDisplaysAndNeverFallBelowTheDesignSize)
{
    EXPECT_EQ (narrowLimits.minWidth, 240);
    EXPECT_EQ (narrowLimits.minHeight, 689);
    EXPECT_EQ (narrowLimits.maxWidth, 3456);
    EXPECT_EQ (narrowLimits.maxHeight, 1944);
    EXPECT_EQ (wideLimits.minWidth, 840);

    // The maximum is nine tenths of the display: 1920 gives 1728, while 700 gives 630, which is
    // under the design height of 689. The negative x of the display has no effect on the limits.
    const auto small = limitsFor (wideDesignWidth, { -1280, 0, 1920, 700 });
    EXPECT_EQ (small.maxWidth, 1728);
    EXPECT_EQ (small.maxHeight, 689) << "a maximum below the minimum is raised to it";
}

TEST (EditorSize, StoredSizesAreRestoredConvertedOrDropped)
{
    // Text that is not a number has to give the same result as a missing value.
    const juce::var absent ("Invalid Tree!!");
    // A converted width is derived from the height: 820 * 840 / 689 = 999.7, rounded to 1000,
    // whereas scaling the stored 286 by 840 / 240 would give 1001. The limits apply after
    // truncation, so 3456.9 passes as 3456 and 688.9 fails as 688. One unusable dimension drops
    // the pair, never just that dimension.
    const SizeCase cases[] = {
        { "absent", absent, absent, narrowDesignWidth, { 240, 689 } },
        { "absent, wide", absent, absent, wideDesignWidth, { 840, 689 } },
        { "width only", 480.0, absent, narrowDesignWidth, { 240, 689 } },

        // Same layout: exact, whether stored as a number or as text, fractions truncated.
        { "narrow at scale 2", 480.0, 1378.0, narrowDesignWidth, { 480, 1378 } },
        { "as text", "480.0", "1378", narrowDesignWidth, { 480, 1378 } },
        { "wide at scale 2", 1680.0, 1378.0, wideDesignWidth, { 1680, 1378 } },
        { "fractional", 299.9, 861.7, narrowDesignWidth, { 299, 861 } },
        { "a ratio of neither layout", 500, 1000, narrowDesignWidth, { 500, 1000 } },

        // Stored by the other layout: this layout's width at the same height.
        { "wide size, narrow editor", 1680.0, 1378.0, narrowDesignWidth, { 480, 1378 } },
        { "narrow size, wide editor", 480.0, 1378.0, wideDesignWidth, { 1680, 1378 } },
        { "graph hidden at 1000 x 820", 1000.0 * 240.0 / 840.0, 820, wideDesignWidth, { 1000, 820 } },
        { "a pixel off the narrow ratio", 286.0, 820, wideDesignWidth, { 1000, 820 } },

        // Not a number, or no size this display can take: the design size.
        { "inf", "inf", 1378.0, narrowDesignWidth, { 240, 689 } },
        { "nan", 480.0, "nan", narrowDesignWidth, { 240, 689 } },
        { "-inf", "-inf", "-inf", narrowDesignWidth, { 240, 689 } },
        { "beyond float", "1e40", 1378.0, narrowDesignWidth, { 240, 689 } },
        { "beyond int", 3e9, 3e9, narrowDesignWidth, { 240, 689 } },
        { "beyond double's ints", "1e300", 1378.0, narrowDesignWidth, { 240, 689 } },
        { "negative", -480.0, -1378.0, narrowDesignWidth, { 240, 689 } },
        { "zero", 0.0, 0.0, narrowDesignWidth, { 240, 689 } },
        { "below the minimum", 120.0, 344.0, narrowDesignWidth, { 240, 689 } },
        { "just below the minimum height", 240.0, 688.9, narrowDesignWidth, { 240, 689 } },
        { "above the maximum width", 3457.0, 1378.0, narrowDesignWidth, { 240, 689 } },
        { "at the maximum", 3456.9, 1944.9, narrowDesignWidth, { 3456, 1944 } },
        { "above the maximum height", 480.0, 1945.0, narrowDesignWidth, { 240, 689 } },
    };

    for (const auto& c : cases)
    {
        // The exact float comparison works because each case holds a copy of one of the two
        // constants.
        const auto& limits = c.designWidth == wideDesignWidth ? wideLimits : narrowLimits;
        EXPECT_EQ (sizeToRestore (c.width, c.height, c.designWidth, limits), c.expected) << c.what;
    }

    // On a display in portrait the narrow size converted to the wide layout no longer fits.
    const auto portrait = limitsFor (wideDesignWidth, { 0, 0, 1200, 1920 });
    // The portrait maximum is 1080 x 1728. Height 1378 converts to a width of 1680, which is too
    // wide, so the design size is used.
    EXPECT_EQ (sizeToRestore (480.0, 1378.0, wideDesignWidth, portrait), juce::Point<int> (840, 689));
    // This size already has the wide ratio and its width is under 1080, so it is kept as it is.
    EXPECT_EQ (sizeToRestore (1050.0, 861.0, wideDesignWidth, portrait), juce::Point<int> (1050, 861));
}

TEST (EditorSize, ZoomRangeThatIsNoNumberReadsAsAbsent)
{
    // 0.0 is the reading for an absent value. Text and numbers that are not finite give it too,
    // while a huge but finite 1e300 passes unchanged.
    const std::pair<juce::var, double> cases[] = {
        { "Invalid Tree!!", 0.0 }, { "6", 6.0 }, { 8.0, 8.0 }, { "1e300", 1e300 },
        { "nan", 0.0 },            { "inf", 0.0 }, { "-inf", 0.0 }, { std::numeric_limits<double>::quiet_NaN(), 0.0 },
    };
    // A NaN let through would fail here, since NaN is not equal to anything.
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ (storedZoomRange (stored), expected) << stored.toString();
}

TEST (EditorSize, LayoutTakesTheLargestAreaOfItsRatioAtTheTopLeft)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> bounds;
        float designWidth;
        juce::Rectangle<int> expected;
    };
    // The tighter side decides. At 300 x 700 the height does: 700 * 240 / 689 = 243.8, rounded to
    // 244. At 299 x 870 that height would need a width of 303, so the width decides: 299 * 689 /
    // 240 = 858.4, rounded to 858.
    const Case cases[] = {
        { "exact narrow", { 0, 0, 240, 689 }, narrowDesignWidth, { 0, 0, 240, 689 } },
        { "exact wide at scale 2", { 0, 0, 1680, 1378 }, wideDesignWidth, { 0, 0, 1680, 1378 } },
        { "narrow, host window as wide as its toolbar", { 0, 0, 392, 689 }, narrowDesignWidth, { 0, 0, 240, 689 } },
        { "narrow at scale 2, wider window", { 0, 0, 644, 1378 }, narrowDesignWidth, { 0, 0, 480, 1378 } },
        { "wide, stretched by the toggle", { 0, 0, 1372, 689 }, wideDesignWidth, { 0, 0, 840, 689 } },
        { "taller than the ratio", { 0, 0, 240, 900 }, narrowDesignWidth, { 0, 0, 240, 689 } },
        { "off the ratio, rounded to the pixel", { 0, 0, 300, 700 }, narrowDesignWidth, { 0, 0, 244, 700 } },
        { "narrower than the ratio", { 0, 0, 299, 870 }, narrowDesignWidth, { 0, 0, 299, 858 } },
        { "position kept", { 10, 20, 392, 689 }, narrowDesignWidth, { 10, 20, 240, 689 } },
        { "empty", { 0, 0, 0, 0 }, wideDesignWidth, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (layoutArea (c.bounds, c.designWidth), c.expected) << c.what;
}

TEST (EditorSize, SpareAreaTakesTheMeanColourOfTheBackgroundsRightEdge)
{
    // Only column 3, the right edge, should count. Its two pixels average per channel, for example
    // red (0x10 + 0x30) / 2 = 0x20.
    juce::Image background (juce::Image::RGB, 4, 2, true);
    background.setPixelAt (3, 0, juce::Colour (0xff102030));
    background.setPixelAt (3, 1, juce::Colour (0xff305070));
    // A white pixel on the left edge would brighten the mean if other columns were read.
    background.setPixelAt (0, 0, juce::Colours::white);
    EXPECT_EQ (spareAreaColour (background), juce::Colour (0xff203850));
    // A null image has no edge to average, so black is expected.
    EXPECT_EQ (spareAreaColour ({}), juce::Colours::black);
}
