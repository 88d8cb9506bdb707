/*
 * Checks the spectrum analyser from single levels up to the component that paints it. Signals go
 * into an AudioBlockFifo, process drains it, and the tests read the resulting levels and the
 * vertices of the path. A plain reference analyser, which transforms every block, shows what the
 * path should be; it has a fifo of its own where both must pull the same audio, because pulling
 * empties the queue. The later tests run the component on a prepared processor and call its timer
 * callback by hand, to check hiding, visibility on screen and memory use.
 */
#include "gui/IRGraph.h"
#include "gui/ResponseCurveComponent.h"
#include "gui/SpectrumAnalyser.h"
#include "tests/support/GraphTestSupport.h"
#include "tests/unit/LafTestSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cmath>
#include <iostream>
#include <map>

using graphtest::binSine;
using graphtest::verticesOf;

namespace
{
const juce::Rectangle<float> plotBounds { 0.0f, 0.0f, 488.0f, 482.0f };

// Pushes the signal in pieces as the audio thread does.
void pushAll (AudioBlockFifo& fifo, const juce::AudioBuffer<float>& signal, int piece = 512)
{
    juce::AudioBuffer<float> part (1, piece);
    for (int start = 0; start < signal.getNumSamples(); start += piece)
    {
        const auto n = juce::jmin (piece, signal.getNumSamples() - start);
        part.setSize (1, n, false, false, true);
        part.copyFrom (0, 0, signal, 0, start, n);
        fifo.push (part);
    }
}

// A full block is queued when the next sample arrives.
void queueLastBlock (AudioBlockFifo& fifo)
{
    // This zero stays behind as the first sample of the next block, so it is not part of what the
    // analyser pulls.
    juce::AudioBuffer<float> one (1, 1);
    one.clear();
    fifo.push (one);
}

// y grows downwards, so the smallest y is the highest point. An empty path gives the largest
// float.
float topmost (const juce::Path& path)
{
    auto y = std::numeric_limits<float>::max();
    for (const auto& v : verticesOf (path))
        y = juce::jmin (y, v.point.y);
    return y;
}

juce::Image paintOf (juce::Component& component)
{
    // The image starts out transparent, so whatever it holds afterwards was painted by the
    // component or its children.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// The analyser as first laid out: a spectrum and a path for every queued block, in queues of
// 1000 slots, of which the newest path is drawn.
struct EveryBlockAnalyser
{
    AudioBlockFifo& fifo;
    // A sliding window over the signal, oldest sample first and newest last.
    juce::AudioBuffer<float> analysisBuffer { 1, 8192 };
    // Twice the transform size, because the frequency-only transform works in place and needs the
    // second half as working space.
    std::vector<float> fftData = std::vector<float> (16384);
    juce::dsp::FFT fft { 13 };
    // The last argument normalises the table to a mean of 1, so a full-scale sine on a bin comes
    // out at 4096, half the window length, whatever the window's shape.
    juce::dsp::WindowingFunction<float> window { 8192, juce::dsp::WindowingFunction<float>::blackmanHarris, true };
    std::vector<std::vector<float>> fftDataQueue;
    std::vector<juce::Path> pathQueue;
    juce::Path currentPath;

    // The buffer's constructor leaves its samples uninitialised, and the first spectra would
    // otherwise include them.
    explicit EveryBlockAnalyser (AudioBlockFifo& f) : fifo (f) { analysisBuffer.clear(); }

    void process (juce::Rectangle<float> bounds, double sampleRate)
    {
        juce::AudioBuffer<float> block;
        while (fifo.getNumReady() > 0 && fifo.pull (block))
        {
            const auto l = block.getNumSamples();
            // The moves below need a block shorter than the window. On failure ASSERT_LT returns
            // from the function, which is why process is void.
            ASSERT_LT (l, 8192);
            auto* data = analysisBuffer.getWritePointer (0);
            // The ranges overlap, hence memmove. For a block of 512, samples 512 to 8191 move to 0
            // to 7679 and the new ones fill 7680 to 8191.
            std::memmove (data, data + l, sizeof (float) * (size_t) (8192 - l));
            std::memcpy (data + 8192 - l, block.getReadPointer (0), sizeof (float) * (size_t) l);
            produceFftData();
        }

        for (auto& spectrum : fftDataQueue)
            generatePath (spectrum, bounds, 8192, (float) (sampleRate / 8192), sampleRate);
        fftDataQueue.clear();

        // Each path replaces the one before, so the newest block's path remains. If no block came,
        // the queue is empty and the last path stays.
        for (const auto& path : pathQueue)
            currentPath = path;
        pathQueue.clear();
    }

    void produceFftData()
    {
        // Clears what the previous transform left in the second half before the window is copied
        // into the first.
        std::fill (fftData.begin(), fftData.end(), 0.0f);
        std::copy (analysisBuffer.getReadPointer (0), analysisBuffer.getReadPointer (0) + 8192, fftData.begin());
        window.multiplyWithWindowingTable (fftData.data(), 8192);
        fft.performFrequencyOnlyForwardTransform (fftData.data());
        for (int i = 0; i < 4096; ++i)
        {
            auto& v = fftData[(size_t) i];
            // Dividing by 4096 brings a full-scale sine to a gain of 1, that is 0 dB. Values that
            // are not finite become 0 and then read as the floor of -70 dB.
            v = std::isfinite (v) ? v / 4096.0f : 0.0f;
            v = juce::Decibels::gainToDecibels (v, -70.0f);
        }
        // Holds 999 spectra, as many as the fifo keeps blocks, so a full fifo still fits and its
        // newest block is not lost here.
        if (fftDataQueue.size() < 999)
            fftDataQueue.push_back (fftData);
    }

    void generatePath (std::vector<float>& data, juce::Rectangle<float> bounds, int fftSize, float binWidth, double sampleRate)
    {
        const auto top = bounds.getY(), bottom = bounds.getHeight(), width = bounds.getWidth();
        const auto numBins = fftSize / 2;
        juce::Path p;
        p.preallocateSpace (3 * (int) width);
        // Smooths in place, so data[i - 1] is already smoothed and a level trails off towards
        // higher bins. After a bin at -70, one at -30 becomes 0.75 * -30 + 0.25 * -70 = -40. The
        // caller's levels are changed.
        for (size_t i = 1; i < data.size(); ++i)
            data[i] = 0.75f * data[i] + 0.25f * data[i - 1];
        // Puts -3 dB on the top edge and -70 dB 10 pixels below the bottom. For a height of 482,
        // -3 gives 0, -36.5 gives 246 and -70 gives 492.
        const auto y = [&] (float v) { return (v + 70.0f) * (top - (bottom + 10.0f)) / 67.0f + (bottom + 10.0f); };
        p.startNewSubPath (0.0f, std::isfinite (y (data[0])) ? y (data[0]) : bottom);
        // The x axis is logarithmic from 10 Hz to half the sample rate. At 48 kHz bin 1 is at 5.86
        // Hz, so in a plot 488 wide it lands left of the edge at x = -34, while bin 4095 lands in
        // column 487. Rounding down to whole columns makes many high bins share one x.
        const auto logLow = std::log10 (10.0f), logHigh = std::log10 ((float) (sampleRate / 2.0));
        for (int i = 1; i < numBins; ++i)
            if (std::isfinite (y (data[(size_t) i])))
                p.lineTo (std::floor ((std::log10 ((float) i * binWidth) - logLow) / (logHigh - logLow) * width), y (data[(size_t) i]));
        if (pathQueue.size() < 999)
            pathQueue.push_back (p);
    }
};

// Of the vertices that share a pixel column, the first and the last.
std::vector<graphtest::Vertex> firstAndLastPerColumn (const std::vector<graphtest::Vertex>& vertices)
{
    std::vector<graphtest::Vertex> kept;
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        // Columns are whole numbers after the rounding down, so comparing floats for equality is
        // exact. Of x values 5, 5, 5, 6 the first and third 5 and the 6 are kept; a vertex alone
        // in its column is both first and last and goes in once.
        const auto x = vertices[i].point.x;
        const auto firstOfColumn = i == 0 || vertices[i - 1].point.x != x;
        const auto lastOfColumn = i + 1 == vertices.size() || vertices[i + 1].point.x != x;
        if (firstOfColumn || lastOfColumn)
            kept.push_back (vertices[i]);
    }
    return kept;
}

// The area under a path as the analyser fills it, in white.
juce::Image filledUnder (const juce::Path& path, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    auto shape = path;
    // Closes the shape at twice the height, well outside the image. The path itself may reach 10
    // pixels below the bottom edge, and the closing lines must stay clear of it.
    shape.lineTo ((float) width, 2.0f * (float) height);
    shape.lineTo (0.0f, 2.0f * (float) height);
    shape.closeSubPath();
    g.setColour (juce::Colours::white);
    g.fillPath (shape);
    return image;
}

// Adds the bytes in use in the heap and those in separately mapped blocks. glibc maps large
// allocations on their own, so the first figure alone would miss big buffers.
size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
} // namespace

