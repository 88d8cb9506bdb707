#include "core/Identifiers.h"
#include "BinaryData.h"
#include "gui/IRGraph.h"
#include "tests/support/GraphTestSupport.h"
#include "tests/unit/LafTestSupport.h"
#include "tests/unit/SnapshotSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

using graphtest::verticesOf;

namespace
{
// The graph at the size it has in the wide editor, fed with magnitudes the test chooses.
struct GraphAtEditorSize : ::testing::Test
{
    graphtest::PreparedProcessor prepared;
    std::vector<double> magnitudes = std::vector<double> (4096, 1.0);
    IRGraph graph { prepared.processor, [this] { return magnitudes; } };

    GraphAtEditorSize() { graph.setBounds (0, 0, 575, 689); }

    juce::Rectangle<float> plot() const { return graph.getPlotArea().toFloat(); }

    // Where the curve puts bin k at the graph's rate.
    float xOfBin (int k) const
    {
        const auto rate = (double) graph.getSampleRate();
        const auto relative = (std::log10 (k * rate / 8192.0) - 1.0) / (std::log10 (rate / 2.0) - 1.0);
        return plot().getX() + (float) relative * plot().getWidth();
    }
};
} // namespace

TEST_F (GraphAtEditorSize, CurveStartsAtTheFirstBinAtOrAboveTenHertzAndEndsAtTheLastBin)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        graph.setSampleRate (rate);
        const auto vertices = verticesOf (graph.getCurve());

        // The lone corner point, then bins 2 to 4095.
        ASSERT_GT (vertices.size(), (size_t) 2);
        EXPECT_EQ (vertices[0].point, plot().getTopLeft());
        EXPECT_TRUE (vertices[1].starts);
        EXPECT_NEAR (vertices[1].point.x, xOfBin (2), 0.01f);
        EXPECT_NEAR (vertices.back().point.x, xOfBin (4095), 0.01f);
        EXPECT_LE (vertices.back().point.x, plot().getRight());
    }
}

// Each pixel column of the plot holds the first, highest, lowest and last of its bins, in bin
// order: the curve keeps every bin where bins lie a column or more apart, and every peak and dip
// where many share a column. Of those it leaves out only points within a small part of a pixel of
// the line through the kept points around them, and never a peak or a dip.
TEST_F (GraphAtEditorSize, CurveKeepsEachPixelColumnsFirstHighestLowestAndLastBin)
{
    graph.setSampleRate (48000.0);
    graph.setGainRange (-12.0f, 12.0f);
    juce::Random random (5);
    for (auto& m : magnitudes)
        m = std::pow (10.0, (random.nextFloat() * 20.0 - 10.0) / 20.0);
    graph.updatePath();

    // The expected vertices, column by column, from the bins' own positions.
    const auto yOf = [&] (int k) { return plot().getY() + (float) ((12.0 - 20.0 * std::log10 (magnitudes[(size_t) k])) / 24.0) * plot().getHeight(); };
    std::vector<juce::Point<float>> expected;
    for (int k = 2; k < 4096;)
    {
        const auto column = (int) std::floor (xOfBin (k));
        int end = k;
        while (end < 4096 && (int) std::floor (xOfBin (end)) == column)
            ++end;
        int highest = k, lowest = k;
        for (int i = k; i < end; ++i)
        {
            if (yOf (i) < yOf (highest))
                highest = i;
            if (yOf (i) > yOf (lowest))
                lowest = i;
        }
        std::vector<int> kept { k, highest, lowest, end - 1 };
        std::sort (kept.begin(), kept.end());
        kept.erase (std::unique (kept.begin(), kept.end()), kept.end());
        for (auto i : kept)
            expected.push_back ({ xOfBin (i), yOf (i) });
        k = end;
    }

    const auto vertices = verticesOf (graph.getCurve());
    ASSERT_GE (vertices.size(), 3u);
    EXPECT_LT (vertices.size(), (size_t) 4 * 488 + 1) << "at most four points per pixel column";
    EXPECT_GT (vertices.size(), expected.size() / 2) << "noise leaves few points on a straight line";

    // The kept vertices are expected ones in their order, the first and the last among them; each
    // expected one left out lies within the tolerance of the line between the kept ones around it.
    const auto near = [] (juce::Point<float> a, juce::Point<float> b) { return a.getDistanceFrom (b) < 0.02f; };
    size_t e = 0;
    for (size_t v = 1; v < vertices.size(); ++v)
    {
        const auto previous = v > 1 ? vertices[v - 1].point : expected.front();
        for (; e < expected.size() && ! near (expected[e], vertices[v].point); ++e)
        {
            ASSERT_GT (v, 1u) << "the first expected vertex is kept";
            const juce::Line<float> line (previous, vertices[v].point);
            juce::Point<float> nearest;
            ASSERT_LT (line.getDistanceFromPoint (expected[e], nearest), 0.05f) << "expected vertex " << e << " left out";
            const auto y = expected[e].y, before = expected[e - 1].y, after = expected[e + 1].y;
            ASSERT_FALSE ((y < before && y <= after) || (y > before && y >= after)) << "peak or dip " << e << " left out";
        }
        ASSERT_LT (e, expected.size()) << "vertex " << v << " is no expected vertex";
        ++e;
    }
    EXPECT_EQ (e, expected.size()) << "the last expected vertex is kept";
}

