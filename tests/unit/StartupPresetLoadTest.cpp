/*
 * Starts processors on a preset folder in a chosen condition and checks both what
 * loadStartupPreset leaves on disk and what the processor holds afterwards. The tests go through
 * start(), which makes a new processor, gives it the folder and runs the load, so a second call
 * stands for a later start of the host. Small helpers build preset text and turn a processor back
 * into state bytes, child tags or parameter values. Files that must not be touched are held in a
 * Snapshot taken before the start.
 */
#include "presets/StartupPresetLoad.h"
#include "tests/unit/PresetFixture.h"

using namespace presetfixture;

namespace
{
struct StartupPresetLoad : PresetFolderTest
{
    // A processor as a host makes it, starting from whatever the folder holds.
    static std::unique_ptr<PluginProcessor> start()
    {
        auto p = std::make_unique<PluginProcessor>();
        // The folder has to be set before the next call, because the load is handed nothing but
        // the processor.
        p->presetFolder = getPresetFolder();
        loadStartupPreset (*p);
        return p;
    }
};

// Comparing whole states as bytes also shows a difference in the extra entries or in the order of
// the children, not just in parameter values.
juce::MemoryBlock stateOf (PluginProcessor& p)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    return state;
}

juce::StringArray childTagsOf (PluginProcessor& p)
{
    juce::StringArray tags;
    const auto state = stateOf (p);
    // A state that cannot be read as XML gives a null pointer here, and the list of tags stays
    // empty.
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        for (auto* child : xml->getChildIterator())
            tags.add (child->getTagName());
    return tags;
}

// Compares the normalised values exactly, without a tolerance, so a parameter that moved at all
// counts as changed.
bool parametersAtDefaults (PluginProcessor& p)
{
    for (auto* parameter : p.getParameters())
        if (parameter->getValue() != parameter->getDefaultValue())
            return false;
    return true;
}

// Parameters at their defaults do not prove that nothing was loaded, since a fresh Default preset
// holds those same values. Loading one also brings in an EXTRA entry with the preset's name, so
// the absence of such entries is checked too.
bool startsFromTheDefaults (PluginProcessor& p) { return parametersAtDefaults (p) && ! childTagsOf (p).contains ("EXTRA"); }

float mixOf (PluginProcessor& p) { return p.getValueTreeState().getRawParameterValue (qd_k735_mix_sldr)->load(); }

// Holds the mix as its only parameter, written with one decimal: 50.0f becomes value="50.0". The
// extras go in as finished XML after it.
juce::String presetState (float mix, const juce::String& extras)
{
    return "<K735><PARAM id=\"qd_k735_mix_sldr\" value=\"" + juce::String (mix, 1) + "\"/>" + extras + "</K735>";
}

// The key and value are inserted without escaping, so they must not contain quotes, ampersands or
// angle brackets. The spacing matters as well, because the result is also compared with an element
// printed on a single line.
juce::String extra (const juce::String& key, const juce::String& value)
{
    return "<EXTRA id=\"" + key + "\" value=\"" + value + "\"/>";
}
} // namespace

TEST_F (StartupPresetLoad, FirstRunCreatesDefaultAndStartsFromIt)
{
    const auto p = start();
    const auto def = folder.getChildFile ("Default.K735Preset");

    EXPECT_EQ (folderContent(), juce::StringArray ("Default.K735Preset"));
    EXPECT_EQ (p->presetList, PresetList { def });

    // 41 parameters at their defaults, then the name entry; no index entry.
    const auto document = documentOf (def);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getNumChildElements(), 42);
    // Children count from zero, so 41 is the entry right after the 41 parameters.
    EXPECT_EQ (document->getChildElement (41)->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               extra (qd_k735_presetname, "Default"));
    EXPECT_TRUE (entriesOf (def, qd_k735_presetindex).isEmpty());

    EXPECT_EQ (p->getExtraValue (qd_k735_presetname, extraType).toString(), "Default");
    // Both compare slots start from the loaded state, so switching between them changes nothing at
    // first.
    EXPECT_EQ (p->compareStateA, stateOf (*p));
    EXPECT_EQ (p->compareStateB, stateOf (*p));
    EXPECT_EQ (p->compareSlot, 0);
    EXPECT_EQ (stateOf (*p), bytesOf (def));
}

TEST_F (StartupPresetLoad, TwoProcessorsOneAfterTheOther)
{
    const auto first = start();
    const auto def = folder.getChildFile ("Default.K735Preset");
    age (def);
    // Taken after age(), so that only what the second start does can count as a change.
    const Snapshot before (def);

    const auto second = start();
    EXPECT_TRUE (before.unchanged()) << "Default is found, and it is already right";
    EXPECT_EQ (folderContent(), juce::StringArray ("Default.K735Preset"));
    EXPECT_EQ (stateOf (*first), stateOf (*second));
    EXPECT_EQ (second->compareStateA, stateOf (*first));
}

