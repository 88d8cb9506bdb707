#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The user-guide PDF files under the common documents folder and their opening.

// Slots 0-6 hold the print versions, 7-13 the dark versions, each in the order English, French,
// German, Italian, Spanish, Japanese, Chinese.
inline constexpr int numGuideSlots = 14;
using GuidePaths = std::array<juce::String, numGuideSlots>;

// The full path of every slot under the given documents folder. Without a documents folder every
// path is empty, so that no guide is found.
GuidePaths userGuidePaths (const juce::File& documentsFolder);

// Opens the guide with the application the system associates with PDF files when the path names
// an existing file; otherwise shows the missing-file warning.
void openUserGuide (const juce::String& path);

// The asynchronous "WARNING" dialog with the text "File does not exist!". Returns the dialog.
juce::DialogWindow* launchMissingFileWarning();
