#include "tests/support/HostedPlugin.h"
#include "tests/support/TempHome.h"
#include "tests/support/Vst3ComponentState.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The component's state ends in the framework's private section: a zero, the section, its size
// in eight bytes and this identifier.
const juce::String privateDataId = "JUCEPrivateData";
constexpr size_t sizeBytes = 8;
constexpr int hammer = 20;

juce::MemoryBlock withPrivateDataSize (juce::MemoryBlock bytes, juce::uint64 size)
{
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian (size);
    std::memcpy (static_cast<char*> (bytes.getData()) + bytes.getSize() - (size_t) privateDataId.length() - sizeBytes, &littleEndian, sizeBytes);
    return bytes;
}

juce::MemoryBlock lastBytes (const juce::MemoryBlock& bytes, size_t n)
{
    return { static_cast<const char*> (bytes.getData()) + bytes.getSize() - n, n };
}
} // namespace

// A project file is outside input: a size before the identifier that does not fit the state
// means there is no private section, and the plug-in gets all of the bytes.
TEST (Vst3ComponentState, APrivateDataSizeThatDoesNotFitTheStateMeansNoPrivateData)
{
    TempHome home;
    auto edited = HostedPlugin::loadVst3 (HostedPlugin::builtBundle(), 44100.0, 512);
    auto fresh = HostedPlugin::loadVst3 (HostedPlugin::builtBundle(), 44100.0, 512);
    ASSERT_NE (edited, nullptr);
    ASSERT_NE (fresh, nullptr);

    // A block through the framework's hosting hands the change to the component.
    edited->getParameters()[hammer]->setValueNotifyingHost (1.0f);
    edited->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    juce::MidiBuffer midi;
    edited->processBlock (silence, midi);

    const Vst3ComponentState editedState (*edited), freshState (*fresh);
    ASSERT_TRUE (editedState.isValid());
    ASSERT_TRUE (freshState.isValid());
    const auto saved = editedState.get(), untouched = freshState.get();
    const auto framing = (size_t) privateDataId.length() + 2 * sizeBytes;
    ASSERT_GT (saved.getSize(), framing);
    ASSERT_NE (saved, untouched);
    ASSERT_EQ (lastBytes (saved, (size_t) privateDataId.length()).toString(), privateDataId);
    const auto n = (juce::uint64) saved.getSize();

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool loads;
    };

    for (const auto& c : { Case { "as saved", saved, true },
                           Case { "the largest size", withPrivateDataSize (saved, ~juce::uint64 {}), true },
                           Case { "the top bit set", withPrivateDataSize (saved, juce::uint64 { 1 } << 63), true },
                           Case { "the size of the whole state", withPrivateDataSize (saved, n), true },
                           Case { "one byte more than fits", withPrivateDataSize (saved, n - framing + 1), true },
                           Case { "all that fits: the plug-in's bytes taken for the section", withPrivateDataSize (saved, n - framing), false },
                           Case { "a size and the identifier alone", lastBytes (saved, (size_t) privateDataId.length() + sizeBytes), false } })
    {
        EXPECT_TRUE (freshState.set (c.bytes)) << c.what;
        EXPECT_EQ (freshState.get(), c.loads ? saved : untouched) << c.what;
        ASSERT_TRUE (freshState.set (untouched));
    }
}
