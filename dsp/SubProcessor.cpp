/*
 * Runs audio through an equaliser and saturation chain and carries control changes into it from
 * other threads. parameterChanged stores a value in an atomic mirror and marks its group in the
 * pending mask; processPiece takes the mask, reads the mirrors once and applies the marked groups
 * before it touches the audio. While processing is suspended, changes are applied at once under
 * settingsLock instead. prepare has to run first: it sizes the working buffers, and process cuts
 * longer blocks into pieces that fit them. The hammer section remembers how it ran in the last
 * block, so that stale state is cleared when its path changes.
 */
#include "dsp/SubProcessor.h"

#include "core/Identifiers.h"
#include "dsp/DecibelGain.h"
#include "dsp/RandomFraction.h"
#include "dsp/SampleGuard.h"
#include "dsp/StepTables.h"

#include <cmath>

namespace
{
constexpr int numBands = 4;

// key, txhp cutoff, Q, drift %, drift ms, txtr cutoff, Q, gain, drift %, drift ms
const std::array<std::array<float, 10>, 3> transformerTable { {
    { 1.0f, 13.59f, 0.44f, 0.5f, 60.0f, 23.5f, 2.2f, 0.984f, 0.9f, 30.0f },
    { 0.5f, 17.5f, 0.4472f, 0.5f, 60.0f, 23.0f, 1.461f, 1.082f, 1.16f, 30.0f },
    { 0.25f, 22.99f, 0.575f, 0.1f, 60.0f, 18.0f, 1.41f, 1.377f, 1.6f, 30.0f },
} };

// Lowest band first; updateDrift hands them to the bands in every block.
constexpr std::array<float, numBands> bandUpdateIntervals { 39.0f, 22.0f, 16.0f, 7.0f };

const juce::Array<float>& actualSteps (int band)
{
    switch (band)
    {
        case 0:  return lbActualSteps;
        case 1:  return lmbActualSteps;
        case 2:  return mhbActualSteps;
        default: return hbActualSteps;
    }
}

const juce::Array<float>& gainRanges (int band)
{
    switch (band)
    {
        case 0:  return lbGainRanges;
        case 1:  return lmbGainRanges;
        case 2:  return mhbGainRanges;
        default: return hbGainRanges;
    }
}

const juce::Array<float>& gainDriftPercents (int band)
{
    switch (band)
    {
        case 0:  return lbDriftPercent;
        case 1:  return lmbDriftPercent;
        case 2:  return mhbDriftPercent;
        default: return hbDriftPercent;
    }
}

// Identifiers of the mirrors, in mirror order.
const std::array<const juce::String*, SubProcessor::numParameters> mirrorIdentifiers { {
    &qd_k735_bypass_btn, &qd_k735_pol_btn, &qd_k735_os_btn,
    &qd_k735_eq1act_btn, &qd_k735_eq2act_btn, &qd_k735_eq3act_btn, &qd_k735_eq4act_btn,
    &qd_k735_lbstp_btn, &qd_k735_lmbstp_btn, &qd_k735_mhbstp_btn, &qd_k735_hbstp_btn,
    &qd_k735_eq1freq_sldr, &qd_k735_eq2freq_sldr, &qd_k735_eq3freq_sldr, &qd_k735_eq4freq_sldr,
    &qd_k735_eq1gain_sldr, &qd_k735_eq2gain_sldr, &qd_k735_eq3gain_sldr, &qd_k735_eq4gain_sldr,
    &qd_k735_trgain_btn, &qd_k735_outgain_btn, &qd_k735_hammeractv_btn,
    &qd_k735_voicing_sldr, &qd_k735_hpactv_btn, &qd_k735_hpf_sldr, &qd_k735_lpactv_btn, &qd_k735_lpf_btn,
    &qd_k735_lbtype_sldr, &qd_k735_lmbtype_sldr, &qd_k735_mhbtype_sldr, &qd_k735_hbtype_sldr,
    &qd_k735_lsactv_btn, &qd_k735_lsfreq_sldr, &qd_k735_lsfgain_sldr,
    &qd_k735_hsactv_btn, &qd_k735_hsfreq_sldr, &qd_k735_lsgain_sldr,
    &qd_k735_mix_sldr, &qd_k735_dualmono_btn, &qd_k735_hpfpos_btn,
} };

// Mirror values at construction: the parameter defaults, band frequencies 0.
constexpr std::array<float, SubProcessor::numParameters> initialMirrors { {
    0, 0, 0,
    1, 1, 1, 1,
    1, 1, 1, 1,
    0, 0, 0, 0,
    0, 0, 0, 0,
    0, 0, 0,
    0, 1, 1, 0, 7,
    0, 0, 0, 0,
    1, 100, 0,
    1, 10000, 0,
    0, 1, 1,
} };

// Stage flags by panel control; index numStageFlags stands for driveEnabled.
struct FlagEntry
{
    // An address, not a copy, so building the table does not read a string that might not be
    // constructed yet.
    const juce::String* controlId;
    int flag;
};

const std::array<FlagEntry, 21> flagTable { {
    { &qd_k735_mix_sldr, 0 },
    { &qd_k735_lpf_btn, 1 },
    { &qd_k735_eq4freq_sldr, 2 },
    { &qd_k735_eq4stpfreq_sldr, 3 },
    { &qd_k735_eq4gain_sldr, 4 },
    { &qd_k735_eq3freq_sldr, 5 },
    { &qd_k735_eq3stpfreq_sldr, 6 },
    { &qd_k735_eq3gain_sldr, 7 },
    { &qd_k735_eq2freq_sldr, 8 },
    { &qd_k735_eq2stpfreq_sldr, 9 },
    { &qd_k735_eq2gain_sldr, 10 },
    { &qd_k735_eq1freq_sldr, 11 },
    { &qd_k735_eq1stpfreq_sldr, 12 },
    { &qd_k735_eq1gain_sldr, 13 },
    { &qd_k735_hpf_sldr, 14 },
    { &qd_k735_lsfreq_sldr, 15 },
    { &qd_k735_lsfgain_sldr, 16 },
    { &qd_k735_hsfreq_sldr, 17 },
    { &qd_k735_lsgain_sldr, 18 },
    { &qd_k735_trgain_btn, 19 },
    { &qd_k735_voicing_sldr, SubProcessor::numStageFlags },
} };

// First of the three flags of each band (LB, LMB, MHB, HB).
constexpr std::array<int, numBands> bandFirstFlag { 11, 8, 5, 2 };
} // namespace

