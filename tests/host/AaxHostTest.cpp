/*
 * Loads the AAX binary with dlopen and drives it through its C entry points and the function table
 * its class factory hands out. The tests follow the host's order: start-up, factory, instance,
 * prepare, process, destroy, shutdown. One checks the description and the audio path, another
 * opens and closes the editor view while blocks are processed. A return value of 0 means success
 * in these calls, except for ACFCanUnloadNow, where 0 is expected once the plug-in has shut down.
 */
#include "plugin/aax/AaxStandIn.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <vector>

namespace
{
// The AAX deliverable loaded by its entry points, as the stand-in host layer sees it.
class AaxBinary
{
public:
    // RTLD_NOW resolves the binary's undefined functions at load time, so a missing one shows up
    // as a null handle here instead of as a crash in a later call.
    AaxBinary() : handle (dlopen (ONDREL_AAX_BINARY, RTLD_NOW | RTLD_LOCAL)) {}
    ~AaxBinary()
    {
        if (handle != nullptr)
            dlclose (handle);
    }

    // The cast is unchecked: Fn has to match the exported function's signature, and a name that is
    // not exported gives a null pointer.
    template <typename Fn>
    Fn entry (const char* name) const
    {
        return reinterpret_cast<Fn> (dlsym (handle, name));
    }

    // Null if loading failed. Function pointers and tables obtained through it are valid until the
    // destructor closes it.
    void* handle;
};
} // namespace

TEST (AaxHost, ExportsEveryEntryPoint)
{
    AaxBinary aax;
    // Fatal on purpose: on Linux dlsym takes a null handle as the default search scope and would
    // look the names up outside this binary.
    ASSERT_NE (aax.handle, nullptr) << dlerror();
    for (const char* name : { "ACFRegisterPlugin", "ACFStartup", "ACFShutdown", "ACFGetSDKVersion",
                              "ACFCanUnloadNow", "ACFGetClassFactory", "ACFRegisterComponent" })
        EXPECT_NE (dlsym (aax.handle, name), nullptr) << name;
}

TEST (AaxHost, RegistersInstantiatesAndProcesses)
{
    TempHome home;
    AaxBinary aax;
    ASSERT_NE (aax.handle, nullptr) << dlerror();

    const OndrelAaxDescription* d = nullptr;
    ASSERT_EQ (aax.entry<OndrelAaxRegisterPluginFn> ("ACFRegisterPlugin") (nullptr, &d), 0);
    ASSERT_NE (d, nullptr);
    EXPECT_STREQ (d->name, "K735 Ondrel");
    EXPECT_STREQ (d->vendor, "Ostrelka");
    EXPECT_STREQ (d->version, "1.5.3");
    EXPECT_STREQ (d->category, "EQ");
    EXPECT_STREQ (d->effectId, "com.Ostrelka.K735Ondrel");
    EXPECT_EQ (d->manufacturerCode, 0x56656d6fu); // 'Vemo'
    EXPECT_EQ (d->productCode, 0x5a656c71u);      // 'Zelq'
    EXPECT_EQ (d->mainBusChannels, 2);

    ASSERT_EQ (aax.entry<OndrelAaxStartupFn> ("ACFStartup") (nullptr), 0);
    // Between start-up and shutdown the answer must be non-zero; the last line of the test expects
    // 0.
    EXPECT_NE (aax.entry<OndrelAaxCanUnloadNowFn> ("ACFCanUnloadNow") (nullptr), 0);

    const OndrelAaxFactory* f = nullptr;
    ASSERT_EQ (aax.entry<OndrelAaxGetClassFactoryFn> ("ACFGetClassFactory") (nullptr, nullptr, nullptr, &f), 0);
    ASSERT_NE (f, nullptr);
    // Checked before any function of the table is called, since a different version could mean a
    // different layout.
    ASSERT_EQ (f->interfaceVersion, (uint32_t) ondrelAaxInterfaceVersion);

    void* instance = f->createInstance();
    ASSERT_NE (instance, nullptr);
    char format[32] = {};
    f->getHostFormatName (instance, format, (int32_t) sizeof (format));
    EXPECT_STREQ (format, "AAX");
    // The description was given out before this instance existed, so the two counts have to be
    // compared.
    EXPECT_EQ (f->getNumParameters (instance), d->numParameters);

    constexpr int blockSize = 128;
    ASSERT_EQ (f->prepare (instance, 44100.0, blockSize, 2), 0);
    std::vector<float> left (blockSize), right (blockSize);
    float* channels[] = { left.data(), right.data() };
    for (int block = 0; block < 8; ++block)
    {
        // The phase runs on across blocks: block 1 starts at sample 128, that is at sin (2.56), so
        // there is no jump at the block edge. The buffers are refilled each time because process
        // overwrites them with its output.
        for (int i = 0; i < blockSize; ++i)
            left[(size_t) i] = right[(size_t) i] = 0.5f * std::sin (0.02f * float (block * blockSize + i));
        ASSERT_EQ (f->process (instance, channels, 2, blockSize), 0);
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i]));
    }
    EXPECT_NE (f->process (instance, channels, 1, blockSize), 0) << "a channel count other than the prepared one is refused";
    f->destroyInstance (instance);

    ASSERT_EQ (aax.entry<OndrelAaxShutdownFn> ("ACFShutdown") (nullptr), 0);
    EXPECT_EQ (aax.entry<OndrelAaxCanUnloadNowFn> ("ACFCanUnloadNow") (nullptr), 0);
}

