/*
 * Compares code that handles several channels, filters or bands in one pass with the same work
 * done piece by piece. The tests give both sides equal settings and copies of the same noise,
 * process in place, and then compare the samples. Uneven block lengths make state carry over
 * between calls and leave odd remainders for the vector loops. Comparison is exact except where
 * the sine shaper runs, and the tests of the shapers repeat it at the available vector levels.
 */
#include "dsp/API5500.h"
#include "dsp/DifferenceSaturator.h"
#include "dsp/EqBand.h"
#include "dsp/FilterSection.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/K_264.h"
#include "dsp/SampleRateContext.h"
#include "dsp/ShaperPair.h"
#include "tests/unit/SignalTestSupport.h"
#include "tests/unit/SimdTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// The multi-channel paths run channels 0 and 1 in one loop; they must give, bit for bit, what
// each channel alone gives (the sine shaper: to the rounding of its vector sine).
namespace
{
std::vector<double> noise (int length, int seed)
{
    juce::Random random (seed);
    std::vector<double> v ((size_t) length);
    // The second random number sets the scale, from 0.0001 up to 10 in even steps of decibels: 0.8
    // gives a scale of 1, so about a fifth of the samples are scaled above 1. This drives the
    // units with both very quiet and overloaded input. The fixed seed makes a failure repeatable.
    for (auto& x : v)
        x = (random.nextDouble() * 2.0 - 1.0) * std::pow (10.0, random.nextDouble() * 5.0 - 4.0);
    return v;
}
} // namespace

TEST (PairedChannels, K264ChannelsMatchSampleProcessing)
{
    SampleRateContext context;
    context.setSampleRate (48000.0);
    constexpr int length = 1100;
    const int blockLengths[] = { 1, 3, 128, 129, 300, 7, 512 };

    forEachSimdLevel ([&] {
        for (const int shaper : { K_264::cubicShaper, K_264::sineShaper })
        {
            for (const float drive : { 0.02f, 0.6f, 1.0f })
            {
                // Both units come from this one function, so they start with equal settings and
                // fresh state for every shaper, drive and vector level. They keep a pointer to the
                // context, which has to outlive them.
                auto makeUnit = [&] {
                    auto unit = std::make_unique<K_264> (&context);
                    unit->prepare ({ 48000.0, 512, 3 });
                    unit->setShaper (shaper);
                    unit->setCutoff (11.0f);
                    unit->setDrive (drive);
                    return unit;
                };

                auto bySample = makeUnit();
                auto byChannels = makeUnit();
                std::vector<std::vector<double>> expected, actual;

                // Three channels cover the pair 0 and 1 as well as a channel left over. Each has
                // its own seed, so swapped or mixed channels would show.
                for (int ch = 0; ch < 3; ++ch)
                {
                    expected.push_back (noise (length, 7 + ch));
                    actual.push_back (expected.back());
                }

                // processSample overwrites its argument, so expected holds the input before this
                // loop and the output after it. Channels take turns within each sample, which
                // requires their states to be separate.
                for (int i = 0; i < length; ++i)
                    for (int ch = 0; ch < 3; ++ch)
                        bySample->processSample (expected[(size_t) ch][(size_t) i], ch);

                for (int start = 0, k = 0; start < length; ++k)
                {
                    // The seven lengths add up to 1080, so the list starts again with 1 and 3, and
                    // the next 128 is cut to the 16 samples that remain of 1100.
                    const auto n = std::min (blockLengths[k % 7], length - start);
                    double* channels[3] { actual[0].data() + start, actual[1].data() + start, actual[2].data() + start };
                    byChannels->processChannels (channels, 3, n);
                    start += n;
                }

                for (int ch = 0; ch < 3; ++ch)
                {
                    SCOPED_TRACE (testing::Message() << "shaper " << shaper << " drive " << drive << " channel " << ch);

                    // The vector sine rounds differently from the scalar one, so the sine shaper
                    // gets a tolerance. The cubic shaper has no such excuse and must match
                    // exactly, in its samples and in the DC tracker's final state.
                    if (shaper == K_264::sineShaper)
                    {
                        chaintest::expectSameToSineRounding (actual[(size_t) ch].data(), expected[(size_t) ch].data(), (size_t) length);
                        EXPECT_NEAR (bySample->getDcTracker (ch).state, byChannels->getDcTracker (ch).state, 1.0e-6);
                    }
                    else
                    {
                        EXPECT_EQ (expected[(size_t) ch], actual[(size_t) ch]);
                        EXPECT_EQ (bySample->getDcTracker (ch).state, byChannels->getDcTracker (ch).state);
                    }
                }
            }
        }
    });
}

