/*
 * Filters up to two channels with a second-order section whose frequency, Q and gain glide towards
 * posted targets. Setters may run beside the audio thread: they leave a left/right pair in an
 * atomic slot, and the start of a block moves it into the ramps. The block is then filtered with
 * fixed coefficients, and its end redesigns them if a ramp has moved, so a change is heard one
 * block later. Sections can also run as a cascade, where neighbours of the same kind share one
 * loop. Each section keeps its own memories, so both routes carry on from the same state.
 */
#include "dsp/FilterSection.h"

#include "dsp/SimdSupport.h"

#include <cmath>
#include <cstring>

namespace
{
// memcpy is the well-defined way to view a float's bits; a pointer cast would break the aliasing
// rules.
std::uint32_t bitsOf (float v) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &v, sizeof (bits));
    return bits;
}

float floatOf (std::uint32_t bits) noexcept
{
    float v;
    std::memcpy (&v, &bits, sizeof (v));
    return v;
}
} // namespace

FilterSection::FilterSection (int modeToUse) : mode (modeToUse)
{
    jassert (mode >= lowPass && mode <= prescribedNyquistPeak);

    // The applied values must be in place before setRampLengths, which starts the ramps from them.
    // The six numbers are b0, b1, b2, a0, a1, a2 of a filter that passes its input unchanged, in
    // force until the first design.
    for (size_t side = 0; side < 2; ++side)
    {
        appliedFrequency[side].store (100.0f);
        appliedQ[side].store (0.707f);
        appliedGain[side].store (1.0f);
        *filters[side].state = std::array<double, 6> { { 1.0, 0.0, 0.0, 1.0, 0.0, 0.0 } };
    }

    setRampLengths();
}

void FilterSection::setRampLengths()
{
    // Length in ramp steps, not blocks; it depends on the sample rate, so prepare has to work it
    // out again. The ramps then stand still at the applied values, with no glide left over from
    // before.
    const int length = (int) std::floor ((double) rampSeconds * sampleRate);

    for (size_t side = 0; side < 2; ++side)
    {
        frequencyRamp[side].reset (length);
        frequencyRamp[side].setCurrentAndTargetValue (appliedFrequency[side].load());
        qRamp[side].reset (length);
        qRamp[side].setCurrentAndTargetValue (appliedQ[side].load());
        gainRamp[side].reset (length);
        gainRamp[side].setCurrentAndTargetValue (appliedGain[side].load());
    }
}

void FilterSection::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    blockSize = (int) spec.maximumBlockSize;
    numChannels = (int) spec.numChannels;

    for (auto& b : biquads)
        b.prepare (spec);

    // Targets set before now are dropped: the ramps restart from the applied values.
    pendingFrequency.store (nothingPending);
    pendingQ.store (nothingPending);
    pendingGain.store (nothingPending);
    setRampLengths();

    for (auto& f : filters)
        f.prepare (spec);

    // filterChannel leaves the samples alone in the IIR modes until this is set. The update that
    // follows designs coefficients for the new sample rate even though no ramp has moved, which
    // endBlock would not do.
    prepared = true;
    update();

    for (auto& f : filters)
        f.reset();

    // The IIR loops here keep their memories in iirState and use the juce filters for their
    // coefficients, so resetting those filters alone would leave old signal behind.
    for (auto& st : iirState)
        st = {};
}

// Clears only the signal memories; ramps, pending targets and coefficients stay as they are.
void FilterSection::reset() noexcept
{
    for (auto& st : iirState)
        st = {};

    for (auto& b : biquads)
        b.reset();
}

// Left goes in the upper 32 bits, right in the lower: 1.0f and 2.0f become 0x3F80000040000000. A
// single store means the reader cannot combine the left of one call with the right of another. A
// newer post replaces one not yet taken.
void FilterSection::post (std::atomic<std::uint64_t>& slot, float left, float right) noexcept
{
    slot.store (((std::uint64_t) bitsOf (left) << 32) | bitsOf (right), std::memory_order_release);
}

