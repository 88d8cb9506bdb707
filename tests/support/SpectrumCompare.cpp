/*
 * Cuts one channel into Hann-windowed frames of 4096 samples that overlap by half, adds up the
 * power of each FFT bin and gathers the bins into bands. Powers are summed over the frames, so two
 * sets of levels compare directly when both come from the same number of frames.
 */
#include "SpectrumCompare.h"

#include <juce_dsp/juce_dsp.h>

namespace SpectrumCompare
{
std::vector<double> thirdOctaveLevels (const juce::AudioBuffer<float>& audio, int channel, int startSample,
                                       double sampleRate, double lowestHz, double highestHz)
{
    constexpr int order = 12, size = 1 << order;
    juce::dsp::FFT fft (order);
    // The transform works in place and needs twice its size as room.
    std::vector<float> window ((size_t) size), frame (2 * (size_t) size);
    juce::dsp::WindowingFunction<float>::fillWindowingTables (window.data(), (size_t) size, juce::dsp::WindowingFunction<float>::hann, false);

    std::vector<double> power ((size_t) size / 2 + 1, 0.0);
    for (int start = startSample; start + size <= audio.getNumSamples(); start += size / 2)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < size; ++i)
            frame[(size_t) i] = audio.getSample (channel, start + i) * window[(size_t) i];
        fft.performFrequencyOnlyForwardTransform (frame.data());
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += (double) frame[k] * frame[k];
    }

    std::vector<double> levels;
    for (double centre = lowestHz; centre <= highestHz; centre *= std::pow (2.0, 1.0 / 3.0))
    {
        // A centre of 1000 Hz at 48 kHz spans 890.9 to 1122.5 Hz, which is bins 77 to 95. A band
        // too narrow to hold a bin keeps the tiny starting sum and reads -300 dB.
        const auto lo = (size_t) std::ceil (centre * std::pow (2.0, -1.0 / 6.0) * size / sampleRate);
        const auto hi = (size_t) std::floor (centre * std::pow (2.0, 1.0 / 6.0) * size / sampleRate);
        double sum = 1.0e-30;
        for (auto k = lo; k <= hi && k < power.size(); ++k)
            sum += power[k];
        levels.push_back (10.0 * std::log10 (sum));
    }
    return levels;
}

double largestDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    double largest = 0;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));
    // Lists of unequal length give a huge difference, which exceeds normal tolerances.
    return a.size() == b.size() ? largest : 1.0e9;
}
} // namespace SpectrumCompare
