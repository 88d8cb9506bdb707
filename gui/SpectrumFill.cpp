/*
 * Fills the area under one or two curves, writing pixels straight into the software renderer's
 * image where it can and leaving the rest to Graphics::fillPath. fillLayers asks planDirect
 * whether each layer's curve and target qualify; that call also works out, for each column to
 * fill, the line's height at both sides and the rows where its edge and its full cover begin.
 * fillDirect then blends the pixels: blendEdges takes those the line crosses, blendRows those
 * wholly below it, in vector code where possible. The layers' tables are refilled by each call, so
 * planDirect has to run before fillDirect.
 */
#include "gui/SpectrumFill.h"

#include "dsp/SimdSupport.h"
#include "gui/SoftwareTarget.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace
{
// The share of the pixel row [row, row + 1) below a line falling (or rising) from a to b across
// one column.
float coverage (float a, float b, float row) noexcept
{
    // With a = 2 and b = 4, row 2 is covered by 0.25 and row 3 by 1 - 0.25 = 0.75.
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

// Where a layer fills no column: no row lies at or below it.
constexpr int noRow = std::numeric_limits<int>::max();

// The blends of one row: each layer's colour, in order, over the pixels at or below that layer's
// top (every pixel when unmasked), as PixelARGB::blend gives them: each channel becomes
// min (255, colour + (channel * (256 - colour's alpha)) >> 8).
struct RowBlend
{
    // At most two layers, as the arrays here and in the row blenders hold no more. The blenders
    // read tops only when masked, and its index 0 belongs to the pixel the row starts with.
    int layers = 0;
    juce::PixelARGB colours[2];
    const int* tops[2] {};
    int y = 0;

    template <typename PixelType>
    void blendScalar (PixelType& pixel, int i, bool masked) const noexcept
    {
        for (int k = 0; k < layers; ++k)
            if (! masked || y >= tops[k][i])
                pixel.blend (colours[k]);
    }
};

#if ONDREL_SIMD_X86
// Four pixels at a time. Answers the first pixel left to blend.
template <bool masked>
int blendRowSse2 (juce::PixelARGB* line, int count, const RowBlend& b) noexcept
{
    const auto zero = _mm_setzero_si128();
    const auto limit = _mm_set1_epi16 (255);
    __m128i keep[2], source[2];
    for (int k = 0; k < b.layers; ++k)
    {
        // The factor runs from 1 (alpha 255) to 256 (alpha 0, which keeps the whole pixel).
        keep[k] = _mm_set1_epi16 ((short) (256 - b.colours[k].getAlpha()));
        // The colour widened to 16 bits per channel, twice over, to match two unpacked pixels. It
        // is premultiplied, so it is added as it stands.
        source[k] = _mm_unpacklo_epi8 (_mm_set1_epi32 ((int) b.colours[k].getNativeARGB()), zero);
    }
    // SSE2 compares signed 32-bit values for greater, not for greater or equal, so y >= top is
    // asked as y + 1 > top. noRow, the largest int, never passes.
    const auto row = _mm_set1_epi32 (b.y + 1);

    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        __m128i below[2] = { _mm_set1_epi32 (-1), _mm_set1_epi32 (-1) };
        if constexpr (masked)
        {
            auto any = _mm_setzero_si128();
            for (int k = 0; k < b.layers; ++k)
            {
                below[k] = _mm_cmpgt_epi32 (row, _mm_loadu_si128 (reinterpret_cast<const __m128i*> (b.tops[k] + i)));
                any = _mm_or_si128 (any, below[k]);
            }
            if (_mm_movemask_epi8 (any) == 0)
                continue;
        }

        auto* pixels = reinterpret_cast<__m128i*> (line + i);
        const auto v = _mm_loadu_si128 (pixels);
        auto low = _mm_unpacklo_epi8 (v, zero), high = _mm_unpackhi_epi8 (v, zero);
        for (int k = 0; k < b.layers; ++k)
        {
            // The largest product, 255 * 256 = 65280, still fits 16 unsigned bits, so the low half
            // and a logical shift lose nothing. The sum is at most 510, which the signed minimum
            // handles. The second layer starts from the first one's result.
            const auto blendedLow = _mm_min_epi16 (_mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (low, keep[k]), 8), source[k]), limit);
            const auto blendedHigh = _mm_min_epi16 (_mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (high, keep[k]), 8), source[k]), limit);
            if constexpr (masked)
            {
                // Each pixel now spans four 16-bit channels, so its 32-bit mask is doubled to 64
                // bits.
                const auto maskLow = _mm_unpacklo_epi32 (below[k], below[k]), maskHigh = _mm_unpackhi_epi32 (below[k], below[k]);
                low = _mm_or_si128 (_mm_and_si128 (maskLow, blendedLow), _mm_andnot_si128 (maskLow, low));
                high = _mm_or_si128 (_mm_and_si128 (maskHigh, blendedHigh), _mm_andnot_si128 (maskHigh, high));
            }
            else
            {
                low = blendedLow;
                high = blendedHigh;
            }
        }
        _mm_storeu_si128 (pixels, _mm_packus_epi16 (low, high));
    }
    // A multiple of four: with count 13 this is 12, and the caller blends the last pixel.
    return i;
}