// Empties the slot and retargets both ramps, or answers false with the ramps untouched. The plain
// load spares the costlier exchange on blocks without a new target; the exchange is what claims
// the pair, so its result has to be checked again.
bool FilterSection::take (std::atomic<std::uint64_t>& slot, Ramp& left, Ramp& right) noexcept
{
    if (slot.load (std::memory_order_relaxed) == nothingPending)
        return false;

    const auto word = slot.exchange (nothingPending, std::memory_order_acquire);

    if (word == nothingPending)
        return false;

    left.setTargetValue (floatOf ((std::uint32_t) (word >> 32)));
    right.setTargetValue (floatOf ((std::uint32_t) word));
    return true;
}

// A left value of zero or less becomes 5 Hz, and a right one of zero or less copies the left: (0,
// -1) posts 5 and 5. The order matters, as the right side must copy the corrected value.
void FilterSection::setFrequency (float left, float right)
{
    if (left <= 0.0f)
        left = 5.0f;

    post (pendingFrequency, left, right <= 0.0f ? left : right);
}

// Only the right value has a fallback; the left is posted as given.
void FilterSection::setQ (float left, float right)
{
    post (pendingQ, left, right <= 0.0f ? left : right);
}

// A right gain of 0 means "same as left", so the right side cannot be silenced on its own through
// this call.
void FilterSection::setGain (float left, float right)
{
    post (pendingGain, left, right <= 0.0f ? left : right);
}

// Answers the value of the latest design, after the upper limit, not the posted target. Any
// channel other than 1 reads the left side.
float FilterSection::getFrequency (int channel) const noexcept
{
    return appliedFrequency[channel == 1 ? 1 : 0].load (std::memory_order_relaxed);
}

float FilterSection::getQ (int channel) const noexcept
{
    return appliedQ[channel == 1 ? 1 : 0].load (std::memory_order_relaxed);
}

// Designs both sides from where the ramps stand now and publishes the values used. It writes the
// coefficients the filter loops read, so it must not overlap with filtering.
void FilterSection::update()
{
    for (size_t side = 0; side < 2; ++side)
    {
        float f = frequencyRamp[side].getCurrentValue();
        const float q = qRamp[side].getCurrentValue();
        const float g = gainRamp[side].getCurrentValue();

        // Keeps the raw ramp values, before the frequency limit, because endBlock compares them
        // with the ramps. At 48 kHz a ramp resting at 23000 Hz is designed at 22848 Hz; had 22848
        // been kept here, each block would see a difference and redesign.
        designedFrom[side * 3] = f;
        designedFrom[side * 3 + 1] = q;
        designedFrom[side * 3 + 2] = g;

        if ((double) f >= 0.476 * sampleRate)
            f = (float) (0.476 * sampleRate);

        appliedFrequency[side].store (f, std::memory_order_relaxed);
        appliedQ[side].store (q, std::memory_order_relaxed);
        appliedGain[side].store (g, std::memory_order_relaxed);

        designChannel ((int) side, f, q, g);
    }
}

// The three IIR modes overwrite the coefficients inside the existing state object, so the pointer
// held by the filter stays the same. The fourth mode leaves them alone and sets up its biquad
// instead.
void FilterSection::designChannel (int side, float f, float q, float g)
{
    using Design = juce::dsp::IIR::ArrayCoefficients<double>;
    auto& coefficients = *filters[(size_t) side].state;

    switch (mode)
    {
        case lowPass:
            coefficients = Design::makeLowPass (sampleRate, (double) f, (double) q);
            break;

        case highPass:
            coefficients = Design::makeHighPass (sampleRate, (double) f, (double) q);
            break;

        case peak:
            coefficients = Design::makePeakFilter (sampleRate, (double) f, (double) q, (double) g);
            break;

        case prescribedNyquistPeak:
        {
            auto& b = biquads[(size_t) side];
            const double limitedFrequency = juce::jlimit (b.minFrequency, b.maxFrequency, (double) f);
            // The bandwidth is the reciprocal of Q limited to 1..5: Q 4 gives 0.25, while 0.5
            // gives 1 and 10 gives 0.2.
            const double limitedBandwidth = 1.0 / (double) juce::jlimit (1.0f, 5.0f, q);
            const double limitedGain = (double) juce::jlimit (0.01f, 5.0f, g);

            // Compares the limited values, so a ramp moving wholly outside the limits, say Q from
            // 0.6 to 0.8, costs no new design.
            if (limitedFrequency != b.frequency || limitedBandwidth != b.bandwidthFactor || limitedGain != b.gain)
            {
                b.frequency = limitedFrequency;
                b.bandwidthFactor = limitedBandwidth;
                b.gain = limitedGain;
                b.updateCoefficients();
            }
            break;
        }

        default:
            break;
    }
}

