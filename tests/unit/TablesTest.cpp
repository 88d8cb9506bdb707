/*
 * Pins the step tables and the two lookups over them: nearestTableValue turns a whole number into
 * a table entry, and gainDriftPercent turns a gain into the percentage of the range that holds it.
 * The table tests check sizes, order and the joins between ranges, which are the shapes the
 * lookups work on. Expected values are written out as exact floats, so a changed table entry needs
 * the matching change here.
 */
#include "dsp/StepTables.h"

#include <gtest/gtest.h>

namespace
{
// Holds references to the tables, not copies. The size is given separately because a step dropped
// from both tables would still leave their lengths equal.
struct BandSteps
{
    const char* band;
    const juce::Array<float>& nominal;
    const juce::Array<float>& actual;
    int size;
};

const BandSteps bandSteps[] = {
    { "LB", lbNominalSteps, lbActualSteps, 14 },
    { "LMB", lmbNominalSteps, lmbActualSteps, 14 },
    { "MHB", mhbNominalSteps, mhbActualSteps, 10 },
    { "HB", hbNominalSteps, hbActualSteps, 9 },
};
} // namespace

TEST (StepTables, EveryNominalStepMapsToTheActualStepAtItsIndex)
{
    for (const auto& b : bandSteps)
    {
        // The loop below indexes up to b.size, and juce::Array reads as 0 past its end, so a short
        // table stops the test here instead of giving misleading step failures.
        ASSERT_EQ (b.nominal.size(), b.size) << b.band;
        ASSERT_EQ (b.actual.size(), b.size) << b.band;
        for (int i = 0; i < b.size; ++i)
        {
            // The cast cuts a fractional nominal step to its whole part before the search, and the
            // entry found must still be the one at the same index.
            EXPECT_EQ (nearestTableValue (b.actual, (int) b.nominal[i]), b.actual[i]) << b.band << " step " << i;
            if (i > 0)
            {
                // Strictly rising: with two equal neighbours a lookup by value could not tell
                // their positions apart.
                EXPECT_LT (b.nominal[i - 1], b.nominal[i]) << b.band << " step " << i;
                EXPECT_LT (b.actual[i - 1], b.actual[i]) << b.band << " step " << i;
            }
        }
    }
}

TEST (StepTables, NearestTableValue)
{
    // The whole number 45 lies exactly 5 from both entries, which makes a tie.
    const juce::Array<float> forty { 40.0f, 50.0f };
    struct Case
    {
        const juce::Array<float>& table;
        int value;
        float expected;
    };
    const Case cases[] = {
        { lbActualSteps, 180, 173.601f },
        { hbActualSteps, 18000, 18500.0f },
        { lbActualSteps, 100, 99.0f },
        // Below the first and above the last entry.
        { lbActualSteps, 0, 21.213f },
        { lbActualSteps, -50, 21.213f },
        { hbActualSteps, 22000, 18500.0f },
        { mhbActualSteps, 800, 800.0f },
        { mhbActualSteps, 11500, 11500.0f },
        // Equally near entries: the first wins.
        { forty, 45, 40.0f },
    };
    // Exact comparison works because the lookup hands back a table entry, not a computed value.
    for (const auto& c : cases)
        EXPECT_EQ (nearestTableValue (c.table, c.value), c.expected) << "value " << c.value;
}

TEST (StepTables, GainRangesPairUpWithTheirDriftPercentages)
{
    const std::pair<const juce::Array<float>&, const juce::Array<float>&> bands[] = {
        { lbGainRanges, lbDriftPercent },
        { lmbGainRanges, lmbDriftPercent },
        { mhbGainRanges, mhbDriftPercent },
        { hbGainRanges, hbDriftPercent },
    };
    for (const auto& [ranges, percent] : bands)
    {
        // Ranges lie flat in pairs: range i runs from element 2 * i to element 2 * i + 1 and
        // belongs to percentage i.
        ASSERT_EQ (ranges.size(), 2 * percent.size());
        EXPECT_EQ (ranges.getFirst(), -100.0f);
        EXPECT_EQ (ranges.getLast(), 100.0f);
        for (int i = 0; i < percent.size(); ++i)
        {
            EXPECT_LT (ranges[2 * i], ranges[2 * i + 1]);
            if (i > 0)
            {
                // The upper edge of one range is the lower edge of the next, so no gain between
                // -100 and 100 falls between two ranges.
                EXPECT_EQ (ranges[2 * i - 1], ranges[2 * i]) << "gap before range " << i;
            }
        }
    }
}