// What the curve keeps strokes what the curve of every bin stroked, its edges within a pixel.
TEST_F (GraphAtEditorSize, CurveStrokesAsTheCurveOfEveryBin)
{
    graph.setSampleRate (48000.0);
    graph.setGainRange (-6.0f, 6.0f);
    for (size_t k = 0; k < magnitudes.size(); ++k)
    {
        // Bands as the equaliser makes them: a broad lift of 5 dB at 500 Hz, a narrow cut of 8 dB
        // at 8 kHz where many bins share a pixel column, and a high shelf of 2 dB.
        const auto f = (double) k * 48000.0 / 8192.0;
        const auto octavesFrom = [f] (double centre) { return std::log2 ((f + 1.0) / centre); };
        const auto db = 5.0 / (1.0 + std::pow (3.0 * octavesFrom (500.0), 2.0)) - 8.0 / (1.0 + std::pow (12.0 * octavesFrom (8000.0), 2.0))
                        + 2.0 / (1.0 + std::exp (-8.0 * octavesFrom (12000.0)));
        magnitudes[k] = std::pow (10.0, db / 20.0);
    }
    graph.updatePath();

    juce::Path everyBin;
    everyBin.startNewSubPath (plot().getTopLeft());
    for (int k = 2; k < 4096; ++k)
    {
        const auto relativeY = juce::jlimit (0.0, 1.0, (6.0 - 20.0 * std::log10 (magnitudes[(size_t) k])) / 12.0);
        const juce::Point<float> p { xOfBin (k), plot().getY() + (float) relativeY * plot().getHeight() };
        if (k == 2)
            everyBin.startNewSubPath (p);
        else
            everyBin.lineTo (p);
    }

    const auto stroke = [&] (const juce::Path& path)
    {
        juce::Image image (juce::Image::ARGB, graph.getWidth(), graph.getHeight(), true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.strokePath (path, juce::PathStrokeType (2.5f));
        return image;
    };
    const auto kept = stroke (graph.getCurve()), reference = stroke (everyBin);

    // Each pixel of either picture is as inked as the other picture within one pixel of it.
    const auto withinAPixel = [] (const juce::Image& a, const juce::Image& b, int x, int y)
    {
        int most = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                most = juce::jmax (most, (int) b.getPixelAt (x + dx, y + dy).getAlpha());
        return (int) a.getPixelAt (x, y).getAlpha() <= most + 8;
    };
    int inked = 0;
    for (int y = 0; y < kept.getHeight(); ++y)
        for (int x = 0; x < kept.getWidth(); ++x)
        {
            inked += reference.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            ASSERT_TRUE (withinAPixel (kept, reference, x, y)) << "the kept curve inks " << x << ", " << y;
            ASSERT_TRUE (withinAPixel (reference, kept, x, y)) << "the kept curve leaves out " << x << ", " << y;
        }
    EXPECT_GT (inked, 3000);
}

TEST_F (GraphAtEditorSize, LevelsMapOntoTheZoomRangeAndAreHeldAtItsEdges)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double magnitude;
        float relativeY;
    };
    const Case cases[] = {
        { 0.0, 1.0f },                           // -100 dB: bottom edge
        { nan, 0.5f },                           // counts as 0 dB
        { inf, 0.5f },
        { 1.0, 0.5f },
        { std::pow (10.0, 1.5 / 20.0), 0.25f }, // +1.5 dB of +-3
        { 2.0, 0.0f },                           // +6 dB: held at the top edge
        { 1.0e-3, 1.0f },                        // -60 dB: held at the bottom edge
    };

    graph.setSampleRate (44100.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.magnitude);
        std::fill (magnitudes.begin(), magnitudes.end(), c.magnitude);
        graph.updatePath();
        const auto vertices = verticesOf (graph.getCurve());
        for (size_t i = 1; i < vertices.size(); ++i)
            ASSERT_NEAR (vertices[i].point.y, plot().getY() + c.relativeY * plot().getHeight(), 0.01f);
    }

    // The zoom reaches the curve at its next rebuild.
    magnitudes.assign (4096, std::pow (10.0, 6.0 / 20.0));
    graph.setGainRange (-12.0f, 12.0f);
    graph.updatePath();
    EXPECT_NEAR (verticesOf (graph.getCurve())[1].point.y, plot().getY() + 0.25f * plot().getHeight(), 0.01f);
}

