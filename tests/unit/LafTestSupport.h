/*
 * Builds reference pictures and mouse events for tests. Frames cut from a strip can be layered by
 * expected, and the result compared with a drawing pixel by pixel.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Small helpers shared by the look-and-feel tests: pictures drawn into images and compared.
namespace laftest
{

inline juce::Image frameOf (const char* data, int size, int index, int count)
{
    const auto strip = juce::ImageCache::getFromMemory (data, size);
    // Frames are stacked vertically at equal height, and count must not be 0. The division drops
    // any remainder: 100 rows in 3 frames give 33 each, leaving the last row unused.
    const auto frameHeight = strip.getHeight() / count;
    return strip.getClippedImage ({ 0, index * frameHeight, strip.getWidth(), frameHeight });
}

// What drawing the given images stretched into the area of a width x height canvas gives.
inline juce::Image expected (int width, int height, juce::Rectangle<float> area, std::initializer_list<juce::Image> layers)
{
    // The image starts cleared, so pixels outside the area stay fully transparent.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    for (const auto& layer : layers)
        g.drawImage (layer, area, juce::RectanglePlacement::stretchToFit);
    return image;
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Equal bounds are needed first, since the loops index both images by the size of a.
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

inline bool isEmpty (const juce::Image& image)
{
    // Only alpha counts, and an image without pixels is empty too.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                    juce::ModifierKeys mods = {}, juce::Point<float> downPosition = {})
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, downPosition, now, 1, false };
}

} // namespace laftest
