#include "presets/PresetFiles.h"

#include "core/Identifiers.h"
#include "core/PlatformShell.h"
#include "core/PluginProcessor.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace
{
juce::String presetFolderPath() { return "Ostrelka/" + productName + "/Presets"; }

juce::String presetPattern() { return "*" + presetExtension; }

PresetList scanPresetFiles (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, false, presetPattern());
}

// The text after the last separator of the full path; the whole path when there is none.
juce::String fileNameOf (const juce::String& path)
{
    return path.substring (path.lastIndexOfChar (juce::File::getSeparatorChar()) + 1);
}
} // namespace

juce::File getPresetFolder()
{
    return PlatformShell::getCommonDocumentsFolder().getChildFile (presetFolderPath());
}

PresetList listPresetFiles (const juce::File& folder, FolderScan scan)
{
    const auto staleBefore = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (staleTemporaryFileAgeSeconds);

    PresetList list;
    for (const auto& file : scanPresetFiles (folder))
    {
        if (! fileNameOf (file.getFullPathName()).startsWithChar ('.'))
        {
            if (PlatformShell::getEntryType (file) == PlatformShell::EntryType::regularFile)
                list.add (file);
        }
        else if (scan == FolderScan::removeStaleTemporaryFiles && file.getLastModificationTime() < staleBefore)
            file.deleteFile();
    }
    return list;
}

PresetList ensureDefaultPreset (PluginProcessor& processor, PresetList list)
{
    for (const auto& file : list)
        if (isDefaultPresetFile (file))
            return list;

    const auto target = PlatformShell::getCommonDocumentsFolder()
                            .getChildFile (presetFolderPath() + "/Default" + presetExtension);

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // Never an empty file first: a Default that exists is used as it stands at every later start.
    if (target.getParentDirectory().createDirectory())
        writePresetFile (target, state);

    list.add (target);
    return list;
}

PresetList moveDefaultPresetFirst (PresetList list)
{
    for (int i = 0; i < list.size(); ++i)
    {
        if (isDefaultPresetFile (list.getReference (i)))
        {
            list.swap (0, i);
            break;
        }
    }
    return list;
}

// The passes exchange neighbours whenever the left key is not less, so every pass carries the
// first of the greatest keys met so far to the right until a greater key takes over. Entries
// of equal keys therefore reach their sorted block in an order that depends only on h, the number
// of greater keys left of each one at the start: h falls by one in every pass while above 0, and
// in each pass the first of the entries whose h is 0 moves behind the last of them.
PresetList sortPresetFiles (PresetList list)
{
    const int count = list.size() - 1; // entries 1 to n - 1
    const int passes = count - 1;
    if (passes < 1)
        return list;

    std::vector<juce::String> keys;
    keys.reserve ((size_t) count);
    for (int i = 1; i <= count; ++i)
        keys.push_back (presetSortKey (list.getReference (i)));

    std::vector<int> order ((size_t) count);
    std::iota (order.begin(), order.end(), 0);
    std::stable_sort (order.begin(), order.end(), [&keys] (int a, int b) { return keys[(size_t) a].compareIgnoreCase (keys[(size_t) b]) < 0; });

    // The rank of each key among the distinct keys, and h of each entry, counted with a Fenwick tree.
    std::vector<int> rank ((size_t) count);
    int ranks = 0;
    for (int k = 0; k < count; ++k)
    {
        if (k > 0 && keys[(size_t) order[(size_t) k - 1]].compareIgnoreCase (keys[(size_t) order[(size_t) k]]) != 0)
            ++ranks;
        rank[(size_t) order[(size_t) k]] = ranks;
    }

    std::vector<int> tree ((size_t) ranks + 2, 0), greaterBefore ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        int notGreater = 0;
        for (int r = rank[(size_t) i] + 1; r > 0; r -= r & -r)
            notGreater += tree[(size_t) r];
        greaterBefore[(size_t) i] = i - notGreater;
        for (int r = rank[(size_t) i] + 1; r <= ranks + 1; r += r & -r)
            ++tree[(size_t) r];
    }

    PresetList sorted;
    sorted.ensureStorageAllocated (list.size());
    sorted.add (list.getReference (0));

    // Each block of equal keys, its entries in list order (the sort is stable), h ascending.
    for (size_t begin = 0; begin < order.size();)
    {
        auto end = begin + 1;
        while (end < order.size() && rank[(size_t) order[end]] == rank[(size_t) order[begin]])
            ++end;

        std::vector<int> front; // the entries whose h has reached 0, in their current order
        auto next = begin;
        for (int pass = 1; pass <= passes;)
        {
            while (next < end && greaterBefore[(size_t) order[next]] <= pass - 1)
                front.push_back (order[next++]);

            // Until the next entry's h reaches 0, every pass moves the first of the front to its end.
            const int last = next < end ? juce::jmin (passes, greaterBefore[(size_t) order[next]]) : passes;
            if (front.size() > 1)
                std::rotate (front.begin(), front.begin() + (ptrdiff_t) ((size_t) (last - pass + 1) % front.size()), front.end());
            pass = last + 1;
        }
        while (next < end)
            front.push_back (order[next++]);

        for (const int i : front)
            sorted.add (list.getReference (i + 1));
        begin = end;
    }

    return sorted;
}

juce::MemoryBlock loadPresetData (const PresetList& list, int index)
{
    if ((unsigned int) index >= (unsigned int) list.size())
        return {};

    juce::MemoryBlock data;
    if (! readPresetFile (list.getReference (index), data))
        return {};

    return data;
}

bool readPresetFile (const juce::File& file, juce::MemoryBlock& bytes)
{
    // The type first, so that a device is never opened at all.
    return PlatformShell::getEntryType (file) == PlatformShell::EntryType::regularFile
           && PlatformShell::readRegularFile (file, maxPresetFileSize, bytes);
}

juce::String presetBaseName (const juce::File& file)
{
    const auto name = fileNameOf (file.getFullPathName());
    return name.substring (0, juce::jmax (0, name.length() - presetExtensionLength));
}

juce::String presetSortKey (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const int start = path.lastIndexOfChar (juce::File::getSeparatorChar()) + 1;
    const int dot = path.lastIndexOfChar ('.');

    return start < dot ? path.substring (start, dot) : path.substring (start);
}

bool isDefaultPresetFile (const juce::File& file)
{
    return fileNameOf (file.getFullPathName()).compareIgnoreCase ("Default" + presetExtension) == 0;
}

bool writePresetFile (const juce::File& target, const juce::MemoryBlock& data)
{
    if (data.isEmpty())
        return false;

    const auto type = PlatformShell::getEntryType (target);
    if (type == PlatformShell::EntryType::other)
        return false;
    const auto finalTarget = type == PlatformShell::EntryType::regularFile ? PlatformShell::getFinalTarget (target) : target;

    // Named as File::replaceWithData names it: "." + name + "_temp" + hex + extension, so that no
    // scan lists it and a copy left by a crash is removed by a cleaning scan once it is stale.
    juce::TemporaryFile temp (finalTarget, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! out.write (data.getData(), data.getSize()))
            return false;

        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    // A short write (a full disk, a size limit) reports no error of its own.
    if (temp.getFile().getSize() != (juce::int64) data.getSize())
        return false;

    return temp.overwriteTargetFileWithTemporary();
}
