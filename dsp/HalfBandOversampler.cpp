/*
 * Runs audio up and down through a chain of half-band filters, with channels interleaved in pairs
 * so that one kernel call covers two. Going up, the input lands behind the first stage's kept
 * tail, each stage writes straight into the next one's history, and the last fills pairsA, which
 * is unpacked into oversampled. Coming down, oversampled is split into even and odd phases for the
 * top stage, and each stage feeds the phases of the one below. initProcessing has to come first,
 * and processSamplesDown relies on the channel count that processSamplesUp stored.
 */
#include "dsp/HalfBandOversampler.h"

#include "dsp/SimdSupport.h"

#include <algorithm>
#include <cstring>

namespace
{
// The kernels work on one channel pair, stored interleaved (pair index k at [2k], [2k + 1]).
//
// Up: h holds 2x, with the input sample i at index span + i. For each input i, as
// juce::dsp::Oversampling's equiripple stage sums (from 0, taps in order):
//     out[2i]     = sum over j of (h[i + j] + h[i + span - j]) * taps[j]
//     out[2i + 1] = h[i + taps.size()] * centre
// each times scale (1, or 2 when the output feeds the next stage, which doubles its input).
//
// Down: even holds the even input phase with output i's newest at span + i, odd the odd phase
// delayed by taps.size() samples:
//     y[i] = sum over j of (even[i + j] + even[i + span - j]) * taps[j] + odd[i] * centre
// y[i] goes to pair (i / 2) of evenOut or oddOut (by the parity of i), pairs step doubles apart.
struct Kernel
{
    const double* taps;
    // span is 2 * numTaps - 1. With 3 taps it is 5, so a sum covers pairs i to i + 5 and folds
    // them as (0, 5), (1, 4), (2, 3) relative to i.
    int numTaps, span;
    double centre;
};

// sum over j of (h[i + j] + h[i + span - j]) * taps[j], in one lane.
inline double tapSum (const Kernel& k, const double* h, int i, int lane) noexcept
{
    double sum = 0.0;

    // Adding the two mirrored samples first saves a multiplication per tap. The vector forms keep
    // this order of operations; another order would change the rounding.
    for (int j = 0; j < k.numTaps; ++j)
        sum += (h[2 * (i + j) + lane] + h[2 * (i + k.span - j) + lane]) * k.taps[j];

    return sum;
}

// One input pair gives two output pairs: i = 3 fills out[12] and out[13] with the filtered phase,
// out[14] and out[15] with the delayed centre phase.
void upScalar (const Kernel& k, const double* h, double* out, int n, double scale) noexcept
{
    for (int i = 0; i < n; ++i)
        for (int lane = 0; lane < 2; ++lane)
        {
            out[4 * i + lane] = tapSum (k, h, i, lane) * scale;
            out[4 * i + 2 + lane] = h[2 * (i + k.numTaps) + lane] * k.centre * scale;
        }
}

void downScalar (const Kernel& k, const double* even, const double* odd, double* evenOut, double* oddOut, int step,
                 int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        // Outputs 0, 1, 2, 3 go to evenOut, oddOut, evenOut + step, oddOut + step: halving i gives
        // the slot within either destination.
        auto* dst = ((i & 1) == 0 ? evenOut : oddOut) + step * (i >> 1);

        for (int lane = 0; lane < 2; ++lane)
            dst[lane] = tapSum (k, even, i, lane) + odd[2 * i + lane] * k.centre;
    }
}

#if ONDREL_SIMD_X86
// tapSum of pairs i .. i + 3, one pair per register.
inline void tapSumsSse2 (const Kernel& k, const double* h, int i, __m128d (&acc)[4]) noexcept
{
    for (auto& a : acc)
        a = _mm_setzero_pd();

    for (int j = 0; j < k.numTaps; ++j)
    {
        const auto t = _mm_set1_pd (k.taps[j]);
        const auto* a = h + 2 * (i + j);
        const auto* b = h + 2 * (i + k.span - j);

        for (int u = 0; u < 4; ++u)
            acc[u] = _mm_add_pd (acc[u], _mm_mul_pd (_mm_add_pd (_mm_loadu_pd (a + 2 * u), _mm_loadu_pd (b + 2 * u)), t));
    }
}

