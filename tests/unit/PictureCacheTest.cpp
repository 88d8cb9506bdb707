#include "BinaryData.h"
#include "gui/PictureCache.h"

#include <gtest/gtest.h>

namespace
{
// The pixels of a, where the clip lets them through, are those of b; elsewhere a is untouched.
bool samePixelsWithin (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> clip)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != (clip.contains (x, y) ? b.getPixelAt (x, y) : juce::Colour()))
                return false;
    return true;
}
} // namespace

// The editor's backgrounds, stretched to the sizes of both layouts at one and two times, copied
// from the cache under the clip of a repaint: the pixels of painting the whole area in place,
// also where the area lies inside a larger window; kept with alpha, and kept as an opaque picture.
TEST (PictureCache, CopyGivesThePixelsOfPaintingTheWholeAreaInPlace)
{
    const auto narrow = juce::ImageCache::getFromMemory (BinaryData::_K735_background_png, BinaryData::_K735_background_pngSize);
    const auto wide = juce::ImageCache::getFromMemory (BinaryData::_K735_background_long_png, BinaryData::_K735_background_long_pngSize);

    struct Case
    {
        juce::Image source;
        juce::Rectangle<int> area, clip;
    };
    const Case cases[] = {
        { narrow, { 0, 0, 240, 689 }, { 0, 0, 240, 689 } },
        { narrow, { 0, 0, 480, 1378 }, { 100, 200, 50, 60 } },
        { wide, { 0, 0, 840, 689 }, { 0, 0, 900, 700 } },
        { wide, { 0, 0, 840, 689 }, { 240, 103, 488, 482 } },
        { wide, { 7, 3, 1680, 1378 }, { 0, 0, 1700, 1400 } },
    };

    PictureCache withAlpha, opaque { juce::Image::RGB };
    for (auto* cache : { &withAlpha, &opaque })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.area.toString() + " clipped to " + c.clip.toString() + (cache == &opaque ? ", opaque" : ""));
            const auto paint = [&c] (juce::Graphics& g) { g.drawImage (c.source, c.area.withZeroOrigin().toFloat(), juce::RectanglePlacement::stretchToFit); };

            juce::Image inPlace (juce::Image::ARGB, 1700, 1400, true), copied (juce::Image::ARGB, 1700, 1400, true);
            {
                juce::Graphics g (inPlace);
                g.reduceClipRegion (c.area);
                g.setOrigin (c.area.getPosition());
                paint (g);
            }
            {
                juce::Graphics g (copied);
                g.reduceClipRegion (c.clip);
                cache->draw (g, c.area, "background", paint);
            }
            EXPECT_TRUE (samePixelsWithin (copied, inPlace, c.clip));
        }
    }
}

TEST (PictureCache, PaintsAgainOnlyForANewKeyOrSize)
{
    PictureCache cache { juce::Image::RGB };
    int paints = 0;
    const auto painter = [&paints] (juce::Graphics& g)
    {
        ++paints;
        g.fillAll (juce::Colours::darkgrey);
    };
    juce::Image target (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (target);

    struct Step
    {
        juce::Rectangle<int> area;
        const char* key;
        int paintsAfter;
    };
    const Step steps[] = {
        { { 0, 0, 50, 40 }, "a", 1 },
        { { 0, 0, 50, 40 }, "a", 1 },
        { { 10, 20, 50, 40 }, "a", 1 }, // moved, same size
        { { 0, 0, 50, 40 }, "b", 2 },
        { { 0, 0, 60, 40 }, "b", 3 },
    };
    for (const auto& step : steps)
    {
        cache.draw (g, step.area, step.key, painter);
        EXPECT_EQ (paints, step.paintsAfter) << step.area.toString() << " " << step.key;
        EXPECT_EQ (cache.getPicture().getBounds(), step.area.withZeroOrigin());
    }
}
