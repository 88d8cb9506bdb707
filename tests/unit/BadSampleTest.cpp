#include "core/Identifiers.h"
#include "tests/unit/RoadTestSupport.h"
#include "tests/unit/SubProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace roadtest;

namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// The processor with every drifting stage out of the way, so that two runs of one noise give
// the same output but for the subsonic cutoff's drift of at most 0.003 %.
void steady (NoiseRoad& road)
{
    for (const auto& [id, value] : chaintest::steadySettings())
        road.set (id, value);
    chaintest::disableDriftingStages (road.processor.mainSubProcessor);
}

bool allFinite (AudioBlockFifo& fifo)
{
    juce::AudioBuffer<float> pulled (1, 512);
    while (fifo.pull (pulled))
        for (int i = 0; i < pulled.getNumSamples(); ++i)
            if (! std::isfinite (pulled.getSample (0, i)))
                return false;
    return true;
}

// One bad sample from the host enters as 0: the output is finite from its block on and the same
// as a run whose sample was 0; meters and analyser queues never see it.
TEST (BadSample, NonFiniteInputSampleEntersAsZero)
{
    constexpr int before = 6, after = 6;

    for (const float bad : { nan, infinity, -infinity })
        for (const int channel : { 0, 1 })
            for (const int position : { 0, 200, 511 })
            {
                SCOPED_TRACE (juce::String (bad) + " in channel " + juce::String (channel) + " at " + juce::String (position));
                NoiseRoad hit, clean;
                ASSERT_TRUE (hit.ready && clean.ready);
                steady (hit);
                steady (clean);

                for (int b = 0; b < before + after; ++b)
                {
                    hit.fill();
                    clean.fill();
                    if (b == before)
                    {
                        hit.block.setSample (channel, position, bad);
                        clean.block.setSample (channel, position, 0.0f);
                    }
                    hit.process();
                    clean.process();

                    ASSERT_TRUE (std::isfinite (hit.outputPeak())) << "block " << b;
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 512; ++i)
                            ASSERT_NEAR (hit.block.getSample (ch, i), clean.block.getSample (ch, i), 1.0e-5f)
                                << "block " << b << ", channel " << ch << ", sample " << i;
                }

                for (int which = 0; which < 12; ++which)
                {
                    EXPECT_TRUE (std::isfinite (hit.processor.getPeakMeterLevel (which))) << "meter " << which;
                    EXPECT_TRUE (std::isfinite (hit.processor.getRmsMeterLevel (which))) << "meter " << which;
                }
                EXPECT_TRUE (allFinite (hit.processor.inputFifo));
                EXPECT_TRUE (allFinite (hit.processor.outputFifo));
            }
}

// A chain whose state turned bad anyway (here: a NaN handed to it directly) puts out 0 where it
// went bad and starts afresh: every later block is finite, and once the fresh start has decayed
// the output is that of a chain that never went bad.
TEST (BadSample, ChainWhoseStateTurnedBadStartsAfresh)
{
    struct ChainCase
    {
        const char* name;
        chaintest::Settings settings;
        bool drifts; // the transformer filters drift: only finiteness is compared
    };

    const ChainCase cases[] {
        { "steady stages", chaintest::steadySettings(), false },
        { "every stage, hammer section oversampled",
          chaintest::defaultsWith ({ { qd_k735_hammeractv_btn, 1.0f }, { qd_k735_os_btn, 1.0f }, { qd_k735_mix_sldr, 30.0f },
                                     { qd_k735_lpactv_btn, 1.0f }, { qd_k735_eq4gain_sldr, 6.0f } }),
          true },
    };

    constexpr int blocks = 80, badBlock = 4;
    const auto input = chaintest::noise (2, blocks * 512, 5, 0.5);

    for (const auto& c : cases)
        for (const int channel : { 0, 1 })
        {
            SCOPED_TRACE (juce::String (c.name) + ", channel " + juce::String (channel));
            chaintest::Chain hit, clean;
            hit.prepare (48000.0, 512, 2, c.settings);
            clean.prepare (48000.0, 512, 2, c.settings);
            if (! c.drifts)
            {
                chaintest::disableDriftingStages (*hit);
                chaintest::disableDriftingStages (*clean);
            }

            juce::AudioBuffer<double> a (2, 512), b (2, 512);
            for (int block = 0; block < blocks; ++block)
            {
                for (int ch = 0; ch < 2; ++ch)
                {
                    a.copyFrom (ch, 0, input, ch, block * 512, 512);
                    b.copyFrom (ch, 0, input, ch, block * 512, 512);
                }
                if (block == badBlock)
                    a.setSample (channel, 100, (double) nan);

                hit->process (a);
                clean->process (b);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                    {
                        ASSERT_TRUE (std::isfinite (a.getSample (ch, i))) << "block " << block << ", sample " << i;
                        if (! c.drifts && block >= blocks - 10)
                        {
                            ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), 1.0e-4) << "block " << block << ", sample " << i;
                        }
                    }
            }
        }
}
} // namespace