TEST (AaxHost, OpensAndClosesItsEditorViewBetweenBlocks)
{
    TempHome home;
    AaxBinary aax;
    ASSERT_NE (aax.handle, nullptr) << dlerror();
    ASSERT_EQ (aax.entry<OndrelAaxStartupFn> ("ACFStartup") (nullptr), 0);
    const OndrelAaxFactory* f = nullptr;
    ASSERT_EQ (aax.entry<OndrelAaxGetClassFactoryFn> ("ACFGetClassFactory") (nullptr, nullptr, nullptr, &f), 0);

    void* instance = f->createInstance();
    ASSERT_NE (instance, nullptr);
    constexpr int blockSize = 256;
    ASSERT_EQ (f->prepare (instance, 48000.0, blockSize, 2), 0);
    // Filled once and processed in place, so each later block takes the previous block's output as
    // its input.
    std::vector<float> left (blockSize, 0.25f), right (blockSize, -0.25f);
    float* channels[] = { left.data(), right.data() };

    int32_t width = 0, height = 0;
    EXPECT_NE (f->getViewSize (instance, &width, &height), 0) << "no view before it is opened";
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_EQ (f->openView (instance, nullptr), 0) << round;
        // The refused second call must leave the first view open, which the size query after it
        // confirms.
        EXPECT_NE (f->openView (instance, nullptr), 0) << "one view per instance";
        ASSERT_EQ (f->getViewSize (instance, &width, &height), 0);
        EXPECT_EQ (width, 240) << "a new instance's editor opens narrow at its design size";
        EXPECT_EQ (height, 689);
        // Audio has to keep running while the view is open.
        for (int block = 0; block < 4; ++block)
            ASSERT_EQ (f->process (instance, channels, 2, blockSize), 0);
        f->closeView (instance);
        // Closing must bring back the state before the first open, where the size query fails; the
        // next round then opens a new view.
        EXPECT_NE (f->getViewSize (instance, &width, &height), 0);
    }

    // An instance deleted with its view open takes the view with it.
    ASSERT_EQ (f->openView (instance, nullptr), 0);
    // No closeView before this call; the shutdown after it must still succeed.
    f->destroyInstance (instance);
    ASSERT_EQ (aax.entry<OndrelAaxShutdownFn> ("ACFShutdown") (nullptr), 0);
}
