// Writes arbitrary bytes as the Default preset file, in a HOME of its own, and runs every path
// that reads preset files: the start-up load with its rewriters, storing the default editor size,
// and reading and writing the setting kept in the preset files.
#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "core/StateBlob.h"
#include "presets/PresetFiles.h"
#include "presets/PresetRewriting.h"
#include "presets/StartupPresetLoad.h"
#include "tests/support/TempHome.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
TempHome* home = nullptr;
PluginProcessor* processor = nullptr;
juce::File defaultFile;
juce::MemoryBlock freshState;

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

bool sameBytes (const juce::MemoryBlock& a, const void* data, size_t size)
{
    return a.getSize() == size && (size == 0 || std::memcmp (a.getData(), data, size) == 0);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    home = new TempHome();
    std::atexit ([] { delete home; });
    juce::initialiseJuce_GUI();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    processor = new PluginProcessor();
    processor->getStateInformation (freshState);
    defaultFile = processor->presetFolder.getChildFile ("Default" + presetExtension);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    processor->presetFolder.createDirectory();
    defaultFile.deleteFile();
    if (size == 0 ? ! defaultFile.create() : ! defaultFile.replaceWithData (data, size))
        std::abort();
    const bool usable = parseStateBlob (data, size) != nullptr;

    loadStartupPreset (*processor);
    getGlobalSetting (*processor, qd_k735_glabel_btn, extraType);
    storeDefaultEditorSize (*processor, 480.0f, 1378.0f, 240.0f);
    setGlobalSetting (*processor, true, qd_k735_glabel_btn, extraType);
    getGlobalSetting (*processor, qd_k735_glabel_btn, extraType);

    // A file that fails the checks is never written; one that passes them stays readable.
    const auto after = bytesOf (defaultFile);
    if (! usable && ! sameBytes (after, data, size))
        std::abort();
    if (usable && parseStateBlob (after) == nullptr)
        std::abort();

    // Every write went through its temporary file, and none is left.
    if (processor->presetFolder.findChildFiles (juce::File::findFiles, false, ".*").size() != 0)
        std::abort();

    // Go back so that each input starts from the same state.
    processor->setStateInformation (freshState.getData(), (int) freshState.getSize());
    return 0;
}
