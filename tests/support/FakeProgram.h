#pragma once

#include <juce_core/juce_core.h>

// A program of our own under a given name, first on PATH while this object lives. Each run writes
// down the folder it ran in and its arguments, then prints the given answer.
class FakeProgram
{
public:
    FakeProgram (const juce::File& folder, const juce::String& name, const juce::String& answer = {});
    ~FakeProgram();

    struct Run
    {
        juce::File folder;
        // The number of arguments first, then each on a line of its own.
        juce::StringArray arguments;
    };

    // The next run once it has finished (the program may run detached); empty after 5 s without one.
    Run nextRun();

private:
    juce::File record;
    juce::String savedPath;

    JUCE_DECLARE_NON_COPYABLE (FakeProgram)
};
