#pragma once

#include <juce_core/juce_core.h>

// The few calls into the operating system's shell. One implementation per platform.
namespace PlatformShell
{
// The machine's shared documents folder; the empty File when the shell cannot tell.
juce::File getCommonDocumentsFolder();
} // namespace PlatformShell