TEST (SpectrumAnalyser, LevelMapPutsMinusThreeDecibelsOnTheTopEdgeAndTheFloorBelowTheBottom)
{
    EXPECT_FLOAT_EQ (SpectrumAnalyser::levelToY (-3.0f, 0.0f, 482.0f), 0.0f);
    EXPECT_LT (SpectrumAnalyser::levelToY (0.0f, 0.0f, 482.0f), 0.0f);
    EXPECT_FLOAT_EQ (SpectrumAnalyser::levelToY (-70.0f, 0.0f, 482.0f), 492.0f);

    // Signals whose every bin has one level: silence, and an impulse in the middle of the
    // window scaled so that every bin reads -3 dB. Smoothing leaves a flat spectrum alone.
    std::vector<float> windowTable (8192);
    juce::dsp::WindowingFunction<float>::fillWindowingTables (windowTable.data(), 8192, juce::dsp::WindowingFunction<float>::blackmanHarris, true);
    juce::AudioBuffer<float> impulse (1, 8192);
    impulse.clear();
    // A single impulse has the same magnitude in every bin, namely its height times the window at
    // its place. Dividing by windowTable[4096] and multiplying by 4096 undoes the window and the
    // analyser's scaling, which leaves a gain of 0.708, or -3 dB. This holds only while the signal
    // fills the window exactly, so that the impulse stays at index 4096.
    impulse.setSample (0, 4096, std::pow (10.0f, -3.0f / 20.0f) * 4096.0f / windowTable[4096]);
    juce::AudioBuffer<float> silence (1, 8192);
    silence.clear();

    struct Case
    {
        const char* what;
        const juce::AudioBuffer<float>* signal;
        float level, y;
    };
    for (const auto& c : { Case { "silence", &silence, -70.0f, 492.0f }, Case { "flat -3 dB", &impulse, -3.0f, 0.0f } })
    {
        SCOPED_TRACE (c.what);
        AudioBlockFifo fifo;
        fifo.prepare (512);
        SpectrumAnalyser analyser (fifo);
        pushAll (fifo, *c.signal);
        // The signal is 16 blocks of 512, exactly one window. Without this the sixteenth would
        // stay unqueued and everything would sit 512 samples later in the window.
        queueLastBlock (fifo);
        analyser.process (plotBounds, 48000.0);

        for (auto level : analyser.getLevels())
            ASSERT_NEAR (level, c.level, 1.0e-3f);
        const auto vertices = verticesOf (analyser.getCurrentPath());
        ASSERT_GT (vertices.size(), (size_t) 2);
        EXPECT_EQ (vertices.back().point.x, plotBounds.getWidth() - 1.0f) << "the last bin lies in the last pixel column";
        for (const auto& v : vertices)
            ASSERT_NEAR (v.point.y, c.y, 0.01f);
    }
}

