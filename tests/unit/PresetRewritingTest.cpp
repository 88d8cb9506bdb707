/*
 * Checks how preset files on disk are rewritten: index and name entries, one setting shared across
 * presets, and the editor size kept in Default. A typical test writes small XML files into the
 * fixture's folder, calls the rewriting functions and compares the resulting XML or raw bytes.
 * Files that must stay alone get a Snapshot before the call and are checked with unchanged() after
 * it, so the order of write, snapshot and call matters. Folder listings at the end show whether a
 * call left extra files behind.
 */
#include "presets/PresetRewriting.h"
#include "tests/unit/PresetFixture.h"

using namespace presetfixture;

namespace
{
// Fixes the key and the entry type, so every test reads and writes the same setting through the
// processor. The result stays a juce::var because a missing setting and a stored 0 both convert to
// 0 and false; only toString() tells them apart.
struct PresetRewriting : PresetFolderTest
{
    juce::var get() { return getGlobalSetting (*processor, qd_k735_glabel_btn, extraType); }
    void set (bool on) { setGlobalSetting (*processor, on, qd_k735_glabel_btn, extraType); }
};

// A child that is not an EXTRA. It stands first in every state() document, so whole-file
// comparisons also show that a rewrite keeps it in place.
const juce::String param = "<PARAM id=\"qd_k735_mix_sldr\" value=\"50.0\"/>";

juce::String state (const juce::String& children) { return "<K735>" + param + children + "</K735>"; }

// Inserts both strings as they are, without XML escaping, so a value with reserved characters must
// arrive already escaped. The id is written first, which matters because settings and sizes are
// looked up by the first attribute.
juce::String extra (const juce::String& key, const juce::String& value)
{
    return "<EXTRA id=\"" + key + "\" value=\"" + value + "\"/>";
}
} // namespace

TEST_F (PresetRewriting, NumbersAreWrittenAsDoubles)
{
    // Whole numbers must keep a trailing ".0", since the entries are compared as text: 2 gives
    // "2.0", not "2".
    const std::pair<double, const char*> cases[] = { { 0, "0.0" }, { 2, "2.0" }, { 240, "240.0" }, { 689, "689.0" }, { 1378, "1378.0" }, { 0.5, "0.5" } };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (serialiseDouble (value), text);
}

TEST_F (PresetRewriting, IndexEntriesTakeTheListPosition)
{
    // Holds "3.0" but stands at position 0 of the list, so it has to become "0.0".
    const auto def = write ("Default.K735Preset", state (extra (qd_k735_presetindex, "3.0")));
    const auto plain = write ("A.K735Preset", state (""));
    // Two entries for one key, one with a capital id and one with a lower-case tag. Both must end
    // up as "2.0", the file's position in the list.
    const auto twice = write ("B.K735Preset", "<K735><EXTRA id=\"QD_K735_PRESETINDEX\" value=\"7\"/><extra id=\"qd_k735_presetindex\" value=\"1\"/></K735>");
    const Snapshot plainBefore (plain);
    const PresetList list { def, plain, twice };

    EXPECT_EQ (rewritePresetIndices (list), list);

    EXPECT_EQ (entriesOf (def, qd_k735_presetindex), juce::StringArray ("0.0"));
    EXPECT_EQ (entriesOf (twice, qd_k735_presetindex), juce::StringArray ({ "2.0", "2.0" })) << "every entry, any letter case";
    EXPECT_TRUE (plainBefore.unchanged()) << "a file without the entry gains none";
}

