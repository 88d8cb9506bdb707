#pragma once

#include "core/AudioBlockFifo.h"
#include "dsp/RealFft.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

// One side of the spectrum analyser: drains an audio-block queue into the newest 8192 samples
// and turns their windowed spectrum into a path on a logarithmic frequency axis.
//
// Only the newest path is ever drawn, so a tick that drains many blocks computes one spectrum,
// of the samples as they stand after the last block, and one path. Message thread only.
class SpectrumAnalyser
{
public:
    static constexpr int fftOrder = 13;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2;
    static constexpr float floorDb = -70.0f;
    static constexpr float minFrequency = 10.0f;

    explicit SpectrumAnalyser (AudioBlockFifo& source);

    // Drains the queue; when blocks came, the current path becomes that of the new spectrum,
    // laid out in the bounds for the sample rate. Otherwise the current path stays. A rate that
    // is not a positive finite number leaves no path.
    void process (juce::Rectangle<float> bounds, double sampleRate);

    // Drains the queue into the samples without a new spectrum: process makes it, from the
    // samples as they then stand, even if no block comes before.
    void drain();

    const juce::Path& getCurrentPath() const noexcept { return currentPath; }

    // Levels in dB of the newest spectrum's bins, before smoothing, at least floorDb.
    const std::vector<float>& getLevels() const noexcept { return levels; }

    // How many spectra have been computed since construction.
    int getNumSpectra() const noexcept { return numSpectra; }

    // Where the path puts a level: -3 dB on the top edge, -70 dB 10 pixels below the bottom edge.
    static float levelToY (float level, float top, float bottom) noexcept;

private:
    void addBlock (const juce::AudioBuffer<float>& block) noexcept;
    void produceFftData() noexcept;
    void generatePath (juce::Rectangle<float> bounds, double sampleRate);

    AudioBlockFifo& fifo;
    // The newest fftSize samples as a ring; writePosition is the oldest sample.
    juce::AudioBuffer<float> analysisBuffer { 1, fftSize };
    int writePosition = 0;
    bool spectrumPending = false;
    juce::AudioBuffer<float> pulledBlock;
    std::vector<float> fftData = std::vector<float> (fftSize);
    std::vector<float> magnitudes = std::vector<float> (numBins);
    std::vector<float> levels = std::vector<float> (numBins, floorDb);
    std::vector<float> smoothed = std::vector<float> (numBins);
    RealFft fft { fftOrder };
    juce::dsp::WindowingFunction<float> window { (size_t) fftSize, juce::dsp::WindowingFunction<float>::blackmanHarris, true };
    juce::Path currentPath;
    int numSpectra = 0;
    // The bins' whole-pixel positions for a rate and a width.
    std::vector<float> binPositions = std::vector<float> (numBins);
    double positionsRate = 0.0;
    float positionsWidth = -1.0f;

    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyser)
};