// The same, eight pixels at a time.
template <bool masked>
ONDREL_TARGET_AVX2 int blendRowAvx2 (juce::PixelARGB* line, int count, const RowBlend& b) noexcept
{
    // The arithmetic and masks match the SSE2 version step for step; a change to one alone would
    // make the picture depend on the processor.
    const auto zero = _mm256_setzero_si256();
    const auto limit = _mm256_set1_epi16 (255);
    __m256i keep[2], source[2];
    for (int k = 0; k < b.layers; ++k)
    {
        keep[k] = _mm256_set1_epi16 ((short) (256 - b.colours[k].getAlpha()));
        source[k] = _mm256_unpacklo_epi8 (_mm256_set1_epi32 ((int) b.colours[k].getNativeARGB()), zero);
    }
    const auto row = _mm256_set1_epi32 (b.y + 1);

    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        __m256i below[2] = { _mm256_set1_epi32 (-1), _mm256_set1_epi32 (-1) };
        if constexpr (masked)
        {
            auto any = _mm256_setzero_si256();
            for (int k = 0; k < b.layers; ++k)
            {
                below[k] = _mm256_cmpgt_epi32 (row, _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (b.tops[k] + i)));
                any = _mm256_or_si256 (any, below[k]);
            }
            if (_mm256_movemask_epi8 (any) == 0)
                continue;
        }

        auto* pixels = reinterpret_cast<__m256i*> (line + i);
        const auto v = _mm256_loadu_si256 (pixels);
        // Unpacking and packing work within each half: the pixels keep their places.
        auto low = _mm256_unpacklo_epi8 (v, zero), high = _mm256_unpackhi_epi8 (v, zero);
        for (int k = 0; k < b.layers; ++k)
        {
            const auto blendedLow = _mm256_min_epi16 (_mm256_add_epi16 (_mm256_srli_epi16 (_mm256_mullo_epi16 (low, keep[k]), 8), source[k]), limit);
            const auto blendedHigh = _mm256_min_epi16 (_mm256_add_epi16 (_mm256_srli_epi16 (_mm256_mullo_epi16 (high, keep[k]), 8), source[k]), limit);
            if constexpr (masked)
            {
                const auto maskLow = _mm256_unpacklo_epi32 (below[k], below[k]), maskHigh = _mm256_unpackhi_epi32 (below[k], below[k]);
                low = _mm256_blendv_epi8 (low, blendedLow, maskLow);
                high = _mm256_blendv_epi8 (high, blendedHigh, maskHigh);
            }
            else
            {
                low = blendedLow;
                high = blendedHigh;
            }
        }
        _mm256_storeu_si256 (pixels, _mm256_packus_epi16 (low, high));
    }
    return i;
}
#endif

// wide may be true only where the processor has AVX2. The vector code stops after its last whole
// group, and the scalar loop goes on from the same index into line and tops.
template <bool masked>
void blendRow (juce::PixelARGB* line, int count, const RowBlend& b, bool wide) noexcept
{
    int i = 0;
#if ONDREL_SIMD_X86
    i = wide ? blendRowAvx2<masked> (line, count, b) : blendRowSse2<masked> (line, count, b);
#else
    juce::ignoreUnused (wide);
#endif
    for (; i < count; ++i)
        b.blendScalar (line[i], i, masked);
}

