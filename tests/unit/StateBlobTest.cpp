/*
 * Passes hand-made state blobs to a processor and checks what it takes over, what it ignores and
 * what it saves again. A blob is the four characters VC2!, a 32-bit little-endian length, the XML
 * as UTF-8 and a zero byte; blobOf builds one and xmlOf takes the text back out. The fixture's
 * load() and save() wrap the processor's two state calls, and results are read from the saved
 * text, the raw parameter values or the extra values.
 */
#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// The length field is the caller's choice and is not checked against the text, so a test can claim
// more or fewer bytes than follow. The terminator can be left out as well.
juce::MemoryBlock blobOf (const juce::String& xml, juce::uint32 lengthField, bool terminator = true)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) lengthField);
    out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    if (terminator)
        out.writeByte (0);
    return out.getMemoryBlock();
}

// The well-formed case: the length counts UTF-8 bytes, not characters, and leaves out the zero
// byte.
juce::MemoryBlock blobOf (const juce::String& xml) { return blobOf (xml, (juce::uint32) xml.getNumBytesAsUTF8()); }

// Needs a blob of at least 9 bytes, 8 before the text and the zero byte after it. It ignores the
// length field, so it suits saved blobs rather than those with a false length.
juce::String xmlOf (const juce::MemoryBlock& blob)
{
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
}

float plain (PluginProcessor& p, const juce::String& id) { return p.getValueTreeState().getRawParameterValue (id)->load(); }

struct StateBlob : ::testing::Test
{
    // Declared before the processor, so it is set up before the processor is constructed and
    // outlives it.
    TempHome home;
    PluginProcessor processor;

    void load (const juce::MemoryBlock& b) { processor.setStateInformation (b.getData(), (int) b.getSize()); }
    juce::MemoryBlock save()
    {
        juce::MemoryBlock b;
        processor.getStateInformation (b);
        return b;
    }
};
} // namespace

