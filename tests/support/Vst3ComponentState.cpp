/*
 * Gets the component pointer from a hosted instance and moves its state through streams that live
 * on the stack. Saving lets the component write into an SDK MemoryStream and copies the bytes out;
 * restoring lets it read the caller's bytes through ByteStream, without a copy in between.
 */
#include "Vst3ComponentState.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <algorithm>
#include <cstring>

namespace
{
using namespace Steinberg;

Vst::IComponent* componentOf (void* component) { return static_cast<Vst::IComponent*> (component); }

// A host's stream over bytes it holds, sized as most hosts' streams are: the component then reads
// it in one go into a block of exactly its size. Lives on the stack for the length of one call.
struct ByteStream final : public IBStream, public ISizeableStream
{
    ByteStream (const void* d, size_t n) : data (static_cast<const char*> (d)), size ((int64) n) {}

    // Both bases derive from FUnknown, so a request for FUnknown is settled through IBStream and
    // gets the same pointer each time. No reference is added, since the count is fixed.
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, IBStream::iid))
            *obj = static_cast<IBStream*> (this);
        else if (FUnknownPrivate::iidEqual (iid, ISizeableStream::iid))
            *obj = static_cast<ISizeableStream*> (this);
        else
            *obj = nullptr;
        return *obj != nullptr ? kResultOk : kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Gives what is left when more is asked for: with 10 bytes and position 8, a request for 4
        // yields 2. At the end it yields 0 and still answers kResultOk, so the reader must look at
        // the count.
        const auto n = (int32) std::clamp<int64> (size - position, 0, std::max<int32> (numBytes, 0));
        if (n > 0)
            std::memcpy (buffer, data + position, (size_t) n);
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return kResultOk;
    }

    tresult PLUGIN_API write (void*, int32, int32* numBytesWritten) override
    {
        if (numBytesWritten != nullptr)
            *numBytesWritten = 0;
        return kResultFalse;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // Any mode other than current or end counts from the start. The result is held within the
        // data: of 10 bytes, 5 on from position 8 lands on 10, and -4 from the end on 6.
        const auto base = mode == kIBSeekCur ? position : mode == kIBSeekEnd ? size : 0;
        position = std::clamp<int64> (base + pos, 0, size);
        if (result != nullptr)
            *result = position;
        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;
        return kResultOk;
    }

    tresult PLUGIN_API getStreamSize (int64& streamSize) override
    {
        streamSize = size;
        return kResultOk;
    }

    tresult PLUGIN_API setStreamSize (int64) override { return kResultFalse; }

    // Borrowed from the caller, so the bytes must stay in place until setState returns.
    const char* data;
    int64 size, position = 0;
};
} // namespace

Vst3ComponentState::Vst3ComponentState (juce::AudioPluginInstance& hosted)
{
    struct : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { found = client.getIComponentPtr(); }
        Vst::IComponent* found = nullptr;
    } visitor;
    hosted.getExtensions (visitor);
    // A plain pointer without a reference of its own.
    component = visitor.found;
}

juce::MemoryBlock Vst3ComponentState::get() const
{
    // Lives on the stack: its count never falls to zero.
    MemoryStream stream;
    if (component == nullptr || componentOf (component)->getState (&stream) != kResultOk)
        return {};
    // Copies the bytes before the stream goes out of scope.
    return { stream.getData(), (size_t) stream.getSize() };
}

bool Vst3ComponentState::set (const void* data, size_t size) const
{
    ByteStream stream (data, size);
    return component != nullptr && componentOf (component)->setState (&stream) == kResultOk;
}
