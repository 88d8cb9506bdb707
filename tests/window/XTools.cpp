/*
 * Drives windows with external command-line tools. Each mouse or key action builds one xdotool
 * command, hands it to run(), and then pumps the message loop a little longer so that the effects
 * are handled before the caller goes on. These actions do not pass on run()'s result, so a caller
 * has to judge them by what changed in the window.
 */
#include "XTools.h"

#include "tests/support/MessageLoop.h"

#include <iostream>
#include <set>

namespace XTools
{
bool run (const juce::StringArray& arguments)
{
    juce::ChildProcess tool;
    if (! tool.start (arguments, juce::ChildProcess::wantStdErr))
        return false;
    MessageLoop::runUntil ([&tool] { return ! tool.isRunning(); }, 20000);
    if (tool.isRunning())
        tool.kill();
    if (tool.getExitCode() == 0)
        return true;
    std::cerr << arguments.joinIntoString (" ") << ": " << tool.readAllProcessOutput() << std::endl;
    return false;
}

juce::String windowIdOf (juce::Component& topLevel)
{
    auto* peer = topLevel.getPeer();
    return peer == nullptr ? juce::String() : juce::String ((juce::pointer_sized_uint) peer->getNativeHandle());
}

namespace
{
// Leaves out the program name, so that several moves can be chained in one xdotool command.
juce::StringArray moveTo (const juce::String& windowId, juce::Point<int> p)
{
    return { "mousemove", "--window", windowId, juce::String (p.x), juce::String (p.y) };
}
} // namespace

void click (const juce::String& windowId, juce::Point<int> position)
{
    juce::StringArray arguments { "xdotool" };
    arguments.addArray (moveTo (windowId, position));
    arguments.addArray ({ "sleep", "0.05", "click", "1" });
    run (arguments);
    MessageLoop::pump (150);
}

void drag (const juce::String& windowId, juce::Point<int> from, juce::Point<int> to, int steps)
{
    juce::StringArray arguments { "xdotool" };
    arguments.addArray (moveTo (windowId, from));
    arguments.addArray ({ "sleep", "0.05", "mousedown", "1" });
    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing makes the last step land on the target: over 5 pixels in 10
        // steps, step 1 adds 0, step 2 adds 1 and step 10 adds 5, whereas 5 / 10 taken first would
        // stay 0.
        const auto p = from + (to - from) * i / steps;
        arguments.addArray ({ "sleep", "0.02" });
        arguments.addArray (moveTo (windowId, p));
    }
    arguments.addArray ({ "sleep", "0.05", "mouseup", "1" });
    run (arguments);
    MessageLoop::pump (150);
}

void pressKey (const juce::String& windowId, const juce::String& key)
{
    // The key goes to whichever window has the focus, so the focus is set first.
    run ({ "xdotool", "windowfocus", windowId, "sleep", "0.05", "key", key });
    MessageLoop::pump (150);
}

juce::File shotsFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("window-shots");
}

juce::File screenshot (const juce::String& windowId, const juce::String& name)
{
    const auto file = shotsFolder().getChildFile (name + ".png");
    shotsFolder().createDirectory();
    // With the old picture gone, a failed capture leaves no file instead of a stale one.
    file.deleteFile();
    run ({ "import", "-window", windowId, file.getFullPathName() });
    return file;
}

int coloursIn (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    // Every seventh pixel each way: a 240 x 689 picture gives 35 x 99 = 3465 samples.
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}
} // namespace XTools
