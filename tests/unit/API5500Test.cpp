/*
 * Checks the filter numerically, mostly by comparing its output with a magnitude formula, with a
 * second filter of gain 1 or with the input itself. The usual path is configure, which sets type,
 * rate, cutoff, q and gain, then run, which feeds one channel through in blocks. The filter keeps
 * its state between blocks and between calls of run, so a test that needs a clean start builds a
 * new filter. Drift is redrawn by calling the timer callback directly, except in the last test,
 * where a real timer runs while a second thread processes audio.
 */
#include "dsp/API5500.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <thread>
#include <vector>

namespace
{
constexpr double testRate = 48000.0;

juce::dsp::ProcessSpec specFor (int channels, double rate = testRate, int block = 512)
{
    return { rate, (juce::uint32) block, (juce::uint32) channels };
}

// A filter of the given type, prepared and set, with a fixed output gain (ramp off, no drift).
void configure (API5500<double>& filter, int type, double cutoff, double q, double gain, int channels = 1)
{
    filter.setType (type);
    filter.prepare (specFor (channels));
    filter.setCutoff (cutoff);
    filter.setQ (q);
    filter.setGain (gain);
}

// Runs the signal through the filter in blocks, one channel.
std::vector<double> run (API5500<double>& filter, const std::vector<double>& input, int blockSize = 512)
{
    std::vector<double> output (input.size());
    juce::AudioBuffer<double> block (1, blockSize);

    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        // The last block may be shorter: 1300 samples in blocks of 512 run as 512, 512 and 276.
        // The buffer shrinks to fit, so the filter never processes padding that would alter its
        // state.
        const auto n = (int) std::min ((size_t) blockSize, input.size() - start);
        block.setSize (1, n, false, false, true);
        block.copyFrom (0, 0, input.data() + start, n);
        filter.process (block);
        std::copy (block.getReadPointer (0), block.getReadPointer (0) + n, output.begin() + (std::ptrdiff_t) start);
    }

    return output;
}

std::vector<double> sine (double frequency, size_t length)
{
    std::vector<double> x (length);
    for (size_t i = 0; i < length; ++i)
        x[i] = std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) i / testRate);
    return x;
}

// The bilinear-transform response of each output type at frequency f.
double analyticMagnitude (int type, double cutoff, double q, double k, double f)
{
    using C = std::complex<double>;
    // The ratio of the two tangents is the warped frequency relative to the cutoff, so w is 1 when
    // f equals the cutoff. There s is j, d becomes j / q, and both lp and bp have magnitude q:
    // type 0 with q 0.5 and k 1 gives 0.5 at its cutoff.
    const auto w = std::tan (juce::MathConstants<double>::pi * f / testRate)
                 / std::tan (juce::MathConstants<double>::pi * cutoff / testRate);
    const C s (0.0, w);
    const auto d = s * s + s / q + 1.0;
    const auto lp = 1.0 / d, hp = s * s / d, bp = s / d;

    switch (type)
    {
        case 0:  return std::abs (k * lp);
        case 1:  return std::abs (k * hp);
        // Far below the cutoff lp tends to 1, so the band tends to 1 + k / q: with q 0.5 that is 3
        // for k 1, and 0 for k -0.5.
        case 2:  return std::abs (1.0 + k * lp / q);
        case 3:  return std::abs (1.0 + k * hp / q);
        case 4:  return std::abs (k * bp);
        // At the cutoff bp equals q, so a boost peaks at 1 + k whatever q is, while a cut reaches
        // only 1 + k / 3: k -0.5 leaves about 0.833.
        default: return std::abs (1.0 + k * bp / (k >= 0 ? q : 3.0 * q));
    }
}

double measuredMagnitude (const std::vector<double>& impulseResponse, double f)
{
    std::complex<double> sum;
    // Evaluates the Fourier sum at one frequency, which need not fall on an FFT bin. The result
    // equals the filter's response only if the impulse response has died away by the end of the
    // vector.
    for (size_t n = 0; n < impulseResponse.size(); ++n)
        sum += impulseResponse[n] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * f * (double) n / testRate);
    return std::abs (sum);
}
} // namespace

