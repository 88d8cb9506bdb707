/*
 * Runs the preset folder operations on real files in a private home and judges them by what lies
 * on disk afterwards: bytes, entries, names and leftover temporary files. The disk tests set up a
 * small folder, call an operation and compare; where a state before and after is compared, it is
 * taken once the setup is complete. The list operations need no files, so their lists are built
 * from names alone, and sorting is also held against a slow reference kept here. Links, FIFOs and
 * file states are made and read with POSIX calls.
 */
#include "presets/PresetFiles.h"
#include "presets/PresetRewriting.h"
#include "presets/StartupPresetLoad.h"
#include "tests/support/Watchdog.h"
#include "tests/unit/PresetFixture.h"

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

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
    // Cuts a fixed number of characters without looking at them, so the names must end in the
    // preset extension, as those from filesNamed do.
    auto names = fileNamesOf (list);
    for (auto& name : names)
        name = name.dropLastCharacters (presetExtensionLength);
    return names;
}

// A list operation's input and output, by base name.
struct OrderCase
{
    // An initializer_list only points at its array. Initialised directly in a table, the array
    // lives as long as the table; a copied OrderCase would not keep it alive, so the loops take
    // each case by reference.
    std::initializer_list<const char*> before;
    juce::StringArray after;
};
} // namespace

TEST_F (PresetFiles, FolderLiesUnderTheDocumentsFolderAndIsNotCreated)
{
    EXPECT_EQ (folder, home.documents().getChildFile ("Ostrelka").getChildFile ("K735 Ondrel").getChildFile ("Presets"));
    // The outermost folder is tested, so a path query that made even the first level would fail.
    EXPECT_FALSE (home.documents().getChildFile ("Ostrelka").exists());
}

TEST_F (PresetFiles, FirstRunCreatesTheFoldersAndDefaultFromTheProcessorState)
{
    const auto list = ensureDefaultPreset (*processor, listPresetFiles (folder, FolderScan::removeStaleTemporaryFiles));

    ASSERT_EQ (list.size(), 1);
    EXPECT_EQ (list[0], folder.getChildFile ("Default.K735Preset"));
    EXPECT_TRUE (folder.isDirectory());

    // The state is taken after the file was written, so the check also requires that creating
    // Default leaves the processor's state as it was.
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
    // The whole file name decides, and the extension is compared without regard to case as well:
    // "DEFAULT.k735preset" counts, while "Default" without the extension does not.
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
    // Entry 0 is looked at only after this call; the test relies on no order from the scan.
    list = moveDefaultPresetFirst (list);
    EXPECT_EQ (list[0].getFileName(), "default.K735Preset");
}

