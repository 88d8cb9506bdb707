#pragma once

#include <complex>
#include <vector>

// Forward transform of real samples, as a complex transform of half the size followed by the
// split into the spectrum of the real signal. Unscaled, with the kernel exp(-2 pi i n k / N):
// bin k equals what juce::dsp::FFT::perform gives for the same samples with zero imaginary parts.
// Tables are made in the constructor; transforms allocate nothing.
class RealFft
{
public:
    // A transform of 2^order samples; orders below 2 count as 2.
    explicit RealFft (int order);

    int getSize() const noexcept { return size; }

    // Bins 0 to size / 2 (size / 2 + 1 values) of size samples.
    void forward (const float* samples, std::complex<float>* bins) noexcept;

    // The magnitudes of bins 0 to size / 2 - 1.
    void forwardMagnitudes (const float* samples, float* magnitudes) noexcept;

private:
    void transformHalf (const float* samples) noexcept;

    int size, half;
    std::vector<int> reversed;
    // Each stage's twiddles in a row of their own, and exp(-2 pi i k / size) for k <= half / 2.
    std::vector<float> twiddleReal, twiddleImag;
    std::vector<std::complex<float>> splitTwiddles;
    std::vector<float> workReal, workImag;
    std::vector<std::complex<float>> spectrum;
};