// Ramp steps per block. The count ignores the block's length, so a glide lasts a number of blocks:
// 960 steps taken 4 at a time need 240 blocks, whether these are short or long.
int FilterSection::advanceSteps() const noexcept
{
    // At least one step, so that ramps still finish at rates below 10 kHz.
    return std::max (1, (int) ((double) advanceSeconds * sampleRate));
}

// Targets are taken before the ramps advance, so a new one already counts in this block's step.
// The coefficients are not touched here; the block still runs on those of the last update.
void FilterSection::beginBlock() noexcept
{
    take (pendingFrequency, frequencyRamp[0], frequencyRamp[1]);
    take (pendingQ, qRamp[0], qRamp[1]);
    take (pendingGain, gainRamp[0], gainRamp[1]);

    const int n = advanceSteps();

    for (size_t side = 0; side < 2; ++side)
    {
        frequencyRamp[side].skip (n);
        qRamp[side].skip (n);
        gainRamp[side].skip (n);
    }
}

// Picks a loop that handles both sides at once where there is one, otherwise goes side by side.
// Channels beyond the second pass through unchanged.
void FilterSection::filter (juce::dsp::AudioBlock<double>& block) noexcept
{
    const auto channels = std::min<size_t> (block.getNumChannels(), 2);

    if (channels == 2 && mode == prescribedNyquistPeak)
        BiquadBlock::processPair (biquads[0], block.getChannelPointer (0), biquads[1], block.getChannelPointer (1),
                                  block.getNumSamples());
    else if (runsIirPair (channels))
        filterIirPair (block.getChannelPointer (0), block.getChannelPointer (1), block.getNumSamples());
    else
        for (size_t side = 0; side < channels; ++side)
            filterChannel ((int) side, block.getSingleChannelBlock (side));
}

void FilterSection::endBlock() noexcept
{
    // Exact comparison is intended: a ramp at rest returns the same value each time, so a settled
    // section skips the design work. A move on either side redesigns both.
    bool moved = false;

    for (size_t side = 0; side < 2; ++side)
        moved = moved || frequencyRamp[side].getCurrentValue() != designedFrom[side * 3]
                || qRamp[side].getCurrentValue() != designedFrom[side * 3 + 1]
                || gainRamp[side].getCurrentValue() != designedFrom[side * 3 + 2];

    if (moved)
        update();
}

void FilterSection::process (juce::AudioBuffer<double>& buffer) noexcept
{
    beginBlock();
    juce::dsp::AudioBlock<double> block (buffer);
    filter (block);
    endBlock();
}

