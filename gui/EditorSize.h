#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Sizes of the editor window: its two layouts, its resize limits and the size kept in the state.
namespace EditorSize
{
inline constexpr float narrowDesignWidth = 240.0f; // response graph hidden
inline constexpr float wideDesignWidth = 840.0f;   // response graph shown
inline constexpr int designHeight = 689;

struct Limits
{
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};

// At least the design size; at most 90 % of the area that the displays span, and never less than
// the minimum (as JUCE's constrainer raises it).
Limits limitsFor (float designWidth, juce::Rectangle<int> displaysArea);

// The bounding rectangle of the user areas of all displays.
juce::Rectangle<int> displaysUserArea();

// The size the editor opens at, from the stored width and height. A stored size is used when
// both values are finite and it lies within the limits; a size stored by the other layout (its
// ratio within a pixel of that layout's design ratio) becomes this layout's width at the same
// height first. Anything else gives the design size.
juce::Point<int> sizeToRestore (const juce::var& storedWidth, const juce::var& storedHeight, float designWidth,
                                const Limits& limits);

// Where a layout of the given design width is drawn inside the editor's bounds: the largest
// rectangle of the layout's aspect ratio that fits, at the top left. A host may impose any shape;
// the layout keeps one scale across and down.
juce::Rectangle<int> layoutArea (juce::Rectangle<int> bounds, float designWidth);

// The colour of the editor's area beyond the layout: the background picture's right edge, on
// average.
juce::Colour spareAreaColour (const juce::Image& background);

// The stored dB range of the response graph; 0, as if absent, when it is no finite number.
double storedZoomRange (const juce::var& stored);
} // namespace EditorSize