TEST_F (GraphAtEditorSize, GainLabelsFollowTheZoomFromItsFirstChange)
{
    EXPECT_EQ (graph.getGainLabels(), juce::StringArray ({ "-3dB", "-1.5dB", "0dB", "1.5dB", "3dB" }));
    graph.setGainRange (-2.0f, 2.0f);
    EXPECT_EQ (graph.getGainLabels(), juce::StringArray ({ "-2dB", "-1dB", "0dB", "1dB", "2dB" }));
    graph.setGainRange (-12.0f, 12.0f);
    EXPECT_EQ (graph.getGainLabels(), juce::StringArray ({ "-12dB", "-6dB", "0dB", "6dB", "12dB" }));
}

TEST_F (GraphAtEditorSize, FrequencyGridHasItsDecadesUpToTheRate)
{
    const auto at44 = IRGraph::frequencyGridFor (44100.0f);
    EXPECT_EQ (at44.major, juce::Array<float> ({ 10.0f, 100.0f, 1000.0f, 10000.0f }));
    ASSERT_EQ (at44.minor.size(), 24);
    EXPECT_EQ (at44.minor.getFirst(), 20.0f);
    EXPECT_EQ (at44.minor.getLast(), 9000.0f);
    EXPECT_EQ (IRGraph::frequencyGridFor (96000.0f).major, at44.major);

    const auto at192 = IRGraph::frequencyGridFor (192000.0f);
    EXPECT_EQ (at192.major.getLast(), 100000.0f);
    EXPECT_EQ (at192.minor.size(), 32);
    EXPECT_EQ (at192.minor.getLast(), 90000.0f);

    juce::StringArray labels;
    for (auto f : at44.major)
        labels.add (IRGraph::frequencyLabel (f));
    EXPECT_EQ (labels, juce::StringArray ({ "10Hz", "100Hz", "1kHz", "10kHz" }));
}

TEST_F (GraphAtEditorSize, ReadoutTextGivesFrequencyAndLevelOfThePoint)
{
    graph.setSampleRate (44100.0);
    const auto relativeX1k = (float) (2.0 / (std::log10 (22050.0) - 1.0));
    EXPECT_EQ (graph.getReadoutText (relativeX1k, 0.75f), "Freq: 1000.0Hz | Amp: -1.5dB");
    EXPECT_EQ (graph.getReadoutText (0.0f, 0.0f), "Freq: 10.0Hz | Amp: 3.0dB");
    graph.setGainRange (-12.0f, 12.0f);
    EXPECT_EQ (graph.getReadoutText (1.0f, 1.0f), "Freq: 22050.0Hz | Amp: -12.0dB");
}

TEST_F (GraphAtEditorSize, ReadoutStartsOnlyInsideThePlotAndFollowsADragOutOfIt)
{
    const auto area = graph.getPlotArea();
    const auto press = [this] (juce::Point<int> at) { graph.mouseDown (laftest::mouseEvent (graph, at.toFloat())); };

    for (const auto outside : { area.getTopRight(), area.getBottomLeft(), area.getTopLeft().translated (-1, 0), juce::Point<int> (3, 3) })
    {
        press (outside);
        EXPECT_FALSE (graph.isReadoutActive()) << outside.toString();
    }

    press (area.getTopLeft());
    EXPECT_TRUE (graph.isReadoutActive());
    graph.mouseDrag (laftest::mouseEvent (graph, { 2.0f, 2.0f }));
    EXPECT_TRUE (graph.isReadoutActive());
    graph.mouseUp (laftest::mouseEvent (graph, { 2.0f, 2.0f }));
    EXPECT_FALSE (graph.isReadoutActive());
}

