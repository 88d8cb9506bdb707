#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace LAFs
{

// The bytes of an embedded picture; none when data is null.
struct EmbeddedImage
{
    const char* data = nullptr;
    int size = 0;
};

// The picture from the image cache, or an invalid image when there is none.
juce::Image loadEmbeddedImage (EmbeddedImage image);

// count frames of equal height cut from the top of a vertical strip down; all invalid when the
// strip is.
juce::Array<juce::Image> cutFilmstrip (const juce::Image& strip, int count);

} // namespace LAFs
