/*
 * Stands in for an external program: a shell script of that name goes into a folder put first on
 * PATH, and each run records its working folder, argument count and arguments for nextRun(). PATH
 * is shared by the whole process and restored on destruction, so overlapping instances must end in
 * reverse order.
 */
#include "FakeProgram.h"

#include <cstdlib>

FakeProgram::FakeProgram (const juce::File& folder, const juce::String& name, const juce::String& answer)
    : record (folder.getChildFile (name + "-record"))
{
    const auto bin = folder.getChildFile ("bin");
    bin.createDirectory();
    const auto script = bin.getChildFile (name);
    const auto path = record.getFullPathName();
    script.replaceWithText ("#!/bin/sh\n{ pwd; printf '%s\\n' \"$#\" \"$@\"; } > '" + path + ".tmp'\nmv '" + path + ".tmp' '" + path + "'\n"
                                + (answer.isEmpty() ? juce::String() : "printf '%s\\n' '" + answer + "'\n"),
                            false, false, "\n");
    script.setExecutePermission (true);

    savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    ::setenv ("PATH", (bin.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
}

FakeProgram::~FakeProgram() { ::setenv ("PATH", savedPath.toRawUTF8(), 1); }

FakeProgram::Run FakeProgram::nextRun()
{
    // Waits up to 5 s (250 times 20 ms); without a record the result is an empty Run. The script
    // moves its finished record into place, so a half-written one is not read.
    for (int i = 0; i < 250 && ! record.existsAsFile(); ++i)
        juce::Thread::sleep (20);
    juce::StringArray lines;
    lines.addLines (record.loadFileAsString().trimCharactersAtEnd ("\n"));
    record.deleteFile();
    if (lines.isEmpty())
        return {};
    const juce::File folder (lines[0]);
    lines.remove (0);
    return { folder, lines };
}