SubProcessor::SubProcessor (SampleRateContext* context, const juce::String& chainName)
    : name (chainName),
      driveStage (context),
      colourStage (context),
      shaperPair (context),
      differenceSaturator (context)
{
    // Only stores the values: no group is marked, so no unit is set from them here.
    for (size_t i = 0; i < mirrors.size(); ++i)
        mirrors[i].store (initialMirrors[i]);

    for (auto& flag : stageEnabled)
        flag.store (1);

    highPassFilter = std::make_unique<StateVariableFilter>();
    lowPassFilter = std::make_unique<StateVariableFilter>();
    preGain = std::make_unique<GainRamp>();
    postGain = std::make_unique<GainRamp>();
    hammerUnit = std::make_unique<K_264> (context);
    dryWet = std::make_unique<DryWetStage>();
    latencyDelay = std::make_unique<SmoothedDelayLine> (maximumDelay);
    bypassDelay = std::make_unique<SmoothedDelayLine> (maximumDelay);
    // Built for the channel count spec holds before prepare; prepare builds them again only if its
    // own count differs.
    makeOversamplers (spec.numChannels);
    measureLowPassA = std::make_unique<StateVariableFilter>();
    measureLowPassB = std::make_unique<StateVariableFilter>();
}

SubProcessor::~SubProcessor() = default;

void SubProcessor::makeOversamplers (size_t numChannels)
{
    for (size_t i = 0; i < oversamplers.size(); ++i)
    {
        oversamplers[i] = std::make_unique<HalfBandOversampler> (numChannels, i);
        oversamplers[i]->reset();
    }

    // Remembered so that prepare can tell whether the existing oversamplers still fit.
    oversamplerChannels = numChannels;
}

//==============================================================================
int SubProcessor::parameterIndex (const juce::String& parameterId) noexcept
{
    // The position found is used directly as the mirror index, so the identifiers, the initial
    // values and the parameter constants must all keep one order.
    for (size_t i = 0; i < mirrorIdentifiers.size(); ++i)
        if (parameterId == *mirrorIdentifiers[i])
            return (int) i;

    return -1;
}

// Parameters whose settings are applied together share a group: the three that decide the
// oversampling lead to one call of applyOversampling, however many of them changed.
int SubProcessor::groupOf (int parameter) noexcept
{
    switch (parameter)
    {
        case bypassSwitch:
        case oversamplingSwitch:
        case hammerSwitch:        return oversamplingGroup;
        case lbActive:
        case lmbActive:
        case mhbActive:
        // Relies on the four band parameters following each other in band order: the distance from
        // the low band's parameter is the band index, so lmbActive gives bandActiveGroup + 1.
        case hbActive:            return bandActiveGroup + (parameter - lbActive);
        case lbFrequency:
        case lmbFrequency:
        case mhbFrequency:
        case hbFrequency:         return bandFrequencyGroup + (parameter - lbFrequency);
        case lbGain:
        case lmbGain:
        case mhbGain:
        case hbGain:              return bandGainGroup + (parameter - lbGain);
        case lbType:
        case lmbType:
        case mhbType:
        case hbType:              return bandTypeGroup + (parameter - lbType);
        case dualMono:            return dualMonoGroup;
        case voicing:             return voicingGroup;
        case highPassSwitch:
        case highPassFrequency:   return highPassGroup;
        case lowPassSwitch:
        case lowPassFrequency:    return lowPassGroup;
        case lowShelfFrequency:   return lowShelfFrequencyGroup;
        case highShelfFrequency:  return highShelfFrequencyGroup;
        case lowShelfGain:        return lowShelfGainGroup;
        case highShelfGain:       return highShelfGainGroup;
        case mix:                 return mixGroup;
        default:                  return -1; // read by processing itself
    }
}

// Takes a change from any thread and either applies it at once or leaves a mark for the next
// block. Identifiers that have no mirror are ignored, apart from the transformer amount, which has
// its own path.
void SubProcessor::parameterChanged (const juce::String& parameterId, float value)
{
    if (parameterId == qd_k735_txemu_sldr)
    {
        // Only prepare sends it. The row restarts the filters' drift timers, which takes the
        // timer lock, so it is applied here and never on the processing thread; the filters
        // take their new settings at the start of their next block.
        const juce::ScopedLock sl (settingsLock);
        txemu.exchange (value);
        applyTransformer (value);
        return;
    }

    const auto index = parameterIndex (parameterId);

    if (index < 0)
        return;

    // Stored before the group is marked. The release in fetch_or pairs with the acquire of the
    // exchange that takes the mask, so whoever takes the mark reads this value or a newer one.
    mirrors[(size_t) index].exchange (value);

    if (index >= lbStep && index <= hbStep)
    {
        // Re-applies the stored frequency through or around the step table.
        const auto b = index - lbStep;
        // Recurses once only: the frequency parameter is no step switch, so the inner call goes on
        // to its own group.
        parameterChanged (*mirrorIdentifiers[(size_t) (lbFrequency + b)], mirrors[(size_t) (lbFrequency + b)].load());
        return;
    }

    const auto group = groupOf (index);

    if (group < 0)
        return;

    // Relaxed order is enough, since only this thread can have stored its own id. A match
    // therefore means the call comes from inside process.
    if (processingThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId())
    {
        // From inside this chain's own process: no other thread applies settings meanwhile.
        applyGroup (group, readMirrors());
        return;
    }

    // One bit per group, so there can be no more than 32 groups. Several changes to a group before
    // the next block merge into one application with the latest values.
    pending.fetch_or (std::uint32_t { 1 } << group, std::memory_order_acq_rel);

    // While suspended, no block comes along to take the mark.
    if (suspended.load (std::memory_order_acquire))
        applyPendingWhileSuspended();
}

