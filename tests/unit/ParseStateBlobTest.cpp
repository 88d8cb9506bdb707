/*
 * Checks which state blobs parseStateBlob accepts, and that an accepted one gives the same tree as
 * JUCE's own parser. The helpers build blobs byte by byte: blobOf writes a matching header, while
 * rawBlob lets a test pass a wrong magic or count. Some refused rows lie one step beyond an
 * accepted one, such as the nesting limit, so moving such a limit fails on one side.
 */
#include "core/StateBlob.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// Layout: four magic bytes, the count as a little-endian 32-bit number, the text, then a 0 byte. A
// text of 7 bytes thus gives 16 in all. The count is passed apart from textBytes so that the two
// can disagree.
juce::MemoryBlock rawBlob (const char* magic, juce::uint32 lengthField, const void* text, size_t textBytes)
{
    juce::MemoryOutputStream out;
    out.write (magic, 4);
    out.writeInt ((int) lengthField);
    out.write (text, textBytes);
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock blobOf (const std::string& text) { return rawBlob ("VC2!", (juce::uint32) text.size(), text.data(), text.size()); }

// The depth includes the root: nested (2) gives two opening tags followed by two closing ones.
std::string nested (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

juce::String singleLine (const juce::XmlElement& e) { return e.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()); }
} // namespace

// What passes is read exactly as JUCE's parser reads it.
TEST (ParseStateBlob, PlainDocumentsAreReadAsTheParserReadsThem)
{
    // The literal before "ber" is split off because b and e are hex digits and would be taken into
    // the escape \x9c. The last two characters of that value, U+D7FF and U+10FFFF, are the last
    // before the surrogates and the last of all; the refused rows hold their successors.
    const std::string cases[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <K735><PARAM id=\"qd_k735_mix_sldr\" value=\"50.0\"/><EXTRA id=\"qd_k735_presetname\" value=\"Song\"/></K735>",
        "<K735/>",
        "<k735></k735>",
        "<!-- saved by hand --><?pi x?>\n<K735>\n  <EXTRA id='a' value = \"x &amp; &LT;y&gt; &quot;&apos; &#65;&#x42;\"/>\n</K735 >",
        "<K735><EXTRA id=\"a\" value=\"<b>\"/><!-- c --></K735>",
        "<K735><EXTRA id=\"qd_k735_presetname\" value=\"\xc3\x9c" "ber \xe6\x97\xa5 \xf0\x9f\x8e\xb9 \xed\x9f\xbf \xf4\x8f\xbf\xbf\"/></K735>",
        "<K735 a=\"1\"b=\"2\"/>",
        "<K735/>trailing < garbage &bad; <!DOCTYPE",
        nested (maxStateBlobNesting),
    };

    for (const auto& text : cases)
    {
        const auto parsed = parseStateBlob (blobOf (text));
        ASSERT_NE (parsed, nullptr) << text;
        const auto reference = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
        ASSERT_NE (reference, nullptr) << text;
        EXPECT_EQ (singleLine (*parsed), singleLine (*reference)) << text;
    }

    // The blob this program writes.
    juce::MemoryBlock written;
    // The line break, given as a character reference, has to survive both the writing and the
    // reading.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<K735><EXTRA id=\"n\" value=\"Tom's &lt;Mix&gt;&#10;\"/></K735>"), written);
    const auto parsed = parseStateBlob (written);
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getChildElement (0)->getStringAttribute ("value"), "Tom's <Mix>\n");
}

