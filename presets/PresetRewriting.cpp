#include "presets/PresetRewriting.h"

#include "core/Identifiers.h"
#include "core/PlatformShell.h"
#include "core/PluginProcessor.h"
#include "core/StateBlob.h"
#include "presets/PresetFolderLock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace
{
const juce::String invalidSetting { "InvalidTree" };

bool tagIs (const juce::XmlElement& element, const juce::String& tag)
{
    return element.getTagName().equalsIgnoreCase (tag);
}

bool isStateRoot (const juce::XmlElement& root) { return tagIs (root, stateType); }

// The value of the element's first attribute, whatever its name; empty without attributes.
juce::String firstAttributeValue (const juce::XmlElement& element)
{
    return element.getNumAttributes() > 0 ? element.getAttributeValue (0) : juce::String();
}

std::unique_ptr<juce::XmlElement> readPreset (const juce::File& file, juce::MemoryBlock& bytes)
{
    if (! readPresetFile (file, bytes))
        return {};
    return parseStateBlob (bytes);
}

juce::MemoryBlock serialise (const juce::XmlElement& document)
{
    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (document, bytes);
    return bytes;
}

void appendEntry (juce::XmlElement& root, const juce::String& tag, const juce::String& key, const juce::String& value)
{
    auto* entry = root.createNewChildElement (tag);
    entry->setAttribute ("id", key);
    entry->setAttribute ("value", value);
}

// Sets the element's "value"; false when it already held exactly that.
bool setValue (juce::XmlElement& element, const juce::String& value)
{
    if (element.hasAttribute ("value") && element.getStringAttribute ("value") == value)
        return false;
    element.setAttribute ("value", value);
    return true;
}

// Sets every existing index entry to the index.
bool setIndexEntries (juce::XmlElement& root, const juce::String& index)
{
    bool changed = false;
    for (auto* child : root.getChildIterator())
        if (tagIs (*child, extraType) && child->getStringAttribute ("id").equalsIgnoreCase (qd_k735_presetindex))
            changed = setValue (*child, index) || changed;
    return changed;
}

// Sets every name entry to the base name, appending one where there is none.
bool setNameEntry (juce::XmlElement& root, const juce::String& base)
{
    bool found = false, changed = false;
    for (auto* child : root.getChildIterator())
    {
        if (tagIs (*child, extraType) && child->getStringAttribute ("id").equalsIgnoreCase (qd_k735_presetname))
        {
            found = true;
            if (child->getStringAttribute ("value") != base)
            {
                child->setAttribute ("value", base);
                changed = true;
            }
        }
    }

    if (! found)
        appendEntry (root, extraType, qd_k735_presetname, base);
    return changed || ! found;
}

// Sets the width and height entries to the size, appending each where it is missing.
bool setEditorSizeEntries (juce::XmlElement& root, float width, float height)
{
    bool widthFound = false, heightFound = false, changed = false;
    for (auto* child : root.getChildIterator())
    {
        if (! tagIs (*child, extraType))
            continue;

        const auto key = firstAttributeValue (*child);
        if (key == qd_k735_width)
        {
            widthFound = true;
            changed = setValue (*child, serialiseDouble (width)) || changed;
        }
        if (key == qd_k735_height)
        {
            heightFound = true;
            changed = setValue (*child, serialiseDouble (height)) || changed;
        }
    }

    if (! widthFound)
        appendEntry (root, extraType, qd_k735_width, serialiseDouble (width));
    if (! heightFound)
        appendEntry (root, extraType, qd_k735_height, serialiseDouble (height));
    return changed || ! widthFound || ! heightFound;
}

enum class Outcome
{
    leftAlone, // unreadable, no state, or already right
    written,
    writeFailed
};

// Another instance may save this file at any moment; writing back what did not change could put
// an older copy over that save, so only a real change is written.
Outcome rewrite (const juce::File& file, const PresetEdit& edit)
{
    juce::MemoryBlock bytes;
    const auto document = readPreset (file, bytes);
    if (document == nullptr || ! isStateRoot (*document) || ! edit (*document))
        return Outcome::leftAlone;

    return writePresetFile (file, serialise (*document)) ? Outcome::written : Outcome::writeFailed;
}

// The files that this process's arranging found or made right for a place in the list, with the
// stamp they had then. A file of the same stamp at the same place needs no second look, so that
// every later start and every opening of the editor reads only what changed. Skipping a look can
// only leave an entry out of date, never put an older copy over a save.
class ArrangedFiles
{
public:
    bool isRight (const juce::String& path, const PlatformShell::FileStamp& stamp, const juce::String& index, const juce::String& base)
    {
        const juce::ScopedLock sl (lock);
        const auto found = files.find (path);
        return found != files.end() && found->second.stamp == stamp && found->second.index == index && found->second.base == base;
    }

    void remember (const juce::String& path, const PlatformShell::FileStamp& stamp, const juce::String& index, const juce::String& base)
    {
        const juce::ScopedLock sl (lock);
        if (stamp.exists())
            files[path] = { stamp, index, base };
        else
            files.erase (path);
    }

private:
    struct Entry
    {
        PlatformShell::FileStamp stamp;
        juce::String index, base;
    };

    juce::CriticalSection lock;
    std::map<juce::String, Entry> files;
};

ArrangedFiles& arrangedFiles()
{
    static ArrangedFiles files;
    return files;
}
} // namespace

