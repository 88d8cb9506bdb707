#pragma once

#include "tools/imagegen/PanelLayout.h"

// Filmstrips of the curved sliders, the band-type selector and the graph's dB-range scale.
namespace imagegen
{

enum class LitSpan { fromReference, toEnd };

struct CurvedSlider
{
    layout::R slider;            // slider bounds on the panel
    float frameWidth, frameHeight, verticalFactor;
    layout::Curve curve;
    int frameCount;
    float reference;             // proportion where the lit span starts
    LitSpan span;
};

juce::Image curvedSliderStrip (const CurvedSlider& spec, bool lit);

// Band type selector: three frames, the chosen segment lit.
juce::Image typeSelectorStrip();

// The dB-range scale beside the graph's zoom strip.
juce::Image zoomScaleImage();

} // namespace imagegen