// The vector cubic path replaces its division by 3; a dense sweep of floats in [-1, 1] at full
// drive (so the shaper sees the float itself) against the per-sample path.
TEST (PairedChannels, CubicBlockMatchesSamplesAcrossTheFloatRange)
{
    SampleRateContext context;
    K_264 byBlock (&context), bySample (&context);
    for (auto* unit : { &byBlock, &bySample })
    {
        unit->prepare ({ 44100.0, 512, 1 });
        unit->setShaper (K_264::cubicShaper);
        unit->setDrive (1.0f);
    }

    std::vector<double> block;
    // 0x3f800000 is the bit pattern of 1.0f, and positive floats sort in the order of their bits.
    // Stepping through patterns rather than values therefore visits every exponent, from zero and
    // the denormals upwards. The odd step of 1021 also varies the lowest mantissa bits. It yields
    // 1043441 patterns, each used with both signs.
    for (std::uint32_t bits = 0; bits <= 0x3f800000u; bits += 1021)
    {
        float f;
        // Copying the bytes reads the pattern as a float without breaking the aliasing rules, as a
        // pointer cast would.
        std::memcpy (&f, &bits, sizeof (f));
        block.push_back ((double) f);
        block.push_back ((double) -f);
    }

    // Computed once, outside the loop over vector levels, so each level is held to the same
    // per-sample result.
    auto expected = block;
    for (auto& s : expected)
        bySample.processSample (s, 0);

    forEachSimdLevel ([&] {
        auto actual = block;
        byBlock.processBlock (actual.data(), (int) actual.size(), 0);

        ASSERT_EQ (expected.size(), actual.size());
        for (size_t i = 0; i < actual.size(); ++i)
            ASSERT_EQ (expected[i], actual[i]) << "at " << i;
    });
}

// With the same settings on both sides, channel 1 of a two-channel block must come out as the
// same signal does through a one-channel section.
TEST (PairedChannels, FilterSectionRightChannelMatchesASingleChannel)
{
    for (const int mode : { FilterSection::lowPass, FilterSection::highPass, FilterSection::peak,
                            FilterSection::prescribedNyquistPeak })
    {
        FilterSection mono (mode), stereo (mode);
        mono.prepare ({ 48000.0, 512, 1 });
        stereo.prepare ({ 48000.0, 512, 2 });

        // Left and right are different noise, so anything leaking from channel 0 into channel 1
        // breaks the match.
        const auto left = noise (2000, 3), right = noise (2000, 4);
        auto expected = right;
        juce::AudioBuffer<double> both (2, 2000);
        std::copy (left.begin(), left.end(), both.getWritePointer (0));
        std::copy (right.begin(), right.end(), both.getWritePointer (1));

        for (int start = 0, k = 0; start < 2000; ++k)
        {
            // Blocks alternate between 300 and 77 samples, so the new settings arrive at sample
            // 377, when the filters already hold signal. Both sections must get them before the
            // same block.
            if (k == 2)
                for (auto* s : { &mono, &stereo })
                {
                    s->setFrequency (900.0f, -1.0f);
                    s->setQ (1.4f, -1.0f);
                    s->setGain (2.5f, -1.0f);
                }

            const auto n = std::min (k % 2 == 0 ? 300 : 77, 2000 - start);
            double* monoChannel[1] { expected.data() + start };
            // These buffers only refer to the memory passed in and copy nothing, so processing
            // writes straight into expected and both.
            juce::AudioBuffer<double> monoBlock (monoChannel, 1, n);
            juce::AudioBuffer<double> stereoBlock (both.getArrayOfWritePointers(), 2, start, n);
            mono.process (monoBlock);
            stereo.process (stereoBlock);
            start += n;
        }

        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ (expected[(size_t) i], both.getSample (1, i)) << "mode " << mode << " at " << i;
    }
}

