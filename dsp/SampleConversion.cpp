/*
 * Converts sample runs between float and double. When the processor level allows it, an x86 helper
 * converts whole groups of eight and returns the index it reached; a scalar loop finishes from
 * there.
 */
#include "dsp/SampleConversion.h"

#include "dsp/SimdSupport.h"

namespace
{
#if ONDREL_SIMD_X86
ONDREL_TARGET_AVX int toDoubleAvx (const float* in, double* out, int n) noexcept
{
    int i = 0;

    // With n = 19, groups start at 0 and 8 and the result is 16, leaving three samples to the
    // caller.
    for (; i + 8 <= n; i += 8)
    {
        _mm256_storeu_pd (out + i, _mm256_cvtps_pd (_mm_loadu_ps (in + i)));
        _mm256_storeu_pd (out + i + 4, _mm256_cvtps_pd (_mm_loadu_ps (in + i + 4)));
    }

    return i;
}

ONDREL_TARGET_AVX int toFloatAvx (const double* in, float* out, int n) noexcept
{
    int i = 0;

    for (; i + 8 <= n; i += 8)
    {
        _mm_storeu_ps (out + i, _mm256_cvtpd_ps (_mm256_loadu_pd (in + i)));
        _mm_storeu_ps (out + i + 4, _mm256_cvtpd_ps (_mm256_loadu_pd (in + i + 4)));
    }

    return i;
}
#endif
} // namespace

void SampleConversion::toDouble (const float* in, double* out, int n) noexcept
{
    int i = 0;
#if ONDREL_SIMD_X86
    if (SimdSupport::level() >= SimdSupport::avx2)
        i = toDoubleAvx (in, out, n);
#endif

    for (; i < n; ++i)
        out[i] = (double) in[i];
}

void SampleConversion::toFloat (const double* in, float* out, int n) noexcept
{
    int i = 0;
#if ONDREL_SIMD_X86
    // The level must be tested first: a processor without AVX faults on the helper's instructions.
    if (SimdSupport::level() >= SimdSupport::avx2)
        i = toFloatAvx (in, out, n);
#endif

    for (; i < n; ++i)
        out[i] = (float) in[i];
}
