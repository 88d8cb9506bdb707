/*
 * Replaces the global operator new and delete and, outside sanitizer builds, malloc, calloc,
 * realloc and free, so that each call can be noted before the real allocator does the work. A
 * noted call takes a backtrace and counts for the plug-in if a captured frame lies in one of its
 * address ranges, otherwise for the host. The counters are per thread, while the ranges are shared
 * by all threads. attributeTo therefore runs first, then start and stop on the thread being
 * measured.
 */
#include "ThreadAllocations.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <execinfo.h>
#include <new>

// The sanitizers bring allocators of their own; there only operator new and delete are replaced,
// and they allocate through the sanitizer's malloc.
#if ! ONDREL_SANITIZED
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void __libc_free (void*);
#endif

namespace
{
constexpr int maxFrames = 64;
constexpr int maxRanges = 16;

// The address ranges of the binary whose allocations count as the plug-in's; set while nothing
// is being counted.
struct AddressRange
{
    // Half-open: start belongs to the range, end is the first address past it.
    uintptr_t start, end;
};

AddressRange pluginRanges[maxRanges];
int numPluginRanges = 0;

// Plain thread-local data with no constructors, safe to touch from inside the allocator.
struct ThreadState
{
    // Set by start and cleared by stop; while it is false the hooks just pass calls on.
    bool counting;
    // True while note takes a backtrace, so that an allocation made by the unwinder neither
    // recurses nor counts.
    bool inHook;
    long allocations, deallocations, hostAllocations, hostDeallocations;
    // Stays 0 until the plug-in's first counted allocation, which is how stop knows whether there
    // is a stack to print.
    int numFrames;
    void* frames[maxFrames];
};

thread_local ThreadState state;

// One matching frame at any depth is enough, so an allocation in a system library called by the
// plug-in is the plug-in's. With no ranges set, everything falls to the host.
bool insidePlugin (void* const* frames, int numFrames) noexcept
{
    for (int f = 0; f < numFrames; ++f)
        for (int r = 0; r < numPluginRanges; ++r)
            if ((uintptr_t) frames[f] >= pluginRanges[r].start && (uintptr_t) frames[f] < pluginRanges[r].end)
                return true;
    return false;
}

// Which side of the host-plug-in line the calling thread is on, from its stack.
void note (bool allocation) noexcept
{
    if (! state.counting || state.inHook)
        return;

    state.inHook = true;
    // On the stack, since a heap buffer would go back through the hooks. Frames beyond the 64
    // innermost are not seen.
    void* frames[maxFrames];
    const auto numFrames = backtrace (frames, maxFrames);
    const auto fromPlugin = insidePlugin (frames, numFrames);
    state.inHook = false;

    if (! fromPlugin)
    {
        // The conditional yields the counter itself, not a copy, so the increment lands in the
        // thread's state.
        ++(allocation ? state.hostAllocations : state.hostDeallocations);
        return;
    }

    // Must run before the increment below: the zero count marks the first allocation, and later
    // ones leave its stack untouched.
    if (allocation && state.allocations == 0)
    {
        std::memcpy (state.frames, frames, sizeof (void*) * (size_t) numFrames);
        state.numFrames = numFrames;
    }
    ++(allocation ? state.allocations : state.deallocations);
}

void noteAllocation() noexcept { note (true); }

// Freeing null releases nothing and is not counted.
void noteDeallocation (void* p) noexcept
{
    if (p != nullptr)
        note (false);
}

// Goes past the malloc replaced below; calling that one from operator new would count the same
// allocation twice.
void* rawAllocate (size_t size) noexcept
{
   #if ONDREL_SANITIZED
    return std::malloc (size);
   #else
    return __libc_malloc (size);
   #endif
}

void rawFree (void* p) noexcept
{
   #if ONDREL_SANITIZED
    std::free (p);
   #else
    __libc_free (p);
   #endif
}

void* allocate (size_t size)
{
    noteAllocation();
    // operator new must return a distinct pointer even for size 0, so one byte is requested.
    if (auto* p = rawAllocate (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocate (size_t size, std::align_val_t alignment)
{
    noteAllocation();
    // posix_memalign demands at least the size of a pointer: with 8-byte pointers an alignment of
    // 4 becomes 8, while 64 stays 64.
    const auto a = std::max (sizeof (void*), static_cast<size_t> (alignment));
    void* p = nullptr;
    if (posix_memalign (&p, a, size == 0 ? 1 : size) == 0)
        return p;
    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    noteDeallocation (p);
    rawFree (p);
}
} // namespace

namespace ThreadAllocations
{
// Clears the old ranges first, so a failed lookup leaves none behind. Both paths go through
// realpath, so a binary loaded through a symbolic link still matches.
bool attributeTo (const std::string& binaryPath)
{
    struct Search
    {
        char* wanted;
        int found;
    } search { realpath (binaryPath.c_str(), nullptr), 0 };

    numPluginRanges = 0;
    if (search.wanted == nullptr)
        return false;

    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* data)
                     {
                         auto& s = *static_cast<Search*> (data);
                         // The executable itself comes without a name.
                         const auto* path = info->dlpi_name != nullptr && *info->dlpi_name != 0 ? info->dlpi_name : "/proc/self/exe";
                         char* name = realpath (path, nullptr);
                         const bool match = name != nullptr && std::strcmp (name, s.wanted) == 0;
                         std::free (name);

                         for (int i = 0; match && i < info->dlpi_phnum && s.found < maxRanges; ++i)
                             if (info->dlpi_phdr[i].p_type == PT_LOAD)
                             {
                                 // Program headers hold addresses relative to the load base: base
                                 // 0x70000000 with p_vaddr 0x1000 and p_memsz 0x500 gives
                                 // 0x70001000 up to, but not including, 0x70001500.
                                 const auto start = (uintptr_t) (info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                                 pluginRanges[s.found++] = { start, start + info->dlpi_phdr[i].p_memsz };
                             }
                         // A non-zero result ends the iteration, so the first matching binary is
                         // the one used.
                         return match ? 1 : 0;
                     },
                     &search);

    std::free (search.wanted);
    numPluginRanges = search.found;
    return numPluginRanges > 0;
}

void start()
{
    // The first backtrace loads its unwinder; that is done here, not inside a counted call.
    void* frame[1];
    backtrace (frame, 1);

    // Counting is switched on last, after the counters and the stored stack are reset.
    state.allocations = state.deallocations = state.hostAllocations = state.hostDeallocations = 0;
    state.numFrames = 0;
    state.counting = true;
}

Counts stop()
{
    // Must come first: building the stack text below allocates and would otherwise be counted.
    state.counting = false;
    Counts counts;
    counts.allocations = state.allocations;
    counts.deallocations = state.deallocations;
    counts.hostAllocations = state.hostAllocations;
    counts.hostDeallocations = state.hostDeallocations;

    if (state.numFrames > 0)
        if (auto** symbols = backtrace_symbols (state.frames, state.numFrames))
        {
            for (int i = 0; i < state.numFrames; ++i)
                counts.firstAllocationStack += std::string ("  ") + symbols[i] + "\n";
            // backtrace_symbols returns the array and its strings as one block, so a single free
            // releases them all.
            std::free (symbols);
        }

    return counts;
}
} // namespace ThreadAllocations

void* operator new (size_t size) { return allocate (size); }
void* operator new[] (size_t size) { return allocate (size); }
void* operator new (size_t size, std::align_val_t a) { return allocate (size, a); }
void* operator new[] (size_t size, std::align_val_t a) { return allocate (size, a); }

// The nothrow forms turn bad_alloc into the null pointer their callers test for.
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

void* operator new (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocate (size, a); } catch (...) { return nullptr; }
}

void* operator new[] (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocate (size, a); } catch (...) { return nullptr; }
}

// Size and alignment are ignored in all forms: free needs neither, also for blocks from
// posix_memalign.
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, size_t) noexcept { release (p); }
void operator delete[] (void* p, size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }

#if ! ONDREL_SANITIZED
// JUCE's heap blocks and containers allocate with malloc and realloc: those count as well.
extern "C" void* malloc (size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size) noexcept
{
    noteAllocation();
    return __libc_calloc (count, size);
}

// A resize counts as one allocation, and the old block's release is not noted. With size 0 and a
// non-null pointer it counts one of each.
extern "C" void* realloc (void* p, size_t size) noexcept
{
    noteAllocation();
    if (size == 0)
        noteDeallocation (p);
    return __libc_realloc (p, size);
}

extern "C" void free (void* p) noexcept
{
    noteDeallocation (p);
    __libc_free (p);
}
#endif
