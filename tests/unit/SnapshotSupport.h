#pragma once

#include "lookandfeel/DisplayTypeface.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Pictures for people to look at are written next to the test binary (inside the build folder,
// outside the repository).
namespace snapshot
{

inline juce::File folder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}

inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

// Default sans-serif text renders in the display typeface while this lives, as it does once the
// editor has set it up.
struct ScopedDisplayTypeface
{
    ScopedDisplayTypeface() { juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (createDisplayTypeface()); }
    ~ScopedDisplayTypeface() { juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (nullptr); }
};

} // namespace snapshot
