#include "gui/SpectrumAnalyser.h"
#include "gui/SpectrumFill.h"
#include "tests/support/GraphTestSupport.h"
#include "tests/unit/SimdTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A background whose every pixel differs from its neighbours, so that any blend shows.
juce::Image background (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, false);
    juce::Random random (5);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                  (juce::uint8) random.nextInt (256), (juce::uint8) 255));
    return image;
}

// The analyser's path of noise, as the analyser component fills it: shifted by two pixels, so that
// its first bins lie left of the left edge, its last ones beyond the right edge.
juce::Path spectrumOfNoise (juce::Rectangle<float> bounds, int seed = 31, float level = 0.4f)
{
    AudioBlockFifo fifo;
    fifo.prepare (512);
    SpectrumAnalyser analyser (fifo);
    const auto signal = graphtest::noise (1, 17 * 512, seed, level);
    juce::AudioBuffer<float> block (1, 512);
    for (int start = 0; start < signal.getNumSamples(); start += 512)
    {
        block.copyFrom (0, 0, signal, 0, start, 512);
        fifo.push (block);
    }
    analyser.process (bounds, 48000.0);
    auto path = analyser.getCurrentPath();
    path.applyTransform (juce::AffineTransform::translation (2.0f, 2.0f));
    return path;
}

// Steep lines across several columns, a vertical jump, a flat stretch on a pixel edge, a stretch
// above the top and one below the bottom.
juce::Path steepCurve()
{
    juce::Path path;
    path.startNewSubPath (3.0f, 40.0f);
    path.lineTo (9.0f, 2.5f);
    path.lineTo (12.0f, 90.25f);
    path.lineTo (12.0f, 20.0f);
    path.lineTo (30.0f, 20.0f);
    path.lineTo (31.0f, -15.0f);
    path.lineTo (47.0f, 130.0f);
    path.lineTo (60.0f, 33.3f);
    return path;
}

// The spectrum under (a pale yellow) and the one over it (a blue); without the second, the first
// alone.
struct FillCase
{
    const char* name;
    juce::Path under, over;
    int width, height;
    float scale;
    juce::Image::PixelFormat format;
    juce::RectangleList<int> clip;
};

struct Painted
{
    juce::Image image;
    int directColumns = 0;
};

void fillWithFillPath (juce::Graphics& g, const juce::Path& curve, float right, float bottom, juce::Colour colour)
{
    auto shape = curve;
    shape.lineTo (right, bottom);
    shape.lineTo (0.0f, bottom);
    shape.closeSubPath();
    g.setColour (colour);
    g.fillPath (shape);
}

Painted paint (const FillCase& c, bool withSpectrumFill)
{
    const auto device = (juce::Rectangle<float> (0.0f, 0.0f, (float) c.width, (float) c.height) * c.scale).getSmallestIntegerContainer();
    Painted painted { background (c.format, device.getWidth(), device.getHeight()) };
    juce::Graphics g (painted.image);
    g.addTransform (juce::AffineTransform::scale (c.scale));
    g.reduceClipRegion (c.clip);
    const auto right = (float) c.width, bottom = 2.0f * (float) c.height;
    const juce::Colour under (0xa6ffff00), over (0xa604c5ed);
    const auto single = c.over.isEmpty();
    if (withSpectrumFill)
    {
        SpectrumFill fill;
        if (single)
            fill.fill (g, c.under, right, bottom, under);
        else
            fill.fill (g, c.under, under, c.over, over, right, bottom);
        painted.directColumns = fill.getNumDirectColumns();
        return painted;
    }
    fillWithFillPath (g, c.under, right, bottom, under);
    if (! single)
        fillWithFillPath (g, c.over, right, bottom, over);
    return painted;
}

// Where fillPath gives a pixel part of its colour: the anti-aliased edges of either shape.
juce::Image edgesOf (const FillCase& c)
{
    const auto device = (juce::Rectangle<float> (0.0f, 0.0f, (float) c.width, (float) c.height) * c.scale).getSmallestIntegerContainer();
    juce::Image coverage (juce::Image::ARGB, device.getWidth(), device.getHeight(), true);
    juce::Graphics g (coverage);
    g.addTransform (juce::AffineTransform::scale (c.scale));
    g.reduceClipRegion (c.clip);
    for (const auto* curve : { &c.under, &c.over })
        if (! curve->isEmpty())
        {
            juce::Image one (juce::Image::ARGB, device.getWidth(), device.getHeight(), true);
            {
                juce::Graphics shape (one);
                shape.addTransform (juce::AffineTransform::scale (c.scale));
                shape.reduceClipRegion (c.clip);
                fillWithFillPath (shape, *curve, (float) c.width, 2.0f * (float) c.height, juce::Colours::white);
            }
            for (int y = 0; y < one.getHeight(); ++y)
                for (int x = 0; x < one.getWidth(); ++x)
                {
                    const auto alpha = one.getPixelAt (x, y).getAlpha();
                    if (alpha > 0 && alpha < 255)
                        coverage.setPixelAt (x, y, juce::Colours::white.withAlpha ((juce::uint8) 128));
                }
        }
    return coverage;
}

