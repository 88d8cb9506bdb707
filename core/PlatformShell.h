#pragma once

#include <juce_core/juce_core.h>

// The few calls into the operating system's shell. One implementation per platform.
namespace PlatformShell
{
// The machine's shared documents folder; the empty File when the shell cannot tell.
juce::File getCommonDocumentsFolder();

// Opens a file with the application the system associates with its type. The outcome is not
// reported.
void openFile (const juce::File& file);

// Opens a web address in the default browser. The outcome is not reported.
void openWebAddress (const juce::URL& address);

// What a path names, its links followed: nothing at all, a regular file, or anything else (a
// folder, a FIFO, a device, a socket, a link to nothing). Nothing is opened.
enum class EntryType
{
    missing,
    regularFile,
    other
};

EntryType getEntryType (const juce::File& file);

// The file a path finally names, its links followed; the path itself when it is no link or its
// target cannot be found.
juce::File getFinalTarget (const juce::File& file);

// What tells one version of a file from another without reading it, links followed: where it
// lies on its disk, its size and its times of change. All 0 when there is no such file.
struct FileStamp
{
    juce::uint64 device = 0, inode = 0, size = 0;
    juce::int64 modified = 0, changed = 0;

    bool exists() const { return modified != 0 || changed != 0; }
    bool operator== (const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size && modified == other.modified
               && changed == other.changed;
    }
};

FileStamp getFileStamp (const juce::File& file);

// Reads a whole regular file of at most maxBytes into data. The open never blocks, and what was
// opened is checked again, so an entry swapped for a FIFO or a device after the caller's check is
// not read. False when it is anything else, larger, or cannot be read to its end.
bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data);

// An exclusive advisory lock on a folder between processes, and between the instances of one
// process: on the folder itself here, on a hidden file ".lock" in it on Windows (no preset name).
// Waits at most timeoutMs for another holder. A handle, or -1 when the folder is missing or could
// not be locked in time.
juce::pointer_sized_int lockFolder (const juce::File& folder, int timeoutMs);
void unlockFolder (juce::pointer_sized_int handle);
} // namespace PlatformShell
