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

namespace
{
// xdg-open gets the target as an argument of its own, never through a shell, so no character of
// a path or address can turn into a command. setsid --fork returns at once and leaves the opener
// to run on its own, so there is nothing to wait for and no child left to reap.
void openDetached (const juce::String& target)
{
    if (target.isEmpty() || target.startsWithChar ('-'))
        return;

    juce::ChildProcess launcher;
    if (launcher.start (juce::StringArray { "setsid", "--fork", "xdg-open", target }, 0))
        launcher.waitForProcessToFinish (2000);
}
} // namespace

void openFile (const juce::File& file) { openDetached (file.getFullPathName()); }

void openWebAddress (const juce::URL& address) { openDetached (address.toString (true)); }
} // namespace PlatformShell

#endif