juce::String serialiseDouble (double value)
{
    return juce::var (value).toString();
}

bool rewritePresetFile (const juce::File& file, const PresetEdit& edit)
{
    return rewrite (file, edit) == Outcome::written;
}

PresetList rewritePresetIndices (const PresetList& list)
{
    for (int i = 0; i < list.size(); ++i)
    {
        const auto index = serialiseDouble (i);
        rewritePresetFile (list.getReference (i), [&index] (juce::XmlElement& root) { return setIndexEntries (root, index); });
    }
    return list;
}

PresetList rewritePresetNames (const PresetList& list)
{
    for (const auto& file : list)
    {
        const auto base = presetBaseName (file);
        rewritePresetFile (file, [&base] (juce::XmlElement& root) { return setNameEntry (root, base); });
    }
    return list;
}

PresetList arrangePresetList (PresetList list)
{
    list = sortPresetFiles (moveDefaultPresetFirst (list));

    for (int i = 0; i < list.size(); ++i)
    {
        const auto& file = list.getReference (i);
        const auto path = file.getFullPathName();
        const auto index = serialiseDouble (i);
        const auto base = presetBaseName (file);

        // Taken before the read: a change while it reads gives the next look another stamp.
        const auto stamp = PlatformShell::getFileStamp (file);
        if (stamp.exists() && arrangedFiles().isRight (path, stamp, index, base))
            continue;

        const auto outcome = rewrite (file, [&] (juce::XmlElement& root)
                                      {
                                          const bool indexChanged = setIndexEntries (root, index);
                                          return setNameEntry (root, base) || indexChanged;
                                      });
        if (outcome != Outcome::writeFailed)
            arrangedFiles().remember (path, outcome == Outcome::written ? PlatformShell::getFileStamp (file) : stamp, index, base);
    }
    return list;
}

// Missing entries are appended with the given size as well, whatever the design width.
void storeDefaultEditorSize (PluginProcessor& processor, float width, float height, float /*designWidth*/)
{
    const PresetFolderLock lock (processor.presetFolder);
    const auto list = listPresetFiles (processor.presetFolder, FolderScan::removeStaleTemporaryFiles);

    for (const auto& file : list)
    {
        if (! isDefaultPresetFile (file))
            continue;

        rewritePresetFile (file, [&] (juce::XmlElement& root) { return setEditorSizeEntries (root, width, height); });
        return;
    }
}

juce::var getGlobalSetting (PluginProcessor& processor, const juce::String& key, const juce::String& type)
{
    const auto list = moveDefaultPresetFirst (listPresetFiles (processor.presetFolder, FolderScan::readOnly));
    if (list.isEmpty())
        return invalidSetting;

    const auto document = parseStateDocument (loadPresetData (list, 0));
    if (document == nullptr)
        return invalidSetting;

    for (auto* child : document->getChildIterator())
        if (tagIs (*child, type) && firstAttributeValue (*child) == key)
            return child->getNumAttributes() > 1 ? child->getAttributeValue (1) : juce::String();

    return invalidSetting;
}

void setGlobalSetting (PluginProcessor& processor, const juce::var& value, const juce::String& key, const juce::String& type)
{
    const auto text = value.toString();
    const PresetFolderLock lock (processor.presetFolder);

    for (const auto& file : listPresetFiles (processor.presetFolder, FolderScan::removeStaleTemporaryFiles))
    {
        rewritePresetFile (file, [&] (juce::XmlElement& root) {
            bool hasType = false, hasKey = false;
            for (auto* child : root.getChildIterator())
            {
                if (child->isTextElement())
                    continue;
                hasType = hasType || tagIs (*child, type);
                hasKey = hasKey || firstAttributeValue (*child) == key;
            }

            if (! hasType)
                return false;

            bool changed = ! hasKey;
            if (! hasKey)
                appendEntry (root, type, key, text);

            for (auto* child : root.getChildIterator())
                if (tagIs (*child, type) && firstAttributeValue (*child) == key)
                    changed = setValue (*child, text) || changed;
            return changed;
        });
    }
}

bool savePresetState (const juce::File& folder, const juce::File& target, const juce::MemoryBlock& state)
{
    const PresetFolderLock lock (folder);

    if (target.getParentDirectory() != folder)
        return writePresetFile (target, state);

    auto list = listPresetFiles (folder, FolderScan::readOnly);
    if (! list.contains (target))
        list.add (target);
    const auto index = serialiseDouble (sortPresetFiles (moveDefaultPresetFirst (list)).indexOf (target));

    const auto document = parseStateBlob (state);
    if (document == nullptr)
        return writePresetFile (target, state);

    setIndexEntries (*document, index);
    return writePresetFile (target, serialise (*document));
}