TEST (SpectrumAnalyser, SineBinReadsItsLevel)
{
    struct Case
    {
        float amplitudeDb;
    };
    for (const auto c : { Case { 0.0f }, Case { -3.0f }, Case { -20.0f } })
    {
        SCOPED_TRACE (c.amplitudeDb);
        AudioBlockFifo fifo;
        fifo.prepare (512);
        SpectrumAnalyser analyser (fifo);
        pushAll (fifo, binSine (8192, 256, juce::Decibels::decibelsToGain (c.amplitudeDb)));
        queueLastBlock (fifo);
        analyser.process (plotBounds, 48000.0);

        EXPECT_NEAR (analyser.getLevels()[256], c.amplitudeDb, 0.01f);
        // The sine lies on a bin, so the window spreads it over just a few neighbours. Bin 200 is
        // 56 bins away and reads the floor itself, which allows an exact comparison.
        EXPECT_EQ (analyser.getLevels()[200], SpectrumAnalyser::floorDb);

        // Smoothed with the lower neighbours, the drawn peak lies a little under the bin's level.
        const auto peak = topmost (analyser.getCurrentPath());
        // A larger y is lower on the plot: the peak must lie below the bin's own level, but by
        // less than 2 dB.
        EXPECT_GT (peak, SpectrumAnalyser::levelToY (c.amplitudeDb, 0.0f, 482.0f));
        EXPECT_LT (peak, SpectrumAnalyser::levelToY (c.amplitudeDb - 2.0f, 0.0f, 482.0f));
    }
}

