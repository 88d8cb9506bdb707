#include "core/StateBlob.h"

#include "core/Identifiers.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr juce::uint32 blobMagic = 0x21324356; // "VC2!"

using Text = juce::String::CharPointerType;

// UTF-8 as RFC 3629 defines it, up to the first 0 byte (where the text ends for the parser):
// every character in its shortest form, no surrogates, nothing past U+10FFFF. JUCE's own check
// lets overlong forms through, and JUCE copies a name written in one a byte short each time it
// writes the document back.
bool isValidUtf8 (const char* text, int numBytes) noexcept
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (text);
    for (int i = 0; i < numBytes && bytes[i] != 0;)
    {
        const auto lead = bytes[i];
        int extra = 0;
        juce::uint8 low = 0x80, high = 0xbf; // range of the first continuation byte
        if (lead < 0x80)
            extra = 0;
        else if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;

        if (extra > numBytes - i - 1)
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const auto b = bytes[i + k];
            if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xbf))
                return false;
        }
        i += extra + 1;
    }
    return true;
}

// A plain subset of the names the parser takes; a name char of the parser's outside it ends a
// name here where the parser would go on, and the next test refuses the document.
bool isNameChar (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
           || c == '.' || c == ':';
}

// Walks the text up to the end of the root element the way the parser will, and answers whether
// the parser would read exactly the elements written there. Anything the parser would read in
// another way (or treat as an error) refuses the document.
class MarkupCheck
{
public:
    explicit MarkupCheck (Text text) : p (text) {}

    bool isPlainDocument()
    {
        if (! skipToNextTag (true))
            return false;

        int depth = 0;
        for (;;)
        {
            bool selfClosing = false;
            if (! readStartTag (selfClosing))
                return false;
            if (! selfClosing && ++depth > maxStateBlobNesting)
                return false;

            // Content of the open elements, up to the next start tag.
            while (depth > 0)
            {
                if (! skipToNextTag (false))
                    return false;
                if (p[1] != '/')
                    break;
                if (! readEndTag())
                    return false;
                --depth;
            }

            if (depth == 0)
                return true;
        }
    }

private:
    bool startsWith (const char* s) const noexcept
    {
        return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (s), (int) std::strlen (s)) == 0;
    }

    bool skipPast (const char* terminator) noexcept
    {
        const auto index = p.indexOf (juce::CharPointer_ASCII (terminator));
        if (index < 0)
            return false;
        p += index + (int) std::strlen (terminator);
        return true;
    }

    // White space and comments up to the '<' of the next tag; before the root also processing
    // instructions, the XML declaration among them. Anything else refuses the document: a document
    // type declaration; a processing instruction inside the root, at which the parser may end an
    // element early; and text. A state holds no text, and JUCE's writer cannot write an element
    // that follows text on one line (it writes a null line break), as an entry appended to a
    // document that ends in text would.
    bool skipToNextTag (bool beforeRoot) noexcept
    {
        for (;;)
        {
            p.incrementToEndOfWhitespace();
            if (*p != '<')
                return false;

            if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else if (beforeRoot && p[1] == '?')
            {
                p += 2;
                if (! skipPast ("?>"))
                    return false;
            }
            else
            {
                return p[1] != '?' && p[1] != '!';
            }
        }
    }

    bool readName() noexcept
    {
        if (! isNameChar (*p))
            return false;
        while (isNameChar (*p))
            ++p;
        return true;
    }

    // At '<': the name, then attributes, then ">" or "/>".
    bool readStartTag (bool& selfClosing)
    {
        ++p;
        if (! readName())
            return false;

        std::vector<juce::String> names;
        for (;;)
        {
            p.incrementToEndOfWhitespace();

            if (*p == '/' && p[1] == '>')
            {
                p += 2;
                selfClosing = true;
                break;
            }
            if (*p == '>')
            {
                ++p;
                selfClosing = false;
                break;
            }

            const auto nameStart = p;
            if (! readName())
                return false;
            names.emplace_back (nameStart, p);

            p.incrementToEndOfWhitespace();
            if (*p != '=')
                return false;
            ++p;
            p.incrementToEndOfWhitespace();
            if (! skipQuotedValue())
                return false;
        }

        std::sort (names.begin(), names.end());
        return std::adjacent_find (names.begin(), names.end()) == names.end();
    }

    bool skipQuotedValue() noexcept
    {
        const auto quote = *p;
        if (quote != '"' && quote != '\'')
            return false;

        for (++p;;)
        {
            const auto c = *p;
            if (c == 0)
                return false;
            if (c == quote)
            {
                ++p;
                return true;
            }
            if (c == '&')
            {
                if (! skipReference())
                    return false;
            }
            else
            {
                ++p;
            }
        }
    }

    // At '&': one of the five named references or a character reference to a character XML allows.
    bool skipReference() noexcept
    {
        ++p;
        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::strlen (name);
            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
            {
                p += length;
                return true;
            }
        }

        if (*p != '#')
            return false;
        ++p;

        const bool hex = *p == 'x' || *p == 'X';
        if (hex)
            ++p;

        juce::int64 code = 0;
        int digits = 0;
        for (; *p != ';'; ++p)
        {
            const auto c = *p;
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (c) : (c >= '0' && c <= '9' ? (int) (c - '0') : -1);
            if (digit < 0 || ++digits > (hex ? 8 : 12))
                return false;
            code = code * (hex ? 16 : 10) + digit;
        }
        ++p;

        return digits > 0 && code > 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
    }

    // At "</": the parser skips to the next '>', so only a name and white space may come first.
    bool readEndTag() noexcept
    {
        p += 2;
        if (! readName())
            return false;
        p.incrementToEndOfWhitespace();
        if (*p != '>')
            return false;
        ++p;
        return true;
    }

    Text p;
};
} // namespace

std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != blobMagic)
        return {};

    const auto textBytes = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (textBytes == 0)
        return {};

    const auto* textStart = static_cast<const char*> (data) + 8;
    const auto textLength = (int) juce::jmin (textBytes, sizeInBytes - 8, (size_t) std::numeric_limits<int>::max());
    if (! isValidUtf8 (textStart, textLength))
        return {};

    const auto text = juce::String::fromUTF8 (textStart, textLength);
    if (! MarkupCheck (text.getCharPointer()).isPlainDocument())
        return {};

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseStateDocument (const void* data, size_t sizeInBytes)
{
    auto document = parseStateBlob (data, sizeInBytes);
    if (document == nullptr || ! document->getTagName().equalsIgnoreCase (stateType))
        return {};
    return document;
}
