/*
 * Tests sample runs against the single-precision range and zeroes the values that fail. The tests
 * gather one verdict over the whole run without stopping early, with vector compares on x86 and a
 * scalar loop for the rest; the zeroing functions use the same scalar limits, so they replace
 * exactly what the tests reject.
 */
#include "dsp/SampleGuard.h"

#include "dsp/SimdSupport.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float largestFloat = std::numeric_limits<float>::max();
// A double such as 1e39 is finite yet fails this limit, since it would become infinity as a float.
constexpr double largestUsable = (double) std::numeric_limits<float>::max();

// A comparison with a NaN is false, so NaN and both infinities fail these.
bool isFinite (float x) noexcept { return std::abs (x) <= largestFloat; }
bool isUsable (double x) noexcept { return std::abs (x) <= largestUsable; }
} // namespace

bool SampleGuard::allFinite (const float* samples, int n) noexcept
{
    int i = 0;
    bool good = true;

#if ONDREL_SIMD_X86
    const auto magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const auto limit = _mm_set1_ps (largestFloat);
    // Starts with every lane passing, so a run shorter than four still gives 0xf and leaves the
    // verdict to the scalar loop. A lane that fails once stays cleared.
    auto ok = _mm_castsi128_ps (_mm_set1_epi32 (-1));

    for (; i + 4 <= n; i += 4)
        ok = _mm_and_ps (ok, _mm_cmple_ps (_mm_and_ps (_mm_loadu_ps (samples + i), magnitude), limit));

    good = _mm_movemask_ps (ok) == 0xf;
#endif

    for (; i < n; ++i)
        good = isFinite (samples[i]) && good;

    return good;
}

void SampleGuard::zeroNonFinite (float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (! isFinite (samples[i]))
            samples[i] = 0.0f;
}

bool SampleGuard::allUsable (const double* samples, int n) noexcept
{
    int i = 0;
    bool good = true;

#if ONDREL_SIMD_X86
    const auto magnitude = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    const auto limit = _mm_set1_pd (largestUsable);
    auto ok = _mm_castsi128_pd (_mm_set1_epi32 (-1));

    for (; i + 2 <= n; i += 2)
        ok = _mm_and_pd (ok, _mm_cmple_pd (_mm_and_pd (_mm_loadu_pd (samples + i), magnitude), limit));

    good = _mm_movemask_pd (ok) == 0x3;
#endif

    // With n = 5 only index 4 is left here; the && keeps a failure found by the vectors.
    for (; i < n; ++i)
        good = isUsable (samples[i]) && good;

    return good;
}

void SampleGuard::zeroUnusable (double* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (! isUsable (samples[i]))
            samples[i] = 0.0;
}