void SubProcessor::applyPendingWhileSuspended() noexcept
{
    // Whoever holds the lock applies what is pending before it lets go; a group marked while it
    // applies is taken on the next round, by this thread or by the one that marked it.
    while (pending.load (std::memory_order_acquire) != 0)
    {
        const juce::ScopedTryLock tryLock (settingsLock);

        // Once processing has resumed, the remaining marks belong to the next block, because the
        // units may then be written only from there.
        if (! tryLock.isLocked() || ! suspended.load (std::memory_order_acquire))
            return;

        applyPendingSettings();
    }
}

void SubProcessor::setProcessingSuspended (bool shouldBeSuspended) noexcept
{
    if (shouldBeSuspended)
    {
        // Only records the state and does not wait for a running block. The caller has to have
        // ended processing already, because from here on a change writes the units from whichever
        // thread makes it.
        suspended.store (true, std::memory_order_release);
        return;
    }

    // Waits for an at-once change in flight, so that no unit is written once processing resumes.
    const juce::ScopedLock sl (settingsLock);
    // A change marked after this call but before the flag falls is not lost: its bit stays in
    // pending, and the first block takes it.
    applyPendingSettings();
    suspended.store (false, std::memory_order_release);
}

void SubProcessor::applyPendingSettings() noexcept
{
    // The mirrors are read after the marks are taken, never before (as the order of a call's
    // arguments would allow): a change marked after the read would be taken but not applied.
    const auto mask = pending.exchange (0, std::memory_order_acq_rel);
    applyGroups (mask, readMirrors());
}

// Each mirror is atomic by itself, but the set is no snapshot. A change landing during the loop
// may be missed; its mark then brings it in on the next round.
SubProcessor::Mirrors SubProcessor::readMirrors() const noexcept
{
    Mirrors m;

    for (size_t i = 0; i < m.size(); ++i)
        m[i] = mirrors[i].load (std::memory_order_acquire);

    return m;
}

void SubProcessor::applyGroups (std::uint32_t mask, const Mirrors& m) noexcept
{
    // Applies the groups in ascending order and stops as soon as no marked bit is left.
    for (int group = 0; mask != 0 && group < numGroups; ++group)
    {
        const auto bit = std::uint32_t { 1 } << group;

        if ((mask & bit) != 0)
        {
            applyGroup (group, m);
            mask &= ~bit;
        }
    }
}

EqBand& SubProcessor::band (int index) noexcept
{
    switch (index)
    {
        case 0:  return bandLB;
        case 1:  return bandLMB;
        case 2:  return bandMHB;
        default: return bandHB;
    }
}

void SubProcessor::applyGroup (int group, const Mirrors& m) noexcept
{
    const auto value = [&m] (int p) { return m[(size_t) p]; };

    if (group == oversamplingGroup)
    {
        applyOversampling (value (oversamplingSwitch) != 0.0f, value (hammerSwitch) != 0.0f);
    }
    else if (group >= bandActiveGroup && group < bandActiveGroup + numBands)
    {
        const auto b = group - bandActiveGroup;
        // The band holds the opposite of the switch: a value of 0 turns it off.
        band (b).off.store (value (lbActive + b) == 0.0f);
    }
    else if (group >= bandFrequencyGroup && group < bandFrequencyGroup + numBands)
    {
        const auto b = group - bandFrequencyGroup;
        const auto f = value (lbFrequency + b);
        // With the step switch on, the frequency is cut to an int and moved to the nearest actual
        // step: 65.9 on the low band is looked up as 65 and becomes 69.0.
        band (b).frequency.store (value (lbStep + b) == 0.0f ? f : nearestTableValue (actualSteps (b), (int) f));
        band (b).update();
    }
    else if (group >= bandGainGroup && group < bandGainGroup + numBands)
    {
        const auto b = group - bandGainGroup;
        band (b).gainDb.store (value (lbGain + b));
        band (b).update();
    }
    else if (group >= bandTypeGroup && group < bandTypeGroup + numBands)
    {
        const auto b = group - bandTypeGroup;
        band (b).type.store ((int) value (lbType + b));
        band (b).update();
    }
    else if (group == dualMonoGroup)
    {
        for (int b = 0; b < numBands; ++b)
            band (b).perChannel.store (value (dualMono) != 0.0f);
    }
    else if (group == voicingGroup)
    {
        applyVoicing (value (voicing));
    }
    else if (group == highPassGroup)
    {
        // Drift 0 gives the table's own Q until updateDrift next varies it.
        applyHighPass (0.0, value (highPassFrequency));
    }
    else if (group == lowPassGroup)
    {
        applyLowPass (0.0, value (lowPassFrequency));
    }
    else if (group == lowShelfFrequencyGroup)
    {
        lowShelf.setCutoff ((double) value (lowShelfFrequency));
    }
    else if (group == highShelfFrequencyGroup)
    {
        highShelf.setCutoff ((double) value (highShelfFrequency));
    }
    else if (group == lowShelfGainGroup)
    {
        lowShelf.setGain ((double) value (lowShelfGain));
    }
    else if (group == highShelfGainGroup)
    {
        highShelf.setGain ((double) value (highShelfGain));
    }
    else if (group == mixGroup)
    {
        dryWet->setMix (value (mix) / 100.0f);
    }
}

// Spreads one voicing value over the drive stage, the colour stage, the hammer unit and the level
// glide that sets the gains around the hammer units.
void SubProcessor::applyVoicing (float v) noexcept
{
    driveStage.voicedSaturator.setVoicing (v);
    // Rises linearly from 0.0005 at 0 to 0.05 at voicingMax; negative voicings stay at 0.0005.
    driveStage.cascadeSaturator.setDrive (v > 0.0f ? v * 0.0495f / voicingMax + 0.0005f : 0.0005f);

    auto& colourVoiced = colourStage.voicedSaturator;
    colourVoiced.setVoicing (ColourStage::fixedSetting);
    const auto colourDrives = colourVoiced.getSettings();
    // The first argument runs from 0 at voicingMin to 1 at voicingMax. The two drives come from
    // the fixed setting made just above, so they do not follow v.
    colourStage.differenceSaturator.setDrive ((v - voicingMin) / (voicingMax - voicingMin),
                                              colourDrives.cubicDrive,
                                              colourDrives.sineDrive);

    // A voicing of 0 aims at 6 dB, and one of -6 at 0 dB.
    const auto level = juce::jlimit (-36.0f, 36.0f, v + 6.0f);

    // Setting the same target again must not drop the fraction of a step already earned. The exact
    // comparison works because the stored target came from the same float conversion.
    if ((double) level != voicingDb.getTargetValue())
        voicingStepCarry = 0.0; // a new glide begins

    voicingDb.setTargetValue ((double) level);
    // Depends on the size of the level, not its sign: 0 dB gives 0.025, 6 dB gives 0.0375 and 36
    // dB in either direction gives 0.1.
    hammerUnit->setDrive (std::abs (level) * 0.075f / 36.0f + 0.025f);
}

