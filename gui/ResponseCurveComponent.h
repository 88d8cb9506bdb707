#pragma once

#include "gui/SpectrumAnalyser.h"
#include "gui/SpectrumFill.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessor;

// The spectrum analyser over the response graph's plot: the filled spectra of the plug-in's
// input and output. It ignores mouse clicks, so they reach the graph beneath it.
//
// Timer (33 ms): unless the spectrum is hidden, drains both of the processor's queues and, where
// the component can be seen, makes the new spectra; then repaints, which, the component being
// transparent, also shows the graph beneath. A repaint covers the rows from the highest that the
// last picture or the next one draws on (the spectra and the graph's curve) down to the bottom:
// above them the plot stays as it is.
class ResponseCurveComponent : public juce::Component,
                               public juce::AudioProcessorParameter::Listener,
                               public juce::Timer
{
public:
    static constexpr int timerInterval = 33;

    explicit ResponseCurveComponent (PluginProcessor& processor);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;

    // While hidden, nothing is drained or drawn.
    void setSpectrumHidden (bool hidden) noexcept { spectrumHidden = hidden; }
    bool isSpectrumHidden() const noexcept { return spectrumHidden; }

    const SpectrumAnalyser& getInputAnalyser() const noexcept { return inputAnalyser; }
    const SpectrumAnalyser& getOutputAnalyser() const noexcept { return outputAnalyser; }

    static constexpr juce::uint32 inputColour = 0xa6ffff00, outputColour = 0xa604c5ed;

    // The highest row the graph's curve (its stroke, and the readout's dot on it) covers, in this
    // component's coordinates; 0 when the curve has no extent (the graph then writes across the
    // plot). The graph sets it at each rebuild: when a repaint is pending that would miss the
    // new curve, the repaint grows.
    void setCurveTop (float top);
    // The rows a repaint must cover now: from the highest that the last picture or the next one
    // draws on, down to the bottom.
    juce::Rectangle<int> getChangedRows() const;

private:
    // No part of it lies inside all of its ancestors.
    bool liesOutsideItsParents() const;
    // The highest row the next picture draws on.
    int topOfNextPicture() const;
    // The rows from this one down to the bottom.
    juce::Rectangle<int> rowsFrom (int top) const;
    juce::Point<float> spectrumOffset() const;
    void repaintChangedRows();

    PluginProcessor& processor;
    bool spectrumHidden = true;
    SpectrumAnalyser inputAnalyser, outputAnalyser;
    juce::Path inputShape, outputShape;
    float curveTop = 0.0f;
    // The highest row the last picture drew on; the top of the rows a pending repaint covers.
    int paintedTop = 0, requestedTop = 0;
    bool repaintPending = false;
    SpectrumFill spectrumFill;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResponseCurveComponent)
};
