#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// A picture that changes seldom but is drawn often: painted into an image once for each drawn
// size, device scale and key, then copied. At a device scale of 1 the copy gives the same pixels
// as painting the picture there each time.
class PictureCache
{
public:
    using Painter = std::function<void (juce::Graphics&)>;

    // An opaque picture (one that paints every pixel opaquely) may be given as RGB: it is then
    // kept without alpha, or in the format of a software image with alpha it is drawn into, and
    // copies faster.
    explicit PictureCache (juce::Image::PixelFormat pictureFormat = juce::Image::ARGB) : format (pictureFormat) {}

    // The picture painter draws, in coordinates with (0, 0) at the area's top-left corner, over
    // transparent pixels; painted again only when the area's size, the device scale or the key
    // has changed since the last call.
    void draw (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& key, const Painter& painter);

    // The picture as last painted, in device pixels; null before the first draw.
    const juce::Image& getPicture() const noexcept { return picture; }

private:
    juce::Image::PixelFormat format;
    juce::Image picture;
    juce::String pictureKey;
    juce::Point<int> pictureSize;
    float pictureScale = 0.0f;
};
