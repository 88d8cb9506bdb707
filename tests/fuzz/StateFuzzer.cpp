// Feeds arbitrary bytes to setStateInformation, as a host or a preset file may.
#include "core/PluginProcessor.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
PluginProcessor* processor = nullptr;

juce::MemoryBlock save()
{
    juce::MemoryBlock b;
    processor->getStateInformation (b);
    return b;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::initialiseJuce_GUI();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    processor = new PluginProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto before = save();
    processor->setStateInformation (data, (int) juce::jmin (size, (size_t) 1 << 24));
    const auto after = save();

    // Whatever was loaded, the state saves and reloads to the same bytes, and every parameter
    // holds a finite value.
    processor->setStateInformation (after.getData(), (int) after.getSize());
    if (save() != after)
        std::abort();
    for (auto* p : processor->getParameters())
        if (! std::isfinite (p->getValue()))
            std::abort();

    // Go back so that each input starts from the same state.
    processor->setStateInformation (before.getData(), (int) before.getSize());
    return 0;
}
