/*
 * Turns one set of band controls into settings for up to three filter sections in series and runs
 * them. The derivation only posts targets, which a section takes up when it next starts a block;
 * the audio path repeats it at a limited rate. Frequencies and Qs of the two helper sections are
 * read back from the main one, so they trail its ramps. Several bands can be gathered into one
 * list and filtered as a single cascade.
 */
#include "dsp/EqBand.h"

EqBand::EqBand (int modeToUse, const juce::String& nameToUse)
    : mode (modeToUse), name (nameToUse), mainSection (modeToUse), cutSection (modeToUse), punchSection (modeToUse)
{
    // A right drift of -1 gives a right factor of 0, which the sections' setGain takes as "use the
    // left value".
    gainDrift[0].store (0.0f);
    gainDrift[1].store (-1.0f);
}

void EqBand::prepare (const juce::dsp::ProcessSpec& spec)
{
    mainSection.prepare (spec);
    cutSection.prepare (spec);
    punchSection.prepare (spec);
    sampleRate = spec.sampleRate;
    // Must come last: preparing a section drops its pending targets, and the Q law reads
    // sampleRate.
    update();
}

void EqBand::update()
{
    const float f = frequency.load();
    const float g0 = gainDb.load();
    const int bandType = type.load();
    const bool on = ! off.load();
    const bool split = perChannel.load();
    const float driftLeft = gainDrift[0].load();
    const float driftRight = gainDrift[1].load();

    // Q law.
    float q;

    if (mode == FilterSection::prescribedNyquistPeak)
    {
        // The frequency term climbs from -1.5 at 2500 Hz to 0.5 at half the sample rate. At 2500
        // Hz and -6 dB, h is 6 and q = -1.5 + 1.5 + 1.525 = 1.525.
        const float fs = (float) sampleRate;
        const float h = g0 > 0.0f ? 0.5f * g0 : g0 + 12.0f;
        q = (2.0f * (f - 2500.0f) / (fs * 0.5f - 2500.0f) - 1.5f)
            + (h / 12.0f + 1.0f)
            + (1.6f - ((g0 - 1.0f) * 0.29999995f * 0.25f + 0.6f));
    }
    else
    {
        // Both branches meet near 0.28 at 0 dB; +12 dB gives 0.667 and -12 dB gives 1.095.
        q = g0 > 0.0f ? g0 * 0.387f / 12.0f + 0.28f
                      : 1.095f - (g0 + 12.0f) * 0.81500006f / 12.0f;
    }

    float g = g0;

    if (bandType == punchx2)
        g = g + g;

    const float mainGain = on ? juce::Decibels::decibelsToGain (g) : 1.0f;
    // The sign test uses the set gain, the amount the possibly doubled one: g = -6 gives 2.2 - 1.1
    // = 1.1, g = -12 gives 1.2.
    const float cutGain = on && g0 < 0.0f ? 2.2f - ((g + 12.0f) * 0.20000005f / 12.0f + 1.0f) : 1.0f;
    const double punchGain = on ? juce::Decibels::decibelsToGain ((double) -g / phi) : 1.0;

    const float leftFactor = 1.0f + driftLeft;
    const float rightFactor = 1.0f + driftRight;

    // A right value of -1 tells a section to use the left value.
    const auto right = [split] (float value) { return split ? value : -1.0f; };
    const auto belowPhi = [] (float value) { return (float) ((double) value / phi); };

    // The cut and punch sections follow the main section's applied values, one update late.
    mainSection.setFrequency (f, right (f));
    const float mainF0 = mainSection.getFrequency (0);
    const float mainF1 = mainSection.getFrequency (1);
    cutSection.setFrequency (mainF0, right (mainF1));
    punchSection.setFrequency (belowPhi (mainF0), right (belowPhi (mainF1)));

    mainSection.setGain (leftFactor * mainGain, right (rightFactor * mainGain));
    punchSection.setGain ((float) ((double) leftFactor * punchGain), right ((float) ((double) rightFactor * punchGain)));
    cutSection.setGain (leftFactor * cutGain, right (rightFactor * cutGain));

    mainSection.setQ (q, right (q));
    const float mainQ0 = mainSection.getQ (0);
    const float mainQ1 = mainSection.getQ (1);
    cutSection.setQ (2.0f * mainQ0, right (2.0f * mainQ1));
    punchSection.setQ (mainQ0, right (mainQ1));
}

void EqBand::reset() noexcept
{
    mainSection.reset();
    cutSection.reset();
    punchSection.reset();
}

int EqBand::beginBlock (FilterSection** sections) noexcept
{
    const auto now = juce::Time::getMillisecondCounter();
    // Unsigned subtraction survives the counter's wrap: now = 5 with lastUpdate 5 below the wrap
    // gives 10.
    const auto elapsed = (float) (juce::uint32) (now - lastUpdate);

    if (elapsed >= (1.0f + updateJitter.load()) * updateInterval.load())
    {
        update();
        lastUpdate = juce::Time::getMillisecondCounter();
    }

    int count = 0;
    sections[count++] = &mainSection;

    // A section left out of the list neither takes its targets nor moves its ramps; both wait,
    // with its filter memory, for the next block that includes it.
    if (gainDb.load() < 0.0f)
        sections[count++] = &cutSection;

    const int bandType = type.load();

    if (bandType == punchx1 || bandType == punchx2)
        sections[count++] = &punchSection;

    return count;
}

void EqBand::process (juce::AudioBuffer<double>& buffer) noexcept
{
    EqBand* const self = this;
    processBands (&self, 1, buffer);
}

void EqBand::processBands (EqBand* const* bands, int count, juce::AudioBuffer<double>& buffer) noexcept
{
    // A band's update touches only its own sections, so every band may take its update before
    // any band filters.
    FilterSection* sections[FilterSection::maxCascade];
    int numSections = 0;

    // A band adds at most three sections, and maxBands is maxCascade / 3, so the array cannot
    // overflow. Bands past maxBands are not processed.
    for (int b = 0; b < juce::jmin (count, maxBands); ++b)
        numSections += bands[b]->beginBlock (sections + numSections);

    FilterSection::processCascade (sections, numSections, buffer);
}
