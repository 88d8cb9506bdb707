/*
 * Holds the equaliser's step, Q and drift tables with the two lookups that search them. Tables of
 * one filter are read at a common index, so an entry added to one needs its partner in the others.
 * nearestTableValue snaps a frequency to a step, and gainDriftPercent finds the drift that belongs
 * to a gain.
 */
#include "dsp/StepTables.h"

#include <cmath>

// clang-format off
const juce::Array<float> lbNominalSteps  { 20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 70.0f, 80.0f, 100.0f, 120.0f, 150.0f, 180.0f, 200.0f, 300.0f, 400.0f };
// Searched by distance: 65 gives 69.0, which is 4 away, while 59.113 is 5.887 away.
const juce::Array<float> lbActualSteps   { 21.213f, 30.0f, 42.0f, 49.0f, 59.113f, 69.0f, 81.457f, 99.0f, 117.015f, 144.0f, 173.601f, 191.0f, 298.0f, 420.0f };
const juce::Array<float> lmbNominalSteps { 70.0f, 80.0f, 90.0f, 125.0f, 150.0f, 180.0f, 200.0f, 240.0f, 250.0f, 290.0f, 400.0f, 500.0f, 700.0f, 1000.0f };
const juce::Array<float> lmbActualSteps  { 71.0f, 81.01f, 91.601f, 124.0f, 145.0f, 182.0f, 196.726f, 239.601f, 245.601f, 290.601f, 382.651f, 510.0f, 690.0f, 990.0f };
const juce::Array<float> mhbNominalSteps { 800.0f, 1000.0f, 1500.0f, 2000.0f, 2500.0f, 3000.0f, 5000.0f, 8000.0f, 9500.0f, 11500.0f };
const juce::Array<float> mhbActualSteps  { 800.0f, 1100.0f, 1600.0f, 1956.528f, 2460.0f, 3150.0f, 4980.0f, 8200.0f, 9500.0f, 11500.0f };
const juce::Array<float> hbNominalSteps  { 2500.0f, 4000.0f, 5000.0f, 6000.0f, 7000.0f, 9000.0f, 12000.0f, 15000.0f, 18000.0f };
const juce::Array<float> hbActualSteps   { 2520.0f, 3770.0f, 5020.0f, 6240.0f, 6693.0f, 8924.0f, 11898.0f, 14950.0f, 18500.0f };

// Each upper bound is repeated as the next lower bound, so no gain falls between two ranges. A
// gain of 3.0 misses the first pair, matches the second and gets 0.25.
const juce::Array<float> lbGainRanges    { -100.0f, 3.0f, 3.0f, 6.0f, 6.0f, 9.0f, 9.0f, 100.0f };
const juce::Array<float> lbDriftPercent  { 0.35f, 0.25f, 0.15f, 0.1f };
const juce::Array<float> lmbGainRanges   { -100.0f, 6.0f, 6.0f, 9.0f, 9.0f, 100.0f };
const juce::Array<float> lmbDriftPercent { 0.25f, 0.35f, 0.4f };
const juce::Array<float> mhbGainRanges   { -100.0f, 9.0f, 9.0f, 11.0f, 11.0f, 100.0f };
const juce::Array<float> mhbDriftPercent { 0.4f, 0.5f, 0.65f };
// Seven pairs for the seven percentages below: a gain of 5 falls in the third pair and gets 4.5.
const juce::Array<float> hbGainRanges    { -100.0f, 3.0f, 3.0f, 4.0f, 4.0f, 7.0f, 7.0f, 9.0f, 9.0f, 10.0f, 10.0f, 11.0f, 11.0f, 100.0f };
const juce::Array<float> hbDriftPercent  { 0.63f, 2.0f, 4.5f, 4.8f, 6.0f, 7.0f, 8.0f };

const juce::StringArray  hpLabels        { "OFF", "20", "30", "40", "50", "70", "80", "90", "125", "160", "190", "250", "400" };
const juce::Array<float> hpFrequencies   { 0.0f, 20.0f, 32.0f, 41.0f, 51.0f, 70.0f, 79.03f, 92.5f, 124.0f, 157.181f, 187.793f, 248.725f, 392.0f };
const juce::Array<float> hpQs            { 0.707f, 1.11f, 1.01f, 0.97f, 0.86f, 0.82f, 0.82f, 0.8025f, 0.78f, 0.7275f, 0.715f, 0.715f, 0.7077f };
const juce::Array<float> hpDriftPercent  { 0.0f, 1.99f, 1.99f, 1.55f, 1.55f, 1.55f, 1.55f, 1.55f, 0.99f, 0.99f, 0.901f, 0.901f, 0.901f };

const juce::StringArray  lpLabels        { "800", "3.5K", "5K", "6K", "8K", "10K", "15K", "20K", "OFF" };
// The OFF position has to stay last, because the chain recognises it by comparing the position
// with the table size less one.
const juce::Array<float> lpFrequencies   { 815.803f, 3547.531f, 5040.357f, 5972.597f, 7850.0f, 9849.112f, 15100.415f, 19850.21f, 20000.0f };
const juce::Array<float> lpQs            { 0.7114f, 0.7135f, 0.71f, 0.7077f, 0.7077f, 0.709f, 0.709f, 0.6965f, 0.707f };
const juce::Array<float> lpDriftPercent  { 1.99f, 1.99f, 1.99f, 1.99f, 1.55f, 1.55f, 0.99f, 0.99f, 0.99f };
// clang-format on

float nearestTableValue (const juce::Array<float>& table, int value) noexcept
{
    const auto target = (float) value;
    float result = 0.0f;
    // Also the limit of the search: an empty table, or one whose entries all lie 99999 or more
    // away, gives 0.
    float bestDistance = 99999.0f;

    for (const auto entry : table)
    {
        const auto distance = std::abs (entry - target);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            result = entry;
        }
    }

    return result;
}

float gainDriftPercent (const juce::Array<float>& gainRanges, const juce::Array<float>& driftPercent, float gain) noexcept
{
    for (int i = 0; i < driftPercent.size(); ++i)
    {
        // A range table shorter than the percent table yields pairs (0, 0), which hold nothing.
        if (gainRanges[2 * i] <= gain && gain < gainRanges[2 * i + 1])
            return driftPercent.getUnchecked (i);
    }

    // With the tables above this is reached by gains below -100, gains from 100 upwards and NaN,
    // which fails both comparisons.
    return 30.0f;
}
