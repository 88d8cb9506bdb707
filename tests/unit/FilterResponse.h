#pragma once

// Measuring filter responses in tests: impulse responses, their spectrum at chosen frequencies,
// and the analytic magnitudes of the designs the filters claim to be.

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace filterresponse
{
constexpr double pi = 3.141592653589793;

// Magnitude of the truncated impulse response's spectrum at one frequency (a direct DFT term).
inline double magnitudeAt (const std::vector<double>& ir, double frequency, double sampleRate)
{
    const double w = 2.0 * pi * frequency / sampleRate;
    std::complex<double> sum;

    for (size_t n = 0; n < ir.size(); ++n)
        sum += ir[n] * std::complex<double> (std::cos (w * (double) n), -std::sin (w * (double) n));

    return std::abs (sum);
}

// Runs a unit impulse on every channel through anything with process (AudioBuffer<double>&),
// block by block, and returns each channel's response.
template <typename Processor>
std::vector<std::vector<double>> impulseResponses (Processor& processor, int numChannels, int length, int blockSize)
{
    std::vector<std::vector<double>> result ((size_t) numChannels, std::vector<double> ((size_t) length));
    juce::AudioBuffer<double> buffer (numChannels, blockSize);

    for (int start = 0; start < length; start += blockSize)
    {
        const int n = std::min (blockSize, length - start);
        buffer.setSize (numChannels, n, false, false, true);
        buffer.clear();

        if (start == 0)
            for (int ch = 0; ch < numChannels; ++ch)
                buffer.setSample (ch, 0, 1.0);

        processor.process (buffer);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < n; ++i)
                result[(size_t) ch][(size_t) (start + i)] = buffer.getSample (ch, i);
    }

    return result;
}

// Processes blocks of silence, e.g. to let ramps finish with the filter memory left at zero.
template <typename Processor>
void processSilence (Processor& processor, int numChannels, int blockSize, int numBlocks)
{
    juce::AudioBuffer<double> buffer (numChannels, blockSize);

    for (int b = 0; b < numBlocks; ++b)
    {
        buffer.clear();
        processor.process (buffer);
    }
}

// Second-order designs by the bilinear transform with the frequency prewarped to f0: the digital
// response equals the analogue prototype at the warped frequency.
inline double warped (double f, double f0, double sampleRate)
{
    return std::tan (pi * f / sampleRate) / std::tan (pi * f0 / sampleRate);
}

inline double lowPassMagnitude (double f, double f0, double q, double sampleRate)
{
    if (f >= 0.5 * sampleRate)
        return 0.0;

    const double w = warped (f, f0, sampleRate);
    return 1.0 / std::sqrt (std::pow (1.0 - w * w, 2.0) + std::pow (w / q, 2.0));
}

inline double highPassMagnitude (double f, double f0, double q, double sampleRate)
{
    if (f >= 0.5 * sampleRate)
        return 1.0;

    const double w = warped (f, f0, sampleRate);
    return w * w / std::sqrt (std::pow (1.0 - w * w, 2.0) + std::pow (w / q, 2.0));
}

// Bell with peak gain g at f0 (amplitude sqrt (g) in the prototype).
inline double peakMagnitude (double f, double f0, double q, double g, double sampleRate)
{
    if (f >= 0.5 * sampleRate)
        return 1.0;

    const double w = warped (f, f0, sampleRate);
    const double a = std::sqrt (g);
    const double d = std::pow (1.0 - w * w, 2.0);
    return std::sqrt ((d + std::pow (w * a / q, 2.0)) / (d + std::pow (w / (a * q), 2.0)));
}

// Analogue prototype of the bell with prescribed Nyquist gain, at angular frequency w (rad per
// sample): peak gain g at w0, reference gain 1, band edges at the peak's decibels / sqrt 2 with
// bandwidth dw. The digital design matches it at 0, w0 and pi.
inline double bandEdgeGain (double g)
{
    const double db = std::max (20.0 * std::log10 (g), -100.0);
    return std::pow (10.0, db / std::sqrt (2.0) / 20.0);
}

inline double prototypeMagnitude (double w, double w0, double dw, double g)
{
    const double gb = bandEdgeGain (g);
    const double edge = std::abs (gb * gb - 1.0) / std::abs (g * g - gb * gb);
    const double detune = std::pow (w * w - w0 * w0, 2.0);
    const double band = dw * dw * w * w * edge;
    return std::sqrt ((detune + g * g * band) / (detune + band));
}
} // namespace filterresponse