// tapSum of pairs i .. i + 7, two pairs per register.
ONDREL_TARGET_AVX inline void tapSumsAvx (const Kernel& k, const double* h, int i, __m256d (&acc)[4]) noexcept
{
    for (auto& a : acc)
        a = _mm256_setzero_pd();

    for (int j = 0; j < k.numTaps; ++j)
    {
        const auto t = _mm256_set1_pd (k.taps[j]);
        const auto* a = h + 2 * (i + j);
        const auto* b = h + 2 * (i + k.span - j);

        // acc[u] holds the sums of pairs i + 2u (low half) and i + 2u + 1 (high half), and the
        // callers split it on that basis. The loads are unaligned because i + j can be any pair.
        for (int u = 0; u < 4; ++u)
            acc[u] = _mm256_add_pd (acc[u], _mm256_mul_pd (_mm256_add_pd (_mm256_loadu_pd (a + 4 * u), _mm256_loadu_pd (b + 4 * u)), t));
    }
}

// One output per register; four at a time for independent sums.
void upSse2 (const Kernel& k, const double* h, double* out, int n, double scale) noexcept
{
    const auto s = _mm_set1_pd (scale);
    const auto c = _mm_set1_pd (k.centre);
    int i = 0;

    for (; i + 4 <= n; i += 4)
    {
        __m128d acc[4];
        tapSumsSse2 (k, h, i, acc);

        for (int u = 0; u < 4; ++u)
        {
            _mm_storeu_pd (out + 4 * (i + u), _mm_mul_pd (acc[u], s));
            _mm_storeu_pd (out + 4 * (i + u) + 2, _mm_mul_pd (_mm_mul_pd (_mm_loadu_pd (h + 2 * (i + u + k.numTaps)), c), s));
        }
    }

    upScalar (k, h + 2 * i, out + 4 * i, n - i, scale);
}

void downSse2 (const Kernel& k, const double* even, const double* odd, double* evenOut, double* oddOut, int step,
               int n) noexcept
{
    const auto c = _mm_set1_pd (k.centre);
    int i = 0;

    for (; i + 4 <= n; i += 4)
    {
        __m128d acc[4];
        tapSumsSse2 (k, even, i, acc);

        for (int u = 0; u < 4; ++u)
        {
            const auto y = _mm_add_pd (acc[u], _mm_mul_pd (_mm_loadu_pd (odd + 2 * (i + u)), c));
            const auto index = i + u;
            _mm_storeu_pd (((index & 1) == 0 ? evenOut : oddOut) + step * (index >> 1), y);
        }
    }

    // i is a multiple of 4 here, so the parity of the rest is that of its own count.
    downScalar (k, even + 2 * i, odd + 2 * i, evenOut + step * (i >> 1), oddOut + step * (i >> 1), step, n - i);
}

// Two outputs per register (pairs i and i + 1), four registers at a time. AVX without FMA, so
// that every product is rounded before its sum as in the scalar form.
ONDREL_TARGET_AVX void upAvx (const Kernel& k, const double* h, double* out, int n, double scale) noexcept
{
    const auto s = _mm256_set1_pd (scale);
    const auto c = _mm256_set1_pd (k.centre);
    int i = 0;

    for (; i + 8 <= n; i += 8)
    {
        __m256d acc[4];
        tapSumsAvx (k, h, i, acc);

        for (int u = 0; u < 4; ++u)
        {
            const auto sum = _mm256_mul_pd (acc[u], s);
            const auto mid = _mm256_mul_pd (_mm256_mul_pd (_mm256_loadu_pd (h + 2 * (i + 2 * u + k.numTaps)), c), s);
            auto* dst = out + 4 * (i + 2 * u);
            // Selector 0x20 joins the low halves and 0x31 the high ones. With sum = (s0, s1) and
            // mid = (m0, m1), memory receives s0, m0, s1, m1, which for u = 0 are output pairs 2i
            // to 2i + 3 in order.
            _mm256_storeu_pd (dst, _mm256_permute2f128_pd (sum, mid, 0x20));
            _mm256_storeu_pd (dst + 4, _mm256_permute2f128_pd (sum, mid, 0x31));
        }
    }

    // The remainder cascades: with n = 15, 8 inputs are done here, 4 in upSse2 and 3 in upScalar.
    // An input takes 2 doubles in h and 4 in out, hence the two offsets.
    upSse2 (k, h + 2 * i, out + 4 * i, n - i, scale);
}

