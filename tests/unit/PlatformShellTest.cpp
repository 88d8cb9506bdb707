#include "core/PlatformShell.h"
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
    EXPECT_EQ (PlatformShell::getCommonDocumentsFolder(), juce::File());
}
