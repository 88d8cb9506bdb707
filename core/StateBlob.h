#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The state blob, which is also the content of a preset file: "VC2!", the byte count n of the XML
// text as a 32-bit little-endian number, n bytes of UTF-8 XML text, a 0 byte.
//
// Every blob that comes from outside (a host's project, a preset file, a compare slot) is read
// through parseStateBlob and never handed to JUCE's XML parser directly: that parser reads past
// the end of a cut-off multi-byte character, recurses once per nesting level and expands entities
// that a document type declaration defines, also when they refer to themselves.

// Elements nested deeper than this are refused; a state is two levels deep.
constexpr int maxStateBlobNesting = 64;

// The document of a blob; null when the data is no blob (8 bytes or fewer, another magic, a zero
// byte count) or when its text is refused:
// - text that is not valid UTF-8, overlong forms included;
// - a document type declaration;
// - markup that is not plain well-formed XML as far as the root element's end: a tag or a
//   reference that the parser would read in another way than it is written;
// - elements nested deeper than maxStateBlobNesting;
// - an element with an attribute given twice;
// - text inside an element: a state has none, and JUCE's writer cannot write an element that
//   follows text.
// Reads the min (n, size - 8) bytes after the header; whatever follows the root element is
// ignored, as the parser ignores it. The root's tag is not checked.
std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, size_t sizeInBytes);

inline std::unique_ptr<juce::XmlElement> parseStateBlob (const juce::MemoryBlock& blob)
{
    return parseStateBlob (blob.getData(), blob.getSize());
}

// parseStateBlob's document when its root element is the state's (stateType, ignoring case): the
// blobs that the processor's setStateInformation takes. Null otherwise.
std::unique_ptr<juce::XmlElement> parseStateDocument (const void* data, size_t sizeInBytes);

inline std::unique_ptr<juce::XmlElement> parseStateDocument (const juce::MemoryBlock& blob)
{
    return parseStateDocument (blob.getData(), blob.getSize());
}
