#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The panel's slider: a juce::Slider whose hit area follows its picture (a round knob, a curved
// slot) so that a click between two neighbouring controls reaches the right one or none, and
// which keeps a step interval of its own that outlives the interval a parameter attachment sets.
// The owner sets the shape fields directly.
class MSlider : public juce::Slider
{
public:
    explicit MSlider (const juce::String& name);

    bool hitTest (int x, int y) override;

    // Re-applies valueInterval to the range, then lets the value through unchanged; the slider
    // snaps it to the new interval.
    double snapValue (double attemptedValue, DragMode dragMode) override;

    // Hit modes.
    static constexpr int wholeComponent = 0;
    static constexpr int proportionalRectangle = 1;
    static constexpr int roundKnob = 2;
    static constexpr int outlineCurve = 4;

    // Curve of the outline mode: 0 slot bulging left, 1 slot bulging right, 2 horizontal slot
    // bulging down; any other value has no curve.
    int outlineShape = 0;
    // Circle of the round-knob mode: centre as multiples of half the width and half the height,
    // radius as a multiple of the smaller half (both halves whole pixels).
    float knobCentreX = 1.0f;
    float knobCentreY = 1.0f;
    float knobRadius = 1.0f;
    // Kept with outlineShape for the owner; the hit test does not use it.
    float outlineScale = 1.0f;
    // 0 whole component, 1 proportionalRect, 2 circle or hitRect, 4 outline or hitRect; any
    // other value behaves as 0.
    int hitMode = wholeComponent;
    // Fractions of width and height.
    juce::Rectangle<float> proportionalRect { 0.0f, 0.0f, 1.0f, 1.0f };
    // hitRect in pixels as of the last hit test of modes 2 and 4.
    juce::Rectangle<float> hitRectPixels;
    // Second area of modes 2 and 4, fractions of width and height: by default the value strip
    // at the bottom.
    juce::Rectangle<float> hitRect { 0.1f, 0.8f, 0.8f, 0.2f };
    // Step interval re-applied at every drag and value entry; -1 for none.
    float valueInterval = -1.0f;

    // The outline curve of a shape in a w x h component; empty for an unknown shape.
    static juce::Path outlineCurveFor (int shape, float w, float h);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MSlider)
};
