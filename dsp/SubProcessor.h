#pragma once

#include "dsp/API5500.h"
#include "dsp/ColourStage.h"
#include "dsp/DifferenceSaturator.h"
#include "dsp/DriveStage.h"
#include "dsp/DryWetStage.h"
#include "dsp/EqBand.h"
#include "dsp/FilterSection.h"
#include "dsp/GainRamp.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/K_264.h"
#include "dsp/ShaperPair.h"
#include "dsp/SmoothedDelayLine.h"
#include "dsp/StateVariableFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class SampleRateContext;

// One complete signal chain: tremor section, four bands, drive and colour stages, shelves,
// stepped high- and low-pass, the hammer section with optional oversampling, and the dry/wet mix.
// The chain named "IIR" is the one measured for the response graph: it never mixes and, while
// oversampling is on, runs its hammer section at the base rate followed by two low-passes.
//
// Threads: parameterChanged may run on any thread. It stores the value in an atomic mirror and
// marks the unit group the value drives as pending; process takes the pending groups at the start
// of its next block and applies them, in table order, before the first stage, so no unit setting
// changes inside a block. A group applies at once while processing is suspended (the chain starts
// suspended; the owner suspends it around prepare and its replay of every parameter) or when the
// caller is the thread that is inside this chain's process. Each block reads every mirror and
// every stage flag once. prepare, updateOversampling, updateHighPass and updateLowPass run only
// while the chain is not processed (or from process itself).
//
// The at-once path may be entered by two threads together (a replay on a host thread, control
// changes on the message thread), so it runs under settingsLock, which prepare and the end of a
// suspension also hold. parameterChanged only ever tries the lock: a caller that finds it taken
// leaves its group pending for the holder, which applies whatever is pending before it lets go,
// or else for the next block. No caller waits, so host automation on the audio thread during a
// suspension never blocks.
//
// Sizes: the channel count and the longest piece come from prepare alone. The working buffers
// keep their prepared size and every block works on views of them of its own length.
class SubProcessor
{
public:
    // Parameter mirrors, in declaration order.
    enum Parameter
    {
        bypassSwitch,
        polaritySwitch,
        oversamplingSwitch,
        lbActive, lmbActive, mhbActive, hbActive,
        lbStep, lmbStep, mhbStep, hbStep,
        lbFrequency, lmbFrequency, mhbFrequency, hbFrequency,
        lbGain, lmbGain, mhbGain, hbGain,
        tremorGain,
        outputGain,
        hammerSwitch,
        voicing,
        highPassSwitch,
        highPassFrequency,
        lowPassSwitch,
        lowPassFrequency,
        lbType, lmbType, mhbType, hbType,
        lowShelfSwitch,
        lowShelfFrequency,
        lowShelfGain,
        highShelfSwitch,
        highShelfFrequency,
        highShelfGain,
        mix,
        dualMono,
        highPassPosition,
        numParameters
    };

    static constexpr int numStageFlags = 20;
    static constexpr int numOversamplers = 4;
    static constexpr int maximumDelay = 500;

    SubProcessor (SampleRateContext* context, const juce::String& chainName);
    ~SubProcessor();

    // Every change of every parameter, with the parameter's unnormalised value.
    void parameterChanged (const juce::String& parameterId, float value);

    void prepare (const juce::dsp::ProcessSpec& newSpec);

    // One block in place. Blocks longer than the prepared maximum are worked through in pieces;
    // channels beyond the prepared count are left as they are.
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    void updateOversampling() noexcept;
    void updateHighPass (double drift) noexcept;
    void updateLowPass (double drift) noexcept;

    // Ending a suspension applies what is still pending and waits for an at-once change in flight.
    void setProcessingSuspended (bool shouldBeSuspended) noexcept;
    bool isProcessingSuspended() const noexcept { return suspended.load(); }

    // Applies the pending groups now. Only while the chain is not processed.
    void applyPendingSettings() noexcept;

    // Stage flags by the identifier of the panel control they belong to; an unknown identifier
    // changes nothing and reads as enabled.
    void setStageEnabled (const juce::String& controlId, int flag) noexcept;
    bool isStageEnabled (const juce::String& controlId) const noexcept;

    float getParameter (Parameter p) const noexcept { return mirrors[(size_t) p].load(); }

    // The key of a transformer amount and the row it selects (nullptr when none matches).
    static float transformerKey (float amount) noexcept;
    static const std::array<float, 10>* transformerRow (float key) noexcept;

    // Cutoff of the top low-pass at a sample rate above 48 kHz.
    static double topLowPassCutoff (double sampleRate) noexcept;

    const juce::String name;
    const float voicingMin = -100.0f, voicingMax = 100.0f;
    std::array<std::atomic<float>, numParameters> mirrors;

    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    double subsonicFrequency = 4.92;
    double subsonicQ = 0.707;
    double lastSubsonicDrift = 0.0;

    FilterSection tremorSection { FilterSection::peak };
    EqBand bandLB { FilterSection::peak, "LB" };
    EqBand bandLMB { FilterSection::peak, "LMB" };
    EqBand bandMHB { FilterSection::prescribedNyquistPeak, "MHB" };
    EqBand bandHB { FilterSection::prescribedNyquistPeak, "HB" };
    FilterSection topLowPass { FilterSection::lowPass };
    FilterSection subsonicHighPass { FilterSection::highPass };
    int lastTremorDrift = 0;