TEST (StepTables, GainDriftPercent)
{
    struct Case
    {
        const char* band;
        const juce::Array<float>& ranges;
        const juce::Array<float>& percent;
        float gain;
        float expected;
    };
    // Lower edges belong to their range and upper edges do not: in LB, 2.99 still gives 0.35 while
    // 3.0 gives 0.25. A gain that no range holds gives 30.
    const Case cases[] = {
        { "LB", lbGainRanges, lbDriftPercent, 0.0f, 0.35f },
        { "LB", lbGainRanges, lbDriftPercent, 2.99f, 0.35f },
        { "LB", lbGainRanges, lbDriftPercent, 3.0f, 0.25f },
        { "LB", lbGainRanges, lbDriftPercent, 9.0f, 0.1f },
        { "LMB", lmbGainRanges, lmbDriftPercent, 6.0f, 0.35f },
        { "LMB", lmbGainRanges, lmbDriftPercent, 12.0f, 0.4f },
        { "MHB", mhbGainRanges, mhbDriftPercent, 8.99f, 0.4f },
        { "MHB", mhbGainRanges, mhbDriftPercent, 9.0f, 0.5f },
        { "MHB", mhbGainRanges, mhbDriftPercent, 11.0f, 0.65f },
        { "HB", hbGainRanges, hbDriftPercent, -12.0f, 0.63f },
        { "HB", hbGainRanges, hbDriftPercent, 3.0f, 2.0f },
        { "HB", hbGainRanges, hbDriftPercent, 10.5f, 7.0f },
        { "HB", hbGainRanges, hbDriftPercent, 12.0f, 8.0f },
        // Outer edges: -100 is inside, 100 is not.
        { "HB", hbGainRanges, hbDriftPercent, -100.0f, 0.63f },
        { "HB", hbGainRanges, hbDriftPercent, 99.99f, 8.0f },
        { "HB", hbGainRanges, hbDriftPercent, 100.0f, 30.0f },
        { "LB", lbGainRanges, lbDriftPercent, -100.5f, 30.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (gainDriftPercent (c.ranges, c.percent, c.gain), c.expected) << c.band << " at " << c.gain << " dB";
}

TEST (StepTables, GainDriftSearchesOnlyRangesThatHaveAPercentage)
{
    // Two ranges, -100 to 0 and 0 to 100, sharing the edge at 0.
    const juce::Array<float> ranges { -100.0f, 0.0f, 0.0f, 100.0f };
    const juce::Array<float> onePercent { 1.5f };
    EXPECT_EQ (gainDriftPercent (ranges, onePercent, -1.0f), 1.5f);
    // 1.0 lies in the second range, which has no percentage here, so the result is the 30 of a
    // gain outside all ranges.
    EXPECT_EQ (gainDriftPercent (ranges, onePercent, 1.0f), 30.0f);

    // More percentages than ranges: the missing ranges hold nothing.
    const juce::Array<float> threePercent { 1.5f, 2.5f, 3.5f };
    // 0 is the shared edge and counts to the second range, hence 2.5.
    EXPECT_EQ (gainDriftPercent (ranges, threePercent, 0.0f), 2.5f);
    EXPECT_EQ (gainDriftPercent (ranges, threePercent, 100.0f), 30.0f);
}

TEST (StepTables, SteppedFiltersHaveOneEntryPerPositionInEveryTable)
{
    // One position indexes all four tables, so a table of another length would pair a label with
    // the wrong frequency, Q or drift.
    EXPECT_EQ (hpLabels.size(), 13);
    EXPECT_EQ (hpFrequencies.size(), 13);
    EXPECT_EQ (hpQs.size(), 13);
    EXPECT_EQ (hpDriftPercent.size(), 13);
    EXPECT_EQ (hpLabels[0], "OFF");
    EXPECT_EQ (hpLabels[12], "400");

    EXPECT_EQ (lpLabels.size(), 9);
    EXPECT_EQ (lpFrequencies.size(), 9);
    EXPECT_EQ (lpQs.size(), 9);
    EXPECT_EQ (lpDriftPercent.size(), 9);
    // The low-pass has OFF at its last position, the high-pass at its first.
    EXPECT_EQ (lpLabels[7], "20K");
    EXPECT_EQ (lpLabels[8], "OFF");
}
