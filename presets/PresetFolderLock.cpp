/*
 * Takes a folder lock once per thread and gives it back when the object that took it is destroyed.
 */
#include "presets/PresetFolderLock.h"

#include "core/PlatformShell.h"

#include <algorithm>
#include <vector>

namespace
{
// The folders this thread holds.
thread_local std::vector<juce::String> heldFolders;
} // namespace

PresetFolderLock::PresetFolderLock (const juce::File& folder) : path (folder.getFullPathName())
{
    if (std::find (heldFolders.begin(), heldFolders.end(), path) != heldFolders.end())
    {
        held = true;
        return;
    }

    handle = PlatformShell::lockFolder (folder, timeoutMs);
    held = handle != -1;
    if (held)
        heldFolders.push_back (path);
}

PresetFolderLock::~PresetFolderLock()
{
    // A nested or failed lock leaves handle at -1, so only the object that listed the path removes
    // it and unlocks the folder.
    if (handle == -1)
        return;

    heldFolders.erase (std::find (heldFolders.begin(), heldFolders.end(), path));
    PlatformShell::unlockFolder (handle);
}
