#include "core/PlatformShell.h"

#if ! JUCE_WINDOWS

 #include <cerrno>
 #include <climits>
 #include <cstdlib>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>

namespace PlatformShell
{
// There is no machine-wide documents folder that users can write here, so the user's own
// documents folder (XDG_DOCUMENTS_DIR, else ~/Documents) stands in for it.
juce::File getCommonDocumentsFolder()
{
    const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    if (home.isEmpty() || ! juce::File::isAbsolutePath (home))
        return {};

    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

namespace
{
// xdg-open gets the target as an argument of its own, never through a shell, so no character of
// a path or address can turn into a command. setsid --fork returns at once and leaves the opener
// to run on its own, so there is nothing to wait for and no child left to reap.
void openDetached (const juce::String& target)
{
    if (target.isEmpty() || target.startsWithChar ('-'))
        return;

    juce::ChildProcess launcher;
    if (launcher.start (juce::StringArray { "setsid", "--fork", "xdg-open", target }, 0))
        launcher.waitForProcessToFinish (2000);
}
} // namespace

void openFile (const juce::File& file) { openDetached (file.getFullPathName()); }

void openWebAddress (const juce::URL& address) { openDetached (address.toString (true)); }

EntryType getEntryType (const juce::File& file)
{
    const auto path = file.getFullPathName().toRawUTF8();
    struct stat info {};
    if (::lstat (path, &info) != 0)
        return EntryType::missing;
    if (S_ISLNK (info.st_mode) && ::stat (path, &info) != 0)
        return EntryType::other;
    return S_ISREG (info.st_mode) ? EntryType::regularFile : EntryType::other;
}

juce::File getFinalTarget (const juce::File& file)
{
    struct stat info {};
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISLNK (info.st_mode))
        return file;

    char resolved[PATH_MAX] = {};
    if (::realpath (file.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return file;
    return juce::File (juce::String::fromUTF8 (resolved));
}

FileStamp getFileStamp (const juce::File& file)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    const auto nanoseconds = [] (const timespec& t) { return (juce::int64) t.tv_sec * 1000000000 + t.tv_nsec; };
    // The change time moves with every write and rename, and no tool can set it back.
    return { (juce::uint64) info.st_dev, (juce::uint64) info.st_ino, (juce::uint64) info.st_size, nanoseconds (info.st_mtim),
             nanoseconds (info.st_ctim) };
}

bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;

    struct stat info {};
    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size <= maxBytes;
    if (ok)
    {
        data.setSize ((size_t) info.st_size);
        size_t done = 0;
        while (ok && done < data.getSize())
        {
            const auto n = ::read (fd, static_cast<char*> (data.getData()) + done, data.getSize() - done);
            if (n > 0)
                done += (size_t) n;
            else if (n == 0 || errno != EINTR)
                ok = false;
        }
    }

    ::close (fd);
    if (! ok)
        data.reset();
    return ok;
}

juce::pointer_sized_int lockFolder (const juce::File& folder, int timeoutMs)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;

    // flock, unlike fcntl's locks, also keeps apart two opens within one process.
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    for (;;)
    {
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        if ((errno != EWOULDBLOCK && errno != EINTR) || juce::Time::getMillisecondCounter() >= giveUpAt)
            break;
        juce::Thread::sleep (2);
    }

    ::close (fd);
    return -1;
}

void unlockFolder (juce::pointer_sized_int handle)
{
    if (handle >= 0)
        ::close ((int) handle); // closing the only descriptor releases the lock
}
} // namespace PlatformShell

#endif
