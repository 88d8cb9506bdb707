#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The panel's toggle button: a juce::ToggleButton that takes clicks only inside hitRect.
class MToggleButton : public juce::ToggleButton
{
public:
    using juce::ToggleButton::ToggleButton;

    bool hitTest (int x, int y) override;

    // Fractions of width and height; right and bottom edges lie outside.
    juce::Rectangle<float> hitRect { 0.0f, 0.0f, 1.0f, 1.0f };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MToggleButton)
};
