#include "gui/SpectrumFill.h"

#include "dsp/SimdSupport.h"
#include "gui/SoftwareTarget.h"

#include <cmath>
#include <type_traits>

namespace
{
// The share of the pixel row [row, row + 1) below a line falling (or rising) from a to b across
// one column.
float coverage (float a, float b, float row) noexcept
{
    const auto lo = juce::jmin (a, b), hi = juce::jmax (a, b), mid = 0.5f * (a + b);
    // The area of the column below the line and above height t.
    const auto areaAbove = [lo, hi, mid] (float t)
    {
        if (t <= lo)
            return 0.0f;
        if (t >= hi)
            return t - mid;
        return (t - lo) * (t - lo) / (2.0f * (hi - lo));
    };
    return areaAbove (row + 1.0f) - areaAbove (row);
}

// PixelARGB::blend of one colour over pixels, four at a time where the processor allows: each
// channel becomes min (255, colour + (channel * (256 - colour's alpha)) >> 8), as there. With
// tops (the first row wholly below the line, per pixel from start on), only the pixels of row y
// below their line. Answers the first pixel left to blend.
int blendFourAtATime (juce::PixelARGB* line, int start, int end, juce::PixelARGB colour, const int* tops = nullptr, int y = 0) noexcept
{
#if ONDREL_SIMD_X86
    const auto zero = _mm_setzero_si128();
    const auto keep = _mm_set1_epi16 ((short) (256 - colour.getAlpha()));
    const auto source = _mm_unpacklo_epi8 (_mm_set1_epi32 ((int) colour.getNativeARGB()), zero);
    const auto row = _mm_set1_epi32 (y + 1);
    for (auto first = start; start + 4 <= end; start += 4)
    {
        auto* pixels = reinterpret_cast<__m128i*> (line + start);
        auto below = _mm_set1_epi32 (-1);
        if (tops != nullptr)
        {
            below = _mm_cmpgt_epi32 (row, _mm_loadu_si128 (reinterpret_cast<const __m128i*> (tops + (start - first))));
            if (_mm_movemask_epi8 (below) == 0)
                continue;
        }

        const auto v = _mm_loadu_si128 (pixels);
        const auto low = _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (v, zero), keep), 8), source);
        const auto high = _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (v, zero), keep), 8), source);
        const auto blended = _mm_packus_epi16 (low, high);
        _mm_storeu_si128 (pixels, _mm_or_si128 (_mm_and_si128 (below, blended), _mm_andnot_si128 (below, v)));
    }
#else
    juce::ignoreUnused (line, end, colour, tops, y);
#endif
    return start;
}

template <typename PixelType>
void blendColumns (const juce::Image::BitmapData& data, juce::Rectangle<int> area, int firstColumn, const std::vector<float>& leftY,
                   const std::vector<float>& rightY, const std::vector<int>& fullFrom, juce::PixelARGB colour)
{
    const auto pixelAt = [&data] (int x, int y) { return reinterpret_cast<PixelType*> (data.getPixelPointer (x, y)); };
    const auto x0 = area.getX(), x1 = area.getRight();

    // The pixels wholly below the line, row by row in runs, as fillPath blends its spans.
    const auto* full = fullFrom.data() + (x0 - firstColumn);
    auto lowestTop = area.getY(), highestTop = area.getBottom();
    for (int x = 0; x < x1 - x0; ++x)
    {
        lowestTop = juce::jmax (lowestTop, full[x]);
        highestTop = juce::jmin (highestTop, full[x]);
    }

    for (int y = juce::jmax (area.getY(), highestTop); y < area.getBottom(); ++y)
    {
        auto* line = reinterpret_cast<PixelType*> (data.getLinePointer (y));
        const auto blendRun = [&] (int start, int end)
        {
            if constexpr (std::is_same_v<PixelType, juce::PixelARGB>)
                if (data.pixelStride == (int) sizeof (PixelType))
                    start = blendFourAtATime (line, start, end, colour);

            if (data.pixelStride == (int) sizeof (PixelType))
                for (auto* pixel = line + start; pixel != line + end; ++pixel)
                    pixel->blend (colour);
            else
                for (auto x = start; x < end; ++x)
                    juce::addBytesToPointer (line, x * data.pixelStride)->blend (colour);
        };

        if (y >= lowestTop)
        {
            blendRun (x0, x1);
            continue;
        }

        auto x = 0;
        if constexpr (std::is_same_v<PixelType, juce::PixelARGB>)
            if (data.pixelStride == (int) sizeof (PixelType))
                x = blendFourAtATime (line, x0, x1, colour, full, y) - x0;

        while (x < x1 - x0)
        {
            while (x < x1 - x0 && full[x] > y)
                ++x;
            const auto start = x;
            while (x < x1 - x0 && full[x] <= y)
                ++x;
            if (x > start)
                blendRun (x0 + start, x0 + x);
        }
    }

    // The pixels the line passes through, by the share of each below it.
    for (int x = x0; x < x1; ++x)
    {
        const auto i = (size_t) (x - firstColumn);
        const auto a = leftY[i], b = rightY[i];
        const auto last = juce::jmin (fullFrom[i], area.getBottom());
        for (auto y = juce::jmax ((int) std::floor (juce::jmax (juce::jmin (a, b), (float) area.getY() - 1.0f)), area.getY()); y < last; ++y)
        {
            const auto level = juce::jmin (255, (int) (coverage (a, b, (float) y) * 256.0f));
            if (level >= 255)
                pixelAt (x, y)->blend (colour);
            else if (level > 0)
                pixelAt (x, y)->blend (colour, (juce::uint32) level);
        }
    }
}
} // namespace

