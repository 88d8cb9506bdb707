/*
 * Saves two environment variables, points them into a new folder and puts them back before
 * deleting it. The environment belongs to the whole process, so lifetimes may nest but not
 * otherwise overlap.
 */
#include "TempHome.h"

#include <cstdlib>

namespace
{
// Tells an unset variable from an empty one, so that restoreEnv can unset it again.
bool readEnv (const char* name, juce::String& value)
{
    if (const char* v = std::getenv (name))
    {
        value = juce::String::fromUTF8 (v);
        return true;
    }
    return false;
}

void restoreEnv (const char* name, bool had, const juce::String& value)
{
    if (had)
        ::setenv (name, value.toRawUTF8(), 1);
    else
        ::unsetenv (name);
}
} // namespace

TempHome::TempHome()
{
    hadHome = readEnv ("HOME", savedHome);
    hadConfig = readEnv ("XDG_CONFIG_HOME", savedConfig);

    home = juce::File::createTempFile ("home");
    // createTempFile only picks an unused name.
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
}

TempHome::~TempHome()
{
    restoreEnv ("HOME", hadHome, savedHome);
    restoreEnv ("XDG_CONFIG_HOME", hadConfig, savedConfig);
    home.deleteRecursively();
}