TEST (SpectrumAnalyser, LargeBlocksShowTheirNewestSamplesAndSmallerBlocksLaterReplaceThem)
{
    // Blocks as long as the 8192-sample window and twice as long, where there are no older samples
    // to shift along and a part of the block may have to be left out.
    for (const int blockSize : { 8192, 16384 })
    {
        SCOPED_TRACE (blockSize);
        AudioBlockFifo fifo;
        fifo.prepare (blockSize);
        SpectrumAnalyser analyser (fifo);

        // Older samples at bin 100, the newest 8192 at bin 400.
        auto block = binSine (blockSize, 100, 1.0f);
        // For 16384 this replaces the second half and leaves bin 100 in the first; for 8192 the
        // offset is 0 and the whole block is replaced.
        block.copyFrom (0, blockSize - 8192, binSine (8192, 400, 1.0f), 0, 0, 8192);
        pushAll (fifo, block, blockSize);
        queueLastBlock (fifo);
        analyser.process (plotBounds, 48000.0);

        EXPECT_NEAR (analyser.getLevels()[400], 0.0f, 0.01f);
        EXPECT_EQ (analyser.getLevels()[100], SpectrumAnalyser::floorDb);
        // A peak near 0 dB is louder than the -3 dB of the top edge, so its y is negative.
        EXPECT_LT (topmost (analyser.getCurrentPath()), 0.0f);

        // The host goes back to 512-sample blocks: 16 of them fill the buffer.
        fifo.prepare (512);
        pushAll (fifo, binSine (8192, 200, 1.0f));
        queueLastBlock (fifo);
        analyser.process (plotBounds, 48000.0);
        EXPECT_NEAR (analyser.getLevels()[200], 0.0f, 0.01f);
        EXPECT_EQ (analyser.getLevels()[400], SpectrumAnalyser::floorDb);
    }
}

