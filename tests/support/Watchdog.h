#pragma once

#include <juce_core/juce_core.h>

// Ends the test run with a message should the work of its lifetime not be done in time: a
// blocked open or an endless read would otherwise hang the run.
class Watchdog : private juce::Thread
{
public:
    Watchdog (int seconds, juce::String what);
    ~Watchdog() override;

private:
    void run() override;

    int limitMs;
    juce::String message;
    juce::WaitableEvent done;
};