ONDREL_TARGET_AVX void downAvx (const Kernel& k, const double* even, const double* odd, double* evenOut, double* oddOut,
                                int step, int n) noexcept
{
    const auto c = _mm256_set1_pd (k.centre);
    int i = 0;

    for (; i + 8 <= n; i += 8)
    {
        __m256d acc[4];
        tapSumsAvx (k, even, i, acc);

        for (int u = 0; u < 4; ++u)
        {
            const auto y = _mm256_add_pd (acc[u], _mm256_mul_pd (_mm256_loadu_pd (odd + 2 * (i + 2 * u)), c));
            const auto pair = (i >> 1) + u; // outputs i + 2u (even) and i + 2u + 1 (odd)
            _mm_storeu_pd (evenOut + step * pair, _mm256_castpd256_pd128 (y));
            _mm_storeu_pd (oddOut + step * pair, _mm256_extractf128_pd (y, 1));
        }
    }

    downSse2 (k, even + 2 * i, odd + 2 * i, evenOut + step * (i >> 1), oddOut + step * (i >> 1), step, n - i);
}
#endif

void up (const Kernel& k, const double* h, double* out, int n, double scale) noexcept
{
#if ONDREL_SIMD_X86
    // The widest form is tested first, because a level that passes the avx2 test would pass the
    // sse2 one too.
    const auto level = SimdSupport::level();

    if (level >= SimdSupport::avx2)
        return upAvx (k, h, out, n, scale);

    if (level >= SimdSupport::sse2)
        return upSse2 (k, h, out, n, scale);
#endif

    upScalar (k, h, out, n, scale);
}

void down (const Kernel& k, const double* even, const double* odd, double* evenOut, double* oddOut, int step, int n) noexcept
{
#if ONDREL_SIMD_X86
    const auto level = SimdSupport::level();

    if (level >= SimdSupport::avx2)
        return downAvx (k, even, odd, evenOut, oddOut, step, n);

    if (level >= SimdSupport::sse2)
        return downSse2 (k, even, odd, evenOut, oddOut, step, n);
#endif

    downScalar (k, even, odd, evenOut, oddOut, step, n);
}

// Keeps the last `keep` pairs of a history of `keep + n` pairs at its front.
void keepTail (double* history, size_t keep, size_t n) noexcept
{
    // The ranges overlap when n is below keep, hence memmove: with keep = 5 and n = 2, pairs 2 to
    // 6 move to 0 to 4, so three pairs of the old tail survive next to the two new ones.
    std::memmove (history, history + 2 * n, sizeof (double) * 2 * keep);
}
} // namespace

HalfBandOversampler::HalfBand HalfBandOversampler::design (double transitionWidth, double stopbandDb)
{
    const auto fir = juce::dsp::FilterDesign<double>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopbandDb);
    const auto* c = fir->getRawCoefficients();

    HalfBand f;
    f.order = (int) fir->getFilterOrder();
    const auto half = (size_t) (f.order + 1) / 2; // the middle coefficient's index

    // Half of the symmetric filter is enough, and in a half-band design the odd-indexed
    // coefficients other than the centre are zero. Order 10 has 11 coefficients: half is 5, taps
    // takes c[0], c[2] and c[4], centre is c[5] and span is 5.
    for (size_t k = 0; k < half; k += 2)
        f.taps.push_back (c[k]);

    f.centre = c[half];
    f.span = f.order / 2;
    // The kernels need an odd middle index, so that the centre falls in the phase the taps do not
    // use. Order 10 passes (11 % 4 is 3, with 3 taps); order 12 would not. Checked in debug builds
    // only.
    jassert ((f.order + 1) % 4 == 3 && f.taps.size() == half / 2 + 1);
    return f;
}

// At least one channel is kept, and an odd count is rounded up to whole pairs: 3 channels make 2
// pairs, the last with a silent lane. numPairs is computed from numChannels, so numChannels must
// stay declared before it.
HalfBandOversampler::HalfBandOversampler (size_t channels, size_t numStages)
    : numChannels (juce::jmax<size_t> (1, channels)),
      numPairs ((numChannels + 1) / 2)
{
    // The transition widths and stopband levels of the maximum-quality stages, in single
    // precision as they are computed there.
    for (size_t n = 0; n < numStages; ++n)
    {
        // The first stage gets half the transition width of the others. Stage 0 is designed with
        // 0.05 and -90 dB up, 0.06 and -75 dB down; stage 1 with 0.10 and -80 dB, 0.12 and -65 dB.
        const float widthUp = 0.10f * (n == 0 ? 0.5f : 1.0f);
        const float widthDown = 0.12f * (n == 0 ? 0.5f : 1.0f);
        const float levelUp = -90.0f + 10.0f * (float) n;
        const float levelDown = -75.0f + 10.0f * (float) n;

        Stage stage;
        stage.up = design ((double) widthUp, (double) levelUp);
        stage.down = design ((double) widthDown, (double) levelDown);
        stages.push_back (std::move (stage));
    }
}

