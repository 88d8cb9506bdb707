#include "gui/IRGraph.h"

#include "core/PluginProcessor.h"

#include "dsp/SampleRateContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

IRGraph::IRGraph (PluginProcessor& p, MagnitudeSource source)
    : Graph ({}, std::move (source)), processor (p), analyser (p)
{
    // paint fills the whole component: the analyser's repaints need nothing drawn beneath it.
    setOpaque (true);
    startTimer (timerInterval);
    addAndMakeVisible (analyser);
}

// A rebuild from what the last one used would give the same curve.
void IRGraph::timerCallback()
{
    if (curveStale)
        updatePath();
}

void IRGraph::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    plotArea = { (int) (w * 0.07f), (int) (h * 0.15f), (int) (w * 0.85f), (int) (h * 0.7f) };
    analyser.setBounds (plotArea);
    curveStale = true;
}

void IRGraph::setGainRange (float bottom, float top)
{
    bottomDb = bottom;
    topDb = top;
    curveStale = true;
    repaint();
}

void IRGraph::setSpectrumHidden (bool hidden)
{
    analyser.setSpectrumHidden (hidden);
    repaint();
}

bool IRGraph::measureResponse()
{
    const juce::ScopedTryLock lock (processor.measurementLock);
    if (! lock.isLocked() || ! processor.irProcessor.isReady())
        return false;

    processor.irProcessor.measure();
    curveStale = measurementAwaitingRebuild = true;
    return true;
}

bool IRGraph::measureForNextRebuild()
{
    return ! measurementAwaitingRebuild && measureResponse();
}

std::vector<double> IRGraph::measuredMagnitudes (PluginProcessor& p)
{
    const juce::ScopedTryLock lock (p.measurementLock);
    return lock.isLocked() ? p.irProcessor.getMagnitudes() : std::vector<double>();
}

namespace
{
// Marks which points of a polyline to keep: both ends, every peak and dip (the first point of a
// level top or bottom), and between two kept points every point farther than the tolerance from
// the line through them (Douglas and Peucker's way).
void keepNearlyStraightRunsEnds (const std::vector<juce::Point<float>>& points, std::vector<char>& kept, float tolerance)
{
    const auto n = points.size();
    kept.assign (n, 0);
    if (n == 0)
        return;
    kept[0] = kept[n - 1] = 1;

    std::vector<std::pair<size_t, size_t>> runs;
    size_t previousKept = 0;
    for (size_t i = 1; i < n; ++i)
    {
        const auto y = points[i].y;
        const auto peak = y < points[i - 1].y && (i + 1 == n || y <= points[i + 1].y);
        const auto dip = y > points[i - 1].y && (i + 1 == n || y >= points[i + 1].y);
        if (peak || dip || i + 1 == n)
        {
            kept[i] = 1;
            runs.push_back ({ previousKept, i });
            previousKept = i;
        }
    }
    while (! runs.empty())
    {
        const auto [first, last] = runs.back();
        runs.pop_back();
        if (last <= first + 1)
            continue;

        const auto a = points[first], b = points[last];
        const auto d = b - a;
        const auto length = std::hypot (d.x, d.y);
        auto farthest = first;
        auto most = 0.0f;
        for (auto i = first + 1; i < last; ++i)
        {
            const auto v = points[i] - a;
            const auto distance = length > 0.0f ? std::abs (d.x * v.y - d.y * v.x) / length : std::hypot (v.x, v.y);
            if (distance > most)
            {
                most = distance;
                farthest = i;
            }
        }

        if (most > tolerance)
        {
            kept[farthest] = 1;
            runs.push_back ({ first, farthest });
            runs.push_back ({ farthest, last });
        }
    }
}
} // namespace

