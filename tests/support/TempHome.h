#pragma once

#include <juce_core/juce_core.h>

// Points HOME (and the XDG folders that follow it) at a fresh temporary folder for the lifetime
// of the object, so that nothing touches a real user's files.
class TempHome
{
public:
    TempHome();
    ~TempHome();

    const juce::File& folder() const { return home; }
    juce::File documents() const { return home.getChildFile ("Documents"); }

private:
    juce::File home;
    juce::String savedHome, savedConfig;
    bool hadHome = false, hadConfig = false;
};
