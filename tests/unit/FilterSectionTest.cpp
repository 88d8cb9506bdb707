/*
 * Checks a two-channel filter section by measuring what it does to impulses, silence and seeded
 * noise. Most tests follow one path: prepare a section, post left and right settings, run silence
 * until the ramps have finished, then filter a signal or read the applied values back. Silence
 * moves the ramps but leaves the filter memory at zero, so later output depends on the settled
 * settings alone. Spectra are compared with analytic magnitudes within a tolerance, while tests
 * that pair two sections demand identical samples. The last test posts settings from a second
 * thread while blocks are being processed.
 */
#include "dsp/FilterSection.h"

#include "tests/unit/FilterResponse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace filterresponse;

namespace
{
constexpr int blockSize = 512;
constexpr int settleBlocks = 16; // every ramp finishes within 12 blocks

void prepare (FilterSection& section, double sampleRate, int numChannels = 2, int maxBlock = blockSize)
{
    // The aggregate follows the member order of juce::dsp::ProcessSpec: sample rate, largest
    // block, channel count. The helper takes the channel count before the block size, so the two
    // swap places here.
    section.prepare ({ sampleRate, (juce::uint32) maxBlock, (juce::uint32) numChannels });
}

juce::AudioBuffer<double> noiseBuffer (int numChannels, int length, unsigned seed)
{
    // One generator fills channel after channel, so the same seed and shape give the same samples
    // again. Tests rely on this when they call it a second time instead of copying a buffer.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    juce::AudioBuffer<double> buffer (numChannels, length);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, noise (rng));
    return buffer;
}

bool sameSamples (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b, int channel)
{
    // The comparison is exact, with no tolerance. The length comes from a, so b must be at least
    // as long and both must have the channel.
    for (int i = 0; i < a.getNumSamples(); ++i)
        if (a.getSample (channel, i) != b.getSample (channel, i))
            return false;
    return true;
}

struct Side
{
    // Settings of one channel, in the order the brace lists below use: frequency in Hz, q, linear
    // gain.
    float frequency, q, gain;
};

struct ResponseCase
{
    // Passed as it is to the FilterSection constructor and compared with its mode constants.
    int mode;
    double sampleRate;
    Side left, right;
};

// Analytic magnitude of the design the mode stands for, with the section's limits applied.
double expectedMagnitude (int mode, double f, const Side& s, double fs)
{
    // The first three modes have a closed form at any frequency and return here. The remaining one
    // falls out of the switch to the code below, which can answer at three frequencies only.
    switch (mode)
    {
        case FilterSection::lowPass:  return lowPassMagnitude (f, s.frequency, s.q, fs);
        case FilterSection::highPass: return highPassMagnitude (f, s.frequency, s.q, fs);
        case FilterSection::peak:     return peakMagnitude (f, s.frequency, s.q, s.gain, fs);
        default: break;
    }

    // Centre and bandwidth in radians per sample. At 44100 Hz a 15000 Hz bell with q 2.5 has w0 =
    // 2.137 and dw = 0.855. The limits of 1 to 5 for q and 0.01 to 5 for gain belong to this mode
    // alone.
    const double w0 = 2.0 * pi * s.frequency / fs;
    const double dw = w0 / juce::jlimit (1.0, 5.0, (double) s.q);
    const double g = juce::jlimit (0.01, 5.0, (double) s.gain);
    if (f == 0.0)
        return 1.0;
    // Comparing floating-point values exactly works because the probe is this same float converted
    // to double.
    if (f == s.frequency)
        return g;
    // Any frequency other than 0 and the centre gets the Nyquist value, so a new probe for this
    // mode needs its own branch first.
    return prototypeMagnitude (pi, w0, dw, g); // the Nyquist frequency
}
} // namespace

class FilterSectionResponse : public ::testing::TestWithParam<ResponseCase>
{
};