TEST (API5500, ImpulseSpectrumMatchesAnalyticResponseOfEveryType)
{
    struct Case { int type; double cutoff, q, gain; };
    const Case cases[] = {
        { 0, 1000.0, 0.5, 1.0 },   { 0, 5000.0, 2.0, 0.7 },
        { 1, 1000.0, 0.5, 1.0 },   { 1, 300.0, 0.707, 1.3 },
        { 2, 200.0, 0.5, 1.0 },    { 2, 200.0, 0.5, -0.5 },  // the shelf band lifted, and removed
        { 3, 8000.0, 0.5, 1.0 },   { 3, 8000.0, 0.5, -0.5 },
        { 4, 2000.0, 1.5, 1.0 },
        { 5, 1000.0, 0.7, 1.0 },   { 5, 1000.0, 0.7, -0.5 }, // a cut divides by 3 q
        { 9, 3000.0, 2.0, 0.4 },                             // unknown types act as the bell
    };
    const double frequencies[] = { 40.0, 500.0, 1000.0, 3000.0, 8000.0, 17000.0 };

    // 16384 samples last about 341 ms. The slowest case, cutoff 200 with q 0.5, has then decayed
    // far below the tolerance, so cutting off the tail does not show in the sum.
    std::vector<double> impulse (16384, 0.0);
    impulse[0] = 1.0;

    for (const auto& c : cases)
    {
        API5500<double> filter ("TXTR");
        configure (filter, c.type, c.cutoff, c.q, c.gain);
        const auto response = run (filter, impulse);

        for (const auto f : frequencies)
        {
            const auto expected = analyticMagnitude (c.type, c.cutoff, c.q, c.gain, f);
            // The absolute part of the tolerance carries the check where little gets through: the
            // high-pass at 1000 Hz with q 0.5 expects only about 0.0016 at 40 Hz.
            EXPECT_NEAR (measuredMagnitude (response, f), expected, 1e-6 + 1e-6 * expected)
                << "type " << c.type << ", cutoff " << c.cutoff << ", q " << c.q << ", gain " << c.gain << ", at " << f << " Hz";
        }
    }

    // With q 0.5 a shelf gain of 1 lifts the band by about 9.5 dB.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (analyticMagnitude (2, 200.0, 0.5, 1.0, 1.0)), 9.54, 0.01);
}

TEST (API5500, ZeroShelfGainPassesTheInputExactly)
{
    API5500<double> filter ("lowShelf");
    configure (filter, 2, 100.0, 0.5, 0.0);
    filter.enableGainRamp();

    const auto input = sine (440.0, 4096);
    // This compares doubles for equality, so a rounding difference in a single sample fails. It
    // can hold because a shelf adds its filtered part times the gain, here 0, to the input.
    EXPECT_EQ (run (filter, input), input);
}

TEST (API5500, OutputFadesInOverTheRampAfterTheFirstGain)
{
    // Channels are processed one after another, so in stereo the right channel sees the ramp
    // values that follow the left channel's within each block.
    constexpr int blockSize = 512;
    constexpr int ramp = API5500<double>::rampLengthSteps;
    // Rounds up to whole blocks and always gives more than three ramp lengths, so the copies below
    // stay inside the input and the full gain after the ramp is tested too.
    const auto input = sine (3000.0, (size_t) (3 * ramp / blockSize + 1) * blockSize);

    for (const int channels : { 1, 2 })
    {
        API5500<double> faded ("TXHP"), plain ("TXHP");
        configure (plain, 1, 40.0, 0.5, 1.0);
        faded.setType (1);
        faded.prepare (specFor (channels));
        faded.setCutoff (40.0);
        faded.setQ (0.5);
        // The ramp is enabled before the first gain is set, so that this gain is approached from 0
        // instead of applied at once.
        faded.enableGainRamp();
        faded.setGain (1.0);

        const auto reference = run (plain, input);
        juce::AudioBuffer<double> block (channels, blockSize);

        for (size_t start = 0; start < input.size(); start += blockSize)
        {
            // Both channels get the same input, so the one mono reference serves for both.
            for (int ch = 0; ch < channels; ++ch)
                block.copyFrom (ch, 0, input.data() + start, blockSize);

            faded.process (block);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto frame = start + (size_t) i;
                    // Counts the ramp steps used up to and including this sample; the + 1 is there
                    // because the first sample already has gain 1 / ramp. In stereo, the first
                    // right sample of the second block is step 2 * 512 + 512 + 0 + 1 = 1537.
                    const auto step = (double) ((size_t) channels * start + (size_t) (ch * blockSize + i) + 1);
                    const auto gain = std::min (1.0, step / ramp);
                    ASSERT_NEAR (block.getSample (ch, i), gain * reference[frame], 1e-9)
                        << channels << " channel(s), channel " << ch << ", frame " << frame;
                }
        }
    }
}

