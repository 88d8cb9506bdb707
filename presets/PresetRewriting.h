#pragma once

#include "presets/PresetFiles.h"

#include <juce_core/juce_core.h>

#include <functional>

class PluginProcessor;

// Entries edited inside preset files, and the settings kept in them.

// A double as JUCE writes it: a whole number gets one decimal (0.0, 689.0).
juce::String serialiseDouble (double value);

// Edits a document; true when it changed anything.
using PresetEdit = std::function<bool (juce::XmlElement& root)>;

// Reads and parses one preset file, applies the edit when the root tag is the state type, and
// writes the result back only when the edit changed it. A file that cannot be read, that
// parseStateBlob refuses or whose root is another is left alone. True when the file was written.
bool rewritePresetFile (const juce::File& file, const PresetEdit& edit);

// Sets every existing "qd_k735_presetindex" entry of each file to the file's list position.
PresetList rewritePresetIndices (const PresetList& list);

// Gives every file a "qd_k735_presetname" entry equal to its base name, appended where missing.
PresetList rewritePresetNames (const PresetList& list);

// Puts Default first and sorts the rest (moveDefaultPresetFirst, sortPresetFiles), then does what
// rewritePresetIndices and rewritePresetNames do, in one rewrite of each file. The caller holds
// the folder's lock (PresetFolderLock) from its scan on.
PresetList arrangePresetList (PresetList list);

// Writes a state into a preset file (writePresetFile) under the folder's lock. When the target lies
// in the folder, the state's index entries take the target's position in the list as the folder
// holds it at that moment, other instances' new presets included. True when the file was written.
bool savePresetState (const juce::File& folder, const juce::File& target, const juce::MemoryBlock& state);

// Writes the editor size into the Default preset file, appending the entries where missing.
void storeDefaultEditorSize (PluginProcessor& processor, float width, float height, float designWidth);

// The setting's text from the Default preset file (else the first file found); "InvalidTree"
// when it is absent or the file unusable.
juce::var getGlobalSetting (PluginProcessor& processor, const juce::String& key, const juce::String& type);

// Writes the setting into every readable preset file that holds at least one entry of that type.
void setGlobalSetting (PluginProcessor& processor, const juce::var& value, const juce::String& key, const juce::String& type);
