/*
 * Answers the PlatformShell calls with Win32 functions and compiles to nothing on other platforms.
 * Questions about a path start from its attributes or from a handle opened on it, and the opens
 * follow links, so that what is judged is the target. Each handle is closed before its function
 * returns, except the one lockFolder hands out, which its caller has to give back to unlockFolder.
 * Failures come back as plain results such as an empty File, false or -1.
 */
#include "core/PlatformShell.h"

#if JUCE_WINDOWS

 #include <windows.h>
 #include <shlobj.h>

 #include <iterator>

namespace PlatformShell
{
juce::File getCommonDocumentsFolder()
{
    WCHAR path[MAX_PATH + 256] = {};

    // FALSE asks the shell not to create the folder when it is missing.
    if (SHGetSpecialFolderPathW (nullptr, path, CSIDL_COMMON_DOCUMENTS, FALSE))
        return juce::File (juce::String (path));

    return {};
}

// The shell's "open" verb: the application associated with the file's type.
void openFile (const juce::File& file) { file.startAsProcess(); }

void openWebAddress (const juce::URL& address) { address.launchInDefaultBrowser(); }

EntryType getEntryType (const juce::File& file)
{
    const auto attributes = GetFileAttributesW (file.getFullPathName().toWideCharPointer());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return EntryType::missing;
    // A link to a folder carries the directory bit itself, so it ends here without being opened.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EntryType::other;

    // A link's own attributes say nothing of its target: ask the target.
    const HANDLE h = CreateFileW (file.getFullPathName().toWideCharPointer(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A link whose target is gone still has attributes but cannot be opened, which makes it other,
    // not missing.
    if (h == INVALID_HANDLE_VALUE)
        return EntryType::other;
    BY_HANDLE_FILE_INFORMATION info {};
    const bool regular = GetFileType (h) == FILE_TYPE_DISK && GetFileInformationByHandle (h, &info)
                         && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle (h);
    return regular ? EntryType::regularFile : EntryType::other;
}

juce::File getFinalTarget (const juce::File& file)
{
    const auto attributes = GetFileAttributesW (file.getFullPathName().toWideCharPointer());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return file;

    // Access 0 asks for neither reading nor writing, and FILE_FLAG_BACKUP_SEMANTICS is what lets a
    // folder be opened too.
    const HANDLE h = CreateFileW (file.getFullPathName().toWideCharPointer(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return file;
    WCHAR path[MAX_PATH + 256] = {};
    const auto length = GetFinalPathNameByHandleW (h, path, (DWORD) std::size (path), FILE_NAME_NORMALIZED);
    CloseHandle (h);
    // A length of 0 is a failure; one at or above the buffer's size is the space that would have
    // been needed, so path then holds no usable result.
    if (length == 0 || length >= std::size (path))
        return file;

    auto result = juce::String (path);
    // \\?\UNC\server\share becomes \\server\share: substring (7) keeps the backslash after UNC and
    // one more is put in front. \\?\C:\x becomes C:\x.
    if (result.startsWith ("\\\\?\\UNC\\"))
        result = "\\" + result.substring (7);
    else if (result.startsWith ("\\\\?\\"))
        result = result.substring (4);
    return juce::File (result);
}

FileStamp getFileStamp (const juce::File& file)
{
    WIN32_FILE_ATTRIBUTE_DATA info {};
    if (! GetFileAttributesExW (file.getFullPathName().toWideCharPointer(), GetFileExInfoStandard, &info))
        return {};

    const auto value = [] (DWORD high, DWORD low) { return ((juce::uint64) high << 32) | low; };
    // Device and inode stay 0 here, so two stamps differ by size, last write time or creation
    // time, the last of which fills the changed field.
    return { 0, 0, value (info.nFileSizeHigh, info.nFileSizeLow),
             (juce::int64) value (info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime),
             (juce::int64) value (info.ftCreationTime.dwHighDateTime, info.ftCreationTime.dwLowDateTime) };
}

bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    const HANDLE h = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;

    LARGE_INTEGER size {};
    // The size is checked before any memory is set aside for it. An empty file passes, skips the
    // loop and yields true with empty data.
    bool ok = GetFileType (h) == FILE_TYPE_DISK && GetFileSizeEx (h, &size) && size.QuadPart <= maxBytes;
    if (ok)
    {
        data.setSize ((size_t) size.QuadPart);
        size_t done = 0;
        while (ok && done < data.getSize())
        {
            DWORD n = 0;
            // Pieces of at most 1 MiB keep the count within a DWORD; a file of 2.5 MiB takes three
            // reads.
            const auto wanted = (DWORD) juce::jmin ((size_t) 1 << 20, data.getSize() - done);
            // A read that succeeds with 0 bytes means that the file ended before the size measured
            // above, and counts as a failure.
            ok = ReadFile (h, static_cast<char*> (data.getData()) + done, wanted, &n, nullptr) && n > 0;
            done += n;
        }
    }

    CloseHandle (h);
    if (! ok)
        data.reset();
    return ok;
}

juce::pointer_sized_int lockFolder (const juce::File& folder, int timeoutMs)
{
    if (! folder.isDirectory())
        return -1;

    // The generous sharing lets every contender open the file; exclusion comes from the byte lock
    // below, not from this open.
    const HANDLE h = CreateFileW (folder.getChildFile (".lock").getFullPathName().toWideCharPointer(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return -1;

    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    for (;;)
    {
        // The zeroed OVERLAPPED puts the locked byte at offset 0. Windows allows a lock past the
        // end of a file, so an empty one will do.
        OVERLAPPED start {};
        if (LockFileEx (h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start))
            return (juce::pointer_sized_int) h;
        // Tested after the attempt, so a timeout of 0 or less still gets one try.
        if (juce::Time::getMillisecondCounter() >= giveUpAt)
            break;
        juce::Thread::sleep (2);
    }

    CloseHandle (h);
    return -1;
}

void unlockFolder (juce::pointer_sized_int handle)
{
    if (handle == -1)
        return;
    OVERLAPPED start {};
    // The range must be the one lockFolder locked: one byte at offset 0.
    UnlockFileEx ((HANDLE) handle, 0, 1, 0, &start);
    CloseHandle ((HANDLE) handle);
}
} // namespace PlatformShell

#endif
