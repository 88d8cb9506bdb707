#pragma once

#include <juce_core/juce_core.h>

// Fixed step and drift tables of the equaliser, built at load and never changed afterwards.
// Don't read them from another global's initialiser: their order across files is unspecified.

// Band steps: the nominal frequencies the panel offers and the actual frequencies the chain uses,
// at the same index (Hz).
extern const juce::Array<float> lbNominalSteps;
extern const juce::Array<float> lbActualSteps;
extern const juce::Array<float> lmbNominalSteps;
extern const juce::Array<float> lmbActualSteps;
extern const juce::Array<float> mhbNominalSteps;
extern const juce::Array<float> mhbActualSteps;
extern const juce::Array<float> hbNominalSteps;
extern const juce::Array<float> hbActualSteps;

// Band gain ranges as (low, high) pairs in dB, pair i covering low <= g < high, with the drift
// percentage of pair i at index i of the matching percent table.
extern const juce::Array<float> lbGainRanges;
extern const juce::Array<float> lbDriftPercent;
extern const juce::Array<float> lmbGainRanges;
extern const juce::Array<float> lmbDriftPercent;
extern const juce::Array<float> mhbGainRanges;
extern const juce::Array<float> mhbDriftPercent;
extern const juce::Array<float> hbGainRanges;
extern const juce::Array<float> hbDriftPercent;

// Stepped high-pass, 13 positions; position 0 ("OFF") switches the filter off.
extern const juce::StringArray hpLabels;
extern const juce::Array<float> hpFrequencies;
extern const juce::Array<float> hpQs;
extern const juce::Array<float> hpDriftPercent;

// Stepped low-pass, 9 positions; position 8 ("OFF") switches the filter off.
extern const juce::StringArray lpLabels;
extern const juce::Array<float> lpFrequencies;
extern const juce::Array<float> lpQs;
extern const juce::Array<float> lpDriftPercent;

// The entry of table nearest to value; the first of equally near entries wins.
float nearestTableValue (const juce::Array<float>& table, int value) noexcept;

// Drift percentage of the first gain range holding gain, searching as many ranges as
// driftPercent has entries; 30 when none holds it.
float gainDriftPercent (const juce::Array<float>& gainRanges, const juce::Array<float>& driftPercent, float gain) noexcept;
