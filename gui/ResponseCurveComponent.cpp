#include "gui/ResponseCurveComponent.h"

#include "core/PluginProcessor.h"

#include <cmath>

ResponseCurveComponent::ResponseCurveComponent (PluginProcessor& p)
    : processor (p), inputAnalyser (p.inputFifo), outputAnalyser (p.outputFifo)
{
    startTimer (timerInterval);
    setInterceptsMouseClicks (false, true);
    setOpaque (false);
}

void ResponseCurveComponent::resized()
{
    paintedTop = 0;
}

void ResponseCurveComponent::timerCallback()
{
    if (spectrumHidden)
    {
        repaintChangedRows();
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
    repaintChangedRows();
}

void ResponseCurveComponent::setCurveTop (float top)
{
    curveTop = top;
    if (repaintPending && getChangedRows().getY() < requestedTop)
        repaintChangedRows();
}

// The spectra as paint places them, their anti-aliased edges a pixel above their points.
int ResponseCurveComponent::topOfNextPicture() const
{
    auto top = curveTop;
    if (! spectrumHidden)
        for (const auto* analyser : { &inputAnalyser, &outputAnalyser })
            if (const auto& path = analyser->getCurrentPath(); ! path.isEmpty())
                top = juce::jmin (top, path.getBounds().getY() + spectrumOffset().y - 2.0f);
    return juce::jlimit (0, getHeight(), std::isfinite (top) ? (int) std::floor (top) : 0);
}

juce::Rectangle<int> ResponseCurveComponent::getChangedRows() const
{
    return rowsFrom (juce::jmin (paintedTop, topOfNextPicture()));
}

juce::Rectangle<int> ResponseCurveComponent::rowsFrom (int top) const
{
    return { 0, top, getWidth(), getHeight() - top };
}

// Where paint places the spectra: shifted by whole pixels, half a percent of the size.
juce::Point<float> ResponseCurveComponent::spectrumOffset() const
{
    return { (float) (int) ((float) getWidth() * 0.005f), (float) (int) ((float) getHeight() * 0.005f) };
}

void ResponseCurveComponent::repaintChangedRows()
{
    const auto rows = getChangedRows();
    requestedTop = rows.getY();
    repaintPending = true;
    repaint (rows);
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
    // A picture that covers what changed is the last picture from its top on; a smaller one
    // (another repaint over part of the plot) leaves older rows above that still count.
    const auto next = topOfNextPicture();
    paintedTop = g.getClipBounds().contains (rowsFrom (juce::jmin (paintedTop, next))) ? next : juce::jmin (paintedTop, next);
    repaintPending = false;

    if (spectrumHidden)
        return;

    // The areas under the curves, down past the bottom edge; the curves themselves are not stroked.
    const auto offset = juce::AffineTransform::translation (spectrumOffset());
    inputShape = inputAnalyser.getCurrentPath();
    inputShape.applyTransform (offset);
    outputShape = outputAnalyser.getCurrentPath();
    outputShape.applyTransform (offset);
    spectrumFill.fill (g, inputShape, juce::Colour (inputColour), outputShape, juce::Colour (outputColour),
                       (float) getWidth(), 2.0f * (float) getHeight());
}