// Over some columns: the first row that any layer fills wholly somewhere, and the first from
// which every layer fills every column wholly.
struct FullRows
{
    int highestTop = noRow, lowestTop = std::numeric_limits<int>::min();
};

FullRows fullRowsOf (juce::Range<int> columns, int firstColumn, int layers, const std::vector<int>* tops) noexcept
{
    FullRows rows;
    for (int k = 0; k < layers; ++k)
        for (auto x = columns.getStart(); x < columns.getEnd(); ++x)
        {
            // Tops of 5, 9 and 7 give 5 and 9: nothing is filled above row 5, rows 5 to 8 need the
            // per-pixel test and rows from 9 on do not. One column at noRow makes the test needed
            // in every row.
            rows.highestTop = juce::jmin (rows.highestTop, tops[k][(size_t) (x - firstColumn)]);
            rows.lowestTop = juce::jmax (rows.lowestTop, tops[k][(size_t) (x - firstColumn)]);
        }
    return rows;
}

// The pixels wholly below the layers' lines, row by row, in columns whose full rows are given.
template <typename PixelType>
void blendRows (const juce::Image::BitmapData& data, juce::Rectangle<int> area, int firstColumn, int layers,
                const juce::PixelARGB* colours, const std::vector<int>* tops, FullRows rows)
{
    RowBlend b;
    b.layers = layers;
    const auto highestTop = rows.highestTop, lowestTop = juce::jmax (rows.lowestTop, area.getY());
    for (int k = 0; k < layers; ++k)
    {
        b.colours[k] = colours[k];
        // Moves the table's start to the area's left column, so that one index serves both pixels
        // and tops.
        b.tops[k] = tops[k].data() + (area.getX() - firstColumn);
    }

    // The vector code loads neighbouring pixels as one block, which needs them packed without
    // gaps.
    const auto contiguous = data.pixelStride == (int) sizeof (PixelType);
    const auto wide = SimdSupport::level() >= SimdSupport::avx2;
    for (int y = juce::jmax (area.getY(), highestTop); y < area.getBottom(); ++y)
    {
        b.y = y;
        const auto masked = y < lowestTop;
        auto* line = juce::addBytesToPointer (data.getLinePointer (y), area.getX() * data.pixelStride);
        if constexpr (std::is_same_v<PixelType, juce::PixelARGB>)
        {
            if (contiguous)
            {
                auto* pixels = reinterpret_cast<juce::PixelARGB*> (line);
                if (masked)
                    blendRow<true> (pixels, area.getWidth(), b, wide);
                else
                    blendRow<false> (pixels, area.getWidth(), b, wide);
                continue;
            }
        }

        for (int x = 0; x < area.getWidth(); ++x)
            b.blendScalar (*reinterpret_cast<PixelType*> (juce::addBytesToPointer (line, x * data.pixelStride)), x, masked);
    }
}

