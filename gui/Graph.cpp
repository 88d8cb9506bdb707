/*
 * Runs a plot's mouse read-out: a press inside the plot area starts it, drags move it and a
 * release ends it.
 */
#include "gui/Graph.h"

Graph::Graph (const juce::String& titleText, MagnitudeSource source)
    : magnitudeSource (std::move (source)), title (titleText)
{
    setInterceptsMouseClicks (true, true);
}

void Graph::mouseDown (const juce::MouseEvent& event)
{
    if (! plotArea.contains (event.getPosition()))
        return;

    readoutActive = true;
    readoutPosition = event.getPosition();
    repaint();
}

void Graph::mouseDrag (const juce::MouseEvent& event)
{
    // A drag that began outside stays without a read-out; one that began inside goes on beyond the
    // plot's edge.
    if (! readoutActive)
        return;

    readoutPosition = event.getPosition();
    repaint();
}

void Graph::mouseUp (const juce::MouseEvent&)
{
    readoutActive = false;
    repaint();
}

void Graph::setSampleRate (double rate)
{
    sampleRate = (float) rate;
    updatePath();
}