TEST (API5500, ShelvesAndBellFadeInFromThePlainInput)
{
    // These three types output the input plus a gain times a filtered part. No gain is set here,
    // so the output must stay equal to the input even with the ramp enabled.
    for (const int type : { 2, 3, 5 })
    {
        API5500<double> filter ("highShelf");
        filter.setType (type);
        filter.prepare (specFor (1));
        filter.enableGainRamp();

        const auto input = sine (1000.0, 2048);
        EXPECT_EQ (run (filter, input), input) << "type " << type;
    }
}

TEST (API5500, DriftDrawsAGainBetweenTheBaseAndItsPercentAbove)
{
    // The 40 draws further down read 40 * 512 = 20480 samples from this signal and its reference,
    // so twice the ramp length must not be less than that.
    const auto input = sine (1000.0, 2 * (size_t) API5500<double>::rampLengthSteps);

    API5500<double> plain ("TXTR");
    configure (plain, 4, 1000.0, 0.7, 1.0);
    const auto reference = run (plain, input);

    // No drift: both the ramp and the fixed gain land exactly on the base gain.
    for (const bool ramped : { false, true })
    {
        API5500<double> filter ("TXTR");
        configure (filter, 4, 1000.0, 0.7, 0.8);
        if (ramped)
            filter.enableGainRamp();

        const auto output = run (filter, input);
        // Checking starts after one ramp length, because a mono signal uses one step per sample
        // and the ramp is then complete. Type 4 scales with its gain, so the gain 1 reference
        // times 0.8 is the exact target.
        for (size_t i = (size_t) API5500<double>::rampLengthSteps; i < input.size(); ++i)
            ASSERT_EQ (output[i], 0.8 * reference[i]) << (ramped ? "ramp" : "fixed") << ", sample " << i;
    }

    // 50 % drift: every redraw lies in [base, 1.5 base), and redraws differ.
    API5500<double> filter ("TXTR");
    configure (filter, 4, 1000.0, 0.7, 2.0);
    filter.setDriftPercent (50.0);
    std::vector<double> gains;

    for (size_t draw = 0; draw < 40; ++draw)
    {
        // Redraws the gain at once instead of waiting for the timer.
        filter.timerCallback (API5500<double>::driftTimerId);
        // The chunks follow each other through the input and the filter keeps its state, so the
        // output lines up with the same stretch of the reference.
        const auto chunk = input.begin() + (std::ptrdiff_t) (draw * 512);
        const auto output = run (filter, std::vector<double> (chunk, chunk + 512));
        double outEnergy = 0.0, refEnergy = 0.0;
        for (size_t i = 0; i < 512; ++i)
        {
            outEnergy += output[i] * output[i];
            refEnergy += reference[draw * 512 + i] * reference[draw * 512 + i];
        }
        // Within a chunk the output is the reference times one gain, so the root of the energy
        // ratio recovers it. The lower bound below leaves 1e-12 for rounding in the sums.
        const auto gain = std::sqrt (outEnergy / refEnergy);
        EXPECT_GE (gain, 2.0 * (1.0 - 1e-12));
        EXPECT_LT (gain, 3.0);
        gains.push_back (gain);
    }

    EXPECT_NE (*std::min_element (gains.begin(), gains.end()), *std::max_element (gains.begin(), gains.end()));
}

TEST (API5500, DriftTimerPeriodIsTruncatedToWholeMilliseconds)
{
    API5500<double> filter ("TXHP");
    EXPECT_TRUE (filter.isTimerRunning (API5500<double>::driftTimerId));
    EXPECT_EQ (filter.getTimerInterval (API5500<double>::driftTimerId), 10000);

    // Rounding to nearest would give 31 here, so 30 shows that the fraction is cut off.
    filter.setDriftInterval (30.9);
    EXPECT_EQ (filter.getTimerInterval (API5500<double>::driftTimerId), 30);
}