// Left and right settings differ; each channel's measured spectrum follows its own design.
TEST_P (FilterSectionResponse, EachChannelFollowsItsDesign)
{
    // The response is taken after the ramps have settled. Otherwise the coefficients would change
    // during the measurement and the spectrum would match no single design.
    const auto c = GetParam();
    FilterSection section (c.mode);
    prepare (section, c.sampleRate);
    section.setFrequency (c.left.frequency, c.right.frequency);
    section.setQ (c.left.q, c.right.q);
    section.setGain (c.left.gain, c.right.gain);
    processSilence (section, 2, blockSize, settleBlocks);

    // The response must have died away before it is cut off. The 80 Hz high-pass with q 0.707 at
    // 48 kHz decays with a time constant of about q / (pi * f), 2.8 ms or 135 samples, so 32768
    // samples leave no tail that matters.
    const auto ir = impulseResponses (section, 2, 32768, blockSize);
    const double fs = c.sampleRate;

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& s = ch == 0 ? c.left : c.right;
        std::vector<double> probes { 0.0, (double) s.frequency, 0.5 * fs };
        // The prescribed-Nyquist design meets its prototype only at 0, the centre and Nyquist, so
        // the probes in between are for the other modes.
        if (c.mode != FilterSection::prescribedNyquistPeak)
            probes.insert (probes.end(), { 0.5 * s.frequency, 1.7 * s.frequency, 0.3 * fs });

        for (double f : probes)
        {
            // 1.7 times the centre can pass Nyquist: 15000 Hz at 48 kHz gives 25500 Hz, above
            // 24000.
            if (f > 0.5 * fs)
                continue;

            const double expected = expectedMagnitude (c.mode, f, s, fs);
            // The tolerance is absolute up to magnitude 1 and relative above it. A purely relative
            // one could not be met at the low-pass zero at Nyquist, where the expected value is 0.
            EXPECT_NEAR (magnitudeAt (ir[(size_t) ch], f, fs), expected, 1e-6 * std::max (1.0, expected))
                << "channel " << ch << " at " << f << " Hz";
        }
    }
}

// Every frequency here lies below 0.476 times its sample rate, because expectedMagnitude applies
// no frequency limit. Gain stays at 1 in modes 0 and 1, whose expected magnitude does not use it.
INSTANTIATE_TEST_SUITE_P (Modes,
                          FilterSectionResponse,
                          ::testing::Values (ResponseCase { 0, 44100.0, { 1000.0f, 0.707f, 1.0f }, { 5000.0f, 2.0f, 1.0f } },
                                             ResponseCase { 0, 96000.0, { 200.0f, 0.5f, 1.0f }, { 30000.0f, 0.728f, 1.0f } },
                                             ResponseCase { 1, 48000.0, { 80.0f, 0.707f, 1.0f }, { 3000.0f, 1.5f, 1.0f } },
                                             ResponseCase { 2, 44100.0, { 1000.0f, 0.5f, 2.0f }, { 8000.0f, 3.0f, 0.25f } },
                                             ResponseCase { 2, 48000.0, { 60.0f, 0.9f, 1.7f }, { 15000.0f, 1.2f, 0.6f } },
                                             ResponseCase { 3, 44100.0, { 1000.0f, 1.0f, 2.0f }, { 15000.0f, 2.5f, 0.3f } },
                                             ResponseCase { 3, 96000.0, { 30000.0f, 4.0f, 4.0f }, { 500.0f, 1.3f, 0.05f } }));

