/*
 * Checks that a new plug-in instance takes its starting values from the Default preset file, in
 * VST3 and in AAX. The tests let the plug-in create the file, change its "Mix" value on disk and
 * read the parameter from an instance made afterwards. A further test puts a FIFO in place of the
 * file and device links beside it, and expects the parameter defaults. Each test has a TempHome of
 * its own, declared first so that it outlives the instances.
 */
#include "plugin/aax/AaxStandIn.h"
#include "tests/support/HostedPlugin.h"
#include "tests/support/TempHome.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const juce::String bundle = HostedPlugin::builtBundle();
// Position of "Mix" in the VST3 parameter list, and also its index in the AAX function table.
constexpr int mixIndex = 38;

// Gives the path without creating anything.
juce::File defaultPreset (const TempHome& home)
{
    return home.documents().getChildFile ("Ostrelka/K735 Ondrel/Presets/Default.K735Preset");
}

// Rewrites the "Mix" entry of a preset file through the blob format.
void setMixInPreset (const juce::File& file, double value)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // Gives null if the data does not begin with JUCE's binary XML header.
    auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    ASSERT_NE (xml, nullptr);
    auto* mix = xml->getChildByAttribute ("id", "qd_k735_mix_sldr");
    ASSERT_NE (mix, nullptr);
    mix->setAttribute ("value", juce::String (value, 1));
    juce::MemoryBlock edited;
    // Packs the XML again with a new header, since the header stores the text's length and the
    // edit may have changed it.
    juce::AudioProcessor::copyXmlToBinary (*xml, edited);
    ASSERT_TRUE (file.replaceWithData (edited.getData(), edited.getSize()));
}

// The range is linear from 0 to 100: a normalised 0.3 becomes 30.
float plainMix (float normalised) { return juce::NormalisableRange<float> (0, 100, 1, 1).convertFrom0to1 (normalised); }
} // namespace

TEST (PresetStartupHost, Vst3InstanceCreatesDefaultAndStartsFromIt)
{
    TempHome home;
    {
        // The inner scope destroys this instance before the file is edited, so it cannot write to
        // the file afterwards.
        auto first = HostedPlugin::loadVst3 (bundle, 44100.0, 512);
        ASSERT_NE (first, nullptr);
        EXPECT_TRUE (defaultPreset (home).existsAsFile());
        EXPECT_FLOAT_EQ (plainMix (first->getParameters()[mixIndex]->getValue()), 0.0f);
    }

    setMixInPreset (defaultPreset (home), 30.0);
    auto second = HostedPlugin::loadVst3 (bundle, 44100.0, 512);
    ASSERT_NE (second, nullptr);
    // The first instance showed 0, so 30 can only have come from the edited file.
    EXPECT_FLOAT_EQ (plainMix (second->getParameters()[mixIndex]->getValue()), 30.0f);
}

// Entries that are no preset files, as Default and beside it: the instance is made at once and
// starts from the parameter defaults.
TEST (PresetStartupHost, Vst3InstanceStartsBesideFifosAndDeviceLinks)
{
    TempHome home;
    const auto folder = defaultPreset (home).getParentDirectory();
    // No instance has run yet in this home, so the folder has to be made before the entries can be
    // put in it.
    ASSERT_TRUE (folder.createDirectory());
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here.
    ASSERT_EQ (::mkfifo (defaultPreset (home).getFullPathName().toRawUTF8(), 0600), 0);
    // Both devices deliver data without end, so a reader that waits for the end of the file would
    // hang.
    ASSERT_EQ (::symlink ("/dev/zero", folder.getChildFile ("Zero.K735Preset").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("/dev/urandom", folder.getChildFile ("Noise.K735Preset").getFullPathName().toRawUTF8()), 0);

    // Set up before the load, which is the step that could hang.
    const Watchdog watchdog (120, "a VST3 instance beside a FIFO and device links");
    auto instance = HostedPlugin::loadVst3 (bundle, 44100.0, 512);
    ASSERT_NE (instance, nullptr);
    EXPECT_FLOAT_EQ (plainMix (instance->getParameters()[mixIndex]->getValue()), 0.0f);
    struct stat info {};
    // lstat looks at the entry without opening it or following a link, so the check itself cannot
    // block.
    ASSERT_EQ (::lstat (defaultPreset (home).getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode)) << "Default is left as it is";
}

TEST (PresetStartupHost, AaxInstanceStartsFromTheSharedDefault)
{
    TempHome home;
    void* handle = dlopen (ONDREL_AAX_BINARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << dlerror();
    auto startup = reinterpret_cast<OndrelAaxStartupFn> (dlsym (handle, "ACFStartup"));
    auto shutdown = reinterpret_cast<OndrelAaxShutdownFn> (dlsym (handle, "ACFShutdown"));
    auto getFactory = reinterpret_cast<OndrelAaxGetClassFactoryFn> (dlsym (handle, "ACFGetClassFactory"));
    auto registerPlugin = reinterpret_cast<OndrelAaxRegisterPluginFn> (dlsym (handle, "ACFRegisterPlugin"));

    // Registration's temporary instance already makes the Default preset.
    const OndrelAaxDescription* description = nullptr;
    ASSERT_EQ (registerPlugin (nullptr, &description), 0);
    EXPECT_TRUE (defaultPreset (home).existsAsFile());

    // Has to come after registration, which creates the file, and before createInstance, which
    // must pick up the 45.
    setMixInPreset (defaultPreset (home), 45.0);
    ASSERT_EQ (startup (nullptr), 0);
    const OndrelAaxFactory* factory = nullptr;
    ASSERT_EQ (getFactory (nullptr, nullptr, nullptr, &factory), 0);
    void* instance = factory->createInstance();
    EXPECT_FLOAT_EQ (plainMix (factory->getParameterNormalised (instance, mixIndex)), 45.0f);
    // The order matters: the instance goes first, then the plug-in shuts down, and the binary is
    // unloaded last because the factory's functions live in it.
    factory->destroyInstance (instance);
    shutdown (nullptr);
    dlclose (handle);
}