TEST (API5500, DecayedStatesAreFlushedToZero)
{
    // An impulse decays to exact silence instead of a denormal tail.
    {
        API5500<double> filter ("TXTR");
        configure (filter, 0, 2000.0, 0.7, 1.0);
        std::vector<double> input (48000, 0.0);
        input[0] = 1.0;

        // This response shrinks by a factor of about 0.83 per sample, so without flushing it would
        // enter the subnormal range, below about 2.2e-308, after some 3800 of the 48000 samples.
        const auto output = run (filter, input);
        for (size_t i = 0; i < output.size(); ++i)
            ASSERT_NE (std::fpclassify (output[i]), FP_SUBNORMAL) << "sample " << i;
        EXPECT_TRUE (std::all_of (output.end() - 4096, output.end(), [] (double y) { return y == 0.0; }));
    }

    // At DC the low-pass state settles on the input: at 2e-8 it is kept, at 5e-9 it is cleared
    // after every block, so each block restarts from zero.
    for (const double level : { 2.0e-8, 5.0e-9 })
    {
        API5500<double> filter ("TXTR");
        configure (filter, 0, 2000.0, 0.7, 1.0);
        const auto output = run (filter, std::vector<double> (64 * 512, level));
        // The first sample of the last block tells the two cases apart. With its state kept, the
        // low-pass is still at the level; restarted from zero, its first output is only about 1.4
        // % of the input.
        const auto blockStart = output[63 * 512];

        if (level > 1.0e-8)
            EXPECT_NEAR (blockStart, level, level * 1e-6);
        else
            EXPECT_LT (blockStart, level * 0.1);
    }
}

TEST (API5500, SettingsAndDriftFromAnotherThreadReachTheAudioThreadWhole)
{
    // A filter whose drift timer counts its ticks.
    struct CountingFilter : API5500<double>
    {
        using API5500<double>::API5500;
        void timerCallback (int timerId) override
        {
            ticks.fetch_add (1);
            // Forwarding keeps the real redraw going, so the gain changes while audio runs.
            API5500<double>::timerCallback (timerId);
        }
        std::atomic<int> ticks { 0 };
    };

    CountingFilter filter ("TXTR");
    filter.setType (5);
    filter.prepare (specFor (2));
    filter.setCutoff (100.0);
    filter.setQ (0.5);
    filter.enableGainRamp();
    filter.setGain (1.0);
    filter.setDriftPercent (1.0);
    filter.setDriftInterval (1.0);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> bounded { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<double> block (2, 256);
        int n = 0;
        // Runs until told to stop, but for at least 200 blocks, so a slow machine still meets the
        // count checked at the end.
        while (! stop.load() || blocks.load() < 200)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    block.setSample (ch, i, ((n + i) % 64) < 32 ? 0.5 : -0.5);
            n += 256;

            filter.process (block);

            // The comparison is negated so that NaN is caught as well, since any comparison with
            // NaN is false.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    if (! (std::abs (block.getSample (ch, i)) < 100.0))
                        bounded.store (false);
            blocks.fetch_add (1);
        }
    });

    // Two sets that are stable alone but not when their coefficients are mixed.
    const auto until = juce::Time::getMillisecondCounter() + 400;
    for (int round = 0; juce::Time::getMillisecondCounter() < until; ++round)
    {
        const bool wide = (round % 2) != 0;
        filter.setCutoff (wide ? 20000.0 : 100.0);
        filter.setQ (wide ? 10.0 : 0.5);
        filter.setGain (wide ? -0.5 : 1.0);
        filter.setDriftPercent (wide ? 2.0 : 0.5);
        // Timer callbacks arrive through the message loop, so without this call no tick would be
        // delivered and the drift would never change during the test.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    stop.store (true);
    // The thread uses the filter and the flags by reference, so it must end before the results are
    // read and those locals go away.
    audio.join();

    EXPECT_TRUE (bounded.load());
    EXPECT_GE (blocks.load(), 200);
    EXPECT_GT (filter.ticks.load(), 10);
}