TEST_F (StartupPresetLoad, AStoredIndexInDefaultIsResetAndDefaultIsLoaded)
{
    // The stored 3.0 is a valid position in the list, that of C. Following it would load C with a
    // mix of 10, so the mix of 50 further down proves that Default itself was loaded.
    write ("Default.K735Preset", presetState (50.0f, extra (qd_k735_presetindex, "3.0")));
    for (auto* name : { "A", "B", "C" })
        write (juce::String (name) + presetExtension, presetState (10.0f, extra (qd_k735_presetindex, "0")));

    const auto p = start();
    EXPECT_EQ (fileNamesOf (p->presetList), juce::StringArray ({ "Default.K735Preset", "A.K735Preset", "B.K735Preset", "C.K735Preset" }));
    EXPECT_EQ (entriesOf (p->presetList[0], qd_k735_presetindex), juce::StringArray ("0.0"));
    EXPECT_EQ (entriesOf (p->presetList[3], qd_k735_presetindex), juce::StringArray ("3.0"));

    EXPECT_FLOAT_EQ (mixOf (*p), 50.0f);
    EXPECT_EQ (p->getExtraValue (qd_k735_presetname, extraType).toString(), "Default");
    EXPECT_EQ (p->getExtraValue (qd_k735_presetindex, extraType).toString(), "0.0");
}

TEST_F (StartupPresetLoad, AZeroByteDefaultIsKeptAndNothingIsLoaded)
{
    const auto def = write ("Default.K735Preset", juce::MemoryBlock());
    // A readable preset stands beside the empty Default: if the load fell back to it, the mix of
    // 10 would show.
    write ("A.K735Preset", presetState (10.0f, ""));
    age (def);
    const Snapshot before (def);

    const auto p = start();
    EXPECT_TRUE (before.unchanged());
    EXPECT_EQ (p->presetList.size(), 2);
    EXPECT_EQ (p->presetList[0], def);
    EXPECT_TRUE (startsFromTheDefaults (*p));
    EXPECT_TRUE (p->compareStateA.isEmpty());
    EXPECT_TRUE (p->compareStateB.isEmpty());
}

TEST_F (StartupPresetLoad, ADefaultOfAnotherRootTagIsKeptAndIgnored)
{
    const auto def = write ("Default.K735Preset", "<FOO><EXTRA id=\"qd_k735_presetindex\" value=\"3.0\"/><PARAM id=\"qd_k735_mix_sldr\" value=\"10.0\"/></FOO>");
    age (def);
    const Snapshot before (def);

    const auto p = start();
    EXPECT_TRUE (before.unchanged());
    EXPECT_TRUE (startsFromTheDefaults (*p));
    // Unlike after a zero-byte Default, the compare slots are filled here, with the state the
    // processor started in.
    EXPECT_FALSE (p->compareStateA.isEmpty());
    EXPECT_EQ (p->compareStateA, stateOf (*p));
    EXPECT_EQ (p->compareStateB, stateOf (*p));
}

TEST_F (StartupPresetLoad, DefaultIsAddedBeforeTheOthersInSortedOrder)
{
    // Written out of order and in mixed case. Ignoring case, the list runs a, b, Broken, C; an
    // ordering by character code would put the capitals first. Default would come after C by name,
    // yet is expected at the front.
    for (auto* name : { "b", "C", "a" })
        write (juce::String (name) + presetExtension, presetState (20.0f, extra (qd_k735_presetindex, "9")));
    const auto broken = write ("Broken.K735Preset", juce::MemoryBlock ("\x56\x43\x32\x21garbage", 11));
    const Snapshot brokenBefore (broken);
    age (write (".Default_temp3fa2.K735Preset", presetState (90.0f, ""))); // left by a crash long ago

    const auto p = start();
    EXPECT_EQ (fileNamesOf (p->presetList),
               juce::StringArray ({ "Default.K735Preset", "a.K735Preset", "b.K735Preset", "Broken.K735Preset", "C.K735Preset" }));

    // Position 3 is missing because Broken keeps its bytes, but it still takes up a place: C gets
    // 4.0, not 3.0.
    const std::pair<int, const char*> expected[] = { { 1, "1.0" }, { 2, "2.0" }, { 4, "4.0" } };
    for (const auto& [index, text] : expected)
    {
        const auto& file = p->presetList[index];
        EXPECT_EQ (entriesOf (file, qd_k735_presetindex), juce::StringArray (text)) << file.getFileName();
        EXPECT_EQ (entriesOf (file, qd_k735_presetname), juce::StringArray (presetBaseName (file))) << file.getFileName();
    }
    EXPECT_TRUE (brokenBefore.unchanged());
    EXPECT_FALSE (folder.getChildFile (".Default_temp3fa2.K735Preset").exists());
    EXPECT_EQ (p->getExtraValue (qd_k735_presetname, extraType).toString(), "Default");
    EXPECT_TRUE (parametersAtDefaults (*p)) << "the new Default holds the fresh state";
}