TEST_F (PresetRewriting, NameEntriesTakeTheBaseName)
{
    const auto renamed = write ("New Name.K735Preset", state (extra (qd_k735_presetname, "Old Name")));
    // Differs from the file name in letter case only, so the comparison of old and new name has to
    // be case-sensitive for this to be corrected.
    const auto caseOnly = write ("Default.K735Preset", state (extra (qd_k735_presetname, "default")));
    const auto missing = write ("Song.K735Preset", state (extra (qd_k735_width, "480")));
    const auto bare = write ("Bare.K735Preset", "<K735/>");
    const auto caps = write ("Caps.K735Preset", "<K735><EXTRA id=\"QD_K735_PRESETNAME\" value=\"x\"/></K735>");
    const auto lowerRoot = write ("Lower.K735Preset", "<k735/>");
    // Its index says 5 while it is sixth counting from 0, so both the name and the index rewrite
    // would alter it if the root tag were not checked.
    const auto other = write ("Other.K735Preset", "<FOO><EXTRA id=\"qd_k735_presetindex\" value=\"5\"/></FOO>");
    const Snapshot otherBefore (other);

    const PresetList list { renamed, caseOnly, missing, bare, caps, lowerRoot, other };
    EXPECT_EQ (rewritePresetNames (list), list);
    rewritePresetIndices (list);

    EXPECT_EQ (entriesOf (renamed, qd_k735_presetname), juce::StringArray ("New Name"));
    EXPECT_EQ (entriesOf (caseOnly, qd_k735_presetname), juce::StringArray ("Default"));
    // The width stays "480" and is not turned into "480.0": entries that are not being edited keep
    // their text.
    EXPECT_EQ (xmlOf (missing), state (extra (qd_k735_width, "480") + extra (qd_k735_presetname, "Song"))) << "appended as the last child";
    EXPECT_EQ (xmlOf (bare), "<K735>" + extra (qd_k735_presetname, "Bare") + "</K735>");
    EXPECT_EQ (entriesOf (caps, qd_k735_presetname), juce::StringArray ("Caps"));
    EXPECT_EQ (entriesOf (lowerRoot, qd_k735_presetname), juce::StringArray ("Lower"));
    EXPECT_TRUE (otherBefore.unchanged()) << "another root tag is left as it is";
    EXPECT_EQ (folderContent().size(), list.size()) << "no temporary file is left";
}

TEST_F (PresetRewriting, FilesThatAreAlreadyRightAreNotWritten)
{
    // As start-up leaves them: index and name entries in line, the setting stored.
    const auto glabel = extra (qd_k735_glabel_btn, "1");
    // The indices match the list positions, with Z third and therefore "2.0". The second name is
    // stored with entities, so it equals the file name only once the XML is parsed; comparing raw
    // text would cause a needless write.
    const PresetList list {
        write ("Default.K735Preset", state (extra (qd_k735_presetindex, "0.0") + extra (qd_k735_presetname, "Default") + glabel
                                            + extra (qd_k735_width, "480.0") + extra (qd_k735_height, "1378.0"))),
        write ("Tom's & Jerry's <Mix>.K735Preset", state (extra (qd_k735_presetname, "Tom&apos;s &amp; Jerry&apos;s &lt;Mix&gt;") + glabel)),
        write ("Z.K735Preset", state (extra (qd_k735_presetindex, "2.0") + extra (qd_k735_presetname, "Z") + glabel)),
        write ("Other.K735Preset", "<FOO><EXTRA id=\"qd_k735_presetname\" value=\"x\"/></FOO>"),
    };
    std::vector<Snapshot> before;
    for (const auto& file : list)
    {
        // Must come before the snapshot, so that whatever it alters on the file is already part of
        // the state compared later.
        age (file);
        before.emplace_back (file);
    }

    // The callback's return value says whether the tree was changed. On false nothing is written
    // and the function reports false as well.
    EXPECT_FALSE (rewritePresetFile (list[0], [] (juce::XmlElement&) { return false; }));
    rewritePresetIndices (list);
    rewritePresetNames (list);
    set (true);
    storeDefaultEditorSize (*processor, 480.0f, 1378.0f, 240.0f);

    for (const auto& snapshot : before)
        EXPECT_TRUE (snapshot.unchanged()) << snapshot.file.getFileName();

    // A file that does need the edit is written, and only that one.
    const auto stale = write ("Stale.K735Preset", state (extra (qd_k735_presetname, "Old") + glabel));
    // The first three files are passed again beside the stale one, to show that the decision to
    // write is made per file and not for the whole list.
    rewritePresetNames ({ list[0], list[1], list[2], stale });
    EXPECT_EQ (entriesOf (stale, qd_k735_presetname), juce::StringArray ("Stale"));
    for (const auto& snapshot : before)
        EXPECT_TRUE (snapshot.unchanged()) << snapshot.file.getFileName();
    EXPECT_EQ (folderContent().size(), list.size() + 1) << "no temporary file is left";
}

