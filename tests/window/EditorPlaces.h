#pragma once

#include "gui/EditorSize.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Places in the editor's window, in window pixels, for real clicks.
namespace EditorPlaces
{
// A point on the editor's grid of twice the design resolution.
inline juce::Point<int> onGrid (float x, float y, juce::Point<int> windowSize, float designWidth)
{
    return { (int) (x * 0.5f * (float) windowSize.x / designWidth), (int) (y * 0.5f * (float) windowSize.y / (float) EditorSize::designHeight) };
}

// The graph button: 454, 150, 26 x 82 on the grid; its centre.
inline juce::Point<int> graphButton (juce::Point<int> windowSize, float designWidth)
{
    return onGrid (454.0f + 13.0f, 150.0f + 41.0f, windowSize, designWidth);
}
} // namespace EditorPlaces