double HalfBandOversampler::getLatencyInSamples() const noexcept
{
    double latency = 0.0;
    size_t factor = 1;

    for (const auto& stage : stages)
    {
        factor *= 2;
        // A linear-phase filter delays by half its order at the stage's higher rate; dividing by
        // factor converts that to base-rate samples. Orders of 10 and 10 in the first stage add 20
        // * 0.5 / 2 = 5. The total can be fractional.
        latency += (double) (stage.up.order + stage.down.order) * 0.5f / (double) factor;
    }

    return latency;
}

void HalfBandOversampler::initProcessing (size_t maximumNumberOfSamplesBeforeOversampling)
{
    const auto maximum = juce::jmax<size_t> (1, maximumNumberOfSamplesBeforeOversampling);
    auto capacity = maximum;

    // A stage takes as many samples per channel going up as it has per phase coming down, so one
    // capacity sizes all three histories. With a maximum of 512 and two stages the capacities are
    // 512 and 1024, and pairsA and oversampled hold 2048.
    for (auto& stage : stages)
    {
        stage.capacity = capacity;
        stage.upHistory.assign (numPairs * 2 * ((size_t) stage.up.span + capacity), 0.0);
        stage.downEven.assign (numPairs * 2 * ((size_t) stage.down.span + capacity), 0.0);
        stage.downOdd.assign (numPairs * 2 * (stage.down.taps.size() + capacity), 0.0);
        capacity *= 2;
    }

    pairsA.assign (numPairs * 2 * capacity, 0.0);
    oversampled.setSize ((int) numChannels, (int) capacity, false, true, false);
    reset();
}

// Sizes and upChannels stay. pairsA needs no clearing, since each process call writes the part it
// reads first.
void HalfBandOversampler::reset() noexcept
{
    for (auto& stage : stages)
        for (auto* v : { &stage.upHistory, &stage.downEven, &stage.downOdd })
            std::fill (v->begin(), v->end(), 0.0);

    oversampled.clear();
}