    DriveStage driveStage;
    ColourStage colourStage;
    int lastHighPassDrift = 0, lastLowPassDrift = 0;

    std::unique_ptr<StateVariableFilter> highPassFilter, lowPassFilter;
    API5500<double> txtr { "TXTR" }, txhp { "TXHP" };
    std::atomic<float> txemu { 0.0f };
    API5500<double> lowShelf { "lowShelf" }, highShelf { "highShelf" };
    std::unique_ptr<GainRamp> preGain, postGain;
    juce::SmoothedValue<double> voicingDb { 0.0 };

    ShaperPair shaperPair;
    DifferenceSaturator differenceSaturator;
    std::unique_ptr<K_264> hammerUnit;

    std::unique_ptr<SmoothedDelayLine> latencyDelay, bypassDelay;
    std::array<std::unique_ptr<HalfBandOversampler>, numOversamplers> oversamplers;
    int osIndex = 0;
    std::unique_ptr<DryWetStage> dryWet;

    std::array<std::atomic<int>, numStageFlags> stageEnabled;
    std::atomic<int> driveEnabled { 1 };
    std::atomic<int> latency { 0 };

    std::unique_ptr<StateVariableFilter> measureLowPassA, measureLowPassB;

private:
    // Unit groups, in the order of the parameter table; one pending bit each.
    enum Group
    {
        oversamplingGroup,
        bandActiveGroup,                                // + band (4)
        bandFrequencyGroup = bandActiveGroup + 4,       // + band (4)
        bandGainGroup = bandFrequencyGroup + 4,         // + band (4)
        bandTypeGroup = bandGainGroup + 4,              // + band (4)
        dualMonoGroup = bandTypeGroup + 4,
        voicingGroup,
        highPassGroup,
        lowPassGroup,
        lowShelfFrequencyGroup,
        highShelfFrequencyGroup,
        lowShelfGainGroup,
        highShelfGainGroup,
        mixGroup,
        numGroups
    };

    static_assert (numGroups <= 32);

    using Mirrors = std::array<float, numParameters>;

    struct BlockFlags
    {
        std::array<bool, numStageFlags> stage {};
        bool drive = true;
    };

    static int parameterIndex (const juce::String& parameterId) noexcept;
    static int groupOf (int parameter) noexcept;
    std::atomic<int>* flagFor (const juce::String& controlId) noexcept;

    Mirrors readMirrors() const noexcept;
    void applyPendingWhileSuspended() noexcept;
    void applyGroups (std::uint32_t mask, const Mirrors& m) noexcept;
    void applyGroup (int group, const Mirrors& m) noexcept;
    void applyVoicing (float v) noexcept;
    void applyTransformer (float amount);
    void applyOversampling (bool oversamplingOn, bool hammerOn) noexcept;
    void applyHighPass (double drift, float position) noexcept;
    void applyLowPass (double drift, float position) noexcept;

    EqBand& band (int index) noexcept;

    void processPiece (juce::AudioBuffer<double>& buffer) noexcept;
    void guardOutput (juce::AudioBuffer<double>& buffer) noexcept;
    void resetStates() noexcept;
    void advanceVoicingLevel (int numSamples) noexcept;
    void processChain (juce::AudioBuffer<double>& b, const Mirrors& m, const BlockFlags& flags) noexcept;
    void updateDrift (const Mirrors& m) noexcept;
    void processHighPassGroup (juce::AudioBuffer<double>& w, const Mirrors& m, const BlockFlags& flags) noexcept;
    void processHammerSection (juce::AudioBuffer<double>& w, juce::AudioBuffer<double>& d, const Mirrors& m,
                               const BlockFlags& flags) noexcept;
    void skipHammerSection() noexcept;
    void restartOversampledPath() noexcept;
    void resetHammerUnits() noexcept;
    void processHammerUnits (juce::AudioBuffer<double>& w) noexcept;
    void processOversampled (juce::AudioBuffer<double>& w) noexcept;
    void makeOversamplers (size_t numChannels);

    const bool isMeasuredChain = name == "IIR";
    std::atomic<std::uint32_t> pending { 0 };
    std::atomic<bool> suspended { true };
    std::atomic<juce::Thread::ThreadID> processingThread { nullptr };

    // How the hammer section ran in the last block: not since prepare, not at all, without the
    // gains around its units (the drive flag cleared) or with them; and whether it ran
    // oversampled (the "IIR" chain: through its measurement low-passes).
    enum class HammerStaging
    {
        prepared,
        off,
        plain,
        gained
    };

    HammerStaging lastStaging = HammerStaging::prepared;
    bool oversampledLastBlock = false;

    // The switches the oversampler choice was last made for.
    bool oversamplingApplied = false, hammerApplied = false;

    juce::CriticalSection settingsLock;

    // The fraction of a voicing-level step that the blocks of the current glide left over.
    double voicingStepCarry = 0.0;

    size_t oversamplerChannels = 2;
    // Sized by prepare alone: channels processed and the longest piece.
    juce::AudioBuffer<double> wetBuffer, dryBuffer, dryCopy;
    std::vector<double*> channelPointers;

    static_assert (std::atomic<float>::is_always_lock_free);
    static_assert (std::atomic<std::uint32_t>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE (SubProcessor)
};
