/*
 * Designs a peaking filter section and runs it over a sample, a block, a stereo pair or a cascade
 * of pairs. updateCoefficients turns the public design fields into a coefficient set, publish
 * hands it over through three slots and one atomic index, and the processing calls fetch it with
 * takeNewestCoefficients. The memories s1 and s2 belong to the processing side and carry on across
 * a new design. prepare sizes them, so it must come before filtering and never overlap it.
 */
#include "dsp/BiquadBlock.h"

#include "dsp/SimdSupport.h"

#include <algorithm>
#include <cmath>

namespace
{
// A quotient whose divisor is zero counts as zero.
double ratio (double numerator, double divisor) noexcept
{
    return divisor == 0.0 ? 0.0 : numerator / divisor;
}
} // namespace

void BiquadBlock::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    s1.assign ((size_t) spec.numChannels, 0.0);
    s2.assign ((size_t) spec.numChannels, 0.0);
    // updateCoefficients reads omegaFactor, so it has to be set before the call below. At 48 kHz
    // the limits come to about 1.95 Hz and 22588 Hz.
    omegaFactor = twoPi / sampleRate;
    minFrequency = sampleRate / 24576.0;
    maxFrequency = sampleRate / 2.125;
    reset();
    updateCoefficients();
}

void BiquadBlock::reset (double value) noexcept
{
    std::fill (s1.begin(), s1.end(), value);
    std::fill (s2.begin(), s2.end(), value);
}

void BiquadBlock::updateCoefficients()
{
    const double G0 = referenceGain;
    const double G = gain;

    // Band edges at the peak's decibel value divided by the square root of two.
    const double GdB = G > 0.0 ? std::max (20.0 * std::log10 (G), -100.0) : -100.0;
    // For a gain of 4 this takes 12.04 dB to 8.51 dB, a band-edge gain of about 2.665. A gain of
    // zero or less counts as -100 dB, which keeps the logarithm finite.
    const double edgeDb = GdB / sqrtTwo;
    const double GB = edgeDb > -100.0 ? std::pow (10.0, edgeDb * 0.05) : 0.0;

    const double w0 = frequency * omegaFactor;
    const double Dw = w0 * bandwidthFactor;

    designReferenceGain.store (G0, std::memory_order_relaxed);
    designGain.store (G, std::memory_order_relaxed);
    designBandEdgeGain.store (GB, std::memory_order_relaxed);
    designCentre.store (w0, std::memory_order_relaxed);
    designBandwidth.store (Dw, std::memory_order_relaxed);

    Coefficients c;

    // Holds at a gain of 1, where peak and edge are both 0 dB, and the section then only scales by
    // G0. Without this exit F would be zero, and with G0 at 1 the formulas below would give a1 = 2
    // and a2 = -1, a double pole on the unit circle.
    if (G == GB)
    {
        c.b0 = G0;
        publish (c);
        return;
    }

    const double G2 = std::pow (G, two);
    const double GB2 = std::pow (GB, two);
    const double G02 = std::pow (G0, two);

    // Gain at the Nyquist frequency, taken from the analogue prototype.
    const double F = std::abs (G2 - GB2);
    const double F00 = std::abs (GB2 - G02);
    const double edgeRatio = ratio (F00, F);
    // Weights for a mean of G02 and G2: the further the centre lies from the Nyquist frequency pi,
    // the more G02 counts. With G0 = 1, G = 4, w0 = pi / 2 and bandwidthFactor 0.5, edgeRatio is
    // about 0.686 and G1 about 1.44.
    const double detune = std::pow (std::pow (w0, two) - std::pow (pi, two), two);
    const double bandTerm = std::pow (pi, two) * std::pow (Dw, two) * edgeRatio;
    const double G12 = ratio (G02 * detune + G2 * bandTerm, detune + bandTerm);
    const double G1 = std::sqrt (G12);

    const double G00 = std::abs (G2 - G02);
    const double G11 = std::abs (G2 - G12);
    const double G01 = std::abs (G2 - G0 * G1);
    const double F11 = std::abs (GB2 - G12);
    const double F01 = std::abs (GB2 - G0 * G1);

    const double W2 = std::sqrt (ratio (G11, G00)) * std::pow (std::tan (w0 / two), two);
    const double DW = (1.0 + std::sqrt (ratio (F00, F11)) * W2) * std::tan (Dw / two);

    const double C = F11 * std::pow (DW, two) - two * W2 * (F01 - std::sqrt (F00 * F11));
    const double D = two * W2 * (G01 - std::sqrt (G00 * G11));
    const double A = std::sqrt (ratio (C + D, F));
    const double B = std::sqrt (ratio (G2 * C + GB2 * D, F));

    const double den = 1.0 + W2 + A;
    c.b0 = (G1 + G0 * W2 + B) / den;
    c.b1 = minusTwo * (G1 - G0 * W2) / den;
    c.b2 = (G1 + G0 * W2 - B) / den;
    const double alpha1 = minusTwo * (1.0 - G0 * W2) / den;
    const double alpha2 = (1.0 + G0 * W2 - A) / den;
    c.a0 = 1.0;
    c.a1 = minusOne * alpha1;
    c.a2 = minusOne * alpha2;
    publish (c);
}

