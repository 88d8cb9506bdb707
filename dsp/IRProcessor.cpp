/*
 * Sends a unit impulse through processFunction and transforms channel 0 of what comes back.
 * prepare sizes the buffers that measure then refills on each run. Without a function or a ready
 * state, measure leaves the last transform in place for getMagnitudes.
 */
#include "dsp/IRProcessor.h"

#include <cmath>

IRProcessor::IRProcessor() = default;

void IRProcessor::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    impulse.setSize ((int) spec.numChannels, fftSize);
    impulse.clear();
    fftInput.resize (fftSize);
    fftOutput.resize (fftSize / 2 + 1);
}

void IRProcessor::setProcessFunction (ProcessFunction function)
{
    processFunction = std::move (function);
}

bool IRProcessor::isReady() const noexcept
{
    // Before prepare this is false because of the empty impulse buffer, as spec starts with
    // nonzero defaults.
    return spec.numChannels != 0 && spec.sampleRate != 0.0 && spec.maximumBlockSize != 0
        && impulse.getNumChannels() > 0 && impulse.getNumSamples() > 0;
}

void IRProcessor::measure() noexcept
{
    if (! isReady())
        return;

    // Rebuilt before each run, since processFunction works on this buffer in place.
    for (int channel = 0; channel < impulse.getNumChannels(); ++channel)
        impulse.setSample (channel, 0, 1.0);

    impulse.clear (0, 1, impulse.getNumSamples() - 1);

    if (! processFunction)
        return;

    processFunction (impulse);

    // A function that shortens the buffer leaves the rest of the input silent.
    const auto numSamples = juce::jmin (impulse.getNumChannels() > 0 ? impulse.getNumSamples() : 0, fftSize);
    const auto* samples = numSamples > 0 ? impulse.getReadPointer (0) : nullptr;

    for (int j = 0; j < fftSize; ++j)
        fftInput[(size_t) j] = j < numSamples ? (float) samples[j] : 0.0f;

    fft.forward (fftInput.data(), fftOutput.data());
}

std::vector<double> IRProcessor::getMagnitudes() const
{
    // The bin at fftSize / 2 is left out, so 4096 values come back; before prepare the result is
    // empty.
    std::vector<double> magnitudes (fftOutput.empty() ? 0 : (size_t) fftSize / 2);

    for (size_t k = 0; k < magnitudes.size(); ++k)
        magnitudes[k] = std::hypot ((double) fftOutput[k].real(), (double) fftOutput[k].imag());

    return magnitudes;
}