TEST_F (StateBlob, LayoutOfAFreshState)
{
    const auto blob = save();
    ASSERT_GT (blob.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The length covers the text alone: the 9 bytes left out are the 8 in front and the
    // terminator.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto xml = xmlOf (blob);
    // A single space, not a line break, separates the declaration from the root element.
    EXPECT_TRUE (xml.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <K735>")) << xml;
    EXPECT_TRUE (xml.endsWith ("</K735>"));
    EXPECT_FALSE (xml.containsAnyOf ("\r\n\t"));

    // The 41 parameters, then what the start-up preset load stored.
    const auto parsed = juce::parseXML (xml);
    ASSERT_NE (parsed, nullptr);
    int params = 0;
    for (auto* child : parsed->getChildIterator())
        params += child->getTagName() == "PARAM" ? 1 : 0;
    EXPECT_EQ (params, 41);
}

TEST_F (StateBlob, RejectedBlobsLeaveTheStateAsItWas)
{
    // An extra value makes the state differ from a fresh one, so a rejected blob that cleared the
    // extras would show as well.
    processor.setExtraValue (7, qd_k735_presetindex, extraType);
    const auto before = save();
    const juce::String other = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <K735><PARAM id=\"qd_k735_mix_sldr\" value=\"50.0\"/></K735>";

    auto wrongMagic = blobOf (other);

    // A two-byte character whose second byte is missing: no valid UTF-8.
    const char cutText[] = "<K735><EXTRA id=\"qd_k735_presetname\" value=\"\xc3";
    // Assembled by hand because blobOf takes its text as a juce::String, while these bytes must
    // arrive exactly as they are. The - 1 drops the literal's own null, so the blob ends on the
    // incomplete character.
    juce::MemoryOutputStream cut;
    cut.write ("VC2!", 4);
    cut.writeInt ((int) sizeof (cutText) - 1);
    cut.write (cutText, sizeof (cutText) - 1);
    const auto cutCharacter = cut.getMemoryBlock();
    // Only the third byte is altered; the rest is a valid blob that would set the mix to 50.
    static_cast<char*> (wrongMagic.getData())[2] = '3';

    // The second case claims 5 bytes of text and has none. In the one shortened by 12, the last 12
    // bytes are .0"/></K735>, so the text that counts stops at value="50, inside the attribute.
    const juce::MemoryBlock cases[] = {
        {},
        juce::MemoryBlock ("VC2!\x05\0\0\0", 8),
        wrongMagic,
        blobOf (other, 0),
        blobOf ("<?xml version=\"1.0\"?> <K736><PARAM id=\"qd_k735_mix_sldr\" value=\"50.0\"/></K736>"),
        blobOf ("<K735><PARAM id=\"qd_k735_mix_sldr\" value=\"50.0\"/>"), // does not parse
        blobOf ("not xml at all"),
        blobOf (other, (juce::uint32) other.getNumBytesAsUTF8() - 12), // cut inside the text
        blobOf ("<K735><PARAM id=\"qd_k735_mix_sldr\" value=\"10.0\" value=\"50.0\"/></K735>"), // repeated attribute
        cutCharacter,
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        // The cases run one after another on the same processor and are compared with the same
        // saved state, so one that does damage can make later ones fail too; look at the first
        // failing index.
        load (cases[i]);
        EXPECT_EQ (save(), before) << "case " << i;
    }
}

TEST_F (StateBlob, AcceptedBlobs)
{
    // The three loads below set the mix to 50, 25 and 50 again, so a load that was ignored would
    // leave the wrong value behind.
    const juce::String body = "<K735><PARAM id=\"qd_k735_mix_sldr\" value=\"50.0\"/><EXTRA id=\"qd_k735_width\" value=\"480\"/></K735>";

    // A length field larger than the data parses the bytes present.
    load (blobOf (body, 100000, false));
    EXPECT_FLOAT_EQ (plain (processor, qd_k735_mix_sldr), 50.0f);

    // A lower-case root tag is accepted.
    load (blobOf ("<k735><PARAM id=\"qd_k735_mix_sldr\" value=\"25.0\"/></k735>"));
    EXPECT_FLOAT_EQ (plain (processor, qd_k735_mix_sldr), 25.0f);

    // A length field smaller than the text parses only that many bytes: here the trailing garbage.
    const auto withTrailer = body + "garbage";
    load (blobOf (withTrailer, (juce::uint32) body.getNumBytesAsUTF8()));
    EXPECT_FLOAT_EQ (plain (processor, qd_k735_mix_sldr), 50.0f);
    EXPECT_EQ (processor.getExtraValue (qd_k735_width, extraType).toString(), "480");
}

// Each of the 41 parameters in turn is missing from the loaded blob, which brings the others back
// to their defaults.
TEST_F (StateBlob, ParametersMissingFromABlobKeepTheirValuesAndComeLast)
{
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 41);
    // The cast to a reference throws if a parameter is not a ranged one, instead of giving a null
    // pointer.
    const auto idOf = [] (juce::AudioProcessorParameter* p) { return dynamic_cast<juce::RangedAudioParameter&> (*p).paramID; };

    for (auto* missing : parameters)
    {
        // Every parameter away from its default, so that both what is loaded and what is kept show.
        for (auto* p : parameters)
            p->setValueNotifyingHost (p->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
        // Read back after the change, in both forms: the normalised value is compared with the
        // parameter, the plain one with the number in the saved XML.
        const auto kept = missing->getValue();
        const auto keptPlain = plain (processor, idOf (missing));

        juce::String xml = "<K735>";
        for (auto* p : parameters)
        {
            if (p == missing)
                continue;
            auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*p);
            // Blobs hold plain values in the parameter's own range, so the normalised default is
            // converted first.
            xml << "<PARAM id=\"" << ranged.paramID << "\" value=\"" << ranged.convertFrom0to1 (ranged.getDefaultValue()) << "\"/>";
        }
        load (blobOf (xml + "</K735>"));

        for (auto* p : parameters)
            EXPECT_NEAR (p->getValue(), p == missing ? kept : p->getDefaultValue(), 1.0e-6) << idOf (p) << ", " << idOf (missing) << " missing";

        // Saved with all 41, the missing one last and with the value it kept.
        const auto parsed = juce::parseXML (xmlOf (save()));
        ASSERT_NE (parsed, nullptr);
        ASSERT_EQ (parsed->getNumChildElements(), 41) << idOf (missing);
        // Zero-based, so 40 is the last of the 41 children.
        const auto* last = parsed->getChildElement (40);
        EXPECT_EQ (last->getStringAttribute ("id"), idOf (missing));
        EXPECT_TRUE (last->hasAttribute ("value")) << idOf (missing);
        EXPECT_FLOAT_EQ ((float) last->getDoubleAttribute ("value"), keptPlain) << idOf (missing);
    }
}

TEST_F (StateBlob, NonNumericParameterValuesAreIgnored)
{
    const auto mix = plain (processor, qd_k735_mix_sldr);
    for (const char* bad : { "nan", "inf", "-inf" })
    {
        load (blobOf (juce::String ("<K735><PARAM id=\"qd_k735_mix_sldr\" value=\"") + bad + "\"/></K735>"));
        // A NaN that got through would fail here too, since it compares equal to nothing.
        EXPECT_FLOAT_EQ (plain (processor, qd_k735_mix_sldr), mix) << bad;
    }
}

TEST_F (StateBlob, OnlyParamChildrenReachParameters)
{
    // A child of another type that carries a parameter's identifier must not take its place.
    load (blobOf ("<K735><EXTRA id=\"qd_k735_mix_sldr\" value=\"80.0\"/><PARAM id=\"qd_k735_voicing_sldr\" value=\"10.0\"/></K735>"));
    // 0 is the mix of a fresh processor; 80 would mean that the EXTRA entry had been taken for the
    // parameter.
    EXPECT_FLOAT_EQ (plain (processor, qd_k735_mix_sldr), 0.0f);
    EXPECT_FLOAT_EQ (plain (processor, qd_k735_voicing_sldr), 10.0f);

    // The comparison starts from a saved state because the blob above names only one parameter,
    // while a save writes them all.
    const auto once = save();
    load (once);
    EXPECT_EQ (save(), once) << "a loaded state saves and reloads to the same bytes";
}

TEST_F (StateBlob, ExtraValues)
{
    // A key that is not there yields this text, not an empty value, so callers have to compare
    // against it.
    EXPECT_EQ (processor.getExtraValue (qd_k735_presetindex, extraType).toString(), "Invalid Tree!!");

    processor.setExtraValue (3, qd_k735_presetindex, extraType);
    processor.setExtraValue ("Song", qd_k735_presetname, extraType);
    EXPECT_EQ (processor.getExtraValue (qd_k735_width, extraType).toString(), "Invalid Tree!!") << "absent key among others";

    // The same key in another letter case updates the child and adds none.
    processor.setExtraValue (4, qd_k735_presetindex.toUpperCase(), "extra");
    const auto xml = xmlOf (save());
    // The search is case-sensitive and would miss a second child spelled in capitals. The next
    // check covers that: had one been added, this child would still hold 3.
    EXPECT_EQ (xml.indexOf ("qd_k735_presetindex"), xml.lastIndexOf ("qd_k735_presetindex")) << xml;
    EXPECT_TRUE (xml.contains ("<EXTRA id=\"qd_k735_presetindex\" value=\"4\"/>")) << xml;

    // After a reload every value comes back as text.
    const auto blob = save();
    load (blob);
    const auto index = processor.getExtraValue (qd_k735_presetindex, extraType);
    // The value was set as the number 4, but XML attributes carry no type.
    EXPECT_TRUE (index.isString());
    EXPECT_EQ (index.toString(), "4");
}

TEST_F (StateBlob, DuplicateKeysUpdateAllAndReadTheFirst)
{
    load (blobOf ("<K735><EXTRA id=\"qd_k735_width\" value=\"1\"/><EXTRA id=\"QD_K735_WIDTH\" value=\"2\"/></K735>"));
    // The two keys differ only in letter case and count as the same one, so the first in document
    // order answers.
    EXPECT_EQ (processor.getExtraValue (qd_k735_width, extraType).toString(), "1");
    processor.setExtraValue (9, qd_k735_width, extraType);
    const auto xml = xmlOf (save());
    // Both children take the new value and keep their order and their own spelling; they are not
    // merged into one.
    EXPECT_TRUE (xml.contains ("<EXTRA id=\"qd_k735_width\" value=\"9\"/><EXTRA id=\"QD_K735_WIDTH\" value=\"9\"/>")) << xml;
}