TEST_F (PresetRewriting, UnreadableOrCorruptFilesAreNeverTouched)
{
    const auto contents = damagedPresetContents();

    PresetList list;
    std::vector<Snapshot> before;
    for (const auto& [name, bytes] : contents)
    {
        const auto file = write (name + presetExtension, bytes);
        age (file);
        list.add (file);
        before.emplace_back (file);
    }
    // A directory that carries the preset extension, followed by a path that does not exist. Both
    // go through the same calls as the damaged files.
    ASSERT_TRUE (folder.getChildFile ("Folder.K735Preset").createDirectory());
    list.add (folder.getChildFile ("Folder.K735Preset"));
    list.add (folder.getChildFile ("Missing.K735Preset"));
    before.emplace_back (list.getLast());
    before.emplace_back (list[list.size() - 2]);

    rewritePresetIndices (list);
    rewritePresetNames (list);
    set (true);
    // The callback always adds a child and asks for a write, so a false result can only come from
    // the file being rejected.
    for (const auto& file : list)
        EXPECT_FALSE (rewritePresetFile (file, [] (juce::XmlElement& root) { root.createNewChildElement ("EXTRA"); return true; }));

    for (const auto& snapshot : before)
        EXPECT_TRUE (snapshot.unchanged()) << snapshot.file.getFileName();
    // The extra one is the directory. The missing path must not have been created.
    EXPECT_EQ (folderContent().size(), (int) contents.size() + 1);
}

TEST_F (PresetRewriting, AFailedRewriteLeavesTheFileWhole)
{
    juce::String many;
    // Each entry takes at least 26 characters, so 200 of them exceed 5,200 bytes, far above the
    // 1024 limit set below.
    for (int i = 0; i < 200; ++i)
        many << extra ("k" + juce::String (i), juce::String (i));
    const auto file = write ("Song.K735Preset", state (many + extra (qd_k735_presetname, "Old")));
    const auto old = bytesOf (file);

    {
        // Lives only in this block, so the checks after it run without the limit. Both calls have
        // something to write: the name is "Old" and the setting is absent.
        const FileSizeLimit limit (1024);
        rewritePresetNames ({ file });
        set (true);
    }

    EXPECT_EQ (bytesOf (file), old);
    EXPECT_EQ (folderContent(), juce::StringArray ("Song.K735Preset"));
}