TEST (SpectrumAnalyser, OneSpectrumPerTickDrawsWhatASpectrumPerBlockWouldDraw)
{
    // Two queues fed alike: one for the analyser, one for the analyser that works every block.
    AudioBlockFifo fifo, referenceFifo;
    fifo.prepare (512);
    referenceFifo.prepare (512);
    SpectrumAnalyser analyser (fifo);
    EveryBlockAnalyser reference (referenceFifo);

    // Blocks arriving before each tick: none, one (queued only when the next sample comes), a few,
    // a hidden period's worth that overflows the queue (999 are kept), then normal ticks again,
    // one of them after a resize and one at another rate.
    const int blocksPerTick[] = { 0, 1, 3, 1005, 0, 7, 2 };
    int tick = 0, spectraBefore = 0;
    for (const auto blocks : blocksPerTick)
    {
        SCOPED_TRACE ("tick " + std::to_string (tick));
        // Seed and sine bin change with the tick (40, 70, 100 and so on), so a path left over from
        // an earlier tick would not match.
        auto signal = graphtest::noise (1, blocks * 512, 100 + tick, 0.3f);
        signal.addFrom (0, 0, binSine (blocks * 512, 40 + 30 * tick, 0.5f), 0, 0, blocks * 512);
        pushAll (fifo, signal);
        pushAll (referenceFifo, signal);
        const auto bounds = tick == 5 ? juce::Rectangle<float> (0.0f, 0.0f, 977.0f, 965.0f) : plotBounds;
        const auto rate = tick == 6 ? 44100.0 : 48000.0;

        // Read before process, which empties the queue. Tick 1 pushes one block and still finds 0
        // ready; tick 2 pushes three and finds 3, the one held back and two of its own.
        const auto queued = fifo.getNumReady();
        analyser.process (bounds, rate);
        reference.process (bounds, rate);

        EXPECT_EQ (fifo.getNumReady(), 0);
        // However many blocks were waiting, one tick makes at most one spectrum, and none if the
        // queue was empty.
        EXPECT_EQ (analyser.getNumSpectra() - spectraBefore, queued > 0 ? 1 : 0) << queued << " blocks";
        spectraBefore = analyser.getNumSpectra();

        // The reference has a vertex for every bin, so it is thinned to the two per column that
        // the analyser draws.
        const auto actual = verticesOf (analyser.getCurrentPath()), expected = firstAndLastPerColumn (verticesOf (reference.currentPath));
        ASSERT_EQ (actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
        {
            // Columns are whole numbers and must agree exactly; the heights come from float
            // arithmetic and get a small tolerance.
            ASSERT_EQ (actual[i].point.x, expected[i].point.x) << "vertex " << i;
            ASSERT_NEAR (actual[i].point.y, expected[i].point.y, 1.0e-3f) << "vertex " << i;
        }
        ++tick;
    }
}

// Of the bins that share a pixel column only the first and the last go into the path: the lines
// between the others are vertical and enclose nothing, so the filled area is the same to the pixel.
TEST (SpectrumAnalyser, PathOfTwoPointsPerColumnFillsAsThePathOfEveryBin)
{
    for (const auto& bounds : { plotBounds, juce::Rectangle<float> (0.0f, 0.0f, 977.0f, 965.0f) })
    {
        SCOPED_TRACE (bounds.toString());
        AudioBlockFifo fifo;
        fifo.prepare (512);
        SpectrumAnalyser analyser (fifo);
        // Of 17 blocks 16 are queued, which fills the window without queueLastBlock.
        auto signal = graphtest::noise (1, 17 * 512, 21, 0.3f);
        signal.addFrom (0, 0, binSine (17 * 512, 900, 0.5f), 0, 0, 17 * 512);
        pushAll (fifo, signal);
        analyser.process (bounds, 48000.0);

        // The path of every bin, from the same levels.
        EveryBlockAnalyser everyBin (fifo);
        // A copy, because generatePath smooths the levels it is given in place.
        auto levels = analyser.getLevels();
        everyBin.generatePath (levels, bounds, 8192, 48000.0f / 8192.0f, 48000.0);
        const auto& full = everyBin.pathQueue.back();

        const auto kept = verticesOf (analyser.getCurrentPath());
        EXPECT_LT (kept.size(), verticesOf (full).size() / 3);
        // Counts vertices per column over the whole path, so a column that came back later would
        // be caught as well.
        std::map<float, int> perColumn;
        for (const auto& v : kept)
            ASSERT_LE (++perColumn[v.point.x], 2) << "column " << v.point.x;

        const auto width = (int) bounds.getWidth(), height = (int) bounds.getHeight();
        const auto actual = filledUnder (analyser.getCurrentPath(), width, height), expected = filledUnder (full, width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ (actual.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << ", " << y;
    }
}

namespace
{
struct AnalyserOnProcessor : ::testing::Test
{
    // Declared before the component, which is built from its processor and must be destroyed
    // first.
    graphtest::PreparedProcessor prepared;
    ResponseCurveComponent analyser { prepared.processor };

    // The size of plotBounds, so the same heights apply: top edge 0, bottom edge 482, floor 492.
    AnalyserOnProcessor() { analyser.setBounds (0, 0, 488, 482); }
};
} // namespace

TEST_F (AnalyserOnProcessor, HiddenItNeitherDrainsNorDrawsAndShownItDrainsAtTheNextTick)
{
    auto& processor = prepared.processor;
    prepared.play (graphtest::noise (2, 20 * 512, 3, 0.5f), 512);
    ASSERT_EQ (processor.inputFifo.getNumReady(), 19);

    EXPECT_TRUE (analyser.isSpectrumHidden());
    // Called directly, so the test needs no running timer and decides itself when a tick happens.
    analyser.timerCallback();
    EXPECT_EQ (processor.inputFifo.getNumReady(), 19);
    EXPECT_EQ (processor.outputFifo.getNumReady(), 19);
    EXPECT_TRUE (analyser.getInputAnalyser().getCurrentPath().isEmpty());
    EXPECT_TRUE (laftest::isEmpty (paintOf (analyser)));

    analyser.setSpectrumHidden (false);
    EXPECT_TRUE (laftest::isEmpty (paintOf (analyser))); // nothing drained yet
    analyser.timerCallback();
    EXPECT_EQ (processor.inputFifo.getNumReady(), 0);
    EXPECT_EQ (processor.outputFifo.getNumReady(), 0);
    // The 19 waiting blocks lead to a single spectrum on each side.
    EXPECT_EQ (analyser.getInputAnalyser().getNumSpectra(), 1);
    EXPECT_EQ (analyser.getOutputAnalyser().getNumSpectra(), 1);
    EXPECT_FALSE (laftest::isEmpty (paintOf (analyser)));

    analyser.setSpectrumHidden (true);
    prepared.play (graphtest::noise (2, 4 * 512, 4, 0.5f), 512);
    analyser.timerCallback();
    // Of the four new blocks the last is still held back, but the first of them released the one
    // left over from the earlier twenty, which makes 4.
    EXPECT_EQ (processor.inputFifo.getNumReady(), 4);
    EXPECT_TRUE (laftest::isEmpty (paintOf (analyser)));
}

TEST_F (AnalyserOnProcessor, SilenceLiesBelowTheBottomEdge)
{
    juce::AudioBuffer<float> silence (2, 20 * 512);
    silence.clear();
    prepared.play (silence, 512);
    analyser.setSpectrumHidden (false);
    analyser.timerCallback();

    ASSERT_FALSE (analyser.getInputAnalyser().getCurrentPath().isEmpty());
    // Silence reads -70 dB, which lies at y = 492, 10 pixels under the edge. That is why the
    // picture stays empty although there is a path.
    EXPECT_GT (topmost (analyser.getOutputAnalyser().getCurrentPath()), 482.0f);
    EXPECT_TRUE (laftest::isEmpty (paintOf (analyser)));
}

TEST_F (AnalyserOnProcessor, OpenEditorsGraphAndAnalyserStaySmallAfterAFullQueue)
{
    auto& processor = prepared.processor;
    // Where another allocator replaces glibc's, the figures can stay at 0 and the limits below
    // would prove nothing.
    if (heapInUse() == 0)
        GTEST_SKIP() << "no heap figures under this allocator";

    // Heap kept by what the editor makes, after a first tick that drains full queues.
    const auto keptBy = [&] (auto&& make)
    {
        // Played before the first reading, so that memory taken while playing is not counted. Of
        // 1001 blocks 1000 are complete, one more than the queue keeps.
        prepared.play (graphtest::noise (2, 1001 * 512, 5, 0.5f), 512);
        EXPECT_EQ (processor.inputFifo.getNumReady(), 999);
        const auto before = heapInUse();
        // Holds the component until the second reading is done; it is destroyed when the lambda
        // returns, so the next measurement starts without it.
        const auto kept = make();
        EXPECT_EQ (processor.inputFifo.getNumReady(), 0);
        // Converted before subtracting, because the unsigned difference would wrap round if the
        // heap had shrunk.
        return (double) heapInUse() - (double) before;
    };

    const auto analyserBytes = keptBy ([&]
                                       {
                                           auto component = std::make_unique<ResponseCurveComponent> (processor);
                                           component->setBounds (0, 0, 977, 965);
                                           component->setSpectrumHidden (false);
                                           component->timerCallback();
                                           return component;
                                       });
    const auto graphBytes = keptBy ([&]
                                    {
                                        auto graph = std::make_unique<IRGraph> (processor, prepared.measuredSource());
                                        graph->setBounds (0, 0, 1150, 1378);
                                        graph->setSpectrumHidden (false);
                                        // The graph's own analyser has to drain the queue too, or
                                        // the check in keptBy fails.
                                        graph->getAnalyser().timerCallback();
                                        graph->measureResponse();
                                        graph->updatePath();
                                        return graph;
                                    });

    std::cout << "[ figure ] analyser " << juce::String (analyserBytes / 1.0e6, 2) << " MB, graph with its analyser "
              << juce::String (graphBytes / 1.0e6, 2) << " MB" << std::endl;
    // For scale, a queue like the reference's with 999 spectra of 16384 floats would take about 65
    // MB by itself.
    EXPECT_LT (analyserBytes, 20.0e6);
    EXPECT_LT (graphBytes, 20.0e6);
}

// In the narrow window the graph lies beyond the window's right edge: the queues are drained,
// but no spectrum is made until the analyser comes into sight, and then at once.
TEST_F (AnalyserOnProcessor, OutOfSightItDrainsWithoutMakingSpectraAndInSightItMakesOneAtOnce)
{
    auto& processor = prepared.processor;
    juce::Component window, graph;
    window.setBounds (0, 0, 240, 689);
    // The graph starts at x = 240, exactly where the window ends, so none of it is in sight
    // although every component is set visible.
    graph.setBounds (240, 0, 575, 689);
    window.addAndMakeVisible (graph);
    graph.addAndMakeVisible (analyser);
    analyser.setSpectrumHidden (false);

    prepared.play (graphtest::noise (2, 20 * 512, 3, 0.5f), 512);
    analyser.timerCallback();
    EXPECT_EQ (processor.inputFifo.getNumReady(), 0);
    EXPECT_EQ (processor.outputFifo.getNumReady(), 0);
    EXPECT_EQ (analyser.getInputAnalyser().getNumSpectra(), 0);
    EXPECT_TRUE (analyser.getOutputAnalyser().getCurrentPath().isEmpty());

    // The graph ends at 240 + 575 = 815, so it now fits into the window completely.
    window.setSize (840, 689); // the graph is shown
    // Nothing was played since the queues were emptied, so this spectrum can only come from
    // samples the analyser kept while it was out of sight.
    analyser.timerCallback();
    EXPECT_EQ (analyser.getInputAnalyser().getNumSpectra(), 1);
    EXPECT_EQ (analyser.getOutputAnalyser().getNumSpectra(), 1);
    EXPECT_FALSE (analyser.getOutputAnalyser().getCurrentPath().isEmpty());
    analyser.timerCallback();
    EXPECT_EQ (analyser.getInputAnalyser().getNumSpectra(), 1) << "no block came, the spectrum stays";
}