// The pixels a layer's line passes through, by the share of each below it. Between the rows
// that hold the line's ends the share grows linearly from row to row.
template <typename PixelType>
void blendEdges (const juce::Image::BitmapData& data, juce::Rectangle<int> area, int firstColumn, const std::vector<float>& leftY,
                 const std::vector<float>& rightY, const std::vector<int>& edgeFrom, const std::vector<int>& fullFrom, juce::PixelARGB colour)
{
    const auto blendAt = [&colour] (juce::uint8* pixel, int level)
    {
        // Shares arrive capped at 255, which counts as full cover and takes the plain blend; 0
        // leaves the pixel alone.
        if (level >= 255)
            reinterpret_cast<PixelType*> (pixel)->blend (colour);
        else if (level > 0)
            reinterpret_cast<PixelType*> (pixel)->blend (colour, (juce::uint32) level);
    };

    for (int x = area.getX(); x < area.getRight(); ++x)
    {
        const auto i = (size_t) (x - firstColumn);
        // Only rows from edgeFrom up to, but not including, fullFrom belong to this pass. The rows
        // after them are blendRows' work, and touching them here would blend them twice.
        if (edgeFrom[i] >= area.getBottom() || fullFrom[i] <= area.getY())
            continue;
        const auto a = leftY[i], b = rightY[i];
        const auto lo = juce::jmin (a, b), hi = juce::jmax (a, b);
        const auto last = juce::jmin (fullFrom[i], area.getBottom());
        auto y = juce::jmax (edgeFrom[i], area.getY());
        auto* pixel = data.getPixelPointer (x, y);
        const auto general = [&] { blendAt (pixel, juce::jmin (255, (int) (coverage (a, b, (float) y) * 256.0f))); };

        // The first row, when the line's upper end lies inside it.
        for (; y < last && (float) y < lo; ++y, pixel += data.lineStride)
            general();

        // Here y >= lo and y + 1 <= hi, so hi - lo is at least 1 and the division cannot be by
        // zero. With lo = 2 and hi = 4 the step is 128: row 2 gets 0.5 * 128 = 64 and row 3 gets
        // 192.
        if (y < last && (float) (y + 1) <= hi)
        {
            // Computed for each row, so that the share does not depend on where the band starts.
            const auto step = 256.0f / (hi - lo), start = 0.5f - lo;
            for (; y < last && (float) (y + 1) <= hi; ++y, pixel += data.lineStride)
                blendAt (pixel, juce::jmin (255, (int) (((float) y + start) * step)));
        }

        for (; y < last; ++y, pixel += data.lineStride)
            general();
    }
}

} // namespace

// Answers whether the layer can be filled by columns and, if so, leaves its tables ready. A false
// answer can leave them partly written or stale, so they count only when the layer's direct flag
// is set.
bool SpectrumFill::planDirect (const SoftwareTarget& target, float right, float bottom, Layer& l)
{
    auto& points = l.points;
    auto& first = l.first;
    auto &c0 = l.c0, &c1 = l.c1;
    auto &leftY = l.leftY, &rightY = l.rightY;
    auto &edgeFrom = l.edgeFrom, &fullFrom = l.fullFrom;
    points.clear();
    // Only one run of straight lines qualifies; a curved segment, a closed sub-path or a second
    // one refuses the layer.
    for (juce::Path::Iterator it (*l.curve); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::lineTo
            || (it.elementType == juce::Path::Iterator::startNewSubPath && points.empty()))
            points.push_back ({ it.x1, it.y1 });
        else
            return false;
    }
    if (points.empty() || ! target.isValid() || target.isClipEmpty())
        return false;

    const auto format = target.getImage().getFormat();
    auto scale = 1.0f;
    if ((format != juce::Image::RGB && format != juce::Image::ARGB) || ! target.scalesByWholePixels (scale))
        return false;

    const auto& t = target.getTransform();
    const auto deviceX = [&] (float x) { return x * scale + t.mat02; };
    const auto deviceY = [&] (float y) { return y * scale + t.mat12; };
    // With whole device x positions a column is never split between two segments, so two heights
    // describe it fully. Heights may be fractions but must be finite.
    for (const auto& p : points)
        if (! SoftwareTarget::isWhole (deviceX (p.x)) || ! std::isfinite (deviceY (p.y)))
            return false;

    const auto clipBounds = target.getClip().getBounds();
    // The shape's bottom edge must lie at or below the clip, because the column fill runs down to
    // the clip's end and draws no lower edge.
    const auto deviceBottom = deviceY (bottom), deviceRight = deviceX (right);
    if (! SoftwareTarget::isWhole (deviceRight) || deviceBottom < (float) clipBounds.getBottom())
        return false;

    // The curve's points from `first` on go left to right, and none before lies right of it.
    const auto n = points.size();
    auto tail = n - 1;
    while (tail > 0 && points[tail - 1].x <= points[tail].x)
        --tail;
    // Holds the greatest x before the tail, and at least 0. With x values 0, -3, -1, 2, 5 the tail
    // starts at -3, this stays 0 and first lands on the point at 2; what lies left of that goes to
    // fillLeftPart.
    auto leftmost = 0.0f;
    for (size_t i = 0; i < tail; ++i)
        leftmost = juce::jmax (leftmost, points[i].x);
    first = tail;
    while (first < n && points[first].x < leftmost)
        ++first;
    if (first == n || points[first].x >= right)
        return false;

    // The curve from there on, down to the bottom right corner unless it ends beyond the right edge.
    c0 = juce::jmax ((int) deviceX (points[first].x), clipBounds.getX());
    // Never below c0, so a curve wholly outside the clip gives a width of zero, not a negative
    // one.
    c1 = juce::jmax (c0, juce::jmin ((int) deviceRight, clipBounds.getRight()));
    const auto width = (size_t) (c1 - c0);
    leftY.assign (width, 0.0f);
    rightY.assign (width, 0.0f);
    edgeFrom.assign (width, 0);
    fullFrom.assign (width, 0);
    // One row beyond the clip on either side is enough to tell above from below, and the limit
    // keeps huge heights within int range for the casts.
    const auto top = (float) clipBounds.getY() - 1.0f, low = (float) clipBounds.getBottom() + 1.0f;
    const auto column = [&] (float x0, float y0, float x1, float y1)
    {
        // A vertical step covers no column, and its slope would divide by zero.
        if (x1 <= x0)
            return;
        const auto slope = (y1 - y0) / (x1 - x0);
        for (auto c = juce::jmax ((int) x0, c0); c < juce::jmin ((int) x1, c1); ++c)
        {
            const auto i = (size_t) (c - c0);
            // From (10, 20) to (14, 28) the slope is 2: column 11 runs from 22 to 24, so its edge
            // rows are 22 and 23 and it is full from 24.
            leftY[i] = y0 + slope * ((float) c - x0);
            rightY[i] = y0 + slope * ((float) c + 1.0f - x0);
            edgeFrom[i] = (int) std::floor (juce::jlimit (top, low, juce::jmin (leftY[i], rightY[i])));
            fullFrom[i] = (int) std::ceil (juce::jlimit (top, low, juce::jmax (leftY[i], rightY[i])));
        }
    };
    for (auto i = first; i + 1 < n; ++i)
        column (deviceX (points[i].x), deviceY (points[i].y), deviceX (points[i + 1].x), deviceY (points[i + 1].y));
    // Ends the shape as fillWithJuce does, with a line to the bottom right corner, so both routes
    // fill the same area.
    if (points[n - 1].x < right)
        column (deviceX (points[n - 1].x), deviceY (points[n - 1].y), deviceRight, deviceBottom);
    return true;
}

