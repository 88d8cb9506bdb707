#include "core/PlatformShell.h"

#if ! JUCE_WINDOWS

namespace PlatformShell
{
// There is no machine-wide documents folder that users can write here, so the user's own
// documents folder (XDG_DOCUMENTS_DIR, else ~/Documents) stands in for it.
juce::File getCommonDocumentsFolder()
{
    const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    if (home.isEmpty() || ! juce::File::isAbsolutePath (home))
        return {};

    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}
} // namespace PlatformShell

#endif
