#include "gui/SpectrumAnalyser.h"

#include "dsp/SampleRateContext.h"

#include <cmath>
#include <limits>

SpectrumAnalyser::SpectrumAnalyser (AudioBlockFifo& source) : fifo (source)
{
    analysisBuffer.clear();
}

void SpectrumAnalyser::drain()
{
    while (fifo.pull (pulledBlock))
    {
        addBlock (pulledBlock);
        spectrumPending = true;
    }
}

void SpectrumAnalyser::process (juce::Rectangle<float> bounds, double sampleRate)
{
    drain();

    if (! SampleRateContext::isUsableRate (sampleRate))
    {
        currentPath.clear();
        return;
    }

    if (! spectrumPending)
        return;

    spectrumPending = false;
    produceFftData();
    generatePath (bounds, sampleRate);
}

void SpectrumAnalyser::addBlock (const juce::AudioBuffer<float>& block) noexcept
{
    const auto length = block.getNumSamples();
    if (block.getNumChannels() < 1 || length < 1)
        return;

    // A block at least as long as the buffer leaves its newest fftSize samples.
    const auto count = juce::jmin (length, fftSize);
    const auto* source = block.getReadPointer (0, length - count);
    auto* ring = analysisBuffer.getWritePointer (0);

    const auto first = juce::jmin (count, fftSize - writePosition);
    juce::FloatVectorOperations::copy (ring + writePosition, source, first);
    juce::FloatVectorOperations::copy (ring, source + first, count - first);
    writePosition = (writePosition + count) % fftSize;
}

void SpectrumAnalyser::produceFftData() noexcept
{
    // Oldest sample first.
    const auto* ring = analysisBuffer.getReadPointer (0);
    const auto older = fftSize - writePosition;
    juce::FloatVectorOperations::copy (fftData.data(), ring + writePosition, older);
    juce::FloatVectorOperations::copy (fftData.data() + older, ring, writePosition);

    window.multiplyWithWindowingTable (fftData.data(), (size_t) fftSize);
    fft.forwardMagnitudes (fftData.data(), magnitudes.data());

    for (int i = 0; i < numBins; ++i)
    {
        auto v = magnitudes[(size_t) i];
        v = std::isfinite (v) ? v / (float) numBins : 0.0f;
        levels[(size_t) i] = juce::Decibels::gainToDecibels (v, floorDb);
    }

    ++numSpectra;
}

float SpectrumAnalyser::levelToY (float level, float top, float bottom) noexcept
{
    return (level - floorDb) * (top - (bottom + 10.0f)) / 67.0f + (bottom + 10.0f);
}

void SpectrumAnalyser::generatePath (juce::Rectangle<float> bounds, double sampleRate)
{
    const auto top = bounds.getY(), bottom = bounds.getHeight(), width = bounds.getWidth();
    // Each bin's whole-pixel position; bins below the left edge get negative positions.
    if (sampleRate != positionsRate || width != positionsWidth)
    {
        positionsRate = sampleRate;
        positionsWidth = width;
        const auto binWidth = (float) (sampleRate / fftSize);
        const auto logLow = std::log10 (minFrequency);
        const auto logHigh = std::log10 ((float) (sampleRate / 2.0));
        for (int i = 1; i < numBins; ++i)
            binPositions[(size_t) i] = std::floor ((std::log10 ((float) i * binWidth) - logLow) / (logHigh - logLow) * width);
    }

    // Smoothing along frequency: each smoothed level feeds the next.
    smoothed[0] = levels[0];
    for (int i = 1; i < numBins; ++i)
        smoothed[(size_t) i] = 0.75f * levels[(size_t) i] + 0.25f * smoothed[(size_t) i - 1];

    currentPath.clear();
    const auto startY = levelToY (smoothed[0], top, bottom);
    currentPath.startNewSubPath (0.0f, std::isfinite (startY) ? startY : bottom);

    // Bins share whole-pixel positions towards the top of the range. Of the bins at one position
    // only the first and the last shape the filled area (the lines between them are vertical and
    // enclose nothing), so only they go into the path.
    auto pendingX = std::numeric_limits<float>::quiet_NaN(), pendingY = 0.0f;
    bool pending = false;
    for (int i = 1; i < numBins; ++i)
    {
        const auto y = levelToY (smoothed[(size_t) i], top, bottom);
        const auto x = binPositions[(size_t) i];
        if (! (std::isfinite (y) && std::isfinite (x)))
            continue;

        if (x != pendingX)
        {
            if (pending)
                currentPath.lineTo (pendingX, pendingY);
            currentPath.lineTo (x, y);
            pendingX = x;
            pending = false;
        }
        else
        {
            pendingY = y;
            pending = true;
        }
    }
    if (pending)
        currentPath.lineTo (pendingX, pendingY);
}
