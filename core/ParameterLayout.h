#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Text of a parameter value (the maximum length is ignored) and the value of a typed text.
// A switch's text function receives 0 for off and 1 for on.
using ParameterValueToText = std::function<juce::String (float value, int maximumLength)>;
using ParameterTextToValue = std::function<float (const juce::String& text)>;

// The plug-in's 41 parameters in host order. Every identifier is appended to parameterIds just
// before its parameter is added. The band-gain texts read their step switches, which live in the
// same layout, so the layout needs nothing else.
juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout (juce::StringArray& parameterIds);

// Appends identifier to parameterIds, then adds a switch that is on by default when
// defaultValue is non-zero and on for a typed text whose value is non-zero.
juce::AudioParameterBool* addBoolParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                            juce::StringArray& parameterIds,
                                            const juce::String& identifier,
                                            const juce::String& name,
                                            float defaultValue,
                                            ParameterValueToText valueToText,
                                            ParameterTextToValue textToValue);

// Appends identifier to parameterIds, then adds a float parameter over the given range.
juce::AudioParameterFloat* addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                              juce::StringArray& parameterIds,
                                              const juce::String& identifier,
                                              const juce::String& name,
                                              float start,
                                              float end,
                                              float interval,
                                              float skew,
                                              float defaultValue,
                                              ParameterValueToText valueToText,
                                              ParameterTextToValue textToValue);
