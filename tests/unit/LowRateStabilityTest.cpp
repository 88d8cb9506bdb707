#include "core/Identifiers.h"
#include "dsp/API5500.h"
#include "dsp/StateVariableFilter.h"
#include "tests/unit/RoadTestSupport.h"
#include "tests/unit/SignalTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace roadtest;

namespace
{
using Settings = std::vector<std::pair<juce::String, float>>;

struct FilterCase
{
    juce::String name;
    Settings settings;
};

struct BandControls
{
    const char* name;
    const juce::String &step, &frequency, &gain, &type;
    float top;
};

// Every band at its highest frequency (unstepped) with its largest boost or cut, doubled by the
// second punch type; the shelves and pass filters at their highest frequencies; then the boosts
// and the rest together, with the hammer section oversampled on top.
const std::vector<FilterCase>& filterCases()
{
    static const std::vector<FilterCase> cases = [] {
        const BandControls bands[] { { "LB", qd_k735_lbstp_btn, qd_k735_eq1freq_sldr, qd_k735_eq1gain_sldr, qd_k735_lbtype_sldr, 420.0f },
                                     { "LMB", qd_k735_lmbstp_btn, qd_k735_eq2freq_sldr, qd_k735_eq2gain_sldr, qd_k735_lmbtype_sldr, 1000.0f },
                                     { "HMB", qd_k735_mhbstp_btn, qd_k735_eq3freq_sldr, qd_k735_eq3gain_sldr, qd_k735_mhbtype_sldr, 11500.0f },
                                     { "HB", qd_k735_hbstp_btn, qd_k735_eq4freq_sldr, qd_k735_eq4gain_sldr, qd_k735_hbtype_sldr, 18500.0f } };
        std::vector<FilterCase> c;
        FilterCase all { "all together", { { qd_k735_hammeractv_btn, 1.0f }, { qd_k735_os_btn, 1.0f } } };
        const auto add = [&] (FilterCase fc, bool inAll) {
            if (inAll)
                all.settings.insert (all.settings.end(), fc.settings.begin(), fc.settings.end());
            c.push_back (std::move (fc));
        };

        for (const float gainDb : { 12.0f, -12.0f })
            for (const auto& b : bands)
                add ({ juce::String (b.name) + " " + juce::String (gainDb),
                       { { b.step, 0.0f }, { b.frequency, b.top }, { b.gain, gainDb }, { b.type, 1.0f } } },
                     gainDb > 0.0f);

        add ({ "low shelf", { { qd_k735_lsactv_btn, 1.0f }, { qd_k735_lsfreq_sldr, 5000.0f }, { qd_k735_lsfgain_sldr, 1.0f } } }, true);
        add ({ "high shelf", { { qd_k735_hsactv_btn, 1.0f }, { qd_k735_hsfreq_sldr, 18000.0f }, { qd_k735_lsgain_sldr, 1.0f } } }, true);
        add ({ "high-pass", { { qd_k735_hpactv_btn, 1.0f }, { qd_k735_hpf_sldr, 12.0f } } }, true);
        add ({ "low-pass", { { qd_k735_lpactv_btn, 1.0f }, { qd_k735_lpf_btn, 7.0f } } }, true);
        c.push_back (all);
        return c;
    }();
    return cases;
}

constexpr float inputPeak = 0.25f;

// The largest peak of 100 blocks of noise at the given rate with the given settings: past the
// ramps, and long enough for an unstable pole to show.
float peakWith (double rate, const Settings& settings)
{
    NoiseRoad road (rate, 512, 7, inputPeak);
    EXPECT_TRUE (road.ready);
    for (const auto& [id, value] : settings)
        road.set (id, value);
    return road.largestOf (100);
}

// Below 44.1 kHz the designs are held below half the rate: the output stays finite and within
// 12 dB of what the same settings give at 44.1 kHz.
TEST (LowRateStability, EveryFilterAtItsTopStaysFiniteAndBoundedBelow44100Hz)
{
    for (const auto& filterCase : filterCases())
    {
        const auto reference = peakWith (44100.0, filterCase.settings);

        for (const double rate : { 8000.0, 22050.0, 32000.0 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + filterCase.name);
            const auto peak = peakWith (rate, filterCase.settings);
            EXPECT_LT (decibels (peak / reference), 12.0f) << "peak " << peak << ", at 44.1 kHz " << reference;
        }
    }
}

// The state-variable filters (pass filters, measurement low-passes) and the shelves' filters
// at the highest cutoffs they get, against JUCE's filter of the same arithmetic, which takes any
// cutoff as it is: at 44.1 kHz and above they must stay sample for sample the same.
TEST (LowRateStability, TopCutoffsAt44100HzAndAboveAreDesignedAsGiven)
{
    using Reference = juce::dsp::StateVariableTPTFilter<double>;

    for (const double rate : { 44100.0, 48000.0 })
        for (const double cutoff : { 18000.0, 19850.21, 20000.0, rate / 2.1 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, cutoff " + juce::String (cutoff));
            const juce::dsp::ProcessSpec spec { rate, 512, 1 };
            const auto input = chaintest::noise (1, 4096, 3, 0.5);

            Reference reference;
            reference.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
            reference.prepare (spec);
            reference.setCutoffFrequency (cutoff);
            reference.setResonance (0.9);

            StateVariableFilter filter;
            filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
            filter.prepare (spec);
            filter.setCutoffFrequency (cutoff);
            filter.setResonance (0.9);

            API5500<double> shelfFilter ("lowShelf");
            shelfFilter.setType (0); // its plain low-pass output, at a fixed gain of 1
            shelfFilter.prepare (spec);
            shelfFilter.setCutoff (cutoff);
            shelfFilter.setQ (0.9);

            auto viaShelf = input;
            shelfFilter.process (viaShelf);

            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const auto x = input.getSample (0, i);
                const auto expected = reference.processSample (0, x);
                ASSERT_EQ (filter.processSample (0, x), expected) << "sample " << i;
                ASSERT_EQ (viaShelf.getSample (0, i), expected) << "sample " << i;
            }
        }
}
} // namespace