void SpectrumFill::fill (juce::Graphics& g, const juce::Path& curve, float right, float bottom, juce::Colour colour)
{
    layers[0].curve = &curve;
    layers[0].colour = colour;
    fillLayers (g, 1, right, bottom);
}

void SpectrumFill::fill (juce::Graphics& g, const juce::Path& under, juce::Colour underColour, const juce::Path& over,
                         juce::Colour overColour, float right, float bottom)
{
    layers[0].curve = &under;
    layers[0].colour = underColour;
    layers[1].curve = &over;
    layers[1].colour = overColour;
    fillLayers (g, 2, right, bottom);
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

void SpectrumFill::fillLayers (juce::Graphics& g, int count, float right, float bottom)
{
    // Counts the columns filled directly in this call, summed over the layers; it stays 0 when
    // everything goes to fillPath or the clip is empty.
    directColumns = 0;
    const SoftwareTarget target (g);
    if (target.isValid() && target.isClipEmpty())
        return;

    // The layers that are filled here; the others go to fillPath.
    int numDirect = 0;
    for (int k = 0; k < count; ++k)
    {
        auto& l = layers[k];
        // An empty curve is not direct, which also rules out the joint pass: the last loop then
        // skips it and fills the other layer alone.
        l.direct = ! l.curve->isEmpty() && planDirect (target, right, bottom, l);
        numDirect += l.direct ? 1 : 0;
    }

    if (numDirect == count)
    {
        fillDirect (g, target, 0, count, bottom);
        return;
    }

    // One layer at a time, the lower first, since the upper has to blend over finished pixels.
    for (int k = 0; k < count; ++k)
    {
        if (layers[k].direct)
            fillDirect (g, target, k, 1, bottom);
        else if (! layers[k].curve->isEmpty())
            fillWithJuce (g, *layers[k].curve, right, bottom, layers[k].colour);
    }
}

void SpectrumFill::fillDirect (juce::Graphics& g, const SoftwareTarget& target, int from, int count, float bottom)
{
    // Left of a layer's first point fillPath fills the shape cut off there, which ends on a device
    // pixel edge: it covers none of the columns filled here.
    const auto fillLeftPart = [&] (const Layer& l)
    {
        // Here the curve starts at the left edge and nothing lies before its first filled column.
        if (l.first == 0 && l.points[0].x <= 0.0f)
            return;
        juce::Path left;
        left.startNewSubPath (0.0f, bottom);
        for (size_t i = 0; i <= l.first; ++i)
            left.lineTo (l.points[i]);
        left.lineTo (l.points[l.first].x, bottom);
        left.closeSubPath();
        g.setColour (l.colour);
        g.fillPath (left);
    };

    // Every pixel of a layer comes before the next layer's. The pixels below both lines are blended
    // in one pass, the layer under first, so its edges and its left part come before that pass and
    // the other layer's after it. Bands of rows keep each pass's pixels in the cache for the next.
    const auto* under = &layers[from];
    const auto* over = count > 1 ? &layers[from + 1] : nullptr;
    fillLeftPart (*under);
    {
        // The inner block ends this pixel access before fillPath draws the second layer's left
        // part into the same image.
        const juce::Image::BitmapData data (target.getImage(), juce::Image::BitmapData::readWrite);
        const auto rgb = target.getImage().getFormat() == juce::Image::RGB;
        const auto u0 = over != nullptr ? juce::jmin (under->c0, over->c0) : under->c0;
        const auto u1 = over != nullptr ? juce::jmax (under->c1, over->c1) : under->c1;
        juce::PixelARGB colours[2];
        for (int k = 0; k < count; ++k)
        {
            const auto& l = layers[from + k];
            colours[k] = l.colour.getPixelARGB();
            // Columns the layer does not reach keep noRow and are never blended. If the layers
            // start at columns 5 and 9, u0 is 5 and the second one's rows are copied from index 4
            // on.
            tops[k].assign ((size_t) (u1 - u0), noRow);
            std::copy (l.fullFrom.begin(), l.fullFrom.end(), tops[k].begin() + (l.c0 - u0));
            directColumns += l.c1 - l.c0;
        }

        const auto edges = [&] (const Layer& l, juce::Rectangle<int> band, juce::PixelARGB colour)
        {
            // The layer's tables start at its own c0, not at u0, so the band is cut to its columns
            // before they are indexed.
            const auto area = band.getIntersection ({ l.c0, band.getY(), l.c1 - l.c0, band.getHeight() });
            if (area.isEmpty())
                return;
            if (rgb)
                blendEdges<juce::PixelRGB> (data, area, l.c0, l.leftY, l.rightY, l.edgeFrom, l.fullFrom, colour);
            else
                blendEdges<juce::PixelARGB> (data, area, l.c0, l.leftY, l.rightY, l.edgeFrom, l.fullFrom, colour);
        };

        constexpr int bandHeight = 32;
        // Blending a pixel twice changes it, so this relies on the clip's rectangles not
        // overlapping.
        for (const auto& r : target.getClip())
        {
            const auto area = r.getIntersection ({ u0, r.getY(), u1 - u0, r.getHeight() });
            if (area.isEmpty())
                continue;
            const auto rows = fullRowsOf (area.getHorizontalRange(), u0, count, tops);
            for (auto y = area.getY(); y < area.getBottom(); y += bandHeight)
            {
                // A rectangle 70 rows high gives bands of 32, 32 and 6.
                const auto band = area.withY (y).withHeight (juce::jmin (bandHeight, area.getBottom() - y));
                edges (*under, band, colours[0]);
                if (rgb)
                    blendRows<juce::PixelRGB> (data, band, u0, count, colours, tops, rows);
                else
                    blendRows<juce::PixelARGB> (data, band, u0, count, colours, tops, rows);
                if (over != nullptr)
                    edges (*over, band, colours[1]);
            }
        }
    }
    if (over != nullptr)
        fillLeftPart (*over);
}