TEST (IRGraphMeasurement, CurvePeaksAtTheBoostedBandAtTheChainsMeasuredLevel)
{
    graphtest::PreparedProcessor prepared (48000.0, 512);
    prepared.boostLowMidBand();

    auto& processor = prepared.processor;
    IRGraph graph (processor, prepared.measuredSource());
    graph.setBounds (0, 0, 575, 689);
    graph.setSampleRate (48000.0);
    graph.setGainRange (-12.0f, 12.0f);

    // The gain ramps settle within the first measurements.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE (graph.measureResponse());
    graph.updatePath();

    const auto m = processor.irProcessor.getMagnitudes();
    ASSERT_EQ (m.size(), (size_t) 4096);
    int peakBin = 2;
    for (int k = 2; k < 4096; ++k)
        if (m[(size_t) k] > m[(size_t) peakBin])
            peakBin = k;

    const auto peakFrequency = peakBin * 48000.0 / 8192.0;
    const auto peakDb = 20.0 * std::log10 (m[(size_t) peakBin]);
    EXPECT_NEAR (peakFrequency, 500.0, 50.0);
    EXPECT_GT (peakDb, 6.0);
    EXPECT_NEAR (20.0 * std::log10 (m[(size_t) (5000.0 * 8192.0 / 48000.0)]), 0.0, 1.5);

    // The curve's highest point is that bin, at that level on the +-12 dB plot.
    const auto vertices = verticesOf (graph.getCurve());
    size_t highest = 1;
    for (size_t i = 1; i < vertices.size(); ++i)
        if (vertices[i].point.y < vertices[highest].point.y)
            highest = i;

    const auto plot = graph.getPlotArea().toFloat();
    EXPECT_NEAR (vertices[highest].point.y, plot.getY() + (float) (12.0 - peakDb) / 24.0f * plot.getHeight(), 0.05f);
    const auto relativeX = (std::log10 (peakFrequency) - 1.0) / (std::log10 (24000.0) - 1.0);
    EXPECT_NEAR (vertices[highest].point.x, plot.getX() + (float) relativeX * plot.getWidth(), 0.05f);
}

TEST (IRGraphMeasurement, NeverWaitsForAPreparationAndKeepsTheCurveMeanwhile)
{
    {
        TempHome home;
        PluginProcessor unprepared;
        IRGraph graph (unprepared, [&unprepared] { return IRGraph::measuredMagnitudes (unprepared); });
        graph.setBounds (0, 0, 575, 689);
        EXPECT_FALSE (graph.measureResponse()); // before the first preparation
        graph.updatePath();
        EXPECT_TRUE (graph.getCurve().isEmpty());
    }

    graphtest::PreparedProcessor prepared;
    auto& processor = prepared.processor;
    IRGraph graph (processor, prepared.measuredSource());
    graph.setBounds (0, 0, 575, 689);
    ASSERT_TRUE (graph.measureResponse());
    graph.updatePath();
    const auto before = graph.getCurve();
    ASSERT_GT (before.getBounds().getWidth(), 0.0f);

    // Another thread holds the lock as a preparation does.
    std::atomic<bool> held { false }, release { false };
    std::thread preparation ([&]
                             {
                                 const juce::ScopedLock sl (processor.measurementLock);
                                 held = true;
                                 while (! release)
                                     std::this_thread::yield();
                             });
    while (! held)
        std::this_thread::yield();

    EXPECT_FALSE (graph.measureResponse());
    EXPECT_TRUE (IRGraph::measuredMagnitudes (processor).empty());
    graph.updatePath();
    EXPECT_EQ (graph.getCurve(), before);

    release = true;
    preparation.join();
    EXPECT_TRUE (graph.measureResponse());
}

