/*
 * Works out the size the editor opens at, how far it may be resized and which part of its bounds
 * the layout fills. Stored numbers pass a range check before they are cast to int, and a stored
 * size that fails it, or the limits, is dropped for the design size, not clamped.
 */
#include "gui/EditorSize.h"

#include <cmath>
#include <limits>
#include <optional>

namespace EditorSize
{
namespace
{
float otherDesignWidth (float designWidth)
{
    // Exact comparison suffices for the two constants; any other width counts as narrow and gives
    // the wide one.
    return designWidth == wideDesignWidth ? narrowDesignWidth : wideDesignWidth;
}

bool isWidthOfLayout (double width, double height, float designWidth)
{
    // At height 1378, twice the design height, the narrow layout accepts widths from 479 to 481.
    return std::abs (width - height * designWidth / designHeight) <= 1.0;
}

// A stored size value as the editor reads it, a double narrowed to float; nothing unless it is a
// positive number that an int can hold (false for NaN as well).
std::optional<double> readSize (const juce::var& stored)
{
    const auto value = (double) stored;
    if (! (value > 0.0 && value < (double) std::numeric_limits<int>::max()))
        return {};
    return (double) (float) value;
}

// Whole pixels within [minimum, maximum] once truncated.
bool fits (double value, int minimum, int maximum)
{
    // With a maximum of 840, 840.9 passes because it truncates to 840; 841 doesn't.
    return value >= minimum && value < (double) maximum + 1.0;
}
} // namespace

Limits limitsFor (float designWidth, juce::Rectangle<int> displaysArea)
{
    Limits limits;
    limits.minWidth = (int) designWidth;
    limits.minHeight = designHeight;
    // An 800 pixel wide area gives 720, which is raised to 840 for the wide layout.
    limits.maxWidth = juce::jmax (limits.minWidth, (int) (0.9f * (float) displaysArea.getWidth()));
    limits.maxHeight = juce::jmax (limits.minHeight, (int) (0.9f * (float) displaysArea.getHeight()));
    return limits;
}

juce::Rectangle<int> displaysUserArea()
{
    juce::Rectangle<int> area;
    // A union with an empty rectangle is the other rectangle, so the initial empty area adds no
    // origin point. Without displays the result stays empty and limitsFor falls back to the
    // minimum.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        area = area.getUnion (display.userArea);
    return area;
}

juce::Point<int> sizeToRestore (const juce::var& storedWidth, const juce::var& storedHeight, float designWidth,
                                const Limits& limits)
{
    const juce::Point<int> designSize ((int) designWidth, designHeight);

    const auto storedW = readSize (storedWidth), storedH = readSize (storedHeight);
    if (! storedW || ! storedH)
        return designSize;

    auto w = *storedW;
    const auto h = *storedH;

    // A narrow 480 x 1378 opened in the wide layout becomes 1680 x 1378. A shape that matches
    // neither layout keeps its width. The limits are tested afterwards because they apply to the
    // converted width.
    if (! isWidthOfLayout (w, h, designWidth) && isWidthOfLayout (w, h, otherDesignWidth (designWidth)))
        w = std::round (h * designWidth / designHeight);

    if (! fits (w, limits.minWidth, limits.maxWidth) || ! fits (h, limits.minHeight, limits.maxHeight))
        return designSize;

    return { (int) w, (int) h };
}

juce::Rectangle<int> layoutArea (juce::Rectangle<int> bounds, float designWidth)
{
    // Bounds of 1000 x 689 in the wide layout give 840 x 689 and leave 160 pixels at the right;
    // 840 x 800 leaves 111 at the bottom. jmin keeps rounding from exceeding the bounds.
    const auto width = bounds.getWidth(), height = bounds.getHeight();
    // Compared as products, so that a bounds of the exact ratio takes all of it.
    if ((double) width * designHeight >= (double) height * designWidth)
        return { bounds.getX(), bounds.getY(), juce::jmin (width, juce::roundToInt ((double) height * designWidth / designHeight)), height };
    return { bounds.getX(), bounds.getY(), width, juce::jmin (height, juce::roundToInt ((double) width * designHeight / designWidth)) };
}

juce::Colour spareAreaColour (const juce::Image& background)
{
    if (! background.isValid())
        return juce::Colours::black;

    const auto x = background.getWidth() - 1;
    double red = 0.0, green = 0.0, blue = 0.0;
    for (int y = 0; y < background.getHeight(); ++y)
    {
        const auto pixel = background.getPixelAt (x, y);
        red += pixel.getRed();
        green += pixel.getGreen();
        blue += pixel.getBlue();
    }
    const auto mean = [n = (double) background.getHeight()] (double sum) { return (juce::uint8) juce::roundToInt (sum / n); };
    return juce::Colour (mean (red), mean (green), mean (blue));
}

double storedZoomRange (const juce::var& stored)
{
    const auto value = (double) stored;
    return std::isfinite (value) ? value : 0.0;
}
} // namespace EditorSize
