#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The state of a hosted VST3 plug-in's component as a host saves and restores it: the bytes of
// IComponent::getState, and IComponent::setState from a sized stream over the caller's bytes.
// Message thread only; the instance must outlive this object.
class Vst3ComponentState
{
public:
    explicit Vst3ComponentState (juce::AudioPluginInstance& hosted);

    bool isValid() const { return component != nullptr; }

    // Empty when the call fails.
    juce::MemoryBlock get() const;
    // The component's answer: true when it took the bytes. They are read where they lie.
    bool set (const void* data, size_t size) const;
    bool set (const juce::MemoryBlock& bytes) const { return set (bytes.getData(), bytes.getSize()); }

private:
    void* component = nullptr; // Steinberg::Vst::IComponent, owned by the instance
};
