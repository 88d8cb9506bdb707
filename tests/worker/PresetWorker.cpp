// One instance's work on the shared preset folder of HOME, run as a process of its own beside
// others, for the tests of the folder lock.
//   save <rounds>: saves the round number into Song, adds or removes the preset A (which moves
//                  Song in the list, so that every start rewrites Song's index), and checks before
//                  each save that Song still holds the round saved before.
//   start <stop file>: creates instances, each scanning and rewriting the folder, until the stop
//                  file exists, and checks after each that every preset file is whole.
// Exit code 0 when every check held; the first failure is printed.
#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "core/StateBlob.h"
#include "presets/PresetFiles.h"
#include "presets/PresetFolderLock.h"
#include "presets/PresetRewriting.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
const juce::String roundKey = "test_round";

int fail (const juce::String& message)
{
    std::fprintf (stderr, "%s\n", message.toRawUTF8());
    return 1;
}

juce::String roundIn (const juce::File& file)
{
    const auto document = parseStateDocument (loadPresetData ({ file }, 0));
    if (document == nullptr)
        return "<not whole>";
    for (auto* child : document->getChildIterator())
        if (child->getStringAttribute ("id") == roundKey)
            return child->getStringAttribute ("value");
    return "<none>";
}

int save (int rounds)
{
    PluginProcessor processor;
    const auto& folder = processor.presetFolder;
    const auto song = folder.getChildFile ("Song" + presetExtension);
    const auto added = folder.getChildFile ("A" + presetExtension);
    processor.setExtraValue (1, qd_k735_presetindex, extraType);

    for (int round = 1; round <= rounds; ++round)
    {
        if (round > 1 && roundIn (song) != juce::String (round - 1))
            return fail ("round " + juce::String (round - 1) + " was lost: Song holds " + roundIn (song));

        processor.setExtraValue (round, roundKey, extraType);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        if (! savePresetState (folder, song, state))
            return fail ("round " + juce::String (round) + " could not be saved");

        if (round % 2 == 0)
        {
            // As a user removes it, but apart from the starts' checks below.
            const PresetFolderLock lock (folder);
            added.deleteFile();
        }
        else if (! savePresetState (folder, added, state))
            return fail ("A could not be saved");
    }

    if (roundIn (song) != juce::String (rounds))
        return fail ("the last round was lost: Song holds " + roundIn (song));
    return 0;
}

int start (const juce::File& stop)
{
    for (int starts = 0; ! stop.exists() && starts < 100000; ++starts)
    {
        PluginProcessor processor;
        const PresetFolderLock lock (processor.presetFolder);
        for (const auto& file : listPresetFiles (processor.presetFolder, FolderScan::readOnly))
            if (roundIn (file) == "<not whole>")
                return fail (file.getFileName() + " is not whole");
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    const juce::String mode = argc > 2 ? argv[1] : "";
    if (mode == "save")
        return save (juce::String (argv[2]).getIntValue());
    if (mode == "start")
        return start (juce::File (juce::String::fromUTF8 (argv[2])));
    return fail ("usage: save <rounds> | start <stop file>");
}
