#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// A plot of magnitudes over frequency: the plot area, the curve and a mouse read-out that
// follows the curve while the mouse is held inside the plot. The subclass builds the curve and
// draws the grids.
class Graph : public juce::Component
{
public:
    using MagnitudeSource = std::function<std::vector<double>()>;

    Graph (const juce::String& title, MagnitudeSource magnitudeSource);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics&) override {}
    void resized() override {}

    virtual void updatePath() = 0;
    virtual void drawFrequencyGrid (juce::Graphics& g) = 0;
    virtual void drawGainGrid (juce::Graphics& g) = 0;
    // The read-out for a point of the plot, given as fractions of its width and height.
    virtual juce::String getReadoutText (float relativeX, float relativeY) = 0;

    // Rate of the measured spectrum; the curve is rebuilt for it.
    void setSampleRate (double rate);
    float getSampleRate() const noexcept { return sampleRate; }

    juce::Rectangle<int> getPlotArea() const noexcept { return plotArea; }
    const juce::Path& getCurve() const noexcept { return curve; }
    bool isReadoutActive() const noexcept { return readoutActive; }

protected:
    juce::Rectangle<int> plotArea;
    MagnitudeSource magnitudeSource;
    juce::String title;
    juce::Colour curveColour { 0xff04c5ed };
    juce::Path curve;
    bool readoutActive = false;
    juce::Point<int> readoutPosition;
    float sampleRate = 44100.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Graph)
};