TEST (ParseStateBlob, RefusedBlobs)
{
    const std::string state = "<K735><PARAM id=\"qd_k735_mix_sldr\" value=\"50.0\"/></K735>";
    // An array, so sizeof minus 1 gives its length. It ends in the first byte of a two-byte
    // character, and the next byte in the blob is the closing 0.
    const char cutCharacter[] = "<K735><EXTRA id=\"n\" value=\"\xc3";

    struct Case
    {
        const char* why;
        juce::MemoryBlock blob;
    };
    // The row cut inside the text ends its count after the digits 50, although the rest is
    // present, so the count must be obeyed. Both overlong rows encode g (0x67), in two and in
    // three bytes. 1114112 is 0x110000, one past the last character. In the row with the swallowed
    // quote, the reference runs past the closing quote to the next semicolon.
    const Case cases[] = {
        { "empty", {} },
        { "header only", juce::MemoryBlock ("VC2!\x05\0\0\0", 8) },
        { "another magic", rawBlob ("VC3!", (juce::uint32) state.size(), state.data(), state.size()) },
        { "zero length", rawBlob ("VC2!", 0, state.data(), state.size()) },
        { "cut inside the text", rawBlob ("VC2!", (juce::uint32) state.size() - 12, state.data(), state.size()) },
        { "cut multi-byte character", rawBlob ("VC2!", sizeof (cutCharacter) - 1, cutCharacter, sizeof (cutCharacter) - 1) },
        { "no UTF-8", blobOf ("<K735><EXTRA id=\"n\" value=\"\xff\xfe\"/></K735>") },
        { "overlong character", blobOf ("<K735><\xc1\xa7TRA id=\"n\" value=\"1\"/></K735>") },
        { "overlong three bytes", blobOf ("<K735 v=\"\xe0\x81\xa7\"/>") },
        { "encoded surrogate", blobOf ("<K735 v=\"\xed\xa0\x80\"/>") },
        { "past the last character, encoded", blobOf ("<K735 v=\"\xf4\x90\x80\x80\"/>") },
        { "stray continuation byte", blobOf ("<K735 v=\"\x80\"/>") },
        { "no XML", blobOf ("not xml at all") },
        { "unclosed root", blobOf ("<K735><PARAM id=\"a\" value=\"1\"/>") },
        { "repeated attribute", blobOf ("<K735><PARAM id=\"a\" value=\"10.0\" value=\"50.0\"/></K735>") },
        { "repeated attribute, nested", blobOf ("<K735><P><Q x=\"1\" y=\"2\" x=\"3\"/></P></K735>") },
        { "document type", blobOf ("<!DOCTYPE K735><K735/>") },
        { "entity that refers to itself", blobOf ("<!DOCTYPE K735 [<!ENTITY a \"x&a;\">]><K735 x=\"&a;\"/>") },
        { "one level too deep", blobOf (nested (maxStateBlobNesting + 1)) },
        { "deep enough to exhaust the stack", blobOf (nested (200000)) },
        { "unknown entity", blobOf ("<K735 v=\"&nbsp;\"/>") },
        { "entity swallowing the quote", blobOf ("<K735 v=\"&x\" w=\";\"/>") },
        { "character zero", blobOf ("<K735 v=\"&#0;\"/>") },
        { "surrogate", blobOf ("<K735 v=\"&#xD800;\"/>") },
        { "past the last character", blobOf ("<K735 v=\"&#1114112;\"/>") },
        { "digits that are none", blobOf ("<K735 v=\"&#1a;\"/>") },
        { "unquoted value", blobOf ("<K735><EXTRA id=a value=\"1\"/></K735>") },
        { "attribute without value", blobOf ("<K735><EXTRA id value=\"1\"/></K735>") },
        { "gap before the name", blobOf ("<K735>< EXTRA id=\"a\"/></K735>") },
        { "name the parser would go on reading", blobOf ("<K735><EXTRA\xc3\xa9 id=\"a\"/></K735>") },
        { "markup in an end tag", blobOf ("<K735><a></a <b>></K735>") },
        { "processing instruction in content", blobOf ("<K735><a><?pi?>x</a></K735>") },
        { "unterminated comment", blobOf ("<K735><!-- </K735>") },
        { "text", blobOf ("<K735><a/>text</K735>") },
        { "element after text", blobOf ("<K735>x<a><b/></a></K735>") },
        { "reference in content", blobOf ("<K735><a/>&#65;</K735>") },
        { "character data", blobOf ("<K735><a><![CDATA[]]></a></K735>") },
    };

    // If the deepest row reached a recursive reader, the stack could run out and end the whole run
    // instead of failing one check, so nesting has to be refused first.
    for (const auto& c : cases)
        EXPECT_EQ (parseStateBlob (c.blob), nullptr) << c.why;
}

TEST (ParseStateBlob, ReadsOnlyTheBytesPresentOrCounted)
{
    const std::string state = "<K735><PARAM id=\"a\" value=\"1\"/></K735>";

    // A count larger than the data: the bytes present, without the terminating 0.
    auto longer = blobOf (state);
    longer.setSize (longer.getSize() - 1);
    // Bytes 4 to 7 are the count: ff ff ff 7f is 2147483647 in little-endian order, the largest
    // positive int. The reader has to stop at the end of the block, with neither the count nor a
    // closing 0 to go by.
    longer.copyFrom ("\xff\xff\xff\x7f", 4, 4);
    EXPECT_NE (parseStateBlob (longer), nullptr);

    // A count smaller than the text: only that many bytes; what follows the root is ignored.
    const auto withTrailer = state + "\xff garbage";
    // The \xff just past the count is not valid UTF-8 and would be refused inside the counted
    // text.
    EXPECT_NE (parseStateBlob (rawBlob ("VC2!", (juce::uint32) state.size(), withTrailer.data(), withTrailer.size())), nullptr);
}