// Values given to the setters, read back once the ramps have finished.
TEST (FilterSection, SettersResolveMissingAndOutOfRangeValues)
{
    struct Case
    {
        // Member pointers let one table drive both the frequency and the Q accessors.
        const char* what;
        double sampleRate;
        void (FilterSection::*setter) (float, float);
        float (FilterSection::*getter) (int) const noexcept;
        float left, right, expectedLeft, expectedRight;
    };

    // A right value of 0 or below takes the left one, so 440 and 0 read back as 440 on both sides.
    // A left frequency of 0 or below becomes 5 Hz. The upper limit follows the sample rate: 0.476
    // * 44100 = 20991.6 Hz.
    const Case cases[] = {
        { "frequency 0 and -1", 44100.0, &FilterSection::setFrequency, &FilterSection::getFrequency, 0.0f, -1.0f, 5.0f, 5.0f },
        { "negative frequency", 48000.0, &FilterSection::setFrequency, &FilterSection::getFrequency, -3.0f, 700.0f, 5.0f, 700.0f },
        { "frequency, right 0", 48000.0, &FilterSection::setFrequency, &FilterSection::getFrequency, 440.0f, 0.0f, 440.0f, 440.0f },
        { "frequency above the limit", 44100.0, &FilterSection::setFrequency, &FilterSection::getFrequency, 30000.0f, 1000.0f,
          (float) (0.476 * 44100.0), 1000.0f },
        { "limit at 96 kHz", 96000.0, &FilterSection::setFrequency, &FilterSection::getFrequency, 2000.0f, 50000.0f,
          2000.0f, (float) (0.476 * 96000.0) },
        { "Q 0.5 and -1", 44100.0, &FilterSection::setQ, &FilterSection::getQ, 0.5f, -1.0f, 0.5f, 0.5f },
        { "Q per channel", 44100.0, &FilterSection::setQ, &FilterSection::getQ, 0.5f, 3.0f, 0.5f, 3.0f },
    };

    for (const auto& c : cases)
    {
        FilterSection section (FilterSection::peak);
        prepare (section, c.sampleRate);
        (section.*c.setter) (c.left, c.right);
        processSilence (section, 2, blockSize, settleBlocks);

        EXPECT_FLOAT_EQ ((section.*c.getter) (0), c.expectedLeft) << c.what;
        EXPECT_FLOAT_EQ ((section.*c.getter) (1), c.expectedRight) << c.what;
        // An index beyond the two channels, here 7, reads the left value.
        EXPECT_EQ ((section.*c.getter) (7), (section.*c.getter) (0)) << c.what;
    }
}

// The limits of the prescribed-Nyquist bell: out-of-range values filter exactly like the
// nearest limit.
TEST (FilterSection, PrescribedNyquistModeLimitsQGainAndFrequency)
{
    struct Case
    {
        const char* what;
        // The two settings differ in one value only, so a mismatch points at that value's limit.
        Side outside, limit;
    };

    const double fs = 48000.0;
    // 48000 / 24576 = 1.953125, which a float holds exactly.
    const float lowest = (float) (fs / 24576.0);
    const Case cases[] = {
        { "Q 0.3 uses 1", { 2000.0f, 0.3f, 2.0f }, { 2000.0f, 1.0f, 2.0f } },
        { "Q 9 uses 5", { 2000.0f, 9.0f, 2.0f }, { 2000.0f, 5.0f, 2.0f } },
        { "gain 10 uses 5", { 2000.0f, 1.5f, 10.0f }, { 2000.0f, 1.5f, 5.0f } },
        { "gain 0.001 uses 0.01", { 2000.0f, 1.5f, 0.001f }, { 2000.0f, 1.5f, 0.01f } },
        { "1 Hz uses rate / 24576", { 1.0f, 1.5f, 3.0f }, { lowest, 1.5f, 3.0f } },
    };

    for (const auto& c : cases)
    {
        FilterSection a (FilterSection::prescribedNyquistPeak), b (FilterSection::prescribedNyquistPeak);
        for (auto* s : { &a, &b })
            prepare (*s, fs);
        // The right value of -1 makes both channels use the left setting, so both can be compared
        // below.
        a.setFrequency (c.outside.frequency, -1.0f);
        a.setQ (c.outside.q, -1.0f);
        a.setGain (c.outside.gain, -1.0f);
        b.setFrequency (c.limit.frequency, -1.0f);
        b.setQ (c.limit.q, -1.0f);
        b.setGain (c.limit.gain, -1.0f);
        processSilence (a, 2, blockSize, settleBlocks);
        processSilence (b, 2, blockSize, settleBlocks);

        auto x = noiseBuffer (2, blockSize, 11);
        // A deep copy, so a and b each filter their own buffer holding the same noise.
        auto y = x;
        a.process (x);
        b.process (y);
        EXPECT_TRUE (sameSamples (x, y, 0) && sameSamples (x, y, 1)) << c.what;

        // And the limit does differ from a value inside the range.
        FilterSection inside (FilterSection::prescribedNyquistPeak);
        // Guards against a section that ignores its settings, which would pass the equality above.
        // Q 2 and gain 1.5 lie inside the limits, and the seed is the same, so only the settings
        // can make the output differ.
        prepare (inside, fs);
        inside.setFrequency (c.limit.frequency * 1.5f, -1.0f);
        inside.setQ (2.0f, -1.0f);
        inside.setGain (1.5f, -1.0f);
        processSilence (inside, 2, blockSize, settleBlocks);
        auto z = noiseBuffer (2, blockSize, 11);
        inside.process (z);
        EXPECT_FALSE (sameSamples (z, y, 0)) << c.what;
    }
}

