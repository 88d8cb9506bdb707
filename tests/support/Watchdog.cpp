/*
 * A background thread waits for the destructor's signal and aborts the process if the limit passes
 * first.
 */
#include "Watchdog.h"

#include <cstdio>
#include <cstdlib>

Watchdog::Watchdog (int seconds, juce::String what) : juce::Thread ("watchdog"), limitMs (seconds * 1000), message (std::move (what))
{
    startThread();
}

Watchdog::~Watchdog()
{
    // Signalled first, because stopThread (-1) waits without limit for run() to return.
    done.signal();
    stopThread (-1);
}

void Watchdog::run()
{
    if (! done.wait (limitMs))
    {
        std::fprintf (stderr, "still not done after %d s: %s\n", limitMs / 1000, message.toRawUTF8());
        std::abort();
    }
}