float SubProcessor::transformerKey (float amount) noexcept
{
    // The fraction is cut off, so 1.9 counts as 1. Amounts 0, 1 and 2 give the keys 0.25, 0.5 and
    // 1.0, the three that have a row; 3 gives 1.68, which has none.
    const auto n = (double) (int) amount;
    return (float) (std::round (std::pow (n, 1.58496) * 25.0 + 25.0) / 100.0);
}

const std::array<float, 10>* SubProcessor::transformerRow (float key) noexcept
{
    // Comparing floats exactly works here because 0.25, 0.5 and 1.0 have exact binary forms and
    // transformerKey rounds the error of pow away.
    for (const auto& row : transformerTable)
        if (row[0] == key)
            return &row;

    return nullptr;
}

void SubProcessor::applyTransformer (float amount)
{
    const auto* row = transformerRow (transformerKey (amount));

    // An amount without a row leaves both filters as they were.
    if (row == nullptr)
        return;

    const auto& r = *row;

    txhp.setCutoff ((double) r[1]);
    txhp.setQ ((double) r[2]);
    txhp.setDriftPercent ((double) r[3]);
    txhp.setDriftInterval ((double) r[4]);

    txtr.setCutoff ((double) r[5]);
    txtr.setQ ((double) r[6]);
    txtr.setGain ((double) r[7]);
    txtr.setDriftPercent ((double) r[8]);
    txtr.setDriftInterval ((double) r[9]);
}

double SubProcessor::topLowPassCutoff (double sampleRate) noexcept
{
    constexpr double cutoff882 = 41751.66, cutoff96 = 44874.35, cutoffAbove96 = 47251.367;
    // The fixed rates are recognised by whole hertz, so 88200.4 still counts as 88200.
    const auto rate = (int) sampleRate;

    if (rate == 88200)
        return cutoff882;
    if (rate == 96000)
        return cutoff96;
    if (rate > 96000)
        return cutoffAbove96;

    // Between the fixed rates the ratio to the rate moves linearly from that of 88.2 kHz to that
    // of 96 kHz; below 88.2 kHz it stays at the 88.2 kHz ratio.
    const auto ratio882 = cutoff882 / 88200.0, ratio96 = cutoff96 / 96000.0;

    // For example, 64000 Hz gives about 30296 Hz.
    if (sampleRate <= 88200.0)
        return ratio882 * sampleRate;

    // At 92100 Hz t is 0.5, which gives about 43325 Hz.
    const auto t = (sampleRate - 88200.0) / (96000.0 - 88200.0);
    return (ratio882 + t * (ratio96 - ratio882)) * sampleRate;
}

//==============================================================================
std::atomic<int>* SubProcessor::flagFor (const juce::String& controlId) noexcept
{
    // Gives null for a control without a flag; both callers have to allow for that.
    for (const auto& entry : flagTable)
        if (controlId == *entry.controlId)
            return entry.flag == numStageFlags ? &driveEnabled : &stageEnabled[(size_t) entry.flag];

    return nullptr;
}

void SubProcessor::setStageEnabled (const juce::String& controlId, int flag) noexcept
{
    if (auto* target = flagFor (controlId))
        target->store (flag);
}

bool SubProcessor::isStageEnabled (const juce::String& controlId) const noexcept
{
    // The cast is needed because flagFor returns a writable flag for setStageEnabled; here the
    // flag is only read.
    if (auto* target = const_cast<SubProcessor*> (this)->flagFor (controlId))
        return target->load() != 0;

    // A control without a flag counts as enabled.
    return true;
}

