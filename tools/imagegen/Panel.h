#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel artwork: the two editor backgrounds, the band overlays and the logo.
namespace imagegen
{

juce::Image panelBackground();          // 480 x 1378
juce::Image wideBackground();           // 1680 x 1378, the panel and the graph area
juce::Image bandOverlay (int band);     // 0 HB, 1 HMB, 2 LMB, 3 LB; 480 x 1378
juce::Image logoImage();                // 512 x 512

} // namespace imagegen
