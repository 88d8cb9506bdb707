#include "dsp/K_264.h"

#include "dsp/SampleRateContext.h"
#include "dsp/SimdSupport.h"
#include "dsp/VectorSine.h"

const float K_264::cubicTrim = std::pow (10.0f, -0.2f);
const float K_264::sineTrim = std::pow (10.0f, 0.2f);
std::atomic<float> K_264::defaultCutoff { 3.0f };

K_264::K_264 (SampleRateContext* contextToUse)
    : context (contextToUse),
      kernelWord (wordFor (0.5f, false, false)),
      dcTracker { OnePoleLP (contextToUse), OnePoleLP (contextToUse) }
{
    jassert (context != nullptr);

    for (auto& dc : dcTracker)
        dc.state = (double) sineRestOutput();
}

K_264::~K_264() = default;

float K_264::sineRestOutput() noexcept
{
    return sineRaw (0.0f);
}

std::uint64_t K_264::wordFor (float amount, bool active, bool sine) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &amount, sizeof (bits));
    return (std::uint64_t) bits | (active ? activeBit : 0) | (sine ? sineBit : 0);
}

void K_264::updateWord (std::uint64_t keepMask, std::uint64_t newBits) noexcept
{
    auto current = kernelWord.load (std::memory_order_relaxed);

    while (! kernelWord.compare_exchange_weak (current, (current & keepMask) | newBits, std::memory_order_relaxed))
    {
    }
}

void K_264::setDrive (float drive) noexcept
{
    if (drive > 0.0001f)
        updateWord (sineBit, wordFor (std::min (1.0f, drive), true, false));
    else
        updateWord (sineBit, wordFor (0.0f, false, false));
}

void K_264::setShaper (int type) noexcept
{
    if (shaperType.exchange (type, std::memory_order_relaxed) == type)
        return;

    if (type == sineShaper)
        updateWord (~std::uint64_t { 0 }, sineBit);
    else if (type == cubicShaper)
        updateWord (~sineBit, 0);
}

void K_264::setTrackerCutoff (float hertz) noexcept
{
    const auto coefficient = std::exp (-6.283185307179586 * (double) hertz
                                       / (context->rate / (double) (float) context->rateDivisor));

    for (auto& dc : dcTracker)
        dc.coefficient = coefficient;
}

void K_264::setCutoff (float hertz) noexcept
{
    defaultCutoff.store (hertz, std::memory_order_relaxed);
    setTrackerCutoff (hertz);
}

void K_264::prepare (const juce::dsp::ProcessSpec&) noexcept
{
    // The rate comes from the shared context, not from the spec.
    setTrackerCutoff (defaultCutoff.load (std::memory_order_relaxed));
}

void K_264::reset() noexcept
{
    for (auto& dc : dcTracker)
        dc.state = (double) sineRestOutput();
}

namespace
{
// Samples per pass of the sine shaping.
constexpr int stretch = 128;
} // namespace

#if defined(__GNUC__) || defined(__clang__)
 #define ONDREL_ALWAYS_INLINE inline __attribute__ ((always_inline))
#elif defined(_MSC_VER)
 #define ONDREL_ALWAYS_INLINE __forceinline
#else
 #define ONDREL_ALWAYS_INLINE inline
#endif

// Taken whole into each caller, so that the compiler vectorises the folds for the caller's
// instruction set.
ONDREL_ALWAYS_INLINE void K_264::sinePasses (const double* in, float* out, int n, double wet) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = (float) (wet * in[i]);

    VectorSine::process (out, n);

    for (int i = 0; i < n; ++i)
        out[i] = sineFold2 (out[i]);

    VectorSine::process (out, n);

    for (int i = 0; i < n; ++i)
        out[i] = sineFold3 (out[i]);

    VectorSine::process (out, n);

    for (int i = 0; i < n; ++i)
        out[i] = sineFinish (out[i]);
}

#if ONDREL_SIMD_X86
// AVX without FMA: the compiler would otherwise fuse |s^2| + s of the last fold (it knows the
// square of a float's double rounds as the float square) and change its rounding.
ONDREL_TARGET_AVX void K_264::shapeSineAvx (const double* in, float* out, int n, double wet) noexcept
{
    sinePasses (in, out, n, wet);
}
#endif

void K_264::shapeSine (const double* in, float* out, int n, double wet) noexcept
{
#if ONDREL_SIMD_X86
    if (SimdSupport::level() >= SimdSupport::avx2)
        return shapeSineAvx (in, out, n, wet);
#endif

    sinePasses (in, out, n, wet);
}

void K_264::processBlock (double* samples, int numSamples, int channel) noexcept
{
    processChannels (&samples, 1, numSamples, channel);
}

