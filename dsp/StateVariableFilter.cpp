/*
 * Filters by two integrator states per channel, from which lowpass, bandpass and highpass all come
 * out in one step. The setters and prepare recompute the coefficients through update, and the
 * sample loops use them as they stand. process sends channels 0 and 1 through processPair and the
 * others through processSample. Nothing is locked, so setters must not run on another thread
 * during process.
 */
#include "dsp/StateVariableFilter.h"

#include "dsp/DesignFrequency.h"
#include "dsp/SimdSupport.h"

StateVariableFilter::StateVariableFilter()
{
    update();
}

void StateVariableFilter::setCutoffFrequency (double hertz) noexcept
{
    jassert (hertz > 0.0);
    cutoff = hertz;
    update();
}

void StateVariableFilter::setResonance (double newResonance) noexcept
{
    jassert (newResonance > 0.0);
    resonance = newResonance;
    update();
}

void StateVariableFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    jassert (spec.sampleRate > 0 && spec.numChannels > 0);
    sampleRate = spec.sampleRate;
    s1.resize (spec.numChannels);
    s2.resize (spec.numChannels);
    reset();
    update();
}

void StateVariableFilter::reset() noexcept
{
    std::fill (s1.begin(), s1.end(), 0.0);
    std::fill (s2.begin(), s2.end(), 0.0);
}

void StateVariableFilter::update() noexcept
{
    // tan prewarps the cutoff for the discrete integrators: 1000 Hz at 44100 Hz gives about 0.0714
    // where the limit leaves the cutoff alone.
    g = std::tan (juce::MathConstants<double>::pi * limitDesignFrequency (cutoff, sampleRate) / sampleRate);
    R2 = 1.0 / resonance;
    // Solves the feedback loop ahead of time, so a sample needs no iteration and no division.
    h = 1.0 / (1.0 + R2 * g + g * g);
}

double StateVariableFilter::processSample (int channel, double x) noexcept
{
    auto& ls1 = s1[(size_t) channel];
    auto& ls2 = s2[(size_t) channel];
    // The highpass value must come first, from the old states; the bandpass and lowpass values are
    // built on it.
    const auto yHP = h * (x - ls1 * (g + R2) - ls2);
    const auto yBP = yHP * g + ls1;
    ls1 = yHP * g + yBP;
    const auto yLP = yBP * g + ls2;
    ls2 = yBP * g + yLP;

    switch (type)
    {
        case Type::bandpass: return yBP;
        case Type::highpass: return yHP;
        case Type::lowpass:
        default:             return yLP;
    }
}

void StateVariableFilter::processPair (double* left, double* right, size_t numSamples) noexcept
{
#if ONDREL_SIMD_X86
    const auto gv = _mm_set1_pd (g);
    const auto gr = _mm_set1_pd (g + R2);
    const auto hv = _mm_set1_pd (h);
    // _mm_set_pd takes the high lane first, so left sits in the low lane and right in the high
    // one.
    auto z1 = _mm_set_pd (s1[1], s1[0]);
    auto z2 = _mm_set_pd (s2[1], s2[0]);

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto x = _mm_set_pd (right[i], left[i]);
        // Keeps the order of operations of processSample, so a change to one form has to be made
        // in the other.
        const auto hp = _mm_mul_pd (hv, _mm_sub_pd (_mm_sub_pd (x, _mm_mul_pd (z1, gr)), z2));
        const auto hpg = _mm_mul_pd (hp, gv);
        const auto bp = _mm_add_pd (hpg, z1);
        z1 = _mm_add_pd (hpg, bp);
        const auto bpg = _mm_mul_pd (bp, gv);
        const auto lp = _mm_add_pd (bpg, z2);
        z2 = _mm_add_pd (bpg, lp);

        const auto y = type == Type::highpass ? hp : type == Type::bandpass ? bp : lp;
        _mm_storel_pd (left + i, y);
        _mm_storeh_pd (right + i, y);
    }

    // The loop kept the states in registers; the next block reads them from the vectors.
    _mm_storel_pd (&s1[0], z1);
    _mm_storeh_pd (&s1[1], z1);
    _mm_storel_pd (&s2[0], z2);
    _mm_storeh_pd (&s2[1], z2);
#else
    for (size_t i = 0; i < numSamples; ++i)
    {
        left[i] = processSample (0, left[i]);
        right[i] = processSample (1, right[i]);
    }
#endif
}

void StateVariableFilter::process (const juce::dsp::ProcessContextReplacing<double>& context) noexcept
{
    auto& block = context.getOutputBlock();
    // Channels beyond the prepared count have no state and pass unfiltered.
    const auto numChannels = juce::jmin (block.getNumChannels(), s1.size());
    const auto numSamples = block.getNumSamples();
    size_t channel = 0;

    if (numChannels >= 2)
    {
        processPair (block.getChannelPointer (0), block.getChannelPointer (1), numSamples);
        channel = 2;
    }

    for (; channel < numChannels; ++channel)
    {
        auto* samples = block.getChannelPointer (channel);

        for (size_t i = 0; i < numSamples; ++i)
            samples[i] = processSample ((int) channel, samples[i]);
    }

    for (auto* state : { &s1, &s2 })
        for (auto& v : *state)
            juce::dsp::util::snapToZero (v);
}
