/*
 * Gets embedded pictures through JUCE's image cache and cuts vertical strips into frames.
 */
#include "lookandfeel/Filmstrip.h"

namespace LAFs
{

juce::Image loadEmbeddedImage (EmbeddedImage image)
{
    return image.data != nullptr ? juce::ImageCache::getFromMemory (image.data, image.size) : juce::Image();
}

juce::Array<juce::Image> cutFilmstrip (const juce::Image& strip, int count)
{
    juce::Array<juce::Image> frames;
    // Integer division drops leftover rows: 1000 rows in 161 frames give 6 each.
    const auto frameHeight = strip.isValid() && count > 0 ? strip.getHeight() / count : 0;

    // An invalid strip still yields count entries.
    for (int i = 0; i < count; ++i)
        frames.add (strip.isValid() ? strip.getClippedImage ({ 0, i * frameHeight, strip.getWidth(), frameHeight })
                                    : juce::Image());

    return frames;
}

} // namespace LAFs
