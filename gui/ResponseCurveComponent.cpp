#include "gui/ResponseCurveComponent.h"

#include "core/PluginProcessor.h"

ResponseCurveComponent::ResponseCurveComponent (PluginProcessor& p)
    : processor (p), inputAnalyser (p.inputFifo), outputAnalyser (p.outputFifo)
{
    startTimer (timerInterval);
    setInterceptsMouseClicks (false, true);
    setOpaque (false);
}

void ResponseCurveComponent::timerCallback()
{
    if (! spectrumHidden)
    {
        const auto bounds = getLocalBounds().toFloat();
        const auto rate = processor.getSampleRate();
        inputAnalyser.process (bounds, rate);
        outputAnalyser.process (bounds, rate);
    }

    repaint();
}

void ResponseCurveComponent::paint (juce::Graphics& g)
{
    if (spectrumHidden)
        return;

    const auto offset = juce::AffineTransform::translation ((float) (int) ((float) getWidth() * 0.005f),
                                                            (float) (int) ((float) getHeight() * 0.005f));
    fillSpectrum (g, inputAnalyser.getCurrentPath(), offset, juce::Colour (inputColour));
    fillSpectrum (g, outputAnalyser.getCurrentPath(), offset, juce::Colour (outputColour));
}

// The area under the curve, down past the bottom edge; the curve itself is not stroked.
void ResponseCurveComponent::fillSpectrum (juce::Graphics& g, const juce::Path& curve, const juce::AffineTransform& offset,
                                           juce::Colour colour) const
{
    if (curve.isEmpty())
        return;

    auto shape = curve;
    shape.applyTransform (offset);
    shape.lineTo ((float) getWidth(), 2.0f * (float) getHeight());
    shape.lineTo (0.0f, 2.0f * (float) getHeight());
    shape.closeSubPath();
    g.setColour (colour);
    g.fillPath (shape);
}
