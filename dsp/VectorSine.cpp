/*
 * Replaces an array of floats by their sines in place, on the AVX2 or SSE2 path where the
 * processor has one and in a plain loop otherwise. A vector path loads a group, widens it to
 * double, takes the sines, narrows them and stores; only then does it test the inputs and let
 * patch redo the lanes the polynomial can't serve. As the store overwrites the input, the loaded
 * values must be kept until that test. A remainder shorter than a group goes through a padded
 * copy, so no load or store reaches past data + n.
 */
#include "dsp/VectorSine.h"

#include "dsp/SimdSupport.h"

#include <cstring>
#include <initializer_list>

namespace
{
// Lanes the vector code left alone (out of range or not finite) get std::sin.
void patch (float* data, const float* source, int n) noexcept
{
    // The comparison is negated so that NaN, for which <= is false, is patched too.
    for (int i = 0; i < n; ++i)
        if (! (std::abs (source[i]) <= VectorSine::vectorLimit))
            data[i] = std::sin (source[i]);
}

#if ONDREL_SIMD_X86
// Two values in double precision: the sine of each, or anything for lanes out of range.
inline __m128d sine2 (__m128d x) noexcept
{
    // For x = 3, x / pi is 0.955, so k is 1, r is -0.14159 and sin r is -0.14112; odd k then flips
    // that to 0.14112.
    const auto ki = _mm_cvtpd_epi32 (_mm_mul_pd (x, _mm_set1_pd (VectorSine::inversePi))); // to nearest
    const auto k = _mm_cvtepi32_pd (ki);
    // The largest part goes first. At the limit k is about 20861, or 15 bits, which with 37 bits
    // of pi still fits the 53 of a double, so the product is exact without a fused multiply.
    auto r = _mm_sub_pd (x, _mm_mul_pd (k, _mm_set1_pd (VectorSine::pi1)));
    r = _mm_sub_pd (r, _mm_mul_pd (k, _mm_set1_pd (VectorSine::pi2)));
    r = _mm_sub_pd (r, _mm_mul_pd (k, _mm_set1_pd (VectorSine::pi3)));
    const auto z = _mm_mul_pd (r, r);

    auto p = _mm_set1_pd (VectorSine::p5);
    // Horner's scheme: each pass multiplies all that came before by z, so the coefficients must
    // run from high to low.
    for (const auto c : { VectorSine::p4, VectorSine::p3, VectorSine::p2, VectorSine::p1, VectorSine::p0 })
        p = _mm_add_pd (_mm_mul_pd (p, z), _mm_set1_pd (c));
    const auto sine = _mm_mul_pd (r, _mm_add_pd (_mm_set1_pd (1.0), _mm_mul_pd (z, p))); // keeps the sign of -0

    // Odd k flips the sign; each 32-bit k goes to both halves of its lane first.
    const auto kk = _mm_shuffle_epi32 (ki, _MM_SHUFFLE (1, 1, 0, 0));
    // Two's complement keeps the lowest bit set for negative odd k as well. The shift moves it to
    // the sign bit and pushes the upper copy out.
    const auto sign = _mm_slli_epi64 (_mm_and_si128 (kk, _mm_set1_epi32 (1)), 63);
    return _mm_xor_pd (sine, _mm_castsi128_pd (sign));
}

void processSse2 (float* data, int n) noexcept
{
    const auto limit = _mm_set1_ps (VectorSine::vectorLimit);
    const auto absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    int i = 0;

    for (; i + 4 <= n; i += 4)
    {
        const auto x = _mm_loadu_ps (data + i);
        const auto low = sine2 (_mm_cvtps_pd (x));
        // The conversion reads only the two lower floats, so the upper pair is moved down first.
        const auto high = sine2 (_mm_cvtps_pd (_mm_movehl_ps (x, x)));
        _mm_storeu_ps (data + i, _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high)));

