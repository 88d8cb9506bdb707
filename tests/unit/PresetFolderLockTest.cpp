#include "core/StateBlob.h"
#include "presets/PresetFolderLock.h"
#include "presets/PresetRewriting.h"
#include "tests/unit/PresetFixture.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace presetfixture;

namespace
{
struct PresetFolderLocking : PresetFolderTest
{
};

// Waits until the condition holds, for at most about ten seconds.
template <typename Condition>
bool eventually (Condition condition)
{
    for (int i = 0; i < 1000 && ! condition(); ++i)
        juce::Thread::sleep (10);
    return condition();
}
} // namespace

// Instances of one process (other threads) wait for the holder as other processes do; a lock
// nested on the holding thread holds at once; no lock is taken on a missing folder.
TEST_F (PresetFolderLocking, ExcludesOtherThreadsAndNestsOnTheHoldingOne)
{
    EXPECT_FALSE (PresetFolderLock (folder).isHeld()) << "no folder, no lock";
    ASSERT_TRUE (folder.createDirectory());

    std::atomic<bool> taken { false };
    {
        auto outer = std::make_unique<PresetFolderLock> (folder);
        ASSERT_TRUE (outer->isHeld());
        EXPECT_TRUE (PresetFolderLock (folder).isHeld());

        auto other = std::thread ([&] {
            const PresetFolderLock lock (folder);
            taken = lock.isHeld();
        });
        juce::Thread::sleep (200);
        EXPECT_FALSE (taken.load()) << "taken while another instance held it";
        outer.reset();
        EXPECT_TRUE (eventually ([&] { return taken.load(); })) << "not taken once released";
        other.join();
    }
    EXPECT_EQ (folderContent(), juce::StringArray()) << "the lock leaves nothing in the folder";
}

// A save computes the saved preset's index under the lock, from the folder as it is then: a preset
// another instance added since the bar's last scan moves it.
TEST_F (PresetFolderLocking, ASaveStoresTheIndexOfTheFolderAsItIsNow)
{
    write ("Default.K735Preset", "<K735/>");
    const auto song = write ("Song.K735Preset", "<K735/>");
    write ("A.K735Preset", "<K735/>"); // added by another instance after the bar listed Default, Song

    const auto state = blobOf ("<K735><EXTRA id=\"qd_k735_presetindex\" value=\"1\"/><EXTRA id=\"qd_k735_presetname\" value=\"Song\"/></K735>");
    EXPECT_TRUE (savePresetState (folder, song, state));
    EXPECT_EQ (entriesOf (song, qd_k735_presetindex), juce::StringArray ("2.0"));

    const auto fresh = folder.getChildFile ("B.K735Preset");
    EXPECT_TRUE (savePresetState (folder, fresh, state));
    EXPECT_EQ (entriesOf (fresh, qd_k735_presetindex), juce::StringArray ("2.0")) << "a new preset at its sorted place";

    const auto elsewhere = writeFile (home.folder().getChildFile ("elsewhere"), "Song.K735Preset", blobOf ("<K735/>"));
    EXPECT_TRUE (savePresetState (folder, elsewhere, state));
    EXPECT_EQ (bytesOf (elsewhere), state) << "outside the folder the state is written as it is";
}

// One instance saving in a loop while instances in other processes start at once, round after
// round: every save stays until the next, and every file is whole whenever it is read.
TEST_F (PresetFolderLocking, NoSaveIsLostToInstancesStartingInOtherProcesses)
{
    write ("Default.K735Preset", "<K735/>");
    for (auto* name : { "B", "C", "Song" })
        write (juce::String (name) + presetExtension, "<K735/>");
    const auto stop = home.folder().getChildFile ("stop");

    std::vector<std::unique_ptr<juce::ChildProcess>> starters;
    for (int i = 0; i < 3; ++i)
    {
        starters.push_back (std::make_unique<juce::ChildProcess>());
        ASSERT_TRUE (starters.back()->start (juce::StringArray { ONDREL_PRESET_WORKER, "start", stop.getFullPathName() }));
    }
    juce::ChildProcess saver;
    ASSERT_TRUE (saver.start (juce::StringArray { ONDREL_PRESET_WORKER, "save", "400" }));

    const bool saverDone = saver.waitForProcessToFinish (300000);
    const auto saverOutput = saver.readAllProcessOutput();
    ASSERT_TRUE (stop.create());
    for (auto& starter : starters)
    {
        const bool done = starter->waitForProcessToFinish (120000);
        const auto output = starter->readAllProcessOutput();
        if (! done)
            starter->kill();
        EXPECT_TRUE (done) << "a starting instance did not end";
        EXPECT_EQ (starter->getExitCode(), 0u) << output;
    }
    if (! saverDone)
        saver.kill();
    ASSERT_TRUE (saverDone) << "the saving instance did not end";
    EXPECT_EQ (saver.getExitCode(), 0u) << saverOutput;

    for (const auto& file : listPresetFiles (folder, FolderScan::readOnly))
        EXPECT_NE (parseStateDocument (bytesOf (file)), nullptr) << file.getFileName();
}