//==============================================================================
void SubProcessor::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    // Held to the end. A change from another thread then fails to get the lock in
    // applyPendingWhileSuspended and leaves its mark, which is taken when processing resumes or at
    // the next change.
    const juce::ScopedLock sl (settingsLock);

    spec = newSpec;
    const auto rate = spec.sampleRate;
    const auto numChannels = (int) spec.numChannels;
    // At least 1, because process steps through a block by this amount.
    const auto capacity = (int) juce::jmax<juce::uint32> (1, spec.maximumBlockSize);

    // Filters.
    tremorSection.prepare (spec);
    bandLB.prepare (spec);
    bandLMB.prepare (spec);
    bandMHB.prepare (spec);
    bandHB.prepare (spec);

    topLowPass.prepare (spec);
    topLowPass.setQ (0.728f, -1.0f);
    // The same condition decides in processChain whether topLowPass runs, so the two must be
    // changed together.
    if (rate > 48000.0)
        topLowPass.setFrequency ((float) topLowPassCutoff (rate), -1.0f);

    subsonicHighPass.prepare (spec);
    subsonicHighPass.setQ ((float) subsonicQ, -1.0f);
    subsonicHighPass.setFrequency ((float) subsonicFrequency, -1.0f);

    // Drive and colour stages.
    driveStage.prepare (spec, voicingMin);
    // Equals what applyVoicing gives for voicings of 0 or less, and is replaced by the next
    // voicing change. The colour stage's cascade drive below stays fixed.
    driveStage.cascadeSaturator.setDrive (0.0005f);
    driveStage.setCutoff (25.0f);

    colourStage.prepare (spec, voicingMin);
    colourStage.cascadeSaturator.setDrive (ColourStage::fixedSetting);
    colourStage.setCutoff (25.0f);

    // Stepped filters.
    lowPassFilter->setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    lowPassFilter->prepare (spec);
    // Reads the position from its mirror, so a choice made before prepare is kept.
    updateLowPass (0.0);

    highPassFilter->setType (juce::dsp::StateVariableTPTFilterType::highpass);
    highPassFilter->prepare (spec);
    updateHighPass (0.0);

    // Transformer filters.
    txemu.store (0.0f);
    txtr.setType (5);
    txhp.setType (1);
    txtr.prepare (spec);
    txhp.prepare (spec);
    // Amount 0 has the key 0.25, so the last row of transformerTable is applied. The call takes
    // settingsLock again, which works because the thread that owns a CriticalSection may enter it
    // repeatedly.
    parameterChanged (qd_k735_txemu_sldr, txemu.load());
    txtr.enableGainRamp();
    txhp.enableGainRamp();

    // Counted in glide steps, not samples. At 44100 Hz this is 44 steps, and at the 0.02 steps a
    // sample of advanceVoicingLevel a glide takes 2200 samples, about 50 ms.
    voicingDb.reset ((int) std::floor (rate * 0.001));
    voicingStepCarry = 0.0;

    // Hammer units.
    shaperPair.prepare (spec);
    shaperPair.reset();
    // Has to follow shaperPair.prepare, which sets both drives to zero.
    shaperPair.setDrives (0.023f, 0.023f);
    differenceSaturator.prepare (spec);
    differenceSaturator.setDrive (0.019f, 0.023f, 0.023f);
    hammerUnit->prepare (spec);
    hammerUnit->setShaper (K_264::sineShaper);
    hammerUnit->setCutoff (11.0f);

    // Shelves.
    lowShelf.setType (2);
    highShelf.setType (3);
    lowShelf.prepare (spec);
    highShelf.prepare (spec);
    lowShelf.enableGainRamp();
    highShelf.enableGainRamp();

    // Oversampling and the delays that match it.
    latencyDelay->prepare (spec);
    bypassDelay->prepare (spec);

    if (oversamplerChannels != (size_t) juce::jmax (1, numChannels))
        makeOversamplers ((size_t) juce::jmax (1, numChannels));

    for (auto& oversampler : oversamplers)
        oversampler->initProcessing ((size_t) capacity);

    for (auto& oversampler : oversamplers)
        oversampler->reset();

    // Comes after the delays are prepared, because setDelay limits its value to the length prepare
    // gives the line.
    updateOversampling();
    // Tells processHammerSection that the units are at rest, so the first block does not reset
    // them again.
    lastStaging = HammerStaging::prepared;
    oversampledLastBlock = false;

    dryWet->prepare (spec);

    for (auto* filter : { measureLowPassA.get(), measureLowPassB.get() })
    {
        filter->setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        filter->setResonance (0.707);
        filter->prepare (spec);
    }

    // Working buffers of the chain itself, never resized by processing.
    const auto bufferChannels = juce::jmax (0, numChannels);
    wetBuffer.setSize (bufferChannels, capacity);
    dryBuffer.setSize (bufferChannels, capacity);
    dryCopy.setSize (bufferChannels, capacity);
    // Sized here so that processOversampled can fill it without allocating.
    channelPointers.assign ((size_t) bufferChannels, nullptr);
}

void SubProcessor::updateOversampling() noexcept
{
    applyOversampling (getParameter (oversamplingSwitch) != 0.0f, getParameter (hammerSwitch) != 0.0f);
}

// Picks the oversampler for the rate and sets every delay that depends on it, so that the dry and
// bypass signals stay in line with the processed one.
void SubProcessor::applyOversampling (bool oversamplingOn, bool hammerOn) noexcept
{
    const auto rate = spec.sampleRate;

    // With oversampling on, 44100 and 48000 Hz use index 2, 88200 and 96000 Hz index 1, and higher
    // rates index 0.
    if (oversamplingOn && rate < 88200.0)
        osIndex = 2;
    else if (oversamplingOn && rate <= 96000.0)
        osIndex = 1;
    else
        osIndex = 0;

    // Only the hammer section is oversampled, so without it, or above 96 kHz, there is no latency
    // to match.
    const auto delay = oversamplingOn && hammerOn && rate <= 96000.0
                           ? (int) oversamplers[(size_t) osIndex]->getLatencyInSamples()
                           : 0;

    latencyDelay->setDelay ((double) delay, -1);
    bypassDelay->setDelay ((double) delay, -1);
    latency.store (delay);

    // Kept so that processPiece can see when the switches it reads differ from what is in force.
    oversamplingApplied = oversamplingOn;
    hammerApplied = hammerOn;
}

void SubProcessor::updateHighPass (double drift) noexcept
{
    applyHighPass (drift, getParameter (highPassFrequency));
}

void SubProcessor::updateLowPass (double drift) noexcept
{
    applyLowPass (drift, getParameter (lowPassFrequency));
}

void SubProcessor::applyHighPass (double drift, float position) noexcept
{
    const auto i = (int) position;
    highPassFilter->setCutoffFrequency ((double) hpFrequencies[i]);
    // Drift scales the table's Q and leaves the cutoff alone: a drift of 0.01 on position 1 turns
    // 1.11 into 1.1211.
    highPassFilter->setResonance ((drift + 1.0) * (double) hpQs[i]);
}

void SubProcessor::applyLowPass (double drift, float position) noexcept
{
    const auto i = (int) position;
    lowPassFilter->setCutoffFrequency ((double) lpFrequencies[i]);
    lowPassFilter->setResonance ((drift + 1.0) * (double) lpQs[i]);
}

