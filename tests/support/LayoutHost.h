#pragma once

#include "core/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The smallest processor that holds the plug-in's parameter layout in a parameter tree, as the
// plug-in's processor does; for tests and benchmarks of the layout and of the signal chain.
class LayoutHost : public juce::AudioProcessor
{
public:
    LayoutHost();

    const juce::String getName() const override { return "LayoutHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Throws when the layout has no such parameter.
    juce::RangedAudioParameter& parameter (const juce::String& id);
    juce::String textOf (const juce::String& id, float value);
    float valueOfText (const juce::String& id, const juce::String& text);
    void setSwitch (const juce::String& id, bool on) { parameter (id).setValueNotifyingHost (on ? 1.0f : 0.0f); }

    // Every parameter with its default plain value, in layout order.
    std::vector<std::pair<juce::String, float>> defaults();

    juce::StringArray parameterIds;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState tree;
};