// Four bands (two of each kind of section) with cut and punch sections run as one cascade must
// give, bit for bit, what each section alone gives in turn, across block sizes and while the
// sections glide to new settings.
TEST (PairedChannels, BandCascadeMatchesSectionBySection)
{
    const juce::dsp::ProcessSpec spec { 48000.0, 512, 2 };
    const int modes[] = { FilterSection::peak, FilterSection::peak, FilterSection::prescribedNyquistPeak,
                          FilterSection::prescribedNyquistPeak };
    const float frequencies[] = { 120.0f, 900.0f, 4000.0f, 11000.0f };
    std::vector<std::unique_ptr<EqBand>> cascaded, separate;

    // The four bands differ in the sections they use: 0 and 2 cut and have punch, 1 boosts with
    // punch, and 3 boosts with its main section alone.
    for (int b = 0; b < 4; ++b)
        for (auto* set : { &cascaded, &separate })
        {
            auto band = std::make_unique<EqBand> (modes[b], "B");
            band->frequency = frequencies[b];
            band->gainDb = b % 2 == 0 ? -7.0f : 5.0f;
            band->type = b == 3 ? EqBand::peakOnly : EqBand::punchx1;
            band->updateInterval = 1.0e9f; // one update, in the first block
            band->prepare (spec);
            set->push_back (std::move (band));
        }

    const auto left = noise (3000, 21), right = noise (3000, 22);
    juce::AudioBuffer<double> a (2, 3000), b (2, 3000);
    for (auto* buffer : { &a, &b })
    {
        std::copy (left.begin(), left.end(), buffer->getWritePointer (0));
        std::copy (right.begin(), right.end(), buffer->getWritePointer (1));
    }

    // The cascade makes its one update inside processBands. The separate bands have their sections
    // called directly, which bypasses that, so the update is made here before the first block.
    for (auto& band : separate)
        band->update();

    for (int start = 0, k = 0; start < 3000; ++k)
    {
        const auto n = std::min (k % 2 == 0 ? 511 : 7, 3000 - start);

        // Reached at sample 1029, after blocks of 511, 7 and 511. The main section's frequency
        // goes up by 1.3, from 120 to 156 Hz for the first band, while band->frequency keeps its
        // value. The long update interval matters here, as another update would work from the
        // band's own settings again.
        if (k == 3)
            for (auto* set : { &cascaded, &separate })
                for (auto& band : *set)
                {
                    band->mainSection.setFrequency (band->frequency * 1.3f, -1.0f);
                    band->punchSection.setGain (1.5f, 0.7f);
                }

        // The array order is the processing order and has to match the loop over the separate
        // bands. Another order would round differently and fail an exact comparison.
        EqBand* bands[4] { cascaded[0].get(), cascaded[1].get(), cascaded[2].get(), cascaded[3].get() };
        juce::AudioBuffer<double> viewA (a.getArrayOfWritePointers(), 2, start, n);
        EqBand::processBands (bands, 4, viewA);

        juce::AudioBuffer<double> viewB (b.getArrayOfWritePointers(), 2, start, n);
        for (auto& band : separate)
        {
            // Main, cut, then punch is the order the cascade has to reproduce. The two conditions
            // leave out the sections a band does not use: cut only for negative gain, punch only
            // when the type is not peakOnly.
            band->mainSection.process (viewB);
            if (band->gainDb.load() < 0.0f)
                band->cutSection.process (viewB);
            if (band->type.load() != EqBand::peakOnly)
                band->punchSection.process (viewB);
        }

        start += n;
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " at " << i;
}

// Two multimode filters in one loop must give, bit for bit, what the first and then the second
// give, with gains steady and gliding, for every output type and for extra channels.
TEST (PairedChannels, MultimodeCascadeMatchesOneFilterAfterTheOther)
{
    const int blockLengths[] = { 512, 7, 300, 1, 129 };
    constexpr int length = 14000; // the gain glides for 11025 ramp steps, then holds

    // The counter holds two types as base-6 digits: 8 means first type 1 and second type 2. Two
    // channels step by 1 and cover all 36 pairs. One and three channels step by 7, which gives 0,
    // 7, 14 and so on to 35, the six pairs of equal types.
    for (const int channels : { 1, 2, 3 })
        for (int types = 0; types < 36; types += channels == 2 ? 1 : 7)
        {
            const int firstType = types / 6, secondType = types % 6;
            SCOPED_TRACE (testing::Message() << channels << " channels, types " << firstType << " " << secondType);

            auto make = [&] (int type, double cutoff, double gain) {
                auto f = std::make_unique<API5500<double>> ("test");
                f->setType (type);
                f->prepare ({ 48000.0, 512, (juce::uint32) channels });
                f->setCutoff (cutoff);
                f->setQ (0.8);
                f->setGain (gain);
                f->enableGainRamp();
                return f;
            };

            auto a1 = make (firstType, 300.0, -0.4), a2 = make (secondType, 5000.0, 0.7);
            auto b1 = make (firstType, 300.0, -0.4), b2 = make (secondType, 5000.0, 0.7);
            const auto input = chaintest::noise (channels, length, 30 + types, 0.7);
            auto a = input, b = input;

            for (int start = 0, k = 0; start < length; ++k)
            {
                // The gain change comes at block 6, which starts at sample 1461 and leaves 12539
                // samples, more than the 11025 steps of a ramp. Only the first filter of each side
                // gets it, so its glide ends later than the second's, and the cascade also runs
                // with one gain gliding and the other steady.
                const auto n = std::min (blockLengths[k % 5], length - start);

                // A new gain now and then restarts the ramps (the first one runs from 0).
                if (k == 6)
                    for (auto* f : { a1.get(), b1.get() })
                        f->setGain (0.9);

                juce::AudioBuffer<double> viewA (a.getArrayOfWritePointers(), channels, start, n);
                juce::AudioBuffer<double> viewB (b.getArrayOfWritePointers(), channels, start, n);
                // The cascade takes both filters in one call; the first argument is the one whose
                // output feeds the second, matching b1 before b2 below.
                API5500<double>::processCascade (*a1, *a2, viewA);
                b1->process (viewB);
                b2->process (viewB);
                start += n;
            }

            chaintest::expectIdentical (a, b);
        }
}

// The hammer section's units at 4x, as the chain runs them, with the vector paths against the
// scalar forms: the same to the rounding of the vector sine (within -120 dB).
TEST (PairedChannels, OversampledHammerSectionMatchesTheScalarForms)
{
    SampleRateContext context;
    context.setSampleRate (48000.0);
    const juce::dsp::ProcessSpec spec { 48000.0, 512, 2 };
    const auto input = chaintest::noise (2, 6000, 8, 1.5);

    // Every run builds new units and works on a copy of the input, so no filter state passes from
    // one vector level to the next.
    const auto run = [&] (SimdSupport::Level level) {
        SimdSupport::setLimit (level);
        K_264 hammer (&context);
        ShaperPair pair (&context);
        DifferenceSaturator difference (&context);
        HalfBandOversampler oversampler (2, 2);
        hammer.prepare (spec);
        hammer.setShaper (K_264::sineShaper);
        hammer.setCutoff (11.0f);
        hammer.setDrive (0.1f);
        pair.prepare (spec);
        pair.setDrives (0.023f, 0.023f);
        difference.prepare (spec);
        difference.setDrive (0.019f, 0.023f, 0.023f);
        oversampler.initProcessing (512);

        auto output = input;
        for (int start = 0; start < output.getNumSamples(); start += 512)
        {
            // 6000 samples make 11 full blocks and a last one of 368, so a shorter block is
            // covered too. At 4x the units get 2048 samples for a full block and 1472 for the
            // last.
            juce::dsp::AudioBlock<double> block (output.getArrayOfWritePointers(), 2, (size_t) start,
                                                 (size_t) std::min (512, output.getNumSamples() - start));
            // The units work in place on the block returned here, and processSamplesDown is given
            // only the original block. The oversampled data must therefore stay where it is until
            // that call, which writes the result back into output.
            auto up = oversampler.processSamplesUp (block);
            double* channels[2] { up.getChannelPointer (0), up.getChannelPointer (1) };
            hammer.processChannels (channels, 2, (int) up.getNumSamples());
            // The drives set above are pending until this call, so it has to come before the block
            // is processed; the same goes for the difference saturator.
            pair.applyPendingSettings();
            pair.processChannels (channels, 2, (int) up.getNumSamples());
            difference.applyPendingSettings();
            difference.processChannels (channels, 2, (int) up.getNumSamples());
            oversampler.processSamplesDown (block);
        }

        // The limit outlasts this function, so it is raised again here. Otherwise later tests
        // would run at whichever level came last.
        SimdSupport::setLimit (SimdSupport::avx2);
        return output;
    };

    const auto reference = run (SimdSupport::scalar);

    // Levels above what the processor offers are not tried. If detected() is below sse2, the loop
    // does not run and nothing is compared.
    for (int level = SimdSupport::sse2; level <= SimdSupport::detected(); ++level)
    {
        SCOPED_TRACE (testing::Message() << "vector level " << level);
        chaintest::expectSameToSineRounding (run ((SimdSupport::Level) level), reference);
    }
}
