#include "presets/PresetFiles.h"
#include "presets/PresetRewriting.h"
#include "presets/StartupPresetLoad.h"
#include "tests/unit/PresetFixture.h"

#include <functional>

using namespace presetfixture;

namespace
{
const juce::String minimalState = "<K735><PARAM id=\"qd_k735_mix_sldr\" value=\"50.0\"/></K735>";

struct PresetFiles : PresetFolderTest
{
};

// Files that need not exist, for the pure list operations.
PresetList filesNamed (const juce::File& folder, std::initializer_list<const char*> names)
{
    PresetList list;
    for (auto* name : names)
        list.add (folder.getChildFile (juce::String::fromUTF8 (name) + presetExtension));
    return list;
}

// The names of the files, less the extension.
juce::StringArray baseNamesOf (const PresetList& list)
{
    auto names = fileNamesOf (list);
    for (auto& name : names)
        name = name.dropLastCharacters (presetExtensionLength);
    return names;
}

// A list operation's input and output, by base name.
struct OrderCase
{
    std::initializer_list<const char*> before;
    juce::StringArray after;
};
} // namespace

TEST_F (PresetFiles, FolderLiesUnderTheDocumentsFolderAndIsNotCreated)
{
    EXPECT_EQ (folder, home.documents().getChildFile ("Ostrelka").getChildFile ("K735 Ondrel").getChildFile ("Presets"));
    EXPECT_FALSE (home.documents().getChildFile ("Ostrelka").exists());
}

TEST_F (PresetFiles, FirstRunCreatesTheFoldersAndDefaultFromTheProcessorState)
{
    const auto list = ensureDefaultPreset (*processor, listPresetFiles (folder, FolderScan::removeStaleTemporaryFiles));

    ASSERT_EQ (list.size(), 1);
    EXPECT_EQ (list[0], folder.getChildFile ("Default.K735Preset"));
    EXPECT_TRUE (folder.isDirectory());

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    EXPECT_EQ (bytesOf (list[0]), state);
    EXPECT_EQ (folderContent(), juce::StringArray ("Default.K735Preset")) << "no temporary file is left";

    // Found the next time: nothing is added or rewritten.
    const Snapshot before (list[0]);
    EXPECT_EQ (ensureDefaultPreset (*processor, listPresetFiles (folder, FolderScan::removeStaleTemporaryFiles)), list);
    EXPECT_TRUE (before.unchanged());
}

