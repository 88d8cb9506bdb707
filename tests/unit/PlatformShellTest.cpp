/*
 * Checks where the documents folder is looked up and what reaches the desktop's opener. The tests
 * work inside a TempHome; the last one also puts a FakeProgram named xdg-open there and reads back
 * the arguments of its runs.
 */
#include "core/PlatformShell.h"
#include "tests/support/FakeProgram.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (PlatformShell, DocumentsFolderFollowsHomeAndXdgSetting)
{
    TempHome home;
    EXPECT_EQ (PlatformShell::getCommonDocumentsFolder(), home.documents());

    // A documents folder named in the XDG user-dirs file wins once it exists.
    const auto custom = home.folder().getChildFile ("Dokumente");
    ASSERT_TRUE (custom.createDirectory());
    ASSERT_TRUE (home.folder().getChildFile (".config/user-dirs.dirs").create());
    ASSERT_TRUE (home.folder().getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
    // HOME is the same as at the first lookup, so a result cached from that call would fail here.
    EXPECT_EQ (PlatformShell::getCommonDocumentsFolder(), custom);
}

TEST (PlatformShell, FailureGivesTheEmptyFile)
{
    TempHome home;
    for (const char* bad : { "", "relative/home" })
    {
        ::setenv ("HOME", bad, 1);
        EXPECT_EQ (PlatformShell::getCommonDocumentsFolder(), juce::File()) << "HOME=\"" << bad << "\"";
    }
    ::unsetenv ("HOME");
    // Unset differs from empty: getenv gives a null pointer here, not an empty string.
    EXPECT_EQ (PlatformShell::getCommonDocumentsFolder(), juce::File());
}

#if ! JUCE_WINDOWS
TEST (PlatformShell, OpensThroughXdgOpenWithTheTargetAsOneArgument)
{
    TempHome home;
    FakeProgram xdgOpen (home.folder(), "xdg-open");
    const auto marker = home.folder().getChildFile ("ran");

    // Shell syntax in a folder or file name stays text.
    const auto folder = home.documents().getChildFile ("Guides $(touch " + marker.getFullPathName() + ")");
    const auto guide = folder.getChildFile ("`touch " + marker.getFullPathName() + "`; 'a' \"b\" & c.pdf");
    ASSERT_TRUE (guide.create());
    PlatformShell::openFile (guide);
    // The whole path is expected as a single entry after "1", so a name split at its spaces or
    // quotes would not match.
    EXPECT_EQ (xdgOpen.nextRun().arguments, juce::StringArray (juce::String ("1"), guide.getFullPathName()));

    const juce::URL address ("https://www.example.com/guide;$(touch " + marker.getFullPathName() + ")");
    PlatformShell::openWebAddress (address);
    EXPECT_EQ (xdgOpen.nextRun().arguments, juce::StringArray (juce::String ("1"), address.toString (true)));

    // Checked after both runs: a shell expanding either target would have created the marker.
    EXPECT_FALSE (marker.exists()) << "no part of a target was run as a command";
}
#endif
