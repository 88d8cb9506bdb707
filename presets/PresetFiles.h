#pragma once

#include <juce_core/juce_core.h>

class PluginProcessor;

// Preset files: where they live, which files count, the Default preset, list order and reading.
// A preset file holds exactly a state blob. The folder is shared by every instance and process
// without coordination, so a file is only ever replaced whole (writePresetFile).

using PresetList = juce::Array<juce::File>;

// The shared documents folder joined with "Ostrelka/<product>/Presets". Nothing is created.
juce::File getPresetFolder();

// A file of the preset pattern whose name begins with "." is a temporary file: another instance
// may be writing it at this moment, or a crash left it behind.
enum class FolderScan
{
    // Deletes nothing: listing for a load, reading a setting.
    readOnly,
    // Also deletes the temporary files older than staleTemporaryFileAgeSeconds, which no save in
    // flight can be: the scans of the operations that write preset files.
    removeStaleTemporaryFiles
};

constexpr int staleTemporaryFileAgeSeconds = 60;

// Lists the preset files directly inside the folder, in the order the directory scan gives.
// Only regular files, links followed, are preset files: a folder, a FIFO, a device or a link to
// one of them is never listed (nor opened). Temporary files are never listed.
PresetList listPresetFiles (const juce::File& folder, FolderScan scan);

// When no entry is the Default preset file, creates it from the processor's current state and
// appends it. The file is written whole or not at all (writePresetFile); the entry is appended
// either way.
PresetList ensureDefaultPreset (PluginProcessor& processor, PresetList list);

// The first Default preset file exchanges places with entry 0.
PresetList moveDefaultPresetFirst (PresetList list);

// Sorts entries 1 to n - 1 by sort key, ignoring case; entry 0 stays where it is. Entries whose
// keys are equal ignoring case end in the order that n - 2 full passes of exchanging neighbours
// (whenever the left key is not less) give them, computed in n log n.
PresetList sortPresetFiles (PresetList list);

// Far above any state (a few kilobytes): a larger file is no preset and is never read.
constexpr juce::int64 maxPresetFileSize = 16 * 1024 * 1024;

// Reads a whole preset file: a regular file (links followed) of at most maxPresetFileSize, whose
// open never blocks. False for anything else, and for a file that cannot be read to its end.
bool readPresetFile (const juce::File& file, juce::MemoryBlock& bytes);

// The bytes of the entry at index (readPresetFile); empty when the index is out of range or the
// file unreadable.
juce::MemoryBlock loadPresetData (const PresetList& list, int index);

// The file name less its extension's characters; empty for a name no longer than the extension.
juce::String presetBaseName (const juce::File& file);

// The text between the last path separator and the last '.' of the full path.
juce::String presetSortKey (const juce::File& file);

// Whether the file name is "Default" + the preset extension, ignoring case.
bool isDefaultPresetFile (const juce::File& file);

// Replaces the file with the bytes through a hidden temporary file in the same folder, moved over
// the target only once every byte has been written. A link is written through: the temporary
// file lies beside the link's final target and replaces it, so the link stays. A target that
// exists as anything but a regular file (a folder, a FIFO, a device, a link to nothing) is never
// replaced. On any failure the target keeps its old content and the temporary file is removed.
// Empty data writes nothing.
bool writePresetFile (const juce::File& target, const juce::MemoryBlock& data);