void BiquadBlock::publish (const Coefficients& c) noexcept
{
    // The slot is filled before the exchange, whose release half makes the whole set visible to
    // the reader. From the starting indices, the first call fills slot 0, leaves 4 (slot 0, fresh)
    // in spareSlot and moves on to slot 2. A second call before any read gets slot 0 back,
    // dropping the unread set.
    slots[(size_t) writeSlot] = c;
    writeSlot = spareSlot.exchange (writeSlot | freshFlag, std::memory_order_acq_rel) & indexMask;
}

void BiquadBlock::takeNewestCoefficients() noexcept
{
    // Handing back readSlot without the flag keeps the next call from swapping the old set in
    // again. The relaxed load is enough, since the exchange does the acquiring.
    if ((spareSlot.load (std::memory_order_relaxed) & freshFlag) != 0)
        readSlot = spareSlot.exchange (readSlot, std::memory_order_acq_rel) & indexMask;
}

double BiquadBlock::processSample (int channel, double x) noexcept
{
    jassert (channel >= 0 && (size_t) channel < s1.size());
    takeNewestCoefficients();
    const auto& c = slots[(size_t) readSlot];
    auto& z1 = s1[(size_t) channel];
    auto& z2 = s2[(size_t) channel];

    // The order matters: both memories need the new y, and z1 needs z2 from before its update.
    const double y = c.b0 * x + z1;
    z1 = c.b1 * x + z2 + c.a1 * y;
    z2 = c.b2 * x + c.a2 * y;
    return y;
}

void BiquadBlock::process (const juce::dsp::ProcessContextReplacing<double>& context) noexcept
{
    takeNewestCoefficients();
    const auto c = slots[(size_t) readSlot];

    auto& block = context.getOutputBlock();
    const auto numChannels = std::min (block.getNumChannels(), s1.size());
    const auto numSamples = block.getNumSamples();

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        auto* data = block.getChannelPointer (ch);
        double z1 = s1[ch];
        double z2 = s2[ch];

        for (size_t i = 0; i < numSamples; ++i)
        {
            const double x = data[i];
            const double y = c.b0 * x + z1;
            z1 = c.b1 * x + z2 + c.a1 * y;
            z2 = c.b2 * x + c.a2 * y;
            data[i] = y;
        }

        s1[ch] = z1;
        s2[ch] = z2;
    }

    flushState();
}

void BiquadBlock::processPair (BiquadBlock& leftFilter, double* left, BiquadBlock& rightFilter, double* right,
                               size_t numSamples) noexcept
{
    // The shared loop needs channel 0 in both filters, and two separate filters: with one on both
    // sides, the right memories stored last would overwrite the left ones. The calls below let the
    // right signal continue from the left.
    if (leftFilter.s1.empty() || rightFilter.s1.empty() || &leftFilter == &rightFilter)
    {
        juce::dsp::AudioBlock<double> leftBlock (&left, 1, numSamples), rightBlock (&right, 1, numSamples);
        leftFilter.process (juce::dsp::ProcessContextReplacing<double> (leftBlock));
        rightFilter.process (juce::dsp::ProcessContextReplacing<double> (rightBlock));
        return;
    }

    leftFilter.takeNewestCoefficients();
    rightFilter.takeNewestCoefficients();
    const auto l = leftFilter.slots[(size_t) leftFilter.readSlot];
    const auto r = rightFilter.slots[(size_t) rightFilter.readSlot];

    double lz1 = leftFilter.s1[0], lz2 = leftFilter.s2[0];
    double rz1 = rightFilter.s1[0], rz2 = rightFilter.s2[0];

    for (size_t i = 0; i < numSamples; ++i)
    {
        const double lx = left[i];
        const double rx = right[i];
        const double ly = l.b0 * lx + lz1;
        const double ry = r.b0 * rx + rz1;
        lz1 = l.b1 * lx + lz2 + l.a1 * ly;
        rz1 = r.b1 * rx + rz2 + r.a1 * ry;
        lz2 = l.b2 * lx + l.a2 * ly;
        rz2 = r.b2 * rx + r.a2 * ry;
        left[i] = ly;
        right[i] = ry;
    }

    leftFilter.s1[0] = lz1;
    leftFilter.s2[0] = lz2;
    rightFilter.s1[0] = rz1;
    rightFilter.s2[0] = rz2;

    leftFilter.flushState();
    rightFilter.flushState();
}