namespace
{
// Pixels within an area that pass a test of their colour.
int countIn (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& passes)
{
    const auto inside = area.getIntersection (image.getBounds());
    int n = 0;
    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x)
            n += passes (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

bool isCurveBlue (juce::Colour c) { return c.getRed() < 60 && c.getGreen() > 150 && c.getBlue() > 190; }
bool isYellowish (juce::Colour c) { return c.getRed() > 120 && c.getGreen() > 120 && c.getBlue() < 90; }
bool isWhitish (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }
} // namespace

TEST (IRGraphPicture, WritesTheGraphWithABoostedBandAndBothSpectraOfNoise)
{
    const snapshot::ScopedDisplayTypeface typeface;
    graphtest::PreparedProcessor prepared (48000.0, 512);
    prepared.boostLowMidBand();
    auto& processor = prepared.processor;

    // Noise in, the equalised noise out.
    prepared.play (graphtest::noise (2, 40 * 512, 9, 0.7f), 512);

    const auto folder = snapshot::folder();
    for (const int scale : { 1, 2 })
    {
        SCOPED_TRACE (scale);
        IRGraph graph (processor, prepared.measuredSource());
        graph.setBounds (240 * scale, 0, 575 * scale, 689 * scale);
        graph.setSampleRate (48000.0);
        graph.setGainRange (-12.0f, 12.0f);
        graph.setSpectrumHidden (false);
        for (int i = 0; i < 4; ++i)
            graph.measureResponse();
        graph.updatePath();
        graph.getAnalyser().timerCallback();
        prepared.play (graphtest::noise (2, 20 * 512, 10 + scale, 0.7f), 512); // the next tick's blocks

        graph.getAnalyser().timerCallback();
        ASSERT_FALSE (graph.getAnalyser().getOutputAnalyser().getCurrentPath().isEmpty());

        juce::Image alone (juce::Image::ARGB, graph.getWidth(), graph.getHeight(), true);
        {
            juce::Graphics g (alone);
            graph.paintEntireComponent (g, false);
        }

        // The curve rises to +8 dB over 500 Hz on the +-12 dB grid (its topmost blue there) and
        // stays near 0 dB far from it; the input's spectrum fills the plot in yellow.
        const auto plot = graph.getPlotArea();
        const auto columnAt = [&] (double hz)
        { return plot.getX() + (int) std::round ((std::log10 (hz) - 1.0) / (std::log10 (24000.0) - 1.0) * plot.getWidth()); };
        const auto rowAt = [&] (float db) { return plot.getY() + (int) std::round ((1.0f - (db + 12.0f) / 24.0f) * (float) plot.getHeight()); };
        const auto topOfCurve = [&] (int x)
        {
            for (int y = plot.getY(); y < plot.getBottom(); ++y)
                if (isCurveBlue (alone.getPixelAt (x, y)))
                    return y;
            return -1;
        };
        EXPECT_NEAR (topOfCurve (columnAt (500.0)), rowAt (8.0f), 3 * scale);
        const auto far = columnAt (10000.0);
        EXPECT_EQ (countIn (alone, juce::Rectangle<int>::leftTopRightBottom (far, rowAt (5.5f), far + 1, rowAt (0.5f)), isCurveBlue), 0)
            << "between the grid lines of 6 and 0 dB";
        EXPECT_GT (countIn (alone, plot, isYellowish), 100) << "the input spectrum";

        // In the wide editor, over its background and beside the zoom scale, with a read-out
        // held on the peak.
        graph.mouseDown (laftest::mouseEvent (graph, plot.getRelativePoint (0.45f, 0.1f).toFloat()));
        juce::Image editor (juce::Image::ARGB, 840 * scale, 689 * scale, true);
        {
            juce::Graphics g (editor);
            const auto w = (float) editor.getWidth(), h = (float) editor.getHeight();
            g.drawImage (juce::ImageCache::getFromMemory (BinaryData::_K735_background_long_png, BinaryData::_K735_background_long_pngSize),
                         { 0.0f, 0.0f, w, h }, juce::RectanglePlacement::stretchToFit);
            g.drawImage (juce::ImageCache::getFromMemory (BinaryData::Q_zoom_png, BinaryData::Q_zoom_pngSize),
                         { 817.5f * w / 840.0f, 25.0f * h / 689.0f, 20.0f * w / 840.0f, 640.0f * h / 689.0f },
                         juce::RectanglePlacement::stretchToFit);
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (graph.getBounds());
            g.setOrigin (graph.getPosition());
            graph.paintEntireComponent (g, false);
        }

        // The read-out's text above the plot, centred at 0.6 of the width.
        const auto w = (float) graph.getWidth(), h = (float) graph.getHeight();
        const auto readout = juce::Rectangle<float> (0.5f * w, h / 20.0f).withCentre ({ 0.6f * w, h / 40.0f }).toNearestInt();
        EXPECT_EQ (countIn (alone, readout, isWhitish), 0);
        EXPECT_GT (countIn (editor, readout + graph.getPosition(), isWhitish), 20) << "the read-out shows";

        const auto suffix = scale == 1 ? juce::String() : "@2x";
        EXPECT_TRUE (snapshot::writePng (alone, folder.getChildFile ("graph-wide" + suffix + ".png")));
        EXPECT_TRUE (snapshot::writePng (editor, folder.getChildFile ("graph-in-editor" + suffix + ".png")));
    }
}

TEST (IRGraphPicture, WritesTheGraphWaitingForItsFirstPreparation)
{
    const snapshot::ScopedDisplayTypeface typeface;
    TempHome home;
    PluginProcessor unprepared;
    IRGraph graph (unprepared, [&unprepared] { return IRGraph::measuredMagnitudes (unprepared); });
    graph.setBounds (0, 0, 575, 689);
    graph.updatePath();

    juce::Image image (juce::Image::ARGB, graph.getWidth(), graph.getHeight(), true);
    {
        juce::Graphics g (image);
        graph.paintEntireComponent (g, false);
    }
    // The waiting text in white across the middle, centred.
    const juce::Rectangle<int> middle (0, (int) (0.4f * 689.0f), 575, (int) (0.2f * 689.0f));
    juce::Rectangle<int> ink;
    for (int y = middle.getY(); y < middle.getBottom(); ++y)
        for (int x = middle.getX(); x < middle.getRight(); ++x)
            if (isWhitish (image.getPixelAt (x, y)))
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
    EXPECT_GT (ink.getWidth(), 300) << "the waiting text";
    EXPECT_LE (std::abs (ink.getX() - (575 - ink.getRight())), 3) << "centred";
    EXPECT_TRUE (snapshot::writePng (image, snapshot::folder().getChildFile ("graph-waiting.png")));
}

// The analyser's repaints cover the plot alone, and there the graph copies its plot and grids
// from a picture: the pixels of painting the whole graph in place, for each dB range and size.
TEST (IRGraphPicture, PlotRepaintedFromItsPictureIsThePlotPaintedInPlace)
{
    const snapshot::ScopedDisplayTypeface typeface;
    graphtest::PreparedProcessor prepared (48000.0, 512);
    prepared.boostLowMidBand();
    IRGraph graph (prepared.processor, prepared.measuredSource());
    graph.setSpectrumHidden (false);
    prepared.play (graphtest::noise (2, 20 * 512, 12, 0.5f), 512);

    for (const auto& [scale, range] : { std::pair { 1, 2.0f }, std::pair { 1, 12.0f }, std::pair { 2, 6.0f } })
    {
        SCOPED_TRACE ("scale " + juce::String (scale) + ", range " + juce::String (range));
        graph.setBounds (240 * scale, 0, 575 * scale, 689 * scale);
        graph.setGainRange (-range, range);
        graph.measureResponse();
        graph.updatePath();
        graph.getAnalyser().timerCallback();

        const auto plot = graph.getPlotArea();
        const auto paintClipped = [&] (juce::Rectangle<int> clip)
        {
            juce::Image image (juce::Image::ARGB, graph.getWidth(), graph.getHeight(), true);
            juce::Graphics g (image);
            g.reduceClipRegion (clip);
            graph.paintEntireComponent (g, false);
            return image;
        };
        // JUCE moves edges beyond a clip into the clip's outer pixels, so those differ between any
        // two clips; the plot inside them is compared.
        const auto whole = paintClipped (graph.getLocalBounds());
        const auto inside = plot.reduced (1);
        for (int frame = 0; frame < 2; ++frame) // painting the picture, then copying it
        {
            const auto repaint = paintClipped (plot);
            for (int y = inside.getY(); y < inside.getBottom(); ++y)
                for (int x = inside.getX(); x < inside.getRight(); ++x)
                    ASSERT_EQ (repaint.getPixelAt (x, y), whole.getPixelAt (x, y)) << x << ", " << y;
        }
    }
}

// The analyser's repaints cover only the rows from the highest that the last picture or the next
// one draws on: a frame repainted there over the last frame is the frame repainted whole, while
// the spectra change and the curve moves up and down (at one and two times, with the spectra
// shown and hidden).
TEST (IRGraphPicture, RepaintOfTheChangedRowsGivesTheWholeNewFrame)
{
    const snapshot::ScopedDisplayTypeface typeface;
    graphtest::PreparedProcessor prepared (48000.0, 512);
    prepared.boostLowMidBand();
    IRGraph graph (prepared.processor, prepared.measuredSource());
    graph.setGainRange (-12.0f, 12.0f);
    auto& analyser = graph.getAnalyser();

    for (const auto& [scale, hidden] : { std::pair { 1, false }, std::pair { 2, false }, std::pair { 1, true } })
    {
        SCOPED_TRACE ("scale " + juce::String (scale) + (hidden ? ", spectra hidden" : ""));
        graph.setSpectrumHidden (hidden);
        graph.setBounds (240 * scale, 0, 575 * scale, 689 * scale);
        const auto plot = graph.getPlotArea();
        const auto paintOver = [&] (juce::Image image, juce::Rectangle<int> clip)
        {
            juce::Graphics g (image);
            g.reduceClipRegion (clip);
            graph.paintEntireComponent (g, false);
            return image;
        };

        juce::Image last (juce::Image::ARGB, graph.getWidth(), graph.getHeight(), true);
        int partial = 0;
        const float gains[] = { 8.0f, 11.0f, -10.0f, 3.0f, 3.0f, 12.0f };
        for (int frame = 0; frame < (int) std::size (gains); ++frame)
        {
            SCOPED_TRACE ("frame " + juce::String (frame));
            setPlain (prepared.processor.getValueTreeState(), qd_k735_eq2gain_sldr, gains[frame]);
            prepared.play (graphtest::noise (2, 4 * 512, 40 + frame, frame % 2 == 0 ? 0.2f : 0.8f), 512);
            graph.measureResponse();
            graph.updatePath();
            analyser.timerCallback();

            const auto rows = analyser.getChangedRows() + plot.getPosition();
            partial += rows.getHeight() < plot.getHeight() ? 1 : 0;
            const auto repainted = paintOver (last.createCopy(), rows);
            last = paintOver (last.createCopy(), plot);
            // The plot's outer pixels hold edges beyond the clip (as in every plot repaint).
            const auto inside = plot.reduced (1);
            for (int y = inside.getY(); y < inside.getBottom(); ++y)
                for (int x = inside.getX(); x < inside.getRight(); ++x)
                    ASSERT_EQ (repainted.getPixelAt (x, y), last.getPixelAt (x, y)) << x << ", " << y;
        }
        EXPECT_GT (partial, 0) << "some repaints leave rows out";
    }
}

// Timer 12 measures every 10 ms, the curve is rebuilt every 33 ms: a measurement waits for the
// rebuild that reads it, and a tick with nothing new since the last rebuild rebuilds nothing.
TEST (IRGraphMeasurement, AtMostOneMeasurementPerRebuildAndNoRebuildWithoutAChange)
{
    graphtest::PreparedProcessor prepared;
    int reads = 0;
    IRGraph graph (prepared.processor, [&]
                   {
                       ++reads;
                       return IRGraph::measuredMagnitudes (prepared.processor);
                   });
    graph.setBounds (0, 0, 575, 689);
    graph.timerCallback(); // the first rebuild, for the new size
    ASSERT_EQ (reads, 1);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        EXPECT_TRUE (graph.measureForNextRebuild());
        EXPECT_FALSE (graph.measureForNextRebuild());
        EXPECT_FALSE (graph.measureForNextRebuild());
        graph.timerCallback();
        EXPECT_EQ (reads, 2 + round);
    }

    graph.timerCallback();
    EXPECT_EQ (reads, 4) << "nothing new, nothing read";

    // A new dB range or size is rebuilt at the next tick.
    graph.setGainRange (-6.0f, 6.0f);
    graph.timerCallback();
    EXPECT_EQ (reads, 5);
    graph.setSize (600, 689);
    graph.timerCallback();
    EXPECT_EQ (reads, 6);
}