void SpectrumFill::fill (juce::Graphics& g, const juce::Path& curve, float right, float bottom, juce::Colour colour)
{
    directColumns = 0;
    if (curve.isEmpty())
        return;

    points.clear();
    auto simple = true;
    for (juce::Path::Iterator it (curve); simple && it.next();)
    {
        if (it.elementType == juce::Path::Iterator::lineTo
            || (it.elementType == juce::Path::Iterator::startNewSubPath && points.empty()))
            points.push_back ({ it.x1, it.y1 });
        else
            simple = false;
    }

    if (! simple || ! fillDirect (g, right, bottom, colour))
        fillWithJuce (g, curve, right, bottom, colour);
}

void SpectrumFill::fillWithJuce (juce::Graphics& g, const juce::Path& curve, float right, float bottom, juce::Colour colour)
{
    auto shape = curve;
    shape.lineTo (right, bottom);
    shape.lineTo (0.0f, bottom);
    shape.closeSubPath();
    g.setColour (colour);
    g.fillPath (shape);
}

bool SpectrumFill::fillDirect (juce::Graphics& g, float right, float bottom, juce::Colour colour)
{
    const SoftwareTarget target (g);
    if (! target.isValid())
        return false;
    if (target.isClipEmpty())
        return true;

    const auto& image = target.getImage();
    const auto format = image.getFormat();
    auto scale = 1.0f;
    if ((format != juce::Image::RGB && format != juce::Image::ARGB) || ! target.scalesByWholePixels (scale))
        return false;

    const auto& t = target.getTransform();
    const auto deviceX = [&] (float x) { return x * scale + t.mat02; };
    const auto deviceY = [&] (float y) { return y * scale + t.mat12; };
    for (const auto& p : points)
        if (! SoftwareTarget::isWhole (deviceX (p.x)) || ! std::isfinite (deviceY (p.y)))
            return false;

    const auto clipBounds = target.getClip().getBounds();
    const auto deviceBottom = deviceY (bottom), deviceRight = deviceX (right), deviceLeft = deviceX (0.0f);
    if (! SoftwareTarget::isWhole (deviceRight) || deviceBottom < (float) clipBounds.getBottom())
        return false;

    // The curve's points from `first` on go left to right, and none before lies right of it.
    const auto n = points.size();
    auto tail = n - 1;
    while (tail > 0 && points[tail - 1].x <= points[tail].x)
        --tail;
    auto leftmost = 0.0f;
    for (size_t i = 0; i < tail; ++i)
        leftmost = juce::jmax (leftmost, points[i].x);
    auto first = tail;
    while (first < n && points[first].x < leftmost)
        ++first;
    if (first == n || points[first].x >= right)
        return false;

    // Left of the first point fillPath fills the shape cut off there.
    if (first > 0 || deviceX (points[0].x) > deviceLeft)
    {
        juce::Path left;
        left.startNewSubPath (0.0f, bottom);
        for (size_t i = 0; i <= first; ++i)
            left.lineTo (points[i]);
        left.lineTo (points[first].x, bottom);
        left.closeSubPath();
        g.setColour (colour);
        g.fillPath (left);
    }

    // The curve from there on, down to the bottom right corner unless it ends beyond the right edge.
    const auto c0 = juce::jmax ((int) deviceX (points[first].x), clipBounds.getX());
    const auto c1 = juce::jmin ((int) deviceRight, clipBounds.getRight());
    if (c0 >= c1)
        return true;

    leftY.assign ((size_t) (c1 - c0), 0.0f);
    rightY.assign ((size_t) (c1 - c0), 0.0f);
    fullFrom.assign ((size_t) (c1 - c0), 0);
    const auto top = (float) clipBounds.getY() - 1.0f, low = (float) clipBounds.getBottom() + 1.0f;
    const auto column = [&] (float x0, float y0, float x1, float y1)
    {
        if (x1 <= x0)
            return;
        const auto slope = (y1 - y0) / (x1 - x0);
        for (auto c = juce::jmax ((int) x0, c0); c < juce::jmin ((int) x1, c1); ++c)
        {
            const auto i = (size_t) (c - c0);
            leftY[i] = y0 + slope * ((float) c - x0);
            rightY[i] = y0 + slope * ((float) c + 1.0f - x0);
            fullFrom[i] = (int) std::ceil (juce::jlimit (top, low, juce::jmax (leftY[i], rightY[i])));
        }
    };
    for (auto i = first; i + 1 < n; ++i)
        column (deviceX (points[i].x), deviceY (points[i].y), deviceX (points[i + 1].x), deviceY (points[i + 1].y));
    if (points[n - 1].x < right)
        column (deviceX (points[n - 1].x), deviceY (points[n - 1].y), deviceRight, deviceBottom);

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const auto pixel = colour.getPixelARGB();
    for (const auto& r : target.getClip())
    {
        const auto area = r.getIntersection ({ c0, clipBounds.getY(), c1 - c0, clipBounds.getHeight() });
        if (area.isEmpty())
            continue;
        if (format == juce::Image::RGB)
            blendColumns<juce::PixelRGB> (data, area, c0, leftY, rightY, fullFrom, pixel);
        else
            blendColumns<juce::PixelARGB> (data, area, c0, leftY, rightY, fullFrom, pixel);
    }

    directColumns = c1 - c0;
    return true;
}
