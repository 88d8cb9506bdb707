/*
 * Stops the build when an identity value differs from its JUCE macro.
 */
#include "plugin/PluginIdentity.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// The final comparison also catches a shorter text: "EQ" and "EQs" differ where one ends.
constexpr bool sameText (const char* a, const char* b)
{
    while (*a != 0 && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}

constexpr unsigned fourCharCode (const char* c)
{
    // The first character takes the top byte, so "Abcd" gives 0x41626364.
    return (unsigned (c[0]) << 24) | (unsigned (c[1]) << 16) | (unsigned (c[2]) << 8) | unsigned (c[3]);
}
} // namespace

static_assert (sameText (PluginIdentity::name, JucePlugin_Name));
static_assert (sameText (PluginIdentity::vendor, JucePlugin_Manufacturer));
static_assert (sameText (PluginIdentity::version, JucePlugin_VersionString));
static_assert (sameText (PluginIdentity::vst3Category, JucePlugin_Vst3Category));
static_assert (fourCharCode (PluginIdentity::manufacturerCode) == JucePlugin_ManufacturerCode);
static_assert (fourCharCode (PluginIdentity::pluginCode) == JucePlugin_PluginCode);

