#pragma once

#include "dsp/SimdSupport.h"

#include <cmath>

// Single-precision sine over whole arrays, within 1 ulp of std::sin: each value is reduced and
// evaluated in double precision, several at a time, and rounded once to float. Values beyond
// vectorLimit in magnitude, infinities and NaNs take std::sin itself.
class VectorSine
{
public:
    // data[i] = sin (data[i]) for i in [0, n).
    static void process (float* data, int n) noexcept;

    // The scalar form the vector paths are measured against.
    static float reference (float x) noexcept { return std::sin (x); }

    static constexpr float vectorLimit = 65536.0f;

    // x = k pi + r with r in [-pi/2, pi/2], sin x = (-1)^k sin r. pi is taken in three parts;
    // the first two hold 37 bits each, so that k times either is exact for |k| < 2^16, which
    // vectorLimit keeps to.
    static constexpr double inversePi = 0x1.45f306dc9c883p-2;
    static constexpr double pi1 = 0x1.921fb54440000p+1;
    static constexpr double pi2 = 0x1.68c234c4c0000p-38;
    static constexpr double pi3 = 0x1.98a2e03707345p-76;

    // sin r = r (1 + z p (z)) with z = r^2 and p of degree 5: a Chebyshev fit of
    // (sin r - r) / r^3 over [0, (pi/2)^2]. The sine's relative error stays below 4e-13.
    static constexpr double p0 = -0x1.55555555549cbp-3;
    static constexpr double p1 = 0x1.1111110fc0495p-7;
    static constexpr double p2 = -0x1.a01a0011bd436p-13;
    static constexpr double p3 = 0x1.71dd8de2f9bb7p-19;
    static constexpr double p4 = -0x1.ae20c4df64cebp-26;
    static constexpr double p5 = 0x1.54e75e0ac660ep-33;

#if ONDREL_SIMD_X86
    // Four sines in double precision, for |x| <= vectorLimit (other lanes: anything). Only where
    // SimdSupport reports avx2.
    ONDREL_TARGET_AVX2 static __m256d sine4 (__m256d x) noexcept
    {
        // + 0 turns the k of -0 into +0, so that r and the result keep the sign of -0.
        const auto k = _mm256_add_pd (_mm256_round_pd (_mm256_mul_pd (x, _mm256_set1_pd (inversePi)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC),
                                      _mm256_setzero_pd());
        auto r = _mm256_fnmadd_pd (k, _mm256_set1_pd (pi1), x);
        r = _mm256_fnmadd_pd (k, _mm256_set1_pd (pi2), r);
        r = _mm256_fnmadd_pd (k, _mm256_set1_pd (pi3), r);
        const auto z = _mm256_mul_pd (r, r);

        auto p = _mm256_set1_pd (p5);
        p = _mm256_fmadd_pd (p, z, _mm256_set1_pd (p4));
        p = _mm256_fmadd_pd (p, z, _mm256_set1_pd (p3));
        p = _mm256_fmadd_pd (p, z, _mm256_set1_pd (p2));
        p = _mm256_fmadd_pd (p, z, _mm256_set1_pd (p1));
        p = _mm256_fmadd_pd (p, z, _mm256_set1_pd (p0));
        const auto sine = _mm256_mul_pd (r, _mm256_fmadd_pd (z, p, _mm256_set1_pd (1.0))); // keeps the sign of -0

        // k is a whole number below 2^16 in magnitude: adding 1.5 * 2^52 puts it in the low bits
        // of each lane; odd k flips the sign.
        const auto bits = _mm256_castpd_si256 (_mm256_add_pd (k, _mm256_set1_pd (0x1.8p52)));
        return _mm256_xor_pd (sine, _mm256_castsi256_pd (_mm256_slli_epi64 (bits, 63)));
    }
#endif
};
