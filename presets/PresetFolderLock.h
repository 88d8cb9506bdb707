#pragma once

#include <juce_core/juce_core.h>

// Held across every read-modify-write of the preset files of a folder and across every save, by
// every instance in every process, so that no rewrite puts an older copy over another's save.
// Waits at most timeoutMs for another holder; when the folder is missing or stays locked longer,
// the work goes on without the lock, so that a stuck holder never hangs a host. A nested lock of
// the same folder on the same thread holds nothing more. Never taken on the audio thread.
class PresetFolderLock
{
public:
    explicit PresetFolderLock (const juce::File& folder);
    ~PresetFolderLock();

    // Whether this object or an outer one on this thread holds the folder.
    bool isHeld() const { return held; }

    static constexpr int timeoutMs = 5000;

private:
    juce::String path;
    juce::pointer_sized_int handle = -1;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (PresetFolderLock)
};
