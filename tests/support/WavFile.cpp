/*
 * Loads the whole file and walks its chunks up to the first data chunk, whose samples go into out.
 * The fmt chunk must come earlier, since the sample format is checked when data is reached.
 * sampleRate is set on reading fmt, so it may change even when the answer is false.
 */
#include "WavFile.h"

namespace WavFile
{
bool readFloat (const juce::File& file, juce::AudioBuffer<float>& out, double& sampleRate)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 12)
        return false;

    const auto* p = static_cast<const juce::uint8*> (bytes.getData());
    const auto size = bytes.getSize();
    if (std::memcmp (p, "RIFF", 4) != 0 || std::memcmp (p + 8, "WAVE", 4) != 0)
        return false;

    int channels = 0, bits = 0, format = 0;
    for (size_t pos = 12; pos + 8 <= size;)
    {
        const auto chunkSize = (size_t) juce::ByteOrder::littleEndianInt (p + pos + 4);
        const auto* body = p + pos + 8;
        if (pos + 8 + chunkSize > size)
            return false;

        if (std::memcmp (p + pos, "fmt ", 4) == 0 && chunkSize >= 16)
        {
            format = juce::ByteOrder::littleEndianShort (body);
            channels = juce::ByteOrder::littleEndianShort (body + 2);
            sampleRate = (double) juce::ByteOrder::littleEndianInt (body + 4);
            bits = juce::ByteOrder::littleEndianShort (body + 14);
            // In the extensible form the sub-format starts at byte 24 and its first two bytes hold
            // the format code.
            if (format == 0xfffe && chunkSize >= 26)
                format = juce::ByteOrder::littleEndianShort (body + 24);
        }
        else if (std::memcmp (p + pos, "data", 4) == 0)
        {
            if (format != 3 || bits != 32 || channels <= 0)
                return false;
            // Whole frames only: 20 bytes of stereo give 2 frames.
            const auto frames = (int) (chunkSize / (4 * (size_t) channels));
            out.setSize (channels, frames);
            for (int i = 0; i < frames; ++i)
                for (int ch = 0; ch < channels; ++ch)
                {
                    const auto raw = juce::ByteOrder::littleEndianInt (body + 4 * ((size_t) i * (size_t) channels + (size_t) ch));
                    float v;
                    std::memcpy (&v, &raw, 4);
                    out.setSample (ch, i, v);
                }
            return true;
        }
        // Chunks are padded to even length, so a body of 5 bytes moves on by 14.
        pos += 8 + chunkSize + (chunkSize & 1);
    }
    return false;
}
} // namespace WavFile
