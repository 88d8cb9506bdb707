#include "core/Identifiers.h"
#include "tests/unit/RoadTestSupport.h"

#include <gtest/gtest.h>

using namespace roadtest;

namespace
{
struct VoicingPair
{
    float before, after;
};

const VoicingPair voicingPairs[] { { -100.0f, 100.0f }, { 100.0f, -100.0f }, { 0.0f, 100.0f }, { 50.0f, -50.0f }, { 80.0f, -62.0f } };

// The hammer section (or only its oversampling) runs at one voicing, sits out while the voicing
// moves to another, and comes back: no block after that may peak above the steady output of the
// new voicing.
void expectNoBurstOnReturn (const juce::String& switchId, bool oversampling)
{
    for (const auto& pair : voicingPairs)
    {
        SCOPED_TRACE (juce::String (pair.before) + " -> " + juce::String (pair.after));
        NoiseRoad road;
        ASSERT_TRUE (road.ready);

        road.set (qd_k735_hammeractv_btn, 1.0f);
        road.set (qd_k735_os_btn, oversampling ? 1.0f : 0.0f);
        road.set (qd_k735_voicing_sldr, pair.before);
        road.largestOf (40);

        road.set (switchId, 0.0f);
        road.next();
        road.set (qd_k735_voicing_sldr, pair.after);
        road.largestOf (20);

        road.set (switchId, 1.0f);
        const auto returning = road.largestOf (10);
        const auto steady = road.largestOf (40);

        EXPECT_LE (decibels (returning / steady), 1.0f) << "returning peak " << returning << ", steady " << steady;
    }
}

TEST (StageResume, HammerSectionComesBackAtTheGainsOfItsCurrentVoicing)
{
    expectNoBurstOnReturn (qd_k735_hammeractv_btn, false);
}

TEST (StageResume, OversampledHammerSectionComesBackWithoutStaleState)
{
    expectNoBurstOnReturn (qd_k735_os_btn, true);
}
} // namespace
