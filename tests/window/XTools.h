#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Real X events and screenshots for windows of this process, through xdotool and ImageMagick's
// import. The message loop keeps running while a tool runs, so that both this process and a
// hosted plug-in see the events as they come.
namespace XTools
{
// Runs a tool to its end with the message loop running; true when it exited with 0.
bool run (const juce::StringArray& arguments);

// The X window of a component on the desktop.
juce::String windowIdOf (juce::Component& topLevel);

// Window coordinates are relative to the window's top-left corner.
void click (const juce::String& windowId, juce::Point<int> position);
void drag (const juce::String& windowId, juce::Point<int> from, juce::Point<int> to, int steps = 10);
void pressKey (const juce::String& windowId, const juce::String& key);

// Writes the window, with everything drawn into it, to a PNG file in the shots folder and
// returns the file.
juce::File screenshot (const juce::String& windowId, const juce::String& name);

// Distinct colours in a coarse sample of a picture: a blank or unpainted window has one or two.
int coloursIn (const juce::Image& image);

// Where screenshots go: beside the test executable in the build folder.
juce::File shotsFolder();
} // namespace XTools