juce::dsp::AudioBlock<double> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const double>& inputBlock) noexcept
{
    const auto channels = juce::jmin (inputBlock.getNumChannels(), numChannels);
    const auto n = inputBlock.getNumSamples();
    const auto total = n << stages.size();
    jassert (total <= (size_t) oversampled.getNumSamples());

    // Kept for processSamplesDown, so that it takes from oversampled only the channels filled
    // here.
    upChannels = channels;

    if (stages.empty())
    {
        for (size_t ch = 0; ch < channels; ++ch)
            std::copy (inputBlock.getChannelPointer (ch), inputBlock.getChannelPointer (ch) + n, oversampled.getWritePointer ((int) ch));

        return juce::dsp::AudioBlock<double> (oversampled).getSubsetChannelBlock (0, channels).getSubBlock (0, total);
    }

    // The first stage's input, doubled.
    {
        auto& first = stages.front();
        // The stride follows the capacity, not n, so that each pair's tail stays in place when the
        // block length changes between calls.
        const auto stride = 2 * ((size_t) first.up.span + first.capacity);

        for (size_t p = 0; p < numPairs; ++p)
        {
            auto* h = first.upHistory.data() + p * stride + 2 * (size_t) first.up.span;

            for (size_t lane = 0; lane < 2; ++lane)
            {
                const auto ch = 2 * p + lane;

                if (ch < channels)
                {
                    const auto* x = inputBlock.getChannelPointer (ch);
                    for (size_t i = 0; i < n; ++i)
                        h[2 * i + lane] = 2.0 * x[i];
                }
                else
                {
                    // The kernels run over all pairs, so a lane without an input channel needs
                    // zeros; otherwise leftovers of an earlier block would be filtered.
                    for (size_t i = 0; i < n; ++i)
                        h[2 * i + lane] = 0.0;
                }
            }
        }
    }

    auto count = n;

    for (size_t s = 0; s < stages.size(); ++s)
    {
        auto& stage = stages[s];
        const Kernel kernel { stage.up.taps.data(), (int) stage.up.taps.size(), stage.up.span, stage.up.centre };
        const auto stride = 2 * ((size_t) stage.up.span + stage.capacity);
        const bool last = s + 1 == stages.size();

        for (size_t p = 0; p < numPairs; ++p)
        {
            auto* h = stage.upHistory.data() + p * stride;
            double* out;

            if (last)
            {
                out = pairsA.data() + p * 2 * total;
            }
            else
            {
                auto& next = stages[s + 1];
                // Points right behind the next stage's tail, where its kernel expects new input,
                // so nothing is copied between stages.
                out = next.upHistory.data() + p * 2 * ((size_t) next.up.span + next.capacity) + 2 * (size_t) next.up.span;
            }

            up (kernel, h, out, (int) count, last ? 1.0 : 2.0);
            // Only after up has read the history, because the move overwrites its front.
            keepTail (h, (size_t) stage.up.span, count);
        }

        count *= 2;
    }

    for (size_t ch = 0; ch < channels; ++ch)
    {
        const auto* pairs = pairsA.data() + (ch / 2) * 2 * total + (ch & 1);
        auto* dst = oversampled.getWritePointer ((int) ch);

        for (size_t i = 0; i < total; ++i)
            dst[i] = pairs[2 * i];
    }

    return juce::dsp::AudioBlock<double> (oversampled).getSubsetChannelBlock (0, channels).getSubBlock (0, total);
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<double>& outputBlock) noexcept
{
    // Output channels past this count are left untouched. n should equal the input length of the
    // preceding processSamplesUp, since n << stages.size() is the stretch of oversampled read
    // here.
    const auto channels = juce::jmin (outputBlock.getNumChannels(), upChannels);
    const auto n = outputBlock.getNumSamples();
    const auto total = n << stages.size();
    jassert (total <= (size_t) oversampled.getNumSamples());

    if (stages.empty())
    {
        for (size_t ch = 0; ch < channels; ++ch)
            std::copy (oversampled.getReadPointer ((int) ch), oversampled.getReadPointer ((int) ch) + n, outputBlock.getChannelPointer (ch));

        return;
    }

    const auto evenStride = [] (const Stage& stage) { return 2 * ((size_t) stage.down.span + stage.capacity); };
    const auto oddStride = [] (const Stage& stage) { return 2 * (stage.down.taps.size() + stage.capacity); };

    // The top stage's input phases from the oversampled channels.
    {
        auto& top = stages.back();
        const auto half = total / 2;

        for (size_t p = 0; p < numPairs; ++p)
        {
            auto* even = top.downEven.data() + p * evenStride (top) + 2 * (size_t) top.down.span;
            auto* odd = top.downOdd.data() + p * oddStride (top) + 2 * top.down.taps.size();

            for (size_t lane = 0; lane < 2; ++lane)
            {
                const auto ch = 2 * p + lane;
                const auto* x = ch < channels ? oversampled.getReadPointer ((int) ch) : nullptr;

                for (size_t i = 0; i < half; ++i)
                {
                    even[2 * i + lane] = x != nullptr ? x[2 * i] : 0.0;
                    odd[2 * i + lane] = x != nullptr ? x[2 * i + 1] : 0.0;
                }
            }
        }
    }

    // Runs from the highest rate to the lowest, as each stage fills the phases that the next pass
    // reads. With n = 64 and two stages, count is 128, then 64.
    for (size_t s = stages.size(); s-- > 0;)
    {
        auto& stage = stages[s];
        const Kernel kernel { stage.down.taps.data(), (int) stage.down.taps.size(), stage.down.span, stage.down.centre };
        const auto count = n << s;

        for (size_t p = 0; p < numPairs; ++p)
        {
            auto* even = stage.downEven.data() + p * evenStride (stage);
            auto* odd = stage.downOdd.data() + p * oddStride (stage);

            if (s == 0)
            {
                // The base-rate outputs become consecutive pairs: even ones from out, odd ones
                // from out + 2, each 4 doubles apart. An odd n works too: with n = 5 the two get 3
                // and 2 outputs.
                auto* out = pairsA.data() + p * 2 * n;
                down (kernel, even, odd, out, out + 2, 4, (int) count);
            }
            else
            {
                auto& below = stages[s - 1];
                auto* evenOut = below.downEven.data() + p * evenStride (below) + 2 * (size_t) below.down.span;
                auto* oddOut = below.downOdd.data() + p * oddStride (below) + 2 * below.down.taps.size();
                down (kernel, even, odd, evenOut, oddOut, 2, (int) count);
            }

            // The even phase keeps span pairs and the odd phase one per tap, 5 and 3 at order 10,
            // because the centre tap reaches back less far.
            keepTail (even, (size_t) stage.down.span, count);
            keepTail (odd, stage.down.taps.size(), count);
        }
    }

    for (size_t ch = 0; ch < channels; ++ch)
    {
        const auto* pairs = pairsA.data() + (ch / 2) * 2 * n + (ch & 1);
        auto* dst = outputBlock.getChannelPointer (ch);

        for (size_t i = 0; i < n; ++i)
            dst[i] = pairs[2 * i];
    }
}