void IRGraph::updatePath()
{
    if (! magnitudeSource || getWidth() == 0)
        return;

    // A rate that is not a positive finite number places no bin.
    if (! SampleRateContext::isUsableRate (sampleRate))
    {
        curve.clear();
        curveStale = measurementAwaitingRebuild = false;
        analyser.setCurveTop (0.0f);
        return;
    }

    const auto m = magnitudeSource();
    if (m.empty())
        return;

    curveStale = measurementAwaitingRebuild = false;
    const auto n = (int) m.size();
    curve.clear();
    points.clear();

    const auto binWidth = sampleRate / (2.0f * (float) n);
    const auto firstBin = (int) juce::jmin ((float) n, std::ceil (minFrequency / binWidth));
    const auto plotX = (float) plotArea.getX(), plotWidth = (float) plotArea.getWidth();

    // Each bin's place across the plot, and its pixel column, for this rate, bin count and plot.
    if (sampleRate != positionsRate || n != (int) binPositions.size() || plotArea != positionsPlot)
    {
        positionsRate = sampleRate;
        positionsPlot = plotArea;
        binPositions.resize ((size_t) n);
        binColumns.resize ((size_t) n);
        const auto fLow = std::log10 (minFrequency), fHigh = std::log10 (sampleRate * 0.5f);
        for (int k = firstBin; k < n; ++k)
        {
            const auto x = (juce::jlimit (fLow, fHigh, std::log10 ((float) k * binWidth)) - fLow) / (fHigh - fLow);
            binPositions[(size_t) k] = x;
            binColumns[(size_t) k] = (int) std::floor (x * plotWidth + plotX);
        }
    }

    // Towards the top of the range many bins share a pixel column. Of each column's bins the
    // first, the highest, the lowest and the last go into the curve, in their order: the stroke
    // spans what all of them would span.
    struct Point
    {
        int bin;
        float x, y;
    };
    Point lowest {}, highest {}, last {};
    // Every column keeps its highest bin: the highest of all is the curve's top.
    auto topY = 1.0f;
    auto column = std::numeric_limits<int>::min(), firstOfColumn = -1;
    const auto finishColumn = [&]
    {
        std::array<Point, 3> others { highest, lowest, last };
        std::sort (others.begin(), others.end(), [] (const Point& a, const Point& b) { return a.bin < b.bin; });
        auto previous = -1;
        for (const auto& p : others)
            if (p.bin != previous && p.bin != firstOfColumn)
            {
                points.push_back ({ p.x, p.y });
                previous = p.bin;
            }
    };

    for (int k = firstBin; k < n; ++k)
    {
        auto v = m[(size_t) k];
        if (! std::isfinite (v))
            v = 1.0;

        auto level = -100.0f;
        if (v > 0.0)
            level = juce::jmax ((float) (20.0 * std::log10 (v)), -100.0f);

        const auto x = binPositions[(size_t) k];
        const auto y = juce::jlimit (0.0f, 1.0f, 1.0f - (level - bottomDb) / (topDb - bottomDb));
        const Point p { k, x, y };
        topY = juce::jmin (topY, y);

        const auto pixelColumn = binColumns[(size_t) k];
        if (k == firstBin || pixelColumn != column)
        {
            if (k != firstBin)
                finishColumn();

            points.push_back ({ x, y });

            column = pixelColumn;
            firstOfColumn = k;
            lowest = highest = last = p;
            continue;
        }

        if (y < highest.y)
            highest = p;
        if (y > lowest.y)
            lowest = p;
        last = p;
    }
    if (firstBin < n)
        finishColumn();

    // Points that lie within a small part of a pixel of the line through their neighbours that
    // are kept are left out: the stroke is the same within its anti-aliasing.
    const auto plotY = (float) plotArea.getY(), plotHeight = (float) plotArea.getHeight();
    for (auto& p : points)
        p = { p.x * plotWidth + plotX, p.y * plotHeight + plotY };
    keepNearlyStraightRunsEnds (points, kept, curveTolerance);

    // A lone point at the plot's top-left corner; it draws nothing.
    curve.startNewSubPath (plotX, plotY);
    for (size_t i = 0; i < points.size(); ++i)
    {
        if (! kept[i])
            continue;
        if (i == 0)
            curve.startNewSubPath (points[i]);
        else
            curve.lineTo (points[i]);
    }

    // Above the curve's points: half the stroke, its mitred joints and the readout's dot.
    constexpr auto curveMargin = 8.0f;
    const auto hasExtent = curve.getBounds().getWidth() > 0.0f;
    analyser.setCurveTop (hasExtent ? topY * plotHeight - curveMargin : 0.0f);
}