//==============================================================================
void SubProcessor::process (juce::AudioBuffer<double>& buffer) noexcept
{
    // The working buffers keep the size prepare gave them.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), wetBuffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();
    const auto capacity = wetBuffer.getNumSamples();

    // Also covers a working buffer without channels or samples: the audio is then left as it came.
    if (numChannels <= 0 || numSamples <= 0 || capacity <= 0)
        return;

    // Marks this thread as the one inside the chain, so that its own changes apply at once.
    struct ProcessingMark
    {
        explicit ProcessingMark (std::atomic<juce::Thread::ThreadID>& t) : thread (t)
        {
            thread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
        }
        // Runs on every way out, so a later change from this thread outside process is marked as
        // usual and not applied at once.
        ~ProcessingMark() { thread.store (nullptr, std::memory_order_relaxed); }
        std::atomic<juce::Thread::ThreadID>& thread;
    } mark (processingThread);

    // With a capacity of 512, a block of 1200 samples runs as 512, 512 and 176. Each piece takes
    // its settings anew.
    for (int start = 0; start < numSamples; start += capacity)
    {
        juce::AudioBuffer<double> piece (buffer.getArrayOfWritePointers(), numChannels, start,
                                         juce::jmin (capacity, numSamples - start));
        processPiece (piece);
        // Checked piece by piece, so a bad state is cleared before the next piece runs.
        guardOutput (piece);
    }
}

void SubProcessor::guardOutput (juce::AudioBuffer<double>& b) noexcept
{
    bool usable = true;

    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        usable = SampleGuard::allUsable (b.getReadPointer (ch), b.getNumSamples()) && usable;

    if (usable)
        return;

    // A state gone bad would keep the chain so: what it gave goes out as 0, and it starts afresh.
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        SampleGuard::zeroUnusable (b.getWritePointer (ch), b.getNumSamples());

    resetStates();
}

// Clears what past audio left in the units without setting their parameters. A unit added to the
// chain that holds signal state belongs here too, or a bad value in it would outlast the restart.
void SubProcessor::resetStates() noexcept
{
    for (auto* section : { &tremorSection, &topLowPass, &subsonicHighPass })
        section->reset();

    for (int b = 0; b < numBands; ++b)
        band (b).reset();

    driveStage.voicedSaturator.reset();
    driveStage.cascadeSaturator.reset();
    colourStage.voicedSaturator.reset();
    colourStage.cascadeSaturator.reset();
    colourStage.differenceSaturator.reset();

    for (auto* filter : { highPassFilter.get(), lowPassFilter.get(), measureLowPassA.get(), measureLowPassB.get() })
        filter->reset();

    for (auto* filter : { &txtr, &txhp, &lowShelf, &highShelf })
        filter->reset();

    resetHammerUnits();
    preGain->skip();
    postGain->skip();

    for (auto& oversampler : oversamplers)
        oversampler->reset();

    // Samples still waiting in the lines would otherwise come out in later blocks.
    latencyDelay->reset();
    bypassDelay->reset();
    dryWet->reset();
}

void SubProcessor::processPiece (juce::AudioBuffer<double>& b) noexcept
{
    // The settings of this block: pending groups first, then one read of every mirror and flag.
    const auto mask = pending.exchange (0, std::memory_order_acq_rel);
    const auto m = readMirrors();
    // Oversampling is held back here and settled below, where the switches in m can be compared
    // with what was last applied.
    applyGroups (mask & ~(std::uint32_t { 1 } << oversamplingGroup), m);

    const bool oversamplingOn = m[oversamplingSwitch] != 0.0f;
    const bool hammerOn = m[hammerSwitch] != 0.0f;

    // parameterChanged stores a value before it marks the group, so m may hold a new switch whose
    // mark is not yet in mask. Without the comparisons, the delays would not fit the path that
    // processHammerSection chooses from m.
    if ((mask & (std::uint32_t { 1 } << oversamplingGroup)) != 0 || oversamplingOn != oversamplingApplied
        || hammerOn != hammerApplied)
        applyOversampling (oversamplingOn, hammerOn);

    // A copy, so that a flag changed midway cannot apply the gain before the hammer units and
    // leave out its inverse after them.
    BlockFlags flags;

    for (size_t i = 0; i < flags.stage.size(); ++i)
        flags.stage[i] = stageEnabled[i].load (std::memory_order_relaxed) != 0;

    flags.drive = driveEnabled.load (std::memory_order_relaxed) != 0;

    const auto numChannels = b.getNumChannels();
    const auto n = b.getNumSamples();

    // Voicing level and the hammer section's gains.
    advanceVoicingLevel (n);
    const auto v = voicingDb.getCurrentValue();
    // The two targets are inverses: at 6 dB the hammer units are fed about 1.995 times the signal,
    // and 0.501 afterwards restores the level.
    preGain->setTarget (v <= -100.0 ? 0.0 : std::pow (10.0, v / 20.0));
    postGain->setTarget (-v <= -100.0 ? 0.0 : std::pow (10.0, -v / 20.0));

    // The delayed dry copy, in every block.
    juce::AudioBuffer<double> dry (dryCopy.getArrayOfWritePointers(), numChannels, n);

    for (int ch = 0; ch < numChannels; ++ch)
        dry.copyFrom (ch, 0, b, ch, 0, n);

    // Fed even while the chain is active, so that switching to bypass finds the latest samples in
    // the line and not old audio.
    bypassDelay->process (dry);

    // Returns ahead of the polarity switch, so a bypassed signal is never inverted.
    if (m[bypassSwitch] != 0.0f)
    {
        skipHammerSection();

        for (int ch = 0; ch < numChannels; ++ch)
            b.copyFrom (ch, 0, dry, ch, 0, n);

        return;
    }

    processChain (b, m, flags);
}

void SubProcessor::advanceVoicingLevel (int numSamples) noexcept
{
    // 0.02 steps a sample. The fraction of a step that a block leaves is carried into the next,
    // so that the glide takes the same time at any block size.
    if (! voicingDb.isSmoothing())
    {
        voicingStepCarry = 0.0;
        return;
    }

    // Blocks of 64 samples earn 1.28 steps each: the first takes 1 step and carries 0.28, the
    // second has 1.56, takes 1 and carries 0.56.
    voicingStepCarry += numSamples * 0.02;
    const auto steps = (int) voicingStepCarry;
    voicingStepCarry -= steps;
    voicingDb.skip (steps);
}

