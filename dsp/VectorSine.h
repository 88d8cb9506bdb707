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

    // Taylor terms of sin r to r^17; the remainder is below 5e-14 on [-pi/2, pi/2].
    static constexpr double s1 = -1.0 / 6.0;
    static constexpr double s2 = 1.0 / 120.0;
    static constexpr double s3 = -1.0 / 5040.0;
    static constexpr double s4 = 1.0 / 362880.0;
    static constexpr double s5 = -1.0 / 39916800.0;
    static constexpr double s6 = 1.0 / 6227020800.0;
    static constexpr double s7 = -1.0 / 1307674368000.0;
    static constexpr double s8 = 1.0 / 355687428096000.0;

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

        auto p = _mm256_set1_pd (s8);
        p = _mm256_fmadd_pd (p, z, _mm256_set1_pd (s7));
        p = _mm256_fmadd_pd (p, z, _mm256_set1_pd (s6));
        p = _mm256_fmadd_pd (p, z, _mm256_set1_pd (s5));
        p = _mm256_fmadd_pd (p, z, _mm256_set1_pd (s4));
        p = _mm256_fmadd_pd (p, z, _mm256_set1_pd (s3));
        p = _mm256_fmadd_pd (p, z, _mm256_set1_pd (s2));
        p = _mm256_fmadd_pd (p, z, _mm256_set1_pd (s1));
        const auto sine = _mm256_mul_pd (r, _mm256_fmadd_pd (z, p, _mm256_set1_pd (1.0))); // keeps the sign of -0

        // k is a whole number below 2^16 in magnitude: adding 1.5 * 2^52 puts it in the low bits
        // of each lane; odd k flips the sign.
        const auto bits = _mm256_castpd_si256 (_mm256_add_pd (k, _mm256_set1_pd (0x1.8p52)));
        return _mm256_xor_pd (sine, _mm256_castsi256_pd (_mm256_slli_epi64 (bits, 63)));
    }
#endif
};
