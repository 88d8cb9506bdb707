#pragma once

// A preset folder under a private HOME, with helpers that write and inspect preset files.

#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "presets/PresetFiles.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <utility>
#include <vector>
#include <signal.h>
#include <sys/resource.h>

namespace presetfixture
{
// The bytes this program writes for a document: the state-blob format.
inline juce::MemoryBlock blobOf (const juce::String& xml)
{
    const auto document = juce::parseXML (xml);
    jassert (document != nullptr);
    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (*document, bytes);
    return bytes;
}

// A blob with the given length field, as something other than this program might leave it.
inline juce::MemoryBlock rawBlob (const char* magic, juce::uint32 lengthField, const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.write (magic, 4);
    out.writeInt ((int) lengthField);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Preset file contents that no reader may use: no blob, no document, or text that JUCE's parser
// must not be given (it reads past a cut-off character, recurses without end on a self-referring
// entity, and once per nesting level) or that JUCE's writer cannot write back (an element after
// text).
inline std::vector<std::pair<juce::String, juce::MemoryBlock>> damagedPresetContents()
{
    const juce::String xml = "<K735><PARAM id=\"qd_k735_mix_sldr\" value=\"50.0\"/><EXTRA id=\"qd_k735_glabel_btn\" value=\"1\"/></K735>";
    juce::MemoryOutputStream cut;
    cut.write ("VC2!\x2d\0\0\0<K735><EXTRA id=\"qd_k735_presetname\" value=\"\xc3", 53);
    const auto whole = [] (const juce::String& text) { return rawBlob ("VC2!", (juce::uint32) text.getNumBytesAsUTF8(), text); };
    const auto deep = juce::String::repeatedString ("<K735>", 100000);

    return {
        { "Empty", {} },
        { "Garbage", juce::MemoryBlock ("not a preset at all", 19) },
        { "Header only", rawBlob ("VC2!", 0, "") },
        { "Wrong magic", rawBlob ("VC3!", (juce::uint32) xml.getNumBytesAsUTF8(), xml) },
        { "Zero length", rawBlob ("VC2!", 0, xml) },
        { "Cut short", rawBlob ("VC2!", (juce::uint32) xml.getNumBytesAsUTF8(), xml.dropLastCharacters (9)) },
        { "Not xml", rawBlob ("VC2!", 12, "{ json: 1 }") },
        { "Cut character", cut.getMemoryBlock() },
        { "Repeated attribute", whole ("<K735><EXTRA id=\"qd_k735_glabel_btn\" value=\"1\" value=\"0\"/></K735>") },
        { "Entity", whole ("<!DOCTYPE K735 [<!ENTITY a \"x&a;\">]><K735><EXTRA id=\"qd_k735_glabel_btn\" value=\"&a;\"/></K735>") },
        { "Deep", whole (deep) },
        { "Element after text", whole ("<K735>x<EXTRA id=\"qd_k735_glabel_btn\" value=\"1\"><a/></EXTRA></K735>") },
    };
}

// The bytes as the named file in the folder, which is made if need be; no bytes make an empty file.
inline juce::File writeFile (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes)
{
    const auto file = folder.getChildFile (name);
    EXPECT_TRUE (folder.createDirectory());
    if (bytes.isEmpty())
        EXPECT_TRUE (file.deleteFile() && file.create());
    else
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// MemoryBlock's own comparison hands memcmp null pointers when both blocks are empty.
inline bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

inline std::unique_ptr<juce::XmlElement> documentOf (const juce::File& file)
{
    const auto bytes = bytesOf (file);
    return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
}

// The XML text of a preset file, without the declaration.
inline juce::String xmlOf (const juce::File& file)
{
    const auto document = documentOf (file);
    return document == nullptr ? juce::String ("<unparsable>")
                               : document->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// Every EXTRA value stored under the key (ignoring case), in order.
inline juce::StringArray entriesOf (const juce::File& file, const juce::String& key)
{
    juce::StringArray values;
    if (const auto document = documentOf (file))
        for (auto* child : document->getChildIterator())
            if (child->getTagName().equalsIgnoreCase (extraType) && child->getStringAttribute ("id").equalsIgnoreCase (key))
                values.add (child->getStringAttribute ("value"));
    return values;
}

inline juce::StringArray fileNamesOf (const PresetList& list)
{
    juce::StringArray names;
    for (const auto& file : list)
        names.add (file.getFileName());
    return names;
}

// Lowers the process's file-size limit so that writes past it come up short, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &saved);
        previousHandler = signal (SIGXFSZ, SIG_IGN);
        auto limit = saved;
        limit.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limit);
    }

    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &saved);
        signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit saved {};
    void (*previousHandler) (int) = nullptr;
};

// A private HOME with an empty preset folder, and a processor whose presetFolder points at it.
struct PresetFolderTest : ::testing::Test
{
    TempHome home;
    juce::File folder = getPresetFolder();
    std::unique_ptr<PluginProcessor> processor;

    void SetUp() override
    {
        processor = std::make_unique<PluginProcessor>();
        processor->presetFolder = getPresetFolder();
        // Start from no folder at all, whatever constructing the processor may have written.
        home.documents().getChildFile ("Ostrelka").deleteRecursively();
    }

    juce::File write (const juce::String& name, const juce::MemoryBlock& bytes) const { return writeFile (folder, name, bytes); }

    juce::File write (const juce::String& name, const juce::String& xml) const { return write (name, blobOf (xml)); }

    // Puts the file's modification time far in the past, so that any later write shows.
    static void age (const juce::File& file) { ASSERT_TRUE (file.setLastModificationTime (juce::Time (2001, 0, 1, 12, 0))); }

    // Everything in the folder, hidden entries included, sorted by name.
    juce::StringArray folderContent() const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }
};

// A file and what it held, to show that nothing touched it.
struct Snapshot
{
    explicit Snapshot (const juce::File& f) : file (f), bytes (bytesOf (f)), modified (f.getLastModificationTime()), existed (f.exists()) {}

    bool unchanged() const
    {
        return file.exists() == existed && sameBytes (bytesOf (file), bytes) && file.getLastModificationTime() == modified
               && file.isDirectory() == wasDirectory;
    }

    juce::File file;
    juce::MemoryBlock bytes;
    juce::Time modified;
    bool existed;
    bool wasDirectory = file.isDirectory();
};
} // namespace presetfixture
