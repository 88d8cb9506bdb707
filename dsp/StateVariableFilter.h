#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Two-pole state-variable filter in topology-preserving form with the arithmetic of
// juce::dsp::StateVariableTPTFilter<double> (coefficients, per-sample steps and the flush of tiny
// states after each block all the same), with channels 0 and 1 run side by side in one vector
// register. processSample is the scalar form the paired path is measured against.
class StateVariableFilter
{
public:
    using Type = juce::dsp::StateVariableTPTFilterType;

    StateVariableFilter();

    void setType (Type newType) noexcept { type = newType; }
    void setCutoffFrequency (double hertz) noexcept;
    void setResonance (double newResonance) noexcept;

    Type getType() const noexcept { return type; }
    double getCutoffFrequency() const noexcept { return cutoff; }
    double getResonance() const noexcept { return resonance; }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    double processSample (int channel, double x) noexcept;

    // Every channel of the block (at most the prepared count), then the flush of tiny states.
    void process (const juce::dsp::ProcessContextReplacing<double>& context) noexcept;

private:
    void update() noexcept;
    void processPair (double* left, double* right, size_t numSamples) noexcept;

    double g = 0.0, h = 0.0, R2 = 0.0;
    std::vector<double> s1 = std::vector<double> (2), s2 = std::vector<double> (2);
    double sampleRate = 44100.0;
    Type type = Type::lowpass;
    double cutoff = 1000.0;
    double resonance = 1.0 / std::sqrt (2.0);
};