TEST_F (PresetRewriting, StoreDefaultEditorSize)
{
    const auto def = write ("Default.K735Preset", state (extra (qd_k735_presetname, "Default")));
    const auto song = write ("Song.K735Preset", state (""));
    const Snapshot songBefore (song);

    // A fresh Default lacks both entries: they are appended with the given size, then updated.
    storeDefaultEditorSize (*processor, 480.0f, 1378.0f, 240.0f);
    EXPECT_EQ (xmlOf (def), state (extra (qd_k735_presetname, "Default") + extra (qd_k735_width, "480.0") + extra (qd_k735_height, "1378.0")));
    // The second call updates the two entries where they are, so their order and number stay the
    // same.
    storeDefaultEditorSize (*processor, 300.0f, 861.0f, 240.0f);
    EXPECT_EQ (xmlOf (def), state (extra (qd_k735_presetname, "Default") + extra (qd_k735_width, "300.0") + extra (qd_k735_height, "861.0")));
    EXPECT_TRUE (songBefore.unchanged()) << "only Default is written";

    // The wide layout's size is stored as given too, and one missing entry is appended alone.
    const auto wide = write ("Default.K735Preset", "<K735>" + extra (qd_k735_height, "1.0") + "</K735>");
    // Height already exists and is updated in place, while width is appended behind it. The order
    // is therefore the reverse of the fresh case above.
    storeDefaultEditorSize (*processor, 1680.0f, 1378.0f, 840.0f);
    EXPECT_EQ (xmlOf (wide), "<K735>" + extra (qd_k735_height, "1378.0") + extra (qd_k735_width, "1680.0") + "</K735>");

    // Entries are found by their first attribute, exactly.
    write ("Default.K735Preset", "<K735><EXTRA value=\"1\" id=\"qd_k735_width\"/><EXTRA id=\"QD_K735_HEIGHT\" value=\"2\"/></K735>");
    // Neither existing entry matches, one because value comes first and the other because of its
    // capitals. Both stay, and two new entries follow them. This is the same path on disk that def
    // refers to.
    storeDefaultEditorSize (*processor, 480.0f, 1378.0f, 240.0f);
    EXPECT_EQ (xmlOf (def), "<K735><EXTRA value=\"1\" id=\"qd_k735_width\"/><EXTRA id=\"QD_K735_HEIGHT\" value=\"2\"/>"
                            + extra (qd_k735_width, "480.0") + extra (qd_k735_height, "1378.0") + "</K735>");
}

TEST_F (PresetRewriting, StoreDefaultEditorSizeWithoutAUsableDefaultWritesNothing)
{
    const auto song = write ("Song.K735Preset", state (""));
    const Snapshot songBefore (song);
    storeDefaultEditorSize (*processor, 480.0f, 1378.0f, 240.0f);
    EXPECT_TRUE (songBefore.unchanged());
    // A missing Default is not created, and the size does not go to another preset instead.
    EXPECT_EQ (folderContent(), juce::StringArray ("Song.K735Preset"));

    auto contents = damagedPresetContents();
    contents.emplace_back ("Other root", blobOf ("<FOO/>"));
    for (const auto& [name, bytes] : contents)
    {
        // Each pass overwrites the same Default, so the snapshot has to be taken anew inside the
        // loop.
        const auto def = write ("Default.K735Preset", bytes);
        age (def);
        const Snapshot before (def);
        storeDefaultEditorSize (*processor, 480.0f, 1378.0f, 240.0f);
        EXPECT_TRUE (before.unchanged()) << name;
    }
}

TEST_F (PresetRewriting, GlobalSettingOnAnEmptyOrMissingFolder)
{
    EXPECT_EQ (get().toString(), "InvalidTree");
    set (true);
    EXPECT_FALSE (folder.exists()) << "nothing is created";

    ASSERT_TRUE (folder.createDirectory());
    // The folder now exists but holds no preset, so there is nowhere to store the value and
    // reading still finds none.
    set (true);
    EXPECT_EQ (get().toString(), "InvalidTree");
    EXPECT_TRUE (folderContent().isEmpty());
}

