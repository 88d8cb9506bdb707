#include "gui/PictureCache.h"

void PictureCache::draw (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& key, const Painter& painter)
{
    if (area.isEmpty())
        return;

    // Painted at the pixel size the area covers on the device.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto size = area.getBottomRight() - area.getPosition();
    if (! picture.isValid() || key != pictureKey || size != pictureSize || scale != pictureScale)
    {
        pictureKey = key;
        pictureSize = size;
        pictureScale = scale;
        const auto pixels = (area.withZeroOrigin().toFloat() * scale).getSmallestIntegerContainer();
        picture = juce::Image (format, pixels.getWidth(), pixels.getHeight(), true);
        juce::Graphics pictureGraphics (picture);
        pictureGraphics.addTransform (juce::AffineTransform::scale (scale));
        painter (pictureGraphics);
    }

    if (scale == 1.0f)
        g.drawImageAt (picture, area.getX(), area.getY());
    else
        g.drawImage (picture, area.toFloat(), juce::RectanglePlacement::stretchToFit);
}
