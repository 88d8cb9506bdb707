#include "core/PlatformShell.h"

#if JUCE_WINDOWS

 #include <windows.h>
 #include <shlobj.h>

namespace PlatformShell
{
juce::File getCommonDocumentsFolder()
{
    WCHAR path[MAX_PATH + 256] = {};

    if (SHGetSpecialFolderPathW (nullptr, path, CSIDL_COMMON_DOCUMENTS, FALSE))
        return juce::File (juce::String (path));

    return {};
}

// The shell's "open" verb: the application associated with the file's type.
void openFile (const juce::File& file) { file.startAsProcess(); }

void openWebAddress (const juce::URL& address) { address.launchInDefaultBrowser(); }
} // namespace PlatformShell

#endif
