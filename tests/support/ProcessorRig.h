#pragma once

// A real processor whose preset folder lives in a temporary home, with its parameters set to plain
// values as a host's automation sets them.

#include "core/PluginProcessor.h"
#include "tests/support/TempHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The parameter at a plain value, normalised by its own range and sent as the host sends it.
inline void setPlain (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float plain)
{
    auto* p = tree.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

struct ProcessorRig
{
    TempHome home;
    PluginProcessor processor;
    juce::MidiBuffer midi;

    void set (const juce::String& id, float plain) { setPlain (processor.getValueTreeState(), id, plain); }

    // Prepares as a host does, with the input and output buses in the given layout.
    bool prepare (double rate, int block, const juce::AudioChannelSet& set = juce::AudioChannelSet::stereo())
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        if (! processor.setBusesLayout (layout))
            return false;
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
        return true;
    }
};
