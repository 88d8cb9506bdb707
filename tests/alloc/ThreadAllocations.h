#pragma once

#include <string>

// The test host's own operator new and delete (and, outside the sanitizer builds, malloc and
// free). The executable exports them, so a plug-in loaded into it allocates through them too.
// They count what the calling thread allocates and frees between start and stop.
namespace ThreadAllocations
{
// Allocations and deallocations made while code of the plug-in's binary is on the stack, and the
// rest (the hosting code's own).
struct Counts
{
    long allocations = 0;
    long deallocations = 0;
    long hostAllocations = 0;
    long hostDeallocations = 0;
    std::string firstAllocationStack; // the plug-in's first counted allocation, if any
};

// Names the loaded binary whose code counts as the plug-in; false if it is not loaded.
bool attributeTo (const std::string& binaryPath);

void start();
Counts stop();
} // namespace ThreadAllocations