// Background, plot, title and grids: they change only with the size, the rate, the dB range and
// the graph's position in its parent.
void IRGraph::paintPlotAndGrids (juce::Graphics& g)
{
    const auto plot = plotArea.toFloat();

    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (plotColour));
    g.fillRoundedRectangle (plot, 5.0f);

    const auto s = textScale();
    g.setColour (curveColour);
    g.setFont (juce::Font (15.0f * s, juce::Font::bold));
    g.drawText (title, juce::Rectangle<float> ((float) plotArea.getX(), (float) plotArea.getY() - 30.0f * s, 300.0f * s, 30.0f * s).toNearestInt(),
                juce::Justification::centredLeft, false);

    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (plotArea.getPosition());
    // No frequency lies anywhere on the plot at a rate that is no positive finite number.
    if (SampleRateContext::isUsableRate (sampleRate))
        drawFrequencyGrid (g);
    drawGainGrid (g);
}

void IRGraph::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto plot = plotArea.toFloat();

    // The analyser's repaints cover the plot alone, which holds no text: there the picture is
    // copied. Text drawn in a picture of its own can land a level apart on glyph edges from text
    // drawn in place, so wider repaints paint in place.
    if (plotArea.contains (g.getClipBounds()))
    {
        const auto key = juce::StringArray { juce::String (sampleRate), juce::String (bottomDb), juce::String (topDb), juce::String (getY()), title }
                             .joinIntoString ("|");
        plotAndGrids.draw (g, getLocalBounds(), key, [this] (juce::Graphics& picture) { paintPlotAndGrids (picture); });
    }
    else
    {
        paintPlotAndGrids (g);
    }

    g.setColour (curveColour);
    if (! curve.isEmpty())
        g.strokePath (curve, juce::PathStrokeType (2.5f));

    g.setColour (juce::Colour (frameColour));
    g.drawRoundedRectangle (plot, 5.0f, 1.0f);

    const auto hasExtent = curve.getBounds().getWidth() > 0.0f;
    if (readoutActive && hasExtent)
    {
        juce::Point<float> p;
        curve.getNearestPoint (readoutPosition.toFloat(), p, {}, 0.6f);
        g.setColour (curveColour);
        g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (p));

        const auto text = getReadoutText ((p.x - plot.getX()) / plot.getWidth(), (p.y - plot.getY()) / plot.getHeight());
        g.setFont (juce::Font (0.6f * h / 20.0f));
        g.setColour (juce::Colours::white);
        g.drawText (text, juce::Rectangle<float> (0.5f * w, h / 20.0f).withCentre ({ 0.6f * w, h / 40.0f }).toNearestIntEdges(),
                    juce::Justification::centred, false);
    }

    if (! hasExtent)
    {
        // A tenth of the height, made smaller where the line would be wider than the plot.
        const juce::String waiting ("Waiting for input signal...");
        juce::Font font (0.1f * h);
        const auto textWidth = font.getStringWidthFloat (waiting);
        if (textWidth > plot.getWidth() && textWidth > 0.0f)
            font.setHeight (font.getHeight() * plot.getWidth() / textWidth);

        g.setFont (font);
        g.setColour (juce::Colours::white);
        g.drawText (waiting, getLocalBounds(), juce::Justification::centred, false);
    }
}

IRGraph::FrequencyGrid IRGraph::frequencyGridFor (float rate)
{
    FrequencyGrid grid;
    grid.major.add (10.0f);
    auto decade = 10.0f;
    do
    {
        for (int i = 2; i <= 9; ++i)
            if ((float) i * decade <= rate * 0.5f)
                grid.minor.add ((float) i * decade);

        decade *= 10.0f;
        grid.major.add (decade);
    } while (decade < rate * 0.1f);

    return grid;
}

juce::String IRGraph::frequencyLabel (float frequency)
{
    if (frequency < 1000.0f)
        return juce::String (juce::roundToInt (frequency)) + "Hz";

    return juce::String (juce::roundToInt (frequency / 1000.0f)) + "kHz";
}

