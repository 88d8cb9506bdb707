/*
 * Builds the typeface from memory, so no font needs to be installed.
 */
#include "lookandfeel/DisplayTypeface.h"

#include "BinaryData.h"

juce::Typeface::Ptr createDisplayTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (BinaryData::RobotoMedium_ttf, (size_t) BinaryData::RobotoMedium_ttfSize);
}
