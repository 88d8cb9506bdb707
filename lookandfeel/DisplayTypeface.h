#pragma once

#include <juce_graphics/juce_graphics.h>

// The typeface of the editor's text (Roboto Medium), made from the embedded font file.
juce::Typeface::Ptr createDisplayTypeface();