// Splits the list into runs of neighbours that can share a loop. Order is kept: IIR, IIR,
// prescribed, IIR with two channels runs as groups of 2, 1 and 1, since only adjacent sections are
// joined.
void FilterSection::processCascade (FilterSection* const* sections, int count, juce::AudioBuffer<double>& buffer) noexcept
{
    jassert (count <= maxCascade);
    count = std::min (count, maxCascade);

    // Each section's ramps and coefficients belong to it alone, so taking every section's
    // settings first and updating them all last gives what section-by-section processing gives.
    for (int k = 0; k < count; ++k)
        sections[k]->beginBlock();

    juce::dsp::AudioBlock<double> block (buffer);
    const auto channels = std::min<size_t> (block.getNumChannels(), 2);

    for (int first = 0; first < count;)
    {
        // A run of sections of one kind.
        auto* head = sections[first];
        int end = first + 1;
        const bool iir = head->runsIirPair (channels);
        const bool biquad = channels == 2 && head->mode == prescribedNyquistPeak;

        // When head fits neither paired loop, both conditions are false and the run stays one
        // section long. As end starts at first + 1, the outer loop moves on each time.
        while (end < count && (iir ? sections[end]->runsIirPair (channels)
                                   : biquad && sections[end]->mode == prescribedNyquistPeak))
            ++end;

        if (iir)
        {
            filterIirCascade (sections + first, end - first, block.getChannelPointer (0), block.getChannelPointer (1), block.getNumSamples());
        }
        else if (biquad)
        {
            BiquadBlock* lefts[maxCascade];
            BiquadBlock* rights[maxCascade];

            // These point at the sections' own biquads, so the memories advance in place and need
            // no copying back.
            for (int k = first; k < end; ++k)
            {
                lefts[k - first] = &sections[k]->biquads[0];
                rights[k - first] = &sections[k]->biquads[1];
            }

            BiquadBlock::processCascadePairs (lefts, rights, end - first, block.getChannelPointer (0), block.getChannelPointer (1),
                                              block.getNumSamples());
        }
        else
        {
            for (int k = first; k < end; ++k)
                sections[k]->filter (block);
        }

        first = end;
    }

    for (int k = 0; k < count; ++k)
        sections[k]->endBlock();
}

// The block is a view passed by value; the samples it refers to are filtered in place.
void FilterSection::filterChannel (int side, juce::dsp::AudioBlock<double> channel) noexcept
{
    juce::dsp::ProcessContextReplacing<double> context (channel);

    if (mode == prescribedNyquistPeak)
        biquads[(size_t) side].process (context);
    else if (prepared)
        filterIir (side, channel.getChannelPointer (0), channel.getNumSamples());
}

// The arithmetic of juce::dsp::IIR::Filter at order 2 (not bypassed), flush included.
void FilterSection::filterIir (int side, double* data, size_t numSamples) noexcept
{
    // Five values, since a0 has been divided out: b0, b1, b2, a1, a2. An impulse of 1 from rest
    // outputs b0, then leaves lv1 = b1 - b0 * a1 and lv2 = b2 - b0 * a2.
    const auto* c = filters[(size_t) side].state->getRawCoefficients();
    const auto b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
    auto& st = iirState[(size_t) side];
    auto lv1 = st[0], lv2 = st[1];

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto input = data[i];
        const auto output = (input * b0) + lv1;
        data[i] = output;
        // lv1 needs the previous sample's lv2, so it has to be updated first.
        lv1 = (input * b1) - (output * a1) + lv2;
        lv2 = (input * b2) - (output * a2);
    }

    // A fading tail leaves ever smaller memories; zeroing tiny ones keeps later silent blocks out
    // of slow denormal arithmetic.
    juce::dsp::util::snapToZero (lv1);
    juce::dsp::util::snapToZero (lv2);
    st = { lv1, lv2 };
}

// No term crosses from one side to the other, so the result equals filterIir run on each side with
// its own coefficients and memory.
void FilterSection::filterIirPair (double* left, double* right, size_t numSamples) noexcept
{
    const auto* l = filters[0].state->getRawCoefficients();
    const auto* r = filters[1].state->getRawCoefficients();
    const auto lb0 = l[0], lb1 = l[1], lb2 = l[2], la1 = l[3], la2 = l[4];
    const auto rb0 = r[0], rb1 = r[1], rb2 = r[2], ra1 = r[3], ra2 = r[4];
    auto llv1 = iirState[0][0], llv2 = iirState[0][1];
    auto rlv1 = iirState[1][0], rlv2 = iirState[1][1];

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto linput = left[i];
        const auto rinput = right[i];
        const auto loutput = (linput * lb0) + llv1;
        const auto routput = (rinput * rb0) + rlv1;
        left[i] = loutput;
        right[i] = routput;
        llv1 = (linput * lb1) - (loutput * la1) + llv2;
        rlv1 = (rinput * rb1) - (routput * ra1) + rlv2;
        llv2 = (linput * lb2) - (loutput * la2);
        rlv2 = (rinput * rb2) - (routput * ra2);
    }

    juce::dsp::util::snapToZero (llv1);
    juce::dsp::util::snapToZero (llv2);
    juce::dsp::util::snapToZero (rlv1);
    juce::dsp::util::snapToZero (rlv2);
    iirState[0] = { llv1, llv2 };
    iirState[1] = { rlv1, rlv2 };
}