#if ONDREL_SIMD_X86
namespace
{
// One pair of a cascade: the left and right sections' coefficients and memories in two lanes.
struct BiquadLanes
{
    // The left section sits in the low lane and the right in the high one; _mm_set_pd takes the
    // high value first.
    __m128d b0, b1, b2, a1, a2, z1, z2;
};

template <size_t count>
void runBiquadCascade (BiquadLanes* s, double* left, double* right, size_t numSamples) noexcept
{
    BiquadLanes st[count];

    for (size_t k = 0; k < count; ++k)
        st[k] = s[k];

    for (size_t i = 0; i < numSamples; ++i)
    {
        auto x = _mm_set_pd (right[i], left[i]);

        // Each section's y becomes the next one's x, so a sample passes the whole run before the
        // next is loaded.
        for (size_t k = 0; k < count; ++k)
        {
            auto& c = st[k];
            const auto y = _mm_add_pd (_mm_mul_pd (c.b0, x), c.z1);
            c.z1 = _mm_add_pd (_mm_add_pd (_mm_mul_pd (c.b1, x), c.z2), _mm_mul_pd (c.a1, y));
            c.z2 = _mm_add_pd (_mm_mul_pd (c.b2, x), _mm_mul_pd (c.a2, y));
            x = y;
        }

        _mm_storel_pd (left + i, x);
        _mm_storeh_pd (right + i, x);
    }

    for (size_t k = 0; k < count; ++k)
        s[k] = st[k];
}
} // namespace
#endif

void BiquadBlock::processCascadePairs (BiquadBlock* const* lefts, BiquadBlock* const* rights, int count, double* left,
                                       double* right, size_t numSamples) noexcept
{
    jassert (count <= maxCascade);
    // Assertions act in debug builds only; this limit keeps the lanes array within bounds, and
    // pairs past the twelfth are not run.
    count = std::min (count, maxCascade);
    bool paired = true;

    for (int k = 0; k < count; ++k)
        paired = paired && ! lefts[k]->s1.empty() && ! rights[k]->s1.empty() && lefts[k] != rights[k];

#if ONDREL_SIMD_X86
    if (paired)
    {
        BiquadLanes lanes[maxCascade];

        for (int k = 0; k < count; ++k)
        {
            lefts[k]->takeNewestCoefficients();
            rights[k]->takeNewestCoefficients();
            const auto& l = lefts[k]->slots[(size_t) lefts[k]->readSlot];
            const auto& r = rights[k]->slots[(size_t) rights[k]->readSlot];
            lanes[k] = { _mm_set_pd (r.b0, l.b0), _mm_set_pd (r.b1, l.b1), _mm_set_pd (r.b2, l.b2),
                         _mm_set_pd (r.a1, l.a1), _mm_set_pd (r.a2, l.a2),
                         _mm_set_pd (rights[k]->s1[0], lefts[k]->s1[0]), _mm_set_pd (rights[k]->s2[0], lefts[k]->s2[0]) };
        }

        // Runs of up to four sections in one loop; longer cascades go four at a time.
        for (int first = 0; first < count; first += 4)
        {
            // Six pairs make a run over lanes 0 to 3, then one over lanes 4 and 5 that starts from
            // the samples the first has filtered.
            switch (std::min (4, count - first))
            {
                case 1:  runBiquadCascade<1> (lanes + first, left, right, numSamples); break;
                case 2:  runBiquadCascade<2> (lanes + first, left, right, numSamples); break;
                case 3:  runBiquadCascade<3> (lanes + first, left, right, numSamples); break;
                default: runBiquadCascade<4> (lanes + first, left, right, numSamples); break;
            }
        }

        for (int k = 0; k < count; ++k)
        {
            _mm_storel_pd (&lefts[k]->s1[0], lanes[k].z1);
            _mm_storeh_pd (&rights[k]->s1[0], lanes[k].z1);
            _mm_storel_pd (&lefts[k]->s2[0], lanes[k].z2);
            _mm_storeh_pd (&rights[k]->s2[0], lanes[k].z2);
            lefts[k]->flushState();
            rights[k]->flushState();
        }

        return;
    }
#endif

    for (int k = 0; k < count; ++k)
        processPair (*lefts[k], left, *rights[k], right, numSamples);
}

void BiquadBlock::flushState() noexcept
{
    // A decaying recursion would otherwise shrink into denormal numbers, which are slow on many
    // processors. The threshold lies at about -160 dB.
    for (auto* state : { &s1, &s2 })
        for (auto& v : *state)
            if (std::abs (v) <= flushThreshold)
                v = 0.0;
}