// Each call advances the ramps by floor (0.0001 * rate) steps of a ramp floor (0.001 * rate)
// steps long, whatever the block size.
TEST (FilterSection, RampsAdvanceAFixedNumberOfStepsPerBlock)
{
    struct Case
    {
        double sampleRate;
        int blockLength;
        int stepsPerCall;
        int rampSteps;
        int callsToTarget;
    };

    // At 96 kHz a call advances floor (9.6) = 9 steps of a 96-step ramp, so ten calls reach 90 and
    // the eleventh finishes. At 8 kHz floor (0.8) would be 0, and the expected step count is 1.
    const Case cases[] = {
        { 44100.0, 512, 4, 44, 11 },
        { 48000.0, 64, 4, 48, 12 },
        { 96000.0, 2048, 9, 96, 11 },
        { 192000.0, 32, 19, 192, 11 },
        { 8000.0, 128, 1, 8, 8 }, // below 10 kHz the ramps still move, one step per call
    };

    for (const auto& c : cases)
    {
        FilterSection section (FilterSection::peak);
        prepare (section, c.sampleRate, 2, c.blockLength);
        // The start is read from the prepared section instead of being assumed. The frequency
        // start of channel 0 also serves as that of channel 1 below.
        const float startF = section.getFrequency (0), targetF = 300.0f;
        const float startQ = section.getQ (0), targetQ = 2.707f;
        section.setFrequency (targetF, targetF * 2.0f);
        section.setQ (targetQ, -1.0f);

        // A setter alone moves nothing.
        EXPECT_EQ (section.getFrequency (0), startF);

        juce::AudioBuffer<double> buffer (2, c.blockLength);
        for (int call = 1; call <= c.callsToTarget; ++call)
        {
            buffer.clear();
            section.process (buffer);

            // The last call may overshoot: at 96 kHz, 11 * 9 = 99 steps are cut to 96.
            const int steps = std::min (call * c.stepsPerCall, c.rampSteps);
            const float expectedF = startF + (targetF - startF) * (float) steps / (float) c.rampSteps;
            const float expectedF1 = startF + (2.0f * targetF - startF) * (float) steps / (float) c.rampSteps;
            const float expectedQ = startQ + (targetQ - startQ) * (float) steps / (float) c.rampSteps;

            ASSERT_NEAR (section.getFrequency (0), expectedF, 1e-3f) << c.sampleRate << " call " << call;
            ASSERT_NEAR (section.getFrequency (1), expectedF1, 1e-3f) << c.sampleRate << " call " << call;
            ASSERT_NEAR (section.getQ (0), expectedQ, 1e-5f) << c.sampleRate << " call " << call;
            // The exact target must appear on the last call and on none before it, which fixes the
            // ramp's length as well as its slope.
            ASSERT_EQ (section.getFrequency (0) == targetF, call == c.callsToTarget) << c.sampleRate << " call " << call;
        }

        EXPECT_EQ (section.getFrequency (1), 2.0f * targetF);
        EXPECT_EQ (section.getQ (1), targetQ);
    }
}

// A block is filtered with the values reached before its own ramp advance.
TEST (FilterSection, ABlockUsesTheValuesReachedBeforeIt)
{
    for (int mode : { 0, 1, 2, 3 })
    {
        // Two equal sections, one of which gets new settings. The first block must come out the
        // same from both, and the second must not.
        FilterSection changed (mode), unchanged (mode);
        prepare (changed, 48000.0);
        prepare (unchanged, 48000.0);
        changed.setFrequency (3000.0f, -1.0f);
        changed.setGain (4.0f, -1.0f);

        auto a = noiseBuffer (2, blockSize, 5);
        auto b = a;
        changed.process (a);
        unchanged.process (b);
        EXPECT_TRUE (sameSamples (a, b, 0) && sameSamples (a, b, 1)) << "mode " << mode;

        // Both filters hold the same memory after the identical first block, so a difference now
        // comes from the ramped settings.
        a = noiseBuffer (2, blockSize, 6);
        b = a;
        changed.process (a);
        unchanged.process (b);
        EXPECT_FALSE (sameSamples (a, b, 0)) << "mode " << mode;
    }
}

