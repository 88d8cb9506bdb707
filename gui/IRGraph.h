#pragma once

#include "gui/Graph.h"
#include "gui/PictureCache.h"
#include "gui/ResponseCurveComponent.h"

class PluginProcessor;

// The response graph: the measured magnitude response of the processor's "IIR" chain on a
// logarithmic frequency axis with a zoomable dB grid, and the spectrum analyser lying over the
// plot with its own dB scale.
//
// Timer (33 ms, for the graph's whole life): rebuilds the curve from the magnitude source when a
// measurement, the dB range or the size has changed since the last rebuild. The owner runs
// measureForNextRebuild every 10 ms while the graph is shown. The curve has at most four points
// per pixel column of the plot (each column's first, highest, lowest and last bin), fewer where
// they lie on a nearly straight line (never a peak or a dip).
class IRGraph : public Graph,
                public juce::Timer
{
public:
    static constexpr int timerInterval = 33;
    static constexpr int designHeight = 689;

    IRGraph (PluginProcessor& processor, MagnitudeSource magnitudeSource);

    void updatePath() override;
    void drawFrequencyGrid (juce::Graphics& g) override;
    void drawGainGrid (juce::Graphics& g) override;
    juce::String getReadoutText (float relativeX, float relativeY) override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // The dB range of the plot; the curve follows at its next rebuild.
    void setGainRange (float bottom, float top);
    void setSpectrumHidden (bool hidden);

    // One measurement of the "IIR" chain. Never waits: answers false, measuring nothing, while a
    // preparation holds the processor's measurement lock or before the first preparation.
    bool measureResponse();
    // measureResponse, unless the curve has not yet read the last measurement: at most one
    // measurement per rebuild. Answers whether it measured.
    bool measureForNextRebuild();

    // The processor's measured magnitudes; nothing while a preparation holds the measurement
    // lock (the curve then stays as it is).
    static std::vector<double> measuredMagnitudes (PluginProcessor& processor);

    struct FrequencyGrid
    {
        juce::Array<float> major, minor;
    };
    static FrequencyGrid frequencyGridFor (float sampleRate);
    static juce::String frequencyLabel (float frequency);
    // Labels of the dB grid, bottom to top.
    juce::StringArray getGainLabels() const;

    ResponseCurveComponent& getAnalyser() noexcept { return analyser; }

    static constexpr juce::uint32 backgroundColour = 0xff1c1c1c, plotColour = 0xff0a0a0a, frameColour = 0xff555555,
                                  gridColour = 0xffadd8e6, inColour = 0xffffff00;
    static constexpr float analyserScaleDb[] = { 0.0f, -6.0f, -9.0f, -12.0f, -18.0f, -24.0f, -30.0f, -40.0f, -50.0f, -60.0f, -70.0f };

private:
    juce::Array<float> gainLevels() const;
    void paintPlotAndGrids (juce::Graphics& g);
    // Text grows with the graph: 1 at the height the editor is designed at.
    float textScale() const noexcept;

    PluginProcessor& processor;
    float topDb = 3.0f;
    float bottomDb = -3.0f;
    float minFrequency = 10.0f;
    ResponseCurveComponent analyser;
    PictureCache plotAndGrids { juce::Image::RGB };
    // Where the curve puts each bin: its place across the plot and its pixel column.
    float positionsRate = 0.0f;
    juce::Rectangle<int> positionsPlot;
    std::vector<float> binPositions;
    std::vector<int> binColumns;
    // The curve's points before the nearly straight runs are left out, and which are kept.
    std::vector<juce::Point<float>> points;
    std::vector<char> kept;
    static constexpr float curveTolerance = 0.03f;
    // The curve must be rebuilt; a measurement waits for the next rebuild.
    bool curveStale = true, measurementAwaitingRebuild = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IRGraph)
};