void SubProcessor::processChain (juce::AudioBuffer<double>& b, const Mirrors& m, const BlockFlags& flags) noexcept
{
    const auto numChannels = b.getNumChannels();
    const auto n = b.getNumSamples();
    const auto rate = spec.sampleRate;
    const bool measured = isMeasuredChain;

    juce::AudioBuffer<double> w (wetBuffer.getArrayOfWritePointers(), numChannels, n);
    juce::AudioBuffer<double> d (dryBuffer.getArrayOfWritePointers(), numChannels, n);

    // w goes through the chain, while d stays dry for the mix at the end.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        w.copyFrom (ch, 0, b, ch, 0, n);
        d.copyFrom (ch, 0, w, ch, 0, n);
    }

    updateDrift (m);

    if (flags.stage[19])
        tremorSection.process (w);

    if (flags.drive)
        driveStage.process (w);

    // A band runs if any of its three panel flags is set; for the low band these are flags 11, 12
    // and 13.
    const auto bandOn = [&flags] (int index) {
        const auto first = (size_t) bandFirstFlag[(size_t) index];
        return flags.stage[first] || flags.stage[first + 1] || flags.stage[first + 2];
    };

    // Packs the running bands at the front in band order, so that one call can take them all.
    EqBand* bandsOn[numBands];
    int numBandsOn = 0;

    for (int i = 0; i < numBands; ++i)
        if (bandOn (i))
            bandsOn[numBandsOn++] = &band (i);

    EqBand::processBands (bandsOn, numBandsOn, w);

    colourStage.process (w);

    // A shelf needs its switch and both of its panel flags, unlike a band, for which one flag is
    // enough.
    const bool lowShelfOn = m[lowShelfSwitch] != 0.0f && flags.stage[15] && flags.stage[16];
    const bool highShelfOn = m[highShelfSwitch] != 0.0f && flags.stage[17] && flags.stage[18];

    if (lowShelfOn && highShelfOn)
        API5500<double>::processCascade (lowShelf, highShelf, w);
    else if (lowShelfOn)
        lowShelf.process (w);
    else if (highShelfOn)
        highShelf.process (w);

    // Read once and used in both places below, so the high-pass group runs exactly once in a
    // block, either before the low-pass or after the hammer section.
    const bool highPassBeforeHammer = m[highPassPosition] == 0.0f;

    if (highPassBeforeHammer)
        processHighPassGroup (w, m, flags);

    // The last position, 8, is OFF, so only positions 0 to 7 filter.
    if (m[lowPassSwitch] != 0.0f && m[lowPassFrequency] < (float) (lpFrequencies.size() - 1) && flags.stage[1])
    {
        juce::dsp::AudioBlock<double> block (w);
        lowPassFilter->process (juce::dsp::ProcessContextReplacing<double> (block));
    }

    if (rate > 48000.0)
        topLowPass.process (w);

    // Applied ahead of the hammer section, so this gain also changes the level that reaches the
    // hammer units.
    const auto g = m[outputGain];
    w.applyGain ((double) decibelsToGain (g));

    if (m[hammerSwitch] != 0.0f)
        processHammerSection (w, d, m, flags);
    else
        skipHammerSection();

    if (! highPassBeforeHammer)
        processHighPassGroup (w, m, flags);

    if (! measured && flags.stage[0])
    {
        // The mix is made in d. If the hammer section ran oversampled, it has already delayed d to
        // match w.
        dryWet->setWetSamples (w);
        dryWet->process (d);

        for (int ch = 0; ch < numChannels; ++ch)
            b.copyFrom (ch, 0, d, ch, 0, n);
    }
    else
    {
        // Unmixed: the processed signal as it stands.
        for (int ch = 0; ch < numChannels; ++ch)
            b.copyFrom (ch, 0, w, ch, 0, n);
    }

    // Comes last, so the dry part of the mix is inverted together with the wet part.
    if (m[polaritySwitch] != 0.0f)
        b.applyGain (-1.0);
}

void SubProcessor::processHammerSection (juce::AudioBuffer<double>& w, juce::AudioBuffer<double>& d, const Mirrors& m,
                                         const BlockFlags& flags) noexcept
{
    const auto rate = spec.sampleRate;
    const bool measured = isMeasuredChain;
    // Uses the same rate limit as the delay in applyOversampling. If the two differed, the
    // reported latency would not fit the path taken here.
    const bool oversampled = m[oversamplingSwitch] != 0.0f && rate <= 96000.0;

    // A part that sat out the last block holds what older settings left in it: the units, when
    // the gains around them were not the same as in the last block (prepare leaves them at rest),
    // and the oversampled path.
    const auto staging = flags.drive ? HammerStaging::gained : HammerStaging::plain;

    // Switching the drive flag between two blocks resets the units, and so does a block in which
    // the section was skipped, because lastStaging is then off.
    if (staging != lastStaging && lastStaging != HammerStaging::prepared)
        resetHammerUnits();

    if (oversampled && ! oversampledLastBlock)
        restartOversampledPath();

    lastStaging = staging;
    oversampledLastBlock = oversampled;

    API5500<double>::processCascade (txtr, txhp, w);

    // Both gains hang on the same flag: one without the other would change the level of the
    // output.
    if (flags.drive)
        preGain->apply (w);
    else
        preGain->skip();

    if (oversampled)
    {
        if (! measured)
        {
            // The dry signal is delayed only on this path, since the plain path adds no latency.
            latencyDelay->process (d);
            processOversampled (w);
        }
        else
        {
            // This path leaves the units at the plain rate and puts two low-passes after them; at
            // 48000 Hz their cutoff is about 22857 Hz. The comparison below avoids recomputing the
            // coefficients in every block.
            const auto cutoff = rate / 2.1;

            for (auto* filter : { measureLowPassA.get(), measureLowPassB.get() })
                if (filter->getCutoffFrequency() != cutoff)
                    filter->setCutoffFrequency (cutoff);

            processHammerUnits (w);

            juce::dsp::AudioBlock<double> block (w);
            measureLowPassA->process (juce::dsp::ProcessContextReplacing<double> (block));
            measureLowPassB->process (juce::dsp::ProcessContextReplacing<double> (block));
        }
    }
    else
    {
        processHammerUnits (w);
    }

    if (flags.drive)
        postGain->apply (w);
    else
        postGain->skip();
}

// Used for bypassed blocks and for those with the hammer switch off. It records that the section
// sat out, so the next block that runs it resets the units and restarts the oversampled path.
void SubProcessor::skipHammerSection() noexcept
{
    preGain->skip();
    postGain->skip();
    lastStaging = HammerStaging::off;
    oversampledLastBlock = false;
}

