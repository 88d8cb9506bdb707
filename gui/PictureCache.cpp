/*
 * Paints a picture into an image at the device's pixel size and copies that image on later calls,
 * painting again when the key, size, scale or pixel format no longer fits. The copy goes one of
 * two ways: rows written straight into a matching software image, within its clip, or JUCE's own
 * image drawing. The values compared are stored together with each repaint, so they describe the
 * image that is kept.
 */
#include "gui/PictureCache.h"

#include "gui/SoftwareTarget.h"

#include <cstring>

void PictureCache::draw (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& key, const Painter& painter)
{
    if (area.isEmpty())
        return;

    // An opaque picture over a software image with alpha is kept in that format, so that its
    // rows are copied as they are: over an opaque pixel the pixels JUCE would blend.
    const SoftwareTarget target (g);
    auto targetScale = 1.0f;
    const auto copyRows = format == juce::Image::RGB && target.isValid() && target.getImage().getFormat() == juce::Image::ARGB
                          && target.scalesByWholePixels (targetScale);
    const auto pictureFormat = copyRows ? juce::Image::ARGB : format;

    // Painted at the pixel size the area covers on the device.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Width and height as a point, so moving the area without resizing it keeps the picture.
    const auto size = area.getBottomRight() - area.getPosition();
    if (! picture.isValid() || key != pictureKey || size != pictureSize || scale != pictureScale || picture.getFormat() != pictureFormat)
    {
        pictureKey = key;
        pictureSize = size;
        pictureScale = scale;
        // Rounded up to whole pixels: 240 x 689 at a scale of 1.25 is 300 x 861.25, which needs an
        // image of 300 x 862.
        const auto pixels = (area.withZeroOrigin().toFloat() * scale).getSmallestIntegerContainer();
        picture = juce::Image (pictureFormat, pixels.getWidth(), pixels.getHeight(), true);
        juce::Graphics pictureGraphics (picture);
        pictureGraphics.addTransform (juce::AffineTransform::scale (scale));
        painter (pictureGraphics);
    }

    if (copyRows)
    {
        if (target.isClipEmpty())
            return;

        const auto origin = area.getPosition().toFloat().transformedBy (target.getTransform()).toInt();
        const juce::Image::BitmapData source (picture, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData destination (target.getImage(), juce::Image::BitmapData::readWrite);
        // Rows can be copied byte for byte only between pixels of equal size; otherwise control
        // falls through to JUCE's drawing below.
        if (source.pixelStride == destination.pixelStride)
        {
            for (const auto& r : target.getClip())
            {
                // Cut to the picture as well as the clip, so that no row is read from outside the
                // source.
                const auto rows = r.getIntersection (picture.getBounds() + origin);
                for (int y = rows.getY(); y < rows.getBottom(); ++y)
                    std::memcpy (destination.getPixelPointer (rows.getX(), y),
                                 source.getPixelPointer (rows.getX() - origin.x, y - origin.y),
                                 (size_t) (rows.getWidth() * source.pixelStride));
            }
            return;
        }
    }

    if (scale == 1.0f)
        g.drawImageAt (picture, area.getX(), area.getY());
    else
        g.drawImage (picture, area.toFloat(), juce::RectanglePlacement::stretchToFit);
}