// The setting goes only into files with the right root and at least one EXTRA child, whatever the
// tag's letter case. A file with just a PARAM is passed over.
TEST_F (PresetRewriting, GlobalSettingAcrossAMixedFolder)
{
    const auto def = write ("Default.K735Preset", state (extra (qd_k735_presetname, "Default")));
    const auto paramsOnly = write ("A.K735Preset", state (""));
    const auto withExtra = write ("B.K735Preset", state (extra (qd_k735_width, "480")));
    const auto lowerTag = write ("C.K735Preset", "<K735><extra id=\"qd_k735_presetname\" value=\"C\"/></K735>");
    const auto other = write ("D.K735Preset", "<FOO><EXTRA id=\"qd_k735_presetname\" value=\"D\"/></FOO>");
    const auto corrupt = write ("E.K735Preset", juce::MemoryBlock ("garbage", 7));
    const Snapshot untouched[] = { Snapshot (paramsOnly), Snapshot (other), Snapshot (corrupt) };

    // Never stored: reads as 0 and as false.
    EXPECT_EQ (get().toString(), "InvalidTree");
    // The text "InvalidTree" has no leading digits, so juce::var converts it to 0 and false.
    EXPECT_EQ ((int) get(), 0);
    EXPECT_FALSE ((bool) get());

    set (true);
    for (const auto& file : { def, withExtra, lowerTag })
        EXPECT_EQ (entriesOf (file, qd_k735_glabel_btn), juce::StringArray ("1")) << file.getFileName();
    EXPECT_EQ (xmlOf (withExtra), state (extra (qd_k735_width, "480") + extra (qd_k735_glabel_btn, "1"))) << "appended last";
    EXPECT_EQ (get().toString(), "1");
    EXPECT_EQ ((int) get(), 1);
    EXPECT_TRUE ((bool) get());

    // Each file must still hold a single entry, now "0": the second call replaces the value and
    // does not append another.
    set (false);
    for (const auto& file : { def, withExtra, lowerTag })
        EXPECT_EQ (entriesOf (file, qd_k735_glabel_btn), juce::StringArray ("0")) << file.getFileName();
    EXPECT_EQ (get().toString(), "0");
    EXPECT_FALSE ((bool) get());

    for (const auto& snapshot : untouched)
        EXPECT_TRUE (snapshot.unchanged()) << snapshot.file.getFileName();
    EXPECT_EQ (folderContent().size(), 6);
}

TEST_F (PresetRewriting, GlobalSettingMatchesTheFirstAttributeExactly)
{
    const juce::String capitals = "<EXTRA id=\"QD_K735_GLABEL_BTN\" value=\"7\"/>";
    const juce::String valueFirst = "<EXTRA value=\"7\" id=\"qd_k735_glabel_btn\"/>";
    const auto def = write ("Default.K735Preset", "<K735>" + capitals + valueFirst + "</K735>");

    EXPECT_EQ (get().toString(), "InvalidTree");
    // The two look-alikes do not count as the setting, so a new entry is appended and both keep
    // their 7.
    set (false);
    EXPECT_EQ (xmlOf (def), "<K735>" + capitals + valueFirst + extra (qd_k735_glabel_btn, "0") + "</K735>");
    EXPECT_EQ (get().toString(), "0");

    // The answer is the second attribute, whatever the names.
    const std::pair<const char*, const char*> cases[] = {
        { "<K735><EXTRA key=\"qd_k735_glabel_btn\" v=\"1\"/></K735>", "1" },
        { "<K735><EXTRA id=\"qd_k735_glabel_btn\"/></K735>", "" },
        { "<K735><PARAM id=\"qd_k735_glabel_btn\" value=\"1\"/></K735>", "InvalidTree" },
        { "<k735><Extra id=\"qd_k735_glabel_btn\" value=\"1\"/></k735>", "1" },
    };
    // With only one attribute the answer is an empty string, not "InvalidTree", because the entry
    // itself was found. A PARAM with the right id is not considered, while root and tag may be in
    // any letter case.
    for (const auto& [xml, answer] : cases)
    {
        write ("Default.K735Preset", xml);
        EXPECT_EQ (get().toString(), answer) << xml;
    }
}

TEST_F (PresetRewriting, GlobalSettingIsReadFromDefaultOnly)
{
    write ("Song.K735Preset", state (extra (qd_k735_glabel_btn, "1")));

    // Without Default the only file there is read.
    EXPECT_EQ (get().toString(), "1");

    // A Default that cannot be used answers "InvalidTree", whatever the other files hold.
    auto contents = damagedPresetContents();
    contents.emplace_back ("Other root", blobOf ("<FOO><EXTRA id=\"qd_k735_glabel_btn\" value=\"1\"/></FOO>"));
    contents.emplace_back ("Without the setting", blobOf (state (extra (qd_k735_presetname, "Default"))));
    // Song still holds "1" during every pass, so falling back to it would show up as "1" here. The
    // fallback applies only when Default does not exist.
    for (const auto& [name, bytes] : contents)
    {
        write ("Default.K735Preset", bytes);
        EXPECT_EQ (get().toString(), "InvalidTree") << name;
    }
}
