#include "presets/PresetFiles.h"

#include "core/Identifiers.h"
#include "core/PlatformShell.h"
#include "core/PluginProcessor.h"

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
            list.add (file);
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

PresetList sortPresetFiles (PresetList list)
{
    const int n = list.size();

    for (int pass = 2; pass <= n - 1; ++pass)
        for (int j = 2; j <= n - 1; ++j)
            if (presetSortKey (list.getReference (j - 1)).compareIgnoreCase (presetSortKey (list.getReference (j))) >= 0)
                list.swap (j - 1, j);

    return list;
}

juce::MemoryBlock loadPresetData (const PresetList& list, int index)
{
    if ((unsigned int) index >= (unsigned int) list.size())
        return {};

    juce::MemoryBlock data;
    if (! list.getReference (index).loadFileAsData (data))
        return {};

    return data;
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

    // Named as File::replaceWithData names it: "." + name + "_temp" + hex + extension, so that no
    // scan lists it and a copy left by a crash is removed by a cleaning scan once it is stale.
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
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
