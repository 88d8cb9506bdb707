#pragma once

#include <juce_graphics/juce_graphics.h>

// Where a Graphics draws, when it is JUCE's software renderer clipped to a list of rectangles:
// its image, its clip and its transform, all in the image's pixels. Valid while the Graphics'
// state stays as it is.
class SoftwareTarget
{
public:
    explicit SoftwareTarget (juce::Graphics& g);

    // A software renderer with a clip of rectangles (or nothing left to draw in).
    bool isValid() const noexcept { return valid; }
    bool isClipEmpty() const noexcept { return clip == nullptr; }

    const juce::Image& getImage() const noexcept { return *image; }
    const juce::RectangleList<int>& getClip() const noexcept { return *clip; }
    const juce::AffineTransform& getTransform() const noexcept { return transform; }

    // The transform is a whole-number scale and a shift by whole pixels; the scale.
    bool scalesByWholePixels (float& scale) const noexcept;

    // A finite whole number: a place on whole device pixels.
    static bool isWhole (float v) noexcept;

private:
    bool valid = false;
    const juce::Image* image = nullptr;
    const juce::RectangleList<int>* clip = nullptr;
    juce::AffineTransform transform;
};