void SubProcessor::resetHammerUnits() noexcept
{
    hammerUnit->reset();
    shaperPair.reset();
    differenceSaturator.reset();
}

void SubProcessor::restartOversampledPath() noexcept
{
    if (isMeasuredChain)
    {
        measureLowPassA->reset();
        measureLowPassB->reset();
        return;
    }

    // Both restart together, so that the dry line does not give old samples beside a freshly
    // cleared oversampler. Only the oversampler in use needs it, as prepare resets them all.
    oversamplers[(size_t) osIndex]->reset();
    latencyDelay->reset();
}

void SubProcessor::processHighPassGroup (juce::AudioBuffer<double>& w, const Mirrors& m, const BlockFlags& flags) noexcept
{
    // Position 0 is OFF, so it skips the filter even with the switch on.
    if (m[highPassSwitch] != 0.0f && m[highPassFrequency] != 0.0f && flags.stage[14])
    {
        juce::dsp::AudioBlock<double> block (w);
        highPassFilter->process (juce::dsp::ProcessContextReplacing<double> (block));
    }

    // Runs whatever the high-pass switch says.
    subsonicHighPass.process (w);
}

void SubProcessor::processHammerUnits (juce::AudioBuffer<double>& w) noexcept
{
    hammerUnit->processChannels (w.getArrayOfWritePointers(), w.getNumChannels(), w.getNumSamples());

    shaperPair.process (w);
    differenceSaturator.process (w);
}

void SubProcessor::processOversampled (juce::AudioBuffer<double>& w) noexcept
{
    // Runs the same units in the same order as processHammerUnits, but on the oversampled signal.
    // The two methods have to be kept alike.
    auto& oversampler = *oversamplers[(size_t) osIndex];
    juce::dsp::AudioBlock<double> block (w);
    auto up = oversampler.processSamplesUp (block);

    const auto numChannels = (int) up.getNumChannels();
    const auto numSamples = (int) up.getNumSamples();

    // The units take an array of channel pointers, which the block does not offer, so the pointers
    // are gathered first.
    for (int ch = 0; ch < numChannels; ++ch)
        channelPointers[(size_t) ch] = up.getChannelPointer ((size_t) ch);

    hammerUnit->processChannels (channelPointers.data(), numChannels, numSamples);

    // shaperPair.process would take newly published drives itself, but processChannels does not;
    // without this call, drives set by prepare or later would not reach the units on this path.
    shaperPair.applyPendingSettings();
    shaperPair.processChannels (channelPointers.data(), numChannels, numSamples);
    differenceSaturator.applyPendingSettings();
    differenceSaturator.processChannels (channelPointers.data(), numChannels, numSamples);

    // Writes the result back into w, which block refers to.
    oversampler.processSamplesDown (block);
}

void SubProcessor::updateDrift (const Mirrors& m) noexcept
{
    for (int b = 0; b < numBands; ++b)
    {
        auto& eq = band (b);
        // The spread depends on the band's gain: 4 dB on the low band lies in the range from 3 to
        // 6 and gives 0.25 percent.
        const auto p = (double) gainDriftPercent (gainRanges (b), gainDriftPercents (b), m[(size_t) (lbGain + b)]);
        eq.gainDrift[0].store ((float) randomFraction (p));
        eq.gainDrift[1].store ((float) randomFraction (p));
        eq.updateJitter.store ((float) randomFraction (0.15));
        eq.updateInterval.store (bandUpdateIntervals[(size_t) b]);
    }

    const auto now = juce::Time::getMillisecondCounter();
    // Unsigned subtraction stays right when the millisecond counter wraps: last 4294967280 and now
    // 16 give 32 ms.
    const auto since = [now] (auto last) { return (double) (juce::uint32) (now - (juce::uint32) last); };

    const auto tremorJitter = randomFraction (0.01);

    // Checked once per call, so a due change waits for the next block, and long blocks stretch the
    // interval.
    if (since (lastTremorDrift) >= (1.0 + tremorJitter) * 160.0)
    {
        const auto t = m[tremorGain];
        // Before drift, the tremor gain parameter t moves the frequency from 7.83 Hz at 0 to 23.4
        // Hz at 1, and the gain from 0.7107 to 1.7107. Frequency, gain and Q each get their own
        // random draw.
        const auto f = (float) (1.0 + randomFraction (5.18)) * (t * 15.57f + 7.83f);
        const auto g = (float) ((1.0 + randomFraction (5.18)) * ((double) t + 0.7107));
        const auto q = (float) ((1.0 + randomFraction (5.18)) * 0.9);
        tremorSection.setFrequency (f, -1.0f);
        tremorSection.setGain (g, -1.0f);
        tremorSection.setQ (q, -1.0f);
        lastTremorDrift = (int) now;
    }

    const auto highPassJitter = randomFraction (0.15);
    const auto highPassDrift = randomFraction ((double) hpDriftPercent[(int) m[highPassFrequency]]);

    if (since (lastHighPassDrift) >= (1.0 + highPassJitter) * 90.0)
    {
        // Starts from the table's Q every time, so the drifts do not add up.
        applyHighPass (highPassDrift, m[highPassFrequency]);
        lastHighPassDrift = (int) now;
    }

    const auto lowPassJitter = randomFraction (0.15);
    const auto lowPassDrift = randomFraction ((double) lpDriftPercent[(int) m[lowPassFrequency]]);

    if (since (lastLowPassDrift) >= (1.0 + lowPassJitter) * 90.0)
    {
        applyLowPass (lowPassDrift, m[lowPassFrequency]);
        lastLowPassDrift = (int) now;
    }

    const auto subsonicDrift = randomFraction (0.003);

    // The counter gives whole milliseconds, so this is first met at 31.
    if (since (lastSubsonicDrift) >= 30.368)
    {
        // Drifts around the constant and not around the last value, so the cutoff cannot wander
        // off.
        subsonicHighPass.setFrequency ((float) ((1.0 + subsonicDrift) * subsonicFrequency), -1.0f);
        lastSubsonicDrift = (double) now;
    }
}
