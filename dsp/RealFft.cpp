#include "dsp/RealFft.h"

#include <algorithm>
#include <cmath>

RealFft::RealFft (int order)
    : size (1 << std::max (2, order)), half (size / 2), reversed ((size_t) half), twiddleReal ((size_t) std::max (1, half)),
      twiddleImag ((size_t) std::max (1, half)), splitTwiddles ((size_t) half / 2 + 1), workReal ((size_t) std::max (2, half)),
      workImag ((size_t) std::max (2, half)), spectrum ((size_t) half + 1)
{
    const auto pi = std::acos (-1.0);

    int bits = 0;
    while ((1 << bits) < half)
        ++bits;
    for (int i = 0; i < half; ++i)
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        reversed[(size_t) i] = r;
    }

    // For the stage of butterflies span apart, exp(-i pi j / span) for j < span, from index span - 1.
    for (int span = 1; span < half; span <<= 1)
        for (int j = 0; j < span; ++j)
        {
            const auto w = std::polar (1.0, -pi * (double) j / (double) span);
            twiddleReal[(size_t) (span - 1 + j)] = (float) w.real();
            twiddleImag[(size_t) (span - 1 + j)] = (float) w.imag();
        }

    for (size_t k = 0; k < splitTwiddles.size(); ++k)
        splitTwiddles[k] = std::polar (1.0, -2.0 * pi * (double) k / (double) size);
}

// The even samples as real parts and the odd ones as imaginary parts, transformed in place:
// iterative radix-2, decimation in time, real and imaginary parts in arrays of their own so that
// the butterflies of a stage run over contiguous memory.
void RealFft::transformHalf (const float* samples) noexcept
{
    auto* re = workReal.data();
    auto* im = workImag.data();

    // Bit-reversed order, with the first stage (pairs, twiddle 1) done on the way.
    for (int i = 0; i < half; i += 2)
    {
        const auto a = reversed[(size_t) i], b = reversed[(size_t) i + 1];
        const auto ar = samples[2 * a], ai = samples[2 * a + 1], br = samples[2 * b], bi = samples[2 * b + 1];
        re[i] = ar + br;
        im[i] = ai + bi;
        re[i + 1] = ar - br;
        im[i + 1] = ai - bi;
    }

    for (int length = 4; length <= half; length <<= 1)
    {
        const auto span = length / 2;
        const auto* wr = twiddleReal.data() + (span - 1);
        const auto* wi = twiddleImag.data() + (span - 1);
        for (int start = 0; start < half; start += length)
        {
            auto* ar = re + start;
            auto* ai = im + start;
            auto* br = ar + span;
            auto* bi = ai + span;
            for (int j = 0; j < span; ++j)
            {
                const auto tr = br[j] * wr[j] - bi[j] * wi[j];
                const auto ti = br[j] * wi[j] + bi[j] * wr[j];
                br[j] = ar[j] - tr;
                bi[j] = ai[j] - ti;
                ar[j] += tr;
                ai[j] += ti;
            }
        }
    }
}

void RealFft::forward (const float* samples, std::complex<float>* bins) noexcept
{
    transformHalf (samples);
    const auto z = [this] (int k) { return std::complex<float> (workReal[(size_t) k], workImag[(size_t) k]); };

    // X[k] = (Z[k] + conj Z[h - k]) / 2 - i w^k (Z[k] - conj Z[h - k]) / 2, with Z[h] = Z[0].
    bins[0] = { workReal[0] + workImag[0], 0.0f };
    bins[half] = { workReal[0] - workImag[0], 0.0f };

    for (int k = 1; k <= half / 2; ++k)
    {
        const auto a = z (k), b = std::conj (z (half - k));
        const auto sumRe = 0.5f * (a.real() + b.real()), sumIm = 0.5f * (a.imag() + b.imag());
        const auto difRe = 0.5f * (a.real() - b.real()), difIm = 0.5f * (a.imag() - b.imag());
        const auto w = splitTwiddles[(size_t) k];
        // t = -i w^k dif
        const auto tRe = w.real() * difIm + w.imag() * difRe;
        const auto tIm = w.imag() * difIm - w.real() * difRe;
        bins[k] = { sumRe + tRe, sumIm + tIm };
        // X[h - k] = conj (sum - t).
        bins[half - k] = { sumRe - tRe, tIm - sumIm };
    }
}

void RealFft::forwardMagnitudes (const float* samples, float* magnitudes) noexcept
{
    forward (samples, spectrum.data());
    for (int k = 0; k < half; ++k)
    {
        const auto& b = spectrum[(size_t) k];
        magnitudes[k] = std::sqrt (b.real() * b.real() + b.imag() * b.imag());
    }
}
