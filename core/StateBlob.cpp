#include "core/StateBlob.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr juce::uint32 blobMagic = 0x21324356; // "VC2!"

using Text = juce::String::CharPointerType;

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
        if (! skipProlog())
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
                if (! skipContent())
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

    // White space, comments and processing instructions (the XML declaration among them) before
    // the root. A document type declaration is refused.
    bool skipProlog() noexcept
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
            else if (p[1] == '?')
            {
                p += 2;
                if (! skipPast ("?>"))
                    return false;
            }
            else
            {
                return p[1] != '!';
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

    // Text, references, comments and character data, up to the '<' of the next tag.
    bool skipContent() noexcept
    {
        for (;;)
        {
            const auto c = *p;
            if (c == 0)
                return false;

            if (c == '&')
            {
                if (! skipReference())
                    return false;
                continue;
            }

            if (c != '<')
            {
                ++p;
                continue;
            }

            if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                p += 9;
                if (! skipPast ("]]>"))
                    return false;
            }
            else
            {
                // The parser ends an element early at a processing instruction that text follows.
                return p[1] != '?' && p[1] != '!';
            }
        }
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
    if (! juce::CharPointer_UTF8::isValidString (textStart, textLength))
        return {};

    const auto text = juce::String::fromUTF8 (textStart, textLength);
    if (! MarkupCheck (text.getCharPointer()).isPlainDocument())
        return {};

    return juce::parseXML (text);
}
