#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/RealFft.h"

#include <complex>
#include <functional>
#include <vector>

// Measures the magnitude response of a processing function: a unit impulse goes through it and
// the result through an 8192-point FFT. Preparation and measurement must not overlap; the owner
// keeps them apart.
class IRProcessor : public juce::Component,
                    public juce::Timer
{
public:
    static constexpr int fftOrder = 13;
    static constexpr int fftSize = 1 << fftOrder;

    using ProcessFunction = std::function<void (juce::AudioBuffer<double>&)>;

    IRProcessor();

    void prepare (const juce::dsp::ProcessSpec& newSpec);
    void setProcessFunction (ProcessFunction function);
    bool isReady() const noexcept;

    // One measurement, on the message thread. Allocates nothing.
    void measure() noexcept;

    // Element k is the magnitude at k * rate / 8192 Hz, for k up to half the transform size.
    std::vector<double> getMagnitudes() const;

    void timerCallback() override {}

private:

    ProcessFunction processFunction;
    RealFft fft { fftOrder };
    juce::AudioBuffer<double> impulse;
    // The chain's output in single precision, and bins 0 to fftSize / 2 of its transform.
    std::vector<float> fftInput;
    std::vector<std::complex<float>> fftOutput;
    juce::dsp::ProcessSpec spec { 44100.0, 256, 1 };
};