void IRGraph::drawFrequencyGrid (juce::Graphics& g)
{
    const auto W = (float) plotArea.getWidth(), H = (float) plotArea.getHeight();
    g.setFont (juce::Font (0.018f * (float) getHeight()));
    g.setColour (juce::Colour (gridColour).withAlpha (0.5f));

    const auto logLow = std::log10 (minFrequency);
    const auto span = std::log10 (sampleRate * 0.5f) - logLow;
    const auto xOf = [&] (float f) { return (std::log10 (f) - logLow) * W / span; };
    const auto grid = frequencyGridFor (sampleRate);
    const auto s = textScale();

    for (auto f : grid.minor)
        g.drawLine (xOf (f), 0.0f, xOf (f), H, 0.5f);

    for (auto f : grid.major)
    {
        const auto x = xOf (f);
        g.drawLine (x, 0.0f, x, H, 1.0f);
        g.drawText (frequencyLabel (f), (int) (x - 30.0f * s), (int) (H * 1.005f), (int) (60.0f * s), (int) (20.0f * s),
                    juce::Justification::centred, false);
    }
}

juce::Array<float> IRGraph::gainLevels() const
{
    return { bottomDb, bottomDb / 2.0f, 0.0f, topDb / 2.0f, topDb };
}

juce::StringArray IRGraph::getGainLabels() const
{
    juce::StringArray labels;
    for (auto level : gainLevels())
        labels.add (juce::String (level) + "dB");
    return labels;
}

void IRGraph::drawGainGrid (juce::Graphics& g)
{
    const auto W = (float) plotArea.getWidth(), H = (float) plotArea.getHeight();
    const auto s = textScale();
    const auto fontHeight = 12.0f * s;
    const auto y0 = (float) getY();
    // Text boxes in pixels of the design size, scaled with the graph.
    const auto box = [s] (float x, float y, float w, float h) { return juce::Rectangle<float> (x, y, w * s, h * s).toNearestInt(); };

    g.setColour (curveColour.withAlpha (0.9f));
    g.setFont (juce::Font (fontHeight));
    g.drawText ("EQ", box (-20.0f * s, y0 - 30.0f * s, 100.0f, 12.0f), juce::Justification::centredLeft, false);

    const auto levels = gainLevels();
    const auto labels = getGainLabels();
    for (int i = 0; i < levels.size(); ++i)
    {
        const auto y = H - (levels[i] - bottomDb) * H / (topDb - bottomDb);
        g.drawLine (0.0f, y, W, y, 1.0f);
        g.drawText (labels[i], box (-37.0f * s, (float) (int) (y - 10.0f * s), 40.0f, 20.0f), juce::Justification::centred, false);
    }

    g.setColour (juce::Colour (inColour));
    g.drawText ("IN", box (W, y0 - 30.0f * s, 40.0f, 12.0f), juce::Justification::centredLeft, false);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x99));
    g.drawText ("/", box (W, y0 - 30.0f * s, 30.0f, 12.0f), juce::Justification::centred, false);
    g.setColour (curveColour);
    g.drawText ("OUT", box (W, y0 - 30.0f * s, 40.0f, 12.0f), juce::Justification::centredRight, false);

    g.setColour (curveColour.withAlpha ((juce::uint8) 0x80));
    for (auto level : analyserScaleDb)
    {
        const auto y = H - (level + 70.0f) * H / 70.0f;
        g.drawLine (0.0f, y, W, y, 1.0f);
        g.drawText (juce::String (level) + "dB", box (W, (float) (int) (y - fontHeight), 40.0f, 20.0f), juce::Justification::centred, false);
    }
}

float IRGraph::textScale() const noexcept
{
    return (float) getHeight() / (float) designHeight;
}

juce::String IRGraph::getReadoutText (float relativeX, float relativeY)
{
    const auto level = topDb + (bottomDb - topDb) * relativeY;
    const auto logLow = std::log10 (minFrequency);
    const auto frequency = std::pow (10.0f, (std::log10 (sampleRate * 0.5f) - logLow) * relativeX + logLow);
    return "Freq: " + juce::String (frequency, 1) + "Hz | " + "Amp: " + juce::String (level, 1) + "dB";
}