bool isEdge (const juce::Image& coverage, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const auto px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= coverage.getWidth() || py >= coverage.getHeight())
                continue;
            const auto alpha = coverage.getPixelAt (px, py).getAlpha();
            if (alpha > 0 && alpha < 255)
                return true;
        }
    return false;
}

} // namespace

// Spectra filled straight into the image are fillPath's pixels, except on the anti-aliased edges,
// where each channel lies within an eighth of the full range of fillPath's: one spectrum, two
// that cross, a steep curve over a spectrum; at one and two times, on images with and without
// alpha, under a clip of several rectangles, at every vector level.
TEST (SpectrumFill, FillsAsFillPathExceptWithinTheAntiAliasingOfTheEdges)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, 488.0f, 482.0f);
    const auto spectrum = spectrumOfNoise (bounds), louder = spectrumOfNoise (bounds, 77, 0.9f);
    juce::RectangleList<int> split;
    split.add ({ 0, 0, 200, 482 });
    split.add ({ 250, 100, 238, 300 });
    const juce::Rectangle<int> whole (0, 0, 488, 482), small (0, 0, 52, 100);
    const auto steepOverSpectrum = [&]
    {
        auto steep = steepCurve();
        steep.applyTransform (juce::AffineTransform::scale (8.0f, 4.8f));
        return steep;
    }();
    const FillCase cases[] = {
        { "spectrum", spectrum, {}, 488, 482, 1.0f, juce::Image::RGB, whole },
        { "spectrum at 2x", spectrum, {}, 488, 482, 2.0f, juce::Image::ARGB, whole },
        { "spectrum twice, split clip", spectrum, spectrum, 488, 482, 1.0f, juce::Image::ARGB, split },
        { "two spectra", spectrum, louder, 488, 482, 1.0f, juce::Image::ARGB, whole },
        { "two spectra at 2x", louder, spectrum, 488, 482, 2.0f, juce::Image::ARGB, whole },
        { "two spectra without alpha, split clip", spectrum, louder, 488, 482, 1.0f, juce::Image::RGB, split },
        { "steep curve over a spectrum", spectrum, steepOverSpectrum, 488, 482, 1.0f, juce::Image::ARGB, whole },
        { "steep curve", steepCurve(), {}, 52, 100, 1.0f, juce::Image::ARGB, small },
        { "steep curve at 2x", steepCurve(), {}, 52, 100, 2.0f, juce::Image::RGB, small },
    };

    forEachSimdLevel ([&]
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto expected = paint (c, false), actual = paint (c, true);
            const auto edges = edgesOf (c);
            const auto layers = c.over.isEmpty() ? 1 : 2;
            EXPECT_GE (actual.directColumns, layers * c.width * 9 / 10) << "filled straight into the image";

            int edgePixels = 0, otherPixels = 0;
            for (int y = 0; y < expected.image.getHeight(); ++y)
                for (int x = 0; x < expected.image.getWidth(); ++x)
                {
                    const auto e = expected.image.getPixelAt (x, y), a = actual.image.getPixelAt (x, y);
                    if (! isEdge (edges, x, y))
                    {
                        ++otherPixels;
                        ASSERT_EQ (a, e) << x << ", " << y;
                        continue;
                    }
                    ++edgePixels;
                    // fillPath's coverage of thin peaks and steep lines is a few 256ths off their area.
                    for (const auto& [v, w] : { std::pair { a.getRed(), e.getRed() }, { a.getGreen(), e.getGreen() }, { a.getBlue(), e.getBlue() } })
                        ASSERT_LE (std::abs ((int) v - (int) w), 32) << x << ", " << y;
                }
            EXPECT_GT (otherPixels, 4 * edgePixels) << "most pixels are compared exactly";
        }
    });
}

// Where the device pixels do not fall on the curve's points (a scale of one and a half) or the
// image is no software image's, fillPath fills the whole shape: the same pixels.
TEST (SpectrumFill, OtherwiseFillsWithFillPath)
{
    const FillCase c { "steep curve at 1.5x", steepCurve(), {}, 52, 100, 1.5f, juce::Image::ARGB, juce::Rectangle<int> (0, 0, 52, 100) };
    const auto expected = paint (c, false), actual = paint (c, true);
    EXPECT_EQ (actual.directColumns, 0);
    for (int y = 0; y < expected.image.getHeight(); ++y)
        for (int x = 0; x < expected.image.getWidth(); ++x)
            ASSERT_EQ (actual.image.getPixelAt (x, y), expected.image.getPixelAt (x, y)) << x << ", " << y;
}