        // One bit per lane, 15 when all four are in range; NaN clears its bit.
        if (_mm_movemask_ps (_mm_cmple_ps (_mm_and_ps (x, absMask), limit)) != 15)
        {
            float original[4];
            _mm_storeu_ps (original, x);
            patch (data + i, original, 4);
        }
    }

    if (i < n)
    {
        // With n = 7 the loop takes four values and three are copied here. The zero padding is in
        // range, so it never causes a patch, and the nested call has no remainder of its own.
        float lanes[4] {};
        std::memcpy (lanes, data + i, sizeof (float) * (size_t) (n - i));
        processSse2 (lanes, 4);
        std::memcpy (data + i, lanes, sizeof (float) * (size_t) (n - i));
    }
}

// Several groups of eight at once, since each is one long chain of dependent steps. Values out
// of range or not finite take std::sin.
ONDREL_TARGET_AVX2 void processAvx2 (float* data, int n) noexcept
{
    const auto limit = _mm256_set1_ps (VectorSine::vectorLimit);
    const auto absMask = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    constexpr int groups = 4;
    int i = 0;

    for (; i + 8 * groups <= n; i += 8 * groups)
    {
        __m256 x[groups];
        __m256d y[2 * groups];
        // Starts with all bits set and is ANDed over the four groups, so one bad value in any
        // group clears its column.
        auto inRange = _mm256_castsi256_ps (_mm256_set1_epi32 (-1));

        for (int g = 0; g < groups; ++g)
        {
            x[g] = _mm256_loadu_ps (data + i + 8 * g);
            inRange = _mm256_and_ps (inRange, _mm256_cmp_ps (_mm256_and_ps (x[g], absMask), limit, _CMP_LE_OQ));
            y[2 * g] = _mm256_cvtps_pd (_mm256_castps256_ps128 (x[g]));
            y[2 * g + 1] = _mm256_cvtps_pd (_mm256_extractf128_ps (x[g], 1));
        }

        for (auto& v : y)
            v = VectorSine::sine4 (v);

        // Even entries of y hold a group's lower four values, odd ones the upper four;
        // _mm256_set_m128 takes the upper half first.
        for (int g = 0; g < groups; ++g)
            _mm256_storeu_ps (data + i + 8 * g, _mm256_set_m128 (_mm256_cvtpd_ps (y[2 * g + 1]), _mm256_cvtpd_ps (y[2 * g])));

        // A cleared column doesn't tell which group was at fault, so patch checks all 32 inputs
        // again.
        if (_mm256_movemask_ps (inRange) != 255)
        {
            float original[8 * groups];
            for (int g = 0; g < groups; ++g)
                _mm256_storeu_ps (original + 8 * g, x[g]);
            patch (data + i, original, 8 * groups);
        }
    }

    // At most three groups are left here: n = 45 gives 32 values above, 8 here and 5 below.
    for (; i + 8 <= n; i += 8)
    {
        const auto x = _mm256_loadu_ps (data + i);
        const auto low = VectorSine::sine4 (_mm256_cvtps_pd (_mm256_castps256_ps128 (x)));
        const auto high = VectorSine::sine4 (_mm256_cvtps_pd (_mm256_extractf128_ps (x, 1)));
        _mm256_storeu_ps (data + i, _mm256_set_m128 (_mm256_cvtpd_ps (high), _mm256_cvtpd_ps (low)));

        if (_mm256_movemask_ps (_mm256_cmp_ps (_mm256_and_ps (x, absMask), limit, _CMP_LE_OQ)) != 255)
        {
            float original[8];
            _mm256_storeu_ps (original, x);
            patch (data + i, original, 8);
        }
    }

    if (i < n)
    {
        float lanes[8] {};
        std::memcpy (lanes, data + i, sizeof (float) * (size_t) (n - i));
        processAvx2 (lanes, 8);
        std::memcpy (data + i, lanes, sizeof (float) * (size_t) (n - i));
    }
}
#endif
} // namespace

void VectorSine::process (float* data, int n) noexcept
{
#if ONDREL_SIMD_X86
    const auto level = SimdSupport::level();

    // processAvx2 may run only behind this check, since its instructions fault on processors
    // without them.
    if (level >= SimdSupport::avx2)
        return processAvx2 (data, n);

    if (level >= SimdSupport::sse2)
        return processSse2 (data, n);
#endif

    for (int i = 0; i < n; ++i)
        data[i] = reference (data[i]);
}