void K_264::processChannels (double* const* channels, int numChannels, int numSamples, int firstChannel) noexcept
{
    const auto word = kernelWord.load (std::memory_order_relaxed);

    if ((word & activeBit) == 0 || numSamples <= 0)
        return;

    const auto a = amountOf (word);
    const auto wet = (double) a;
    const auto dry = (double) (1.0f - a);

    if ((word & sineBit) == 0)
    {
        for (int i = 0; i < numChannels; ++i)
            processCubic (channels[i], numSamples, wet, dry);

        return;
    }

    for (int i = 0; i < numChannels; ++i)
    {
        const auto channel = firstChannel + i;

        if (channel == 0 && i + 1 < numChannels)
        {
            processSineTracked2 (channels[i], channels[i + 1], numSamples, wet, dry, dcTracker[0], dcTracker[1]);
            ++i;
        }
        else if (auto* dc = tracker (channel))
        {
            processSineTracked (channels[i], numSamples, wet, dry, *dc);
        }
        else
        {
            processSineUntracked (channels[i], numSamples, wet, dry);
        }
    }
}

namespace
{
#if ONDREL_SIMD_X86
// The cubic shaper on several samples at once with the same roundings as cubic(): float steps
// through conversions of each double result, so the output is identical. s / 3 becomes
// s * thirdHigh + s * thirdLow: thirdHigh is 1/3 to 29 bits, so for s the double of a float
// (24 bits) the first product is exact and the sum rounds as the quotient does (checked against
// the division for every float in [0, 1], the range of b * b here). max (u, -1) then min (.., 1)
// lets NaN through as cubic() does. Both return how many samples they did.
constexpr double thirdHigh = 0x1.5555555p-2;
constexpr double thirdLow = 0x1.5555555555555p-32;

int processCubicSse2 (double* samples, int numSamples, double wet, double dry) noexcept
{
    const auto wet2 = _mm_set1_pd (wet);
    const auto dry2 = _mm_set1_pd (dry);
    const auto one = _mm_set1_pd (1.0);
    const auto three = _mm_set1_pd (3.0);
    const auto high = _mm_set1_pd (thirdHigh);
    const auto low = _mm_set1_pd (thirdLow);
    const auto half = _mm_set1_pd (0.5);
    const auto lower = _mm_set1_ps (-1.0f);
    const auto upper = _mm_set1_ps (1.0f);
    const auto trim = _mm_set1_ps (K_264::cubicTrim);
    int i = 0;

    for (; i + 2 <= numSamples; i += 2)
    {
        const auto x = _mm_loadu_pd (samples + i);
        auto b = _mm_min_ps (upper, _mm_max_ps (lower, _mm_cvtpd_ps (_mm_mul_pd (wet2, x))));

        for (int pass = 0; pass < 3; ++pass)
        {
            const auto square = _mm_cvtps_pd (_mm_mul_ps (b, b));
            const auto bd = _mm_cvtps_pd (b);
            const auto third = _mm_add_pd (_mm_mul_pd (square, high), _mm_mul_pd (square, low));
            const auto right = _mm_mul_pd (_mm_mul_pd (bd, three), half);
            b = _mm_cvtpd_ps (_mm_mul_pd (_mm_sub_pd (one, third), right));
        }

        const auto y = _mm_cvtps_pd (_mm_mul_ps (b, trim));
        _mm_storeu_pd (samples + i, _mm_add_pd (y, _mm_mul_pd (dry2, x)));
    }

    return i;
}

// One pass of the cubic on four floats. b * 3 * 0.5 is exact for the double of a float, so it
// is b * 1.5. AVX without FMA, so that no product and sum fuse.
ONDREL_TARGET_AVX inline __m128 cubicPassAvx (__m128 b) noexcept
{
    const auto square = _mm256_cvtps_pd (_mm_mul_ps (b, b));
    const auto third = _mm256_add_pd (_mm256_mul_pd (square, _mm256_set1_pd (thirdHigh)), _mm256_mul_pd (square, _mm256_set1_pd (thirdLow)));
    const auto right = _mm256_mul_pd (_mm256_cvtps_pd (b), _mm256_set1_pd (1.5));
    return _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_sub_pd (_mm256_set1_pd (1.0), third), right));
}