TEST_F (PresetFiles, ScansListOnlyPresetFiles)
{
    write ("A.K735Preset", minimalState);
    write ("B.K735Preset", minimalState);
    // This name and the next both end in the preset extension, so a scan that matched the ending
    // alone would list them.
    write (".Default_temp3fa2.K735Preset", minimalState);
    write (".K735Preset", minimalState);
    write ("notes.txt", minimalState);
    // A folder can bear a preset name too, and the file inside it would show up if the scan went
    // into sub-folders.
    ASSERT_TRUE (folder.getChildFile ("Old.K735Preset").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Old.K735Preset/Inner.K735Preset").create());

    for (const auto scan : { FolderScan::readOnly, FolderScan::removeStaleTemporaryFiles })
    {
        auto names = fileNamesOf (listPresetFiles (folder, scan));
        // Sorted here because a directory listing promises no order.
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
        // True when the operation must delete the temporary file that is 70 seconds old; the
        // younger one must survive either way.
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

    // Read once for all rounds, so in a later round the file aged by 50 seconds is older by the
    // time the test has run. The rounds must stay quick enough for it not to become stale.
    const auto now = juce::Time::getCurrentTime();
    const auto agedBy = [&] (const juce::File& file, int seconds) {
        EXPECT_TRUE (file.setLastModificationTime (now - juce::RelativeTime::seconds (seconds)));
        return file;
    };

    for (const auto& c : cases)
    {
        // Each round starts from an empty folder, since the one before may have deleted the stale
        // file or rewritten Default.
        folder.deleteRecursively();
        // Gives the setting operations an entry to read and change. Default is not among the
        // snapshots below, because the writing operations may rewrite it.
        write ("Default.K735Preset", "<K735><EXTRA id=\"qd_k735_glabel_btn\" value=\"0\"/></K735>");
        const auto young = agedBy (write (".Default_temp3fa2.K735Preset", minimalState), 50);
        const auto justWritten = write (".A_temp11.K735Preset", minimalState);
        const auto stale = agedBy (write (".Default_temp77.K735Preset", minimalState), 70);
        // Age and a leading dot are not enough for deletion: this file lacks the preset extension,
        // and the hidden one made next has it but is a folder. Both are an hour old and must stay.
        const auto otherName = agedBy (write (".keep", minimalState), 3600);
        const auto hiddenFolder = folder.getChildFile (".Sub.K735Preset");
        ASSERT_TRUE (hiddenFolder.createDirectory());
        agedBy (hiddenFolder, 3600);
        const Snapshot kept[] = { Snapshot (young), Snapshot (justWritten), Snapshot (otherName), Snapshot (hiddenFolder) };

        c.scan (*processor);

        for (const auto& snapshot : kept)
            EXPECT_TRUE (snapshot.unchanged()) << c.name << ": " << snapshot.file.getFileName();
        // Not equal is meant: the stale file must exist exactly when the operation does not clean.
        EXPECT_NE (stale.existsAsFile(), c.cleans) << c.name;
    }
}

TEST_F (PresetFiles, MoveDefaultFirstExchangesOnlyTheFirstDefault)
{
    // Default changes places with entry 0 and is not inserted before it: in the first case it goes
    // from index 2 to 0 and "a" lands at 2, where an insertion would give Default, a, b, c. With
    // two matches, the one found first moves and the other stays.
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
    // "My.Song" and "My Song" show that a dot inside the name belongs to the key. The space sorts
    // before the dot, so they change places; a key cut at the first dot would be "My" and leave
    // them as they are.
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

namespace
{
// The list order as the passes of exchanging neighbours give it, one compare at a time.
PresetList sortByPasses (PresetList list)
{
    // The comparison below exchanges equal keys too, so their final order depends on the number of
    // passes. A stable sort would order the keys correctly and still differ from this result.
    const int n = list.size();
    // This makes n - 2 passes, and none for lists of up to two entries. Three entries get one pass
    // and four get two, which is why a lone pair of equal keys ends up swapped in the first case
    // and restored in the second. As j starts at 2, entry 0 is never compared or moved.
    for (int pass = 2; pass <= n - 1; ++pass)
        for (int j = 2; j <= n - 1; ++j)
            if (presetSortKey (list.getReference (j - 1)).compareIgnoreCase (presetSortKey (list.getReference (j))) >= 0)
                list.swap (j - 1, j);
    return list;
}
} // namespace

// Names that differ only in letter case, dots that cut the key, digits, accents and the empty
// key, in random lists of up to 40, many with several entries of one key.
TEST_F (PresetFiles, SortGivesTheOrderOfThePassesForEveryList)
{
    const juce::StringArray names { "a", "A", "b", "B", "ab", "Ab", "aB", "a.b", "A.B", "a.c", "a b", "a_b", "10", "9", "09",
                                    juce::String::fromUTF8 ("\xc3\xa4"), juce::String::fromUTF8 ("\xc3\x84"), "Default", "default",
                                    "z", "Z", "zz", "Mix", "MIX", "mix", "mix.", "~", "" };
    // The fixed seed gives the same lists on every run, so a failing round can be repeated.
    juce::Random random (735);
    for (int round = 0; round < 3000; ++round)
    {
        // Gives 0 to 40, so empty and very short lists occur as well.
        const int size = random.nextInt (41);
        // A few keys often: long runs of equal keys between greater and smaller ones.
        const int alphabet = 1 + random.nextInt (names.size());
        // Each in a folder of its own, so that entries of one name are told apart.
        PresetList list;
        // Draws from the first names of the table only. With an alphabet of 2 these are "a" and
        // "A", so every key in the list is equal.
        for (int i = 0; i < size; ++i)
            list.add (folder.getChildFile ("e" + juce::String (i)).getChildFile (names[random.nextInt (alphabet)] + presetExtension));

        EXPECT_EQ (sortPresetFiles (list), sortByPasses (list)) << "round " << round << ": " << fileNamesOf (list).joinIntoString (",");
        // Stops at the first list that differs, so that one fault does not report thousands of
        // rounds.
        if (HasFailure())
            break;
    }

    // The worst case for equal keys: every key the same, and greater keys spread between them.
    PresetList same;
    // Entries 3, 10, 17 and so on are "zz"; the others alternate between "Mix" and "mix", which
    // compare as equal. In 298 passes the equal ones keep changing places while each "zz" travels
    // to the end.
    for (int i = 0; i < 300; ++i)
        same.add (folder.getChildFile ("e" + juce::String (i)).getChildFile ((i % 7 == 3 ? "zz" : (i % 2 == 0 ? "Mix" : "mix")) + presetExtension));
    EXPECT_EQ (sortPresetFiles (same), sortByPasses (same));
}

TEST_F (PresetFiles, BaseNameAndSortKey)
{
    struct Case
    {
        juce::File file;
        juce::String baseName, sortKey;
    };
    // The two differ for names that hold nothing before the extension or are shorter than it.
    // "Short.txt" has 9 characters against the extension's 11, so its base name is empty, but its
    // key is the part before the dot. The accented literals are split after \x9c because the
    // letters b and e are hex digits and would be read as part of the escape.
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
    // With a backslash as the separator, "a\b" would mean a file b in a folder a, and the expected
    // names would not apply.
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
    // Built by hand, because a scan would not list the folder or the missing file.
    const PresetList list { good, empty, folder.getChildFile ("Dir.K735Preset"), folder.getChildFile ("Missing.K735Preset") };

    EXPECT_EQ (loadPresetData (list, 0), blobOf (minimalState));
    // In turn: below the list, the empty file, the folder, the missing file, the first index past
    // the end, and one far beyond it. All give empty data.
    for (int index : { -1, 1, 2, 3, 4, 100 })
        EXPECT_TRUE (loadPresetData (list, index).isEmpty()) << index;
}

TEST_F (PresetFiles, WritingReplacesTheWholeFileAndLeavesNoTemporaryFile)
{
    const auto file = write ("Song.K735Preset", minimalState);
    const auto longer = blobOf ("<K735><PARAM id=\"qd_k735_mix_sldr\" value=\"75.0\"/><EXTRA id=\"qd_k735_presetname\" value=\"Song\"/></K735>");
    // Written second on purpose: if the file were overwritten in place without being cut, the tail
    // of the longer data would remain behind it.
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
    // The data must be well above the 1024 byte limit set below, or the write would succeed and
    // the test would prove nothing.
    ASSERT_GT (bigger.getSize(), 4096u);

    {
        // The braces confine the limit object to this one write, so it is gone before the checks
        // that follow.
        const FileSizeLimit limit (1024); // the disk fills up part-way through the write
        EXPECT_FALSE (writePresetFile (file, bigger));
    }

    EXPECT_EQ (bytesOf (file), old);
    EXPECT_EQ (folderContent(), juce::StringArray ("Song.K735Preset")) << "the partial temporary file is removed";
}

namespace
{
// What lies at a path, links not followed: its kind, a link's target, a file's size and time.
juce::String entryOf (const juce::File& file)
{
    struct stat info {};
    // lstat describes the link itself. stat would describe what it leads to and would fail for a
    // link to nothing, which has to be told from a missing entry here.
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return "missing";
    // Zeroed, and filled to one byte less than its size, because readlink writes no terminator.
    // For anything but a link it stays empty.
    char target[4096] = {};
    if (S_ISLNK (info.st_mode) && ::readlink (file.getFullPathName().toRawUTF8(), target, sizeof (target) - 1) < 0)
        return "unreadable link";
    return juce::String ((int) (info.st_mode & S_IFMT)) + " " + juce::String::fromUTF8 (target) + " " + juce::String ((juce::int64) info.st_size) + " "
           + juce::String ((juce::int64) info.st_mtime);
}
} // namespace

// Folders as users have them: links to devices and FIFOs, FIFOs, folders, links to nothing and
// huge files under preset names. None is opened, listed, read or replaced, and every operation
// on the folder ends, as Default and as any other preset.
TEST_F (PresetFiles, EntriesThatAreNoRegularFilesAreNeverOpenedNorReplaced)
{
    const auto outside = home.folder().getChildFile ("outside");
    ASSERT_TRUE (outside.createDirectory());
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so an operation that opened it would not return.
    const auto fifo = outside.getChildFile ("fifo");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto link = [] (const juce::String& to) {
        // The target is captured by value because the returned function is kept in the table after
        // the argument of link is gone.
        return [to] (const juce::File& at) { return ::symlink (to.toRawUTF8(), at.getFullPathName().toRawUTF8()) == 0; };
    };
    struct Case
    {
        const char* what;
        std::function<bool (const juce::File&)> make;
        bool listed;
    };
    // The last case is an ordinary file and so is listed, but its data must still come back empty.
    // Its length, 17 << 20 or 17825792 bytes, is set by truncate without writing that much data.
    const Case cases[] = {
        { "a link to /dev/zero", link ("/dev/zero"), false },
        { "a link to /dev/urandom", link ("/dev/urandom"), false },
        { "a FIFO", [] (const juce::File& at) { return ::mkfifo (at.getFullPathName().toRawUTF8(), 0600) == 0; }, false },
        { "a link to a FIFO", link (fifo.getFullPathName()), false },
        { "a folder with a preset in it", [] (const juce::File& at) { return at.createDirectory() && at.getChildFile ("A.K735Preset").create(); }, false },
        { "a link to a folder", link (outside.getFullPathName()), false },
        { "a link to nothing", link (outside.getChildFile ("gone").getFullPathName()), false },
        { "a file of 17 MB", [] (const juce::File& at) { return at.create() && ::truncate (at.getFullPathName().toRawUTF8(), 17 << 20) == 0; }, true },
    };

    // Both entries are out of date on purpose: the name must turn from "Old" into "Good" and the
    // setting from 0 to 1, which shows that the regular preset was rewritten despite the odd entry
    // beside it.
    const auto stale = "<K735><EXTRA id=\"qd_k735_presetname\" value=\"Old\"/><EXTRA id=\"qd_k735_glabel_btn\" value=\"0\"/></K735>";
    for (const auto& c : cases)
    {
        // The odd entry is tried both as the preset loaded at start-up and as one among others; in
        // the second round a regular Default is added.
        for (const juce::String name : { "Default", "Odd" })
        {
            const auto what = juce::String (c.what) + " as " + name;
            folder.deleteRecursively();
            const auto good = write ("Good.K735Preset", stale);
            if (name != "Default")
                write ("Default.K735Preset", stale);
            const auto odd = folder.getChildFile (name + presetExtension);
            ASSERT_TRUE (c.make (odd)) << what;
            const auto before = entryOf (odd);

            // Made before the first operation, since a blocked open or an endless read from a
            // device would otherwise hold up the whole run.
            const Watchdog watchdog (60, what);
            EXPECT_EQ (listPresetFiles (folder, FolderScan::readOnly).contains (odd), c.listed) << what;
            EXPECT_TRUE (loadPresetData ({ odd }, 0).isEmpty()) << what;
            // The huge file is left out: it is a regular file, and writing over it would change
            // the entry that is compared with its earlier state below.
            if (! c.listed)
            {
                EXPECT_FALSE (writePresetFile (odd, blobOf (stale))) << what;
            }

            PluginProcessor started; // the start-up load, as a host creates an instance
            getGlobalSetting (started, qd_k735_glabel_btn, extraType);
            setGlobalSetting (started, true, qd_k735_glabel_btn, extraType);
            storeDefaultEditorSize (started, 480.0f, 1378.0f, 240.0f);

            EXPECT_EQ (entryOf (odd), before) << what << " is left as it is";
            EXPECT_EQ (entriesOf (good, qd_k735_presetname), juce::StringArray ("Good")) << what << ": the others are kept up to date";
            EXPECT_EQ (entriesOf (good, qd_k735_glabel_btn), juce::StringArray ("1")) << what;
            if (name == "Default")
            {
                EXPECT_FALSE (started.presetList.isEmpty()) << what;
                // Entry 0 must be the odd entry even for the kinds that a scan does not list, and
                // although Good is there to be loaded.
                EXPECT_EQ (started.presetList[0], odd) << what << ": Default's place is taken, and nothing is loaded from it";
                EXPECT_EQ (started.getExtraValue (qd_k735_presetname, extraType).toString(), "Invalid Tree!!") << what;
            }
        }
    }
}

// A preset kept elsewhere (a synced folder) and linked into the preset folder, directly or
// through another link, stays linked when it is rewritten or saved over.
TEST_F (PresetFiles, ALinkedPresetIsWrittenThroughAndStaysALink)
{
    const auto synced = home.folder().getChildFile ("synced");
    const auto target = writeFile (synced, "Song.K735Preset", blobOf ("<K735><EXTRA id=\"qd_k735_presetname\" value=\"Old\"/></K735>"));
    ASSERT_TRUE (folder.createDirectory());
    const auto middle = synced.getChildFile ("Latest.K735Preset");
    // A relative target is resolved from the folder that holds the link, so this one leads to Song
    // in the synced folder even when it is reached from the preset folder.
    ASSERT_EQ (::symlink ("Song.K735Preset", middle.getFullPathName().toRawUTF8()), 0) << "a relative link";
    const auto direct = folder.getChildFile ("Song.K735Preset");
    const auto chained = folder.getChildFile ("Latest.K735Preset");
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), direct.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (middle.getFullPathName().toRawUTF8(), chained.getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (listPresetFiles (folder, FolderScan::readOnly).size(), 2);

    // The entry changing from "Old" to "Song" in the target shows that the rewrite went through
    // the link.
    rewritePresetNames ({ direct });
    EXPECT_EQ (entriesOf (target, qd_k735_presetname), juce::StringArray ("Song"));

    const auto saved = blobOf ("<K735><EXTRA id=\"qd_k735_presetname\" value=\"Latest\"/></K735>");
    // Two links are followed here: Latest in the preset folder leads to Latest in the synced
    // folder, and that to Song. Replacing the file at the given path would turn a link into a
    // regular file, which the loop below would notice.
    EXPECT_TRUE (writePresetFile (chained, saved));
    EXPECT_EQ (bytesOf (target), saved);

    for (const auto& link : { direct, chained, middle })
        EXPECT_TRUE (link.isSymbolicLink()) << link.getFileName();
    EXPECT_EQ (folderContent(), juce::StringArray ({ "Latest.K735Preset", "Song.K735Preset" })) << "no temporary file is left";
    // The two are the target and the middle link, so no temporary file is left beside the target
    // either.
    EXPECT_EQ (synced.findChildFiles (juce::File::findFiles, false, "*").size(), 2);
}