TEST_F (PresetFiles, DefaultIsRecognisedInAnyLetterCase)
{
    struct Case
    {
        const char* name;
        bool isDefault;
    };
    const Case cases[] = {
        { "Default.K735Preset", true },   { "default.K735Preset", true }, { "DEFAULT.k735preset", true },
        { "Default2.K735Preset", false }, { "My Default.K735Preset", false }, { "Default", false },
        { ".K735Preset", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isDefaultPresetFile (folder.getChildFile (c.name)), c.isDefault) << c.name;

    // A lower-case Default in the folder is the Default: none is added, and it moves to entry 0.
    write ("b.K735Preset", minimalState);
    write ("default.K735Preset", minimalState);
    auto list = ensureDefaultPreset (*processor, listPresetFiles (folder, FolderScan::readOnly));
    EXPECT_EQ (list.size(), 2);
    EXPECT_FALSE (folder.getChildFile ("Default.K735Preset").exists());
    list = moveDefaultPresetFirst (list);
    EXPECT_EQ (list[0].getFileName(), "default.K735Preset");
}

TEST_F (PresetFiles, ScansListOnlyPresetFiles)
{
    write ("A.K735Preset", minimalState);
    write ("B.K735Preset", minimalState);
    write (".Default_temp3fa2.K735Preset", minimalState);
    write (".K735Preset", minimalState);
    write ("notes.txt", minimalState);
    ASSERT_TRUE (folder.getChildFile ("Old.K735Preset").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Old.K735Preset/Inner.K735Preset").create());

    for (const auto scan : { FolderScan::readOnly, FolderScan::removeStaleTemporaryFiles })
    {
        auto names = fileNamesOf (listPresetFiles (folder, scan));
        names.sort (false);
        EXPECT_EQ (names, juce::StringArray ({ "A.K735Preset", "B.K735Preset" })) << "temporary files, folders and other names are not listed";
        EXPECT_TRUE (listPresetFiles (folder.getChildFile ("missing"), scan).isEmpty());
    }
    EXPECT_TRUE (folder.getChildFile ("Old.K735Preset/Inner.K735Preset").existsAsFile()) << "sub-folders are never searched";
}

// Another instance's save in flight writes a temporary file of the preset pattern; no scan may
// delete it. Only the scans of operations that write delete temporary files, and only stale ones.
TEST_F (PresetFiles, ScansDeleteOnlyStaleTemporaryFiles)
{
    struct Case
    {
        const char* name;
        std::function<void (PluginProcessor&)> scan;
        bool cleans;
    };
    const Case cases[] = {
        { "listing", [this] (PluginProcessor&) { listPresetFiles (folder, FolderScan::readOnly); }, false },
        { "reading a setting", [] (PluginProcessor& p) { getGlobalSetting (p, qd_k735_glabel_btn, extraType); }, false },
        { "cleaning listing", [this] (PluginProcessor&) { listPresetFiles (folder, FolderScan::removeStaleTemporaryFiles); }, true },
        { "start-up", [] (PluginProcessor& p) { loadStartupPreset (p); }, true },
        { "writing a setting", [] (PluginProcessor& p) { setGlobalSetting (p, true, qd_k735_glabel_btn, extraType); }, true },
        { "storing the editor size", [] (PluginProcessor& p) { storeDefaultEditorSize (p, 480.0f, 1378.0f, 240.0f); }, true },
    };

    const auto now = juce::Time::getCurrentTime();
    const auto agedBy = [&] (const juce::File& file, int seconds) {
        EXPECT_TRUE (file.setLastModificationTime (now - juce::RelativeTime::seconds (seconds)));
        return file;
    };

    for (const auto& c : cases)
    {
        folder.deleteRecursively();
        write ("Default.K735Preset", "<K735><EXTRA id=\"qd_k735_glabel_btn\" value=\"0\"/></K735>");
        const auto young = agedBy (write (".Default_temp3fa2.K735Preset", minimalState), 50);
        const auto justWritten = write (".A_temp11.K735Preset", minimalState);
        const auto stale = agedBy (write (".Default_temp77.K735Preset", minimalState), 70);
        const auto otherName = agedBy (write (".keep", minimalState), 3600);
        const auto hiddenFolder = folder.getChildFile (".Sub.K735Preset");
        ASSERT_TRUE (hiddenFolder.createDirectory());
        agedBy (hiddenFolder, 3600);
        const Snapshot kept[] = { Snapshot (young), Snapshot (justWritten), Snapshot (otherName), Snapshot (hiddenFolder) };

        c.scan (*processor);

        for (const auto& snapshot : kept)
            EXPECT_TRUE (snapshot.unchanged()) << c.name << ": " << snapshot.file.getFileName();
        EXPECT_NE (stale.existsAsFile(), c.cleans) << c.name;
    }
}

TEST_F (PresetFiles, MoveDefaultFirstExchangesOnlyTheFirstDefault)
{
    const OrderCase cases[] = {
        { { "a", "b", "Default", "c" }, { "Default", "b", "a", "c" } },
        { { "Default", "a" }, { "Default", "a" } },
        { { "a", "default", "Default" }, { "default", "a", "Default" } },
        { { "b", "a" }, { "b", "a" } },
        { {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (baseNamesOf (moveDefaultPresetFirst (filesNamed (folder, c.before))), c.after) << c.after.joinIntoString (",");
}

TEST_F (PresetFiles, SortOrdersEntriesAfterTheFirstIgnoringCase)
{
    const OrderCase cases[] = {
        { { "Default", "b", "C", "a" }, { "Default", "a", "b", "C" } },
        { { "m", "c", "a" }, { "m", "a", "c" } }, // entry 0 stays, whatever it is
        { { "z", "a" }, { "z", "a" } },
        { { "z" }, { "z" } },
        { {}, {} },
        // Equal keys are exchanged each time they are compared: once in one pass...
        { { "Default", "Same", "same" }, { "Default", "same", "Same" } },
        // ...and twice in two passes, which brings them back.
        { { "Default", "Same", "same", "zzz" }, { "Default", "Same", "same", "zzz" } },
        { { "Default", "My.Song", "My Song", "Mz" }, { "Default", "My Song", "My.Song", "Mz" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (baseNamesOf (sortPresetFiles (filesNamed (folder, c.before))), c.after) << c.after.joinIntoString (",");
}

TEST_F (PresetFiles, BaseNameAndSortKey)
{
    struct Case
    {
        juce::File file;
        juce::String baseName, sortKey;
    };
    const Case cases[] = {
        { folder.getChildFile ("My.Song.K735Preset"), "My.Song", "My.Song" },
        { folder.getChildFile ("Default.K735Preset"), "Default", "Default" },
        { folder.getChildFile ("a.K735Preset"), "a", "a" },
        { folder.getChildFile (".K735Preset"), "", ".K735Preset" },
        { folder.getChildFile ("Short.txt"), "", "Short" },
        { folder.getChildFile (juce::String::fromUTF8 ("\xc3\x9c" "ber.K735Preset")), juce::String::fromUTF8 ("\xc3\x9c" "ber"), juce::String::fromUTF8 ("\xc3\x9c" "ber") },
        // The separator is the platform's, so a backslash is part of the name here.
        { folder.getChildFile ("a\\b.K735Preset"), "a\\b", "a\\b" },
        // A dot in a folder name does not cut a file name without one.
        { juce::File ("/tmp/x.y/plain"), "", "plain" },
    };
    ASSERT_EQ (juce::File::getSeparatorChar(), '/');
    for (const auto& c : cases)
    {
        EXPECT_EQ (presetBaseName (c.file), c.baseName) << c.file.getFullPathName();
        EXPECT_EQ (presetSortKey (c.file), c.sortKey) << c.file.getFullPathName();
    }
}

TEST_F (PresetFiles, LoadPresetData)
{
    const auto good = write ("Good.K735Preset", minimalState);
    const auto empty = write ("Empty.K735Preset", juce::MemoryBlock());
    ASSERT_TRUE (folder.getChildFile ("Dir.K735Preset").createDirectory());
    const PresetList list { good, empty, folder.getChildFile ("Dir.K735Preset"), folder.getChildFile ("Missing.K735Preset") };

    EXPECT_EQ (loadPresetData (list, 0), blobOf (minimalState));
    for (int index : { -1, 1, 2, 3, 4, 100 })
        EXPECT_TRUE (loadPresetData (list, index).isEmpty()) << index;
}

TEST_F (PresetFiles, WritingReplacesTheWholeFileAndLeavesNoTemporaryFile)
{
    const auto file = write ("Song.K735Preset", minimalState);
    const auto longer = blobOf ("<K735><PARAM id=\"qd_k735_mix_sldr\" value=\"75.0\"/><EXTRA id=\"qd_k735_presetname\" value=\"Song\"/></K735>");
    const auto shorter = blobOf ("<K735/>");

    EXPECT_TRUE (writePresetFile (file, longer));
    EXPECT_EQ (bytesOf (file), longer);
    EXPECT_TRUE (writePresetFile (file, shorter));
    EXPECT_EQ (bytesOf (file), shorter);
    EXPECT_EQ (folderContent(), juce::StringArray ("Song.K735Preset"));

    // Writing nothing never deletes a preset.
    EXPECT_FALSE (writePresetFile (file, {}));
    EXPECT_EQ (bytesOf (file), shorter);
}

TEST_F (PresetFiles, AFailedWriteLeavesTheOldFileWhole)
{
    const auto file = write ("Song.K735Preset", minimalState);
    const auto old = bytesOf (file);
    juce::MemoryOutputStream big;
    big << "<K735>";
    for (int i = 0; i < 200; ++i)
        big << "<EXTRA id=\"k" << i << "\" value=\"" << i << "\"/>";
    big << "</K735>";
    const auto bigger = blobOf (big.toString());
    ASSERT_GT (bigger.getSize(), 4096u);

    {
        const FileSizeLimit limit (1024); // the disk fills up part-way through the write
        EXPECT_FALSE (writePresetFile (file, bigger));
    }

    EXPECT_EQ (bytesOf (file), old);
    EXPECT_EQ (folderContent(), juce::StringArray ("Song.K735Preset")) << "the partial temporary file is removed";
}
