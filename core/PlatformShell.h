#pragma once

#include <juce_core/juce_core.h>

// The few calls into the operating system's shell. One implementation per platform.
namespace PlatformShell
{
// The machine's shared documents folder; the empty File when the shell cannot tell.
juce::File getCommonDocumentsFolder();

// Opens a file with the application the system associates with its type. The outcome is not
// reported.
void openFile (const juce::File& file);

// Opens a web address in the default browser. The outcome is not reported.
void openWebAddress (const juce::URL& address);
} // namespace PlatformShell