// Channel 0 goes through the left filter, channel 1 through the right one, any further channel
// passes unchanged; a one-channel buffer uses the left filter alone.
TEST (FilterSection, ChannelsBeyondTheSecondPassUnchanged)
{
    for (int mode : { 0, 2, 3 })
    {
        FilterSection one (mode), two (mode), three (mode);
        prepare (one, 48000.0, 1);
        prepare (two, 48000.0, 2);
        prepare (three, 48000.0, 3);
        for (auto* s : { &one, &two, &three })
        {
            s->setFrequency (800.0f, 6000.0f);
            s->setQ (1.2f, 2.0f);
            s->setGain (3.0f, 0.4f);
            // The three-channel section also settles on two-channel silence, since only two
            // channels carry filters.
            processSilence (*s, s == &one ? 1 : 2, blockSize, settleBlocks);
        }

        auto input = noiseBuffer (3, blockSize, 9);
        juce::AudioBuffer<double> mono (1, blockSize), stereo (2, blockSize), triple (input);
        mono.copyFrom (0, 0, input, 0, 0, blockSize);
        stereo.copyFrom (0, 0, input, 0, 0, blockSize);
        stereo.copyFrom (1, 0, input, 1, 0, blockSize);

        one.process (mono);
        two.process (stereo);
        three.process (triple);

        EXPECT_TRUE (sameSamples (mono, stereo, 0)) << mode;
        EXPECT_TRUE (sameSamples (triple, stereo, 0) && sameSamples (triple, stereo, 1)) << mode;
        // Without this check a section that passes everything through would satisfy the other
        // comparisons.
        EXPECT_FALSE (sameSamples (stereo, input, 1)) << mode;
        EXPECT_TRUE (sameSamples (triple, input, 2)) << mode;
    }
}

// Setters on a second thread while this one processes: each (left, right) pair arrives whole.
// Every pair posted has right = 2 x left, so the gliding applied values keep that ratio exactly
// unless a pair is torn.
TEST (FilterSection, PairsSetFromAnotherThreadArriveWhole)
{
    FilterSection section (FilterSection::peak);
    prepare (section, 48000.0);
    section.setFrequency (100.0f, 200.0f);
    // Settling on 100 and 200 first makes the 1 to 2 ratio hold before the thread starts. Ramps
    // still leaving the initial values would break it.
    processSilence (section, 2, blockSize, settleBlocks);

    std::atomic<bool> stop { false };
    std::thread setter ([&]
    {
        std::mt19937 rng (1);
        std::uniform_int_distribution<int> pick (1, 64);
        while (! stop.load())
        {
            // f runs from 64 to 4096 Hz, so the right value stays at or below 8192, far under the
            // limit of 22848 at 48 kHz. A clamped right value would look like a torn pair.
            const float f = 64.0f * (float) pick (rng);
            section.setFrequency (f, 2.0f * f);
            section.setQ (0.0625f * (float) pick (rng), -1.0f);
            section.setGain (0.125f * (float) pick (rng), 0.0f);
        }
    });

    juce::AudioBuffer<double> buffer (2, 64);
    int torn = 0;
    for (int b = 0; b < 20000; ++b)
    {
        buffer.clear();
        section.process (buffer);
        // Failures are counted, not asserted. An ASSERT would return from the test with the thread
        // still joinable, and destroying such a std::thread terminates the program.
        if (section.getFrequency (1) != 2.0f * section.getFrequency (0) || section.getQ (1) != section.getQ (0))
            ++torn;
    }

    stop.store (true);
    // After the join only this thread posts, so the pair set below is the last one and must be
    // reached exactly.
    setter.join();
    EXPECT_EQ (torn, 0);

    section.setFrequency (1234.0f, 4321.0f);
    processSilence (section, 2, blockSize, settleBlocks);
    EXPECT_EQ (section.getFrequency (0), 1234.0f);
    EXPECT_EQ (section.getFrequency (1), 4321.0f);
}
