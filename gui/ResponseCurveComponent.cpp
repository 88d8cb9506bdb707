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
    if (spectrumHidden)
    {
        repaint();
        return;
    }

    // Out of sight (the narrow window puts the graph beyond its right edge) the queues are
    // drained but no spectrum is made; the first tick in sight makes it from the same samples.
    if (liesOutsideItsParents())
    {
        inputAnalyser.drain();
        outputAnalyser.drain();
        return;
    }

    const auto bounds = getLocalBounds().toFloat();
    const auto rate = processor.getSampleRate();
    inputAnalyser.process (bounds, rate);
    outputAnalyser.process (bounds, rate);
    repaint();
}

bool ResponseCurveComponent::liesOutsideItsParents() const
{
    auto area = getLocalBounds();
    const juce::Component* child = this;
    for (auto* parent = getParentComponent(); parent != nullptr; child = parent, parent = parent->getParentComponent())
    {
        area = parent->getLocalArea (child, area).getIntersection (parent->getLocalBounds());
        if (area.isEmpty())
            return true;
    }
    return false;
}

void ResponseCurveComponent::paint (juce::Graphics& g)
{
    if (spectrumHidden)
        return;

    // The areas under the curves, down past the bottom edge; the curves themselves are not stroked.
    const auto offset = juce::AffineTransform::translation ((float) (int) ((float) getWidth() * 0.005f),
                                                            (float) (int) ((float) getHeight() * 0.005f));
    inputShape = inputAnalyser.getCurrentPath();
    inputShape.applyTransform (offset);
    outputShape = outputAnalyser.getCurrentPath();
    outputShape.applyTransform (offset);
    spectrumFill.fill (g, inputShape, juce::Colour (inputColour), outputShape, juce::Colour (outputColour),
                       (float) getWidth(), 2.0f * (float) getHeight());
}