TEST_F (StartupPresetLoad, AFailedFirstWriteOfDefaultLeavesNoFileAndTheNextStartCreatesIt)
{
    const auto def = folder.getChildFile ("Default.K735Preset");
    juce::MemoryBlock freshState;
    processor->getStateInformation (freshState);
    // The limit below only cuts the write short if a fresh state is larger than it; with a smaller
    // one the write would succeed and the test would show nothing.
    ASSERT_GT (freshState.getSize(), 1024u);

    {
        // Lasts until the end of this block, so the start after it can write again.
        const FileSizeLimit limit (1024); // the disk fills up part-way through the write
        const auto p = start();
        EXPECT_EQ (p->presetList, PresetList { def }) << "listed all the same";
        EXPECT_TRUE (startsFromTheDefaults (*p));
        EXPECT_TRUE (p->compareStateA.isEmpty());
    }
    EXPECT_FALSE (def.exists()) << "no empty or partial Default is left to be kept";
    EXPECT_TRUE (folderContent().isEmpty()) << "nor a temporary file";

    const auto p = start();
    const auto document = documentOf (def);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getNumChildElements(), 42);
    EXPECT_EQ (p->compareStateA, stateOf (*p));
    EXPECT_EQ (stateOf (*p), bytesOf (def));
}

TEST_F (StartupPresetLoad, ADamagedDefaultIsNeverRewrittenAndNothingIsLoaded)
{
    for (const auto& [name, bytes] : damagedPresetContents())
    {
        const auto def = write ("Default.K735Preset", bytes);
        age (def);
        const Snapshot before (def);

        const auto p = start();
        EXPECT_TRUE (before.unchanged()) << name;
        EXPECT_TRUE (startsFromTheDefaults (*p)) << name;
        // Also rules out a backup or temporary copy left beside the damaged file.
        EXPECT_EQ (folderContent(), juce::StringArray ("Default.K735Preset")) << name;
    }
}

// A later start looks again at every file that changed since the last one, also when the change
// kept the file's size and its modification time was put back, as copying tools do.
TEST_F (StartupPresetLoad, AFileChangedSinceTheLastStartIsCheckedAgain)
{
    const auto song = write ("Song.K735Preset", presetState (10.0f, extra (qd_k735_presetindex, "7")));
    // The returned processor is dropped at once; only the rewriting of the file matters here. Song
    // follows Default in the list, so its index of 7 becomes 1.0.
    start();
    ASSERT_EQ (entriesOf (song, qd_k735_presetname), juce::StringArray ("Song"));
    ASSERT_EQ (entriesOf (song, qd_k735_presetindex), juce::StringArray ("1.0"));

    auto edited = bytesOf (song);
    // Skips the 8 bytes in front of the text and leaves out the zero byte at its end, 9 bytes in
    // all.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (edited.getData()) + 8, (int) edited.getSize() - 9);
    // Both replacements keep the length, so the length field in front of the text stays right. Any
    // parameter that happens to read 1.0 is changed along with the index, which does no harm to
    // the test.
    const auto stale = text.replace ("value=\"Song\"", "value=\"Sonx\"").replace ("value=\"1.0\"", "value=\"4.0\"");
    ASSERT_EQ (stale.getNumBytesAsUTF8(), text.getNumBytesAsUTF8());
    edited.copyFrom (stale.toRawUTF8(), 8, stale.getNumBytesAsUTF8());
    const auto modified = song.getLastModificationTime();
    {
        // The stream opens an existing file at its end, so it must go back to 0 to overwrite
        // instead of append. The block closes it before the modification time is put back; a later
        // flush would set a new time.
        juce::FileOutputStream out (song);
        ASSERT_TRUE (out.openedOk());
        out.setPosition (0);
        out.write (edited.getData(), edited.getSize());
    }
    ASSERT_TRUE (song.setLastModificationTime (modified));
    // Makes sure the edit really reached the file, or the checks after the next start would pass
    // without any repair.
    ASSERT_EQ (entriesOf (song, qd_k735_presetname), juce::StringArray ("Sonx"));

    start();
    EXPECT_EQ (entriesOf (song, qd_k735_presetname), juce::StringArray ("Song"));
    EXPECT_EQ (entriesOf (song, qd_k735_presetindex), juce::StringArray ("1.0"));
}