#if ONDREL_SIMD_X86
namespace
{
// One section of a cascade: both sides' coefficients and memories, left in lane 0.
struct IirLanes
{
    __m128d b0, b1, b2, a1, a2, lv1, lv2;
};

// Sends each sample pair through all sections before fetching the next. A section depends only on
// its own memory and its input so far, so this equals running whole blocks section after section.
// The count is a template argument so that the inner loop has a length known at compile time.
template <size_t count>
void runIirCascade (IirLanes* s, double* left, double* right, size_t numSamples) noexcept
{
    // Works on a local copy, which the compiler need not assume the audio pointers alias; the
    // memories must be copied back at the end.
    IirLanes st[count];

    for (size_t k = 0; k < count; ++k)
        st[k] = s[k];

    for (size_t i = 0; i < numSamples; ++i)
    {
        // _mm_set_pd takes the high lane first, hence right before left; the stores below put the
        // low lane in left and the high lane in right.
        auto x = _mm_set_pd (right[i], left[i]);

        for (size_t k = 0; k < count; ++k)
        {
            auto& c = st[k];
            const auto y = _mm_add_pd (_mm_mul_pd (x, c.b0), c.lv1);
            c.lv1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (x, c.b1), _mm_mul_pd (y, c.a1)), c.lv2);
            c.lv2 = _mm_sub_pd (_mm_mul_pd (x, c.b2), _mm_mul_pd (y, c.a2));
            // This section's output is the next one's input; after the last section x holds the
            // result.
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

// The arithmetic of filterIirPair, section after section on each sample.
void FilterSection::filterIirCascade (FilterSection* const* sections, int count, double* left, double* right, size_t numSamples) noexcept
{
#if ONDREL_SIMD_X86
    // Room for maxCascade sections, so count must not exceed it; processCascade limits it before
    // calling.
    IirLanes lanes[maxCascade];

    for (int k = 0; k < count; ++k)
    {
        const auto* l = sections[k]->filters[0].state->getRawCoefficients();
        const auto* r = sections[k]->filters[1].state->getRawCoefficients();
        const auto& st = sections[k]->iirState;
        lanes[k] = { _mm_set_pd (r[0], l[0]), _mm_set_pd (r[1], l[1]), _mm_set_pd (r[2], l[2]),
                     _mm_set_pd (r[3], l[3]), _mm_set_pd (r[4], l[4]),
                     _mm_set_pd (st[1][0], st[0][0]), _mm_set_pd (st[1][1], st[0][1]) };
    }

    // Runs of up to four sections in one loop; longer cascades go four at a time.
    for (int first = 0; first < count; first += 4)
    {
        // Six sections run as 4 and then 2. The second pass reads the buffers the first has
        // already filtered, which keeps the sections in series.
        switch (std::min (4, count - first))
        {
            case 1:  runIirCascade<1> (lanes + first, left, right, numSamples); break;
            case 2:  runIirCascade<2> (lanes + first, left, right, numSamples); break;
            case 3:  runIirCascade<3> (lanes + first, left, right, numSamples); break;
            default: runIirCascade<4> (lanes + first, left, right, numSamples); break;
        }
    }

    // Hands the memories back to their sections, flushed as in filterIirPair, so the next block
    // may take either route.
    for (int k = 0; k < count; ++k)
    {
        double lv1[2], lv2[2];
        _mm_storeu_pd (lv1, lanes[k].lv1);
        _mm_storeu_pd (lv2, lanes[k].lv2);

        for (int side = 0; side < 2; ++side)
        {
            juce::dsp::util::snapToZero (lv1[side]);
            juce::dsp::util::snapToZero (lv2[side]);
            sections[k]->iirState[(size_t) side] = { lv1[side], lv2[side] };
        }
    }
#else
    // Without SIMD each section filters the whole block before the next begins, with its own flush
    // and write-back.
    for (int k = 0; k < count; ++k)
        sections[k]->filterIirPair (left, right, numSamples);
#endif
}
