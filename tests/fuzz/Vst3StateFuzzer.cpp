// Hands arbitrary bytes to the built VST3 bundle's component as a host hands it a saved state,
// through IComponent::setState: the client's private-data trailer is read before the plug-in's
// own state.
#include "tests/support/Vst3ComponentState.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
juce::AudioPluginInstance* plugin = nullptr;
Vst3ComponentState* state = nullptr;
juce::MemoryBlock freshState;

std::unique_ptr<juce::AudioPluginInstance> loadBuiltBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    // The binary sits in <bundle>/Contents/<architecture>/.
    format.findAllTypesForFile (found, juce::File (ONDREL_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName());
    juce::String error;
    return found.size() == 1 ? format.createInstanceFromDescription (*found[0], 44100.0, 512, error) : nullptr;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::initialiseJuce_GUI();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    plugin = loadBuiltBundle().release();
    if (plugin == nullptr)
        std::abort();
    state = new Vst3ComponentState (*plugin);
    freshState = state->get();
    if (! state->isValid() || freshState.isEmpty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    state->set (data, size);

    // Whatever was loaded saves and reloads to the same bytes.
    const auto after = state->get();
    if (after.isEmpty() || ! state->set (after) || state->get() != after)
        std::abort();

    // Go back so that each input starts from the same state.
    state->set (freshState);
    return 0;
}