// Four at a time per group, many groups at once.
ONDREL_TARGET_AVX int processCubicAvx (double* samples, int numSamples, double wet, double dry) noexcept
{
    const auto wet4 = _mm256_set1_pd (wet);
    const auto dry4 = _mm256_set1_pd (dry);
    const auto lower = _mm_set1_ps (-1.0f);
    const auto upper = _mm_set1_ps (1.0f);
    const auto trim = _mm_set1_ps (K_264::cubicTrim);

    int i = 0;

    // Eight groups of four in flight: each group is one long chain of dependent steps.
    constexpr int groups = 8;

    for (; i + 4 * groups <= numSamples; i += 4 * groups)
    {
        __m128 b[groups];

        for (int g = 0; g < groups; ++g)
            b[g] = _mm_min_ps (upper, _mm_max_ps (lower, _mm256_cvtpd_ps (_mm256_mul_pd (wet4, _mm256_loadu_pd (samples + i + 4 * g)))));

        for (int p = 0; p < 3; ++p)
            for (int g = 0; g < groups; ++g)
                b[g] = cubicPassAvx (b[g]);

        for (int g = 0; g < groups; ++g)
        {
            const auto x = _mm256_loadu_pd (samples + i + 4 * g);
            _mm256_storeu_pd (samples + i + 4 * g, _mm256_add_pd (_mm256_cvtps_pd (_mm_mul_ps (b[g], trim)), _mm256_mul_pd (dry4, x)));
        }
    }

    for (; i + 4 <= numSamples; i += 4)
    {
        const auto x = _mm256_loadu_pd (samples + i);
        auto b = _mm_min_ps (upper, _mm_max_ps (lower, _mm256_cvtpd_ps (_mm256_mul_pd (wet4, x))));

        for (int p = 0; p < 3; ++p)
            b = cubicPassAvx (b);

        _mm256_storeu_pd (samples + i, _mm256_add_pd (_mm256_cvtps_pd (_mm_mul_ps (b, trim)), _mm256_mul_pd (dry4, x)));
    }

    return i;
}
#endif
} // namespace

void K_264::processCubic (double* samples, int numSamples, double wet, double dry) noexcept
{
    int i = 0;

#if ONDREL_SIMD_X86
    const auto level = SimdSupport::level();

    if (level >= SimdSupport::avx2)
        i = processCubicAvx (samples, numSamples, wet, dry);

    if (level >= SimdSupport::sse2)
        i += processCubicSse2 (samples + i, numSamples - i, wet, dry);
#endif

    for (; i < numSamples; ++i)
    {
        const auto x = samples[i];
        samples[i] = (double) cubic ((float) (wet * x)) + dry * x;
    }
}

void K_264::processSineUntracked (double* samples, int numSamples, double wet, double dry) noexcept
{
    float shaped[stretch];

    for (int start = 0; start < numSamples; start += stretch)
    {
        auto* block = samples + start;
        const auto n = std::min (stretch, numSamples - start);
        shapeSine (block, shaped, n, wet);

        for (int i = 0; i < n; ++i)
            block[i] = (double) (shaped[i] * sineTrim) + dry * block[i];
    }
}

void K_264::processSineTracked (double* samples, int numSamples, double wet, double dry, OnePoleLP& dc) noexcept
{
    const auto c = dc.coefficient;
    const auto oneMinusC = 1.0 - c;
    auto state = dc.state;

    // The shaping first, over a stretch (its samples are independent of one another), then the
    // tracker's recursion over the stretch.
    float shaped[stretch];

    for (int start = 0; start < numSamples; start += stretch)
    {
        auto* block = samples + start;
        const auto n = std::min (stretch, numSamples - start);
        shapeSine (block, shaped, n, wet);

        for (int i = 0; i < n; ++i)
        {
            const auto x = block[i];
            const auto e = shaped[i];
            state = oneMinusC * (double) e + c * state;
            block[i] = (double) ((float) ((double) e - state) * sineTrim) + dry * x;
        }
    }

    dc.state = state;
}

void K_264::processSineTracked2 (double* samples0, double* samples1, int numSamples, double wet, double dry,
                                 OnePoleLP& dc0, OnePoleLP& dc1) noexcept
{
    const auto c0 = dc0.coefficient, c1 = dc1.coefficient;
    const auto oneMinusC0 = 1.0 - c0, oneMinusC1 = 1.0 - c1;
    auto state0 = dc0.state, state1 = dc1.state;

    // As processSineTracked on each channel; the two recursions are independent, so running
    // them in one loop lets them overlap.
    float shaped[2 * stretch];

    for (int start = 0; start < numSamples; start += stretch)
    {
        auto* block0 = samples0 + start;
        auto* block1 = samples1 + start;
        const auto n = std::min (stretch, numSamples - start);
        shapeSine (block0, shaped, n, wet);
        shapeSine (block1, shaped + stretch, n, wet);

        for (int i = 0; i < n; ++i)
        {
            const auto x0 = block0[i];
            const auto x1 = block1[i];
            const auto e0 = shaped[i];
            const auto e1 = shaped[stretch + i];
            state0 = oneMinusC0 * (double) e0 + c0 * state0;
            state1 = oneMinusC1 * (double) e1 + c1 * state1;
            block0[i] = (double) ((float) ((double) e0 - state0) * sineTrim) + dry * x0;
            block1[i] = (double) ((float) ((double) e1 - state1) * sineTrim) + dry * x1;
        }
    }

    dc0.state = state0;
    dc1.state = state1;
}
