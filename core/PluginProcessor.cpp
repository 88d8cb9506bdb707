/*
 * Connects the host to the signal chains, the parameters and the saved state. Each audio block is
 * cleaned of non-finite samples, run through mainSubProcessor in double precision and written
 * back, with mono mixes pushed to two FIFOs before and after. A second, mono chain,
 * iirSubProcessor, serves irProcessor and gets the same parameter values, which reach both chains
 * through forwardToChains. The value tree also holds extra entries that are no parameters;
 * stateLock guards the code here that copies, replaces or edits it. prepareToPlay has to size the
 * work buffers before audio can pass, and timers carry meters, latency and the modified mark
 * outside the audio callback.
 */
#include "core/PluginProcessor.h"

#include "core/Identifiers.h"
#include "core/ParameterLayout.h"
#include "core/StateBlob.h"
#include "dsp/SampleConversion.h"
#include "dsp/SampleGuard.h"
#include "gui/PluginEditor.h"
#include "plugin/PluginIdentity.h"
#include "presets/PresetFiles.h"
#include "presets/StartupPresetLoad.h"

namespace
{
// Entries that would reach a parameter wrongly are dropped, so that the parameter keeps its
// current value: a stored value that is no finite number (it would reach the signal chain as NaN),
// and a child of another type that carries a parameter's identifier (the parameter tree binds
// parameters by identifier alone).
void dropUnusableParameterEntries (juce::ValueTree& state, const juce::StringArray& parameterIds)
{
    // Backwards, because removing a child moves the later ones down by one.
    for (int i = state.getNumChildren(); --i >= 0;)
    {
        const auto child = state.getChild (i);
        // Entries that belong to no parameter, such as those of setExtraValue, stay untouched.
        if (! parameterIds.contains (child.getProperty ("id").toString()))
            continue;

        if (! child.hasType ("PARAM") || ! std::isfinite ((float) child.getProperty ("value").toString().getDoubleValue()))
            state.removeChild (i, nullptr);
    }
}
} // namespace

// buildParameterLayout fills parameterIds while valueTreeState is being built, so parameterIds and
// undoManager must be declared before valueTreeState in the class, and bypassParameter after it.
PluginProcessor::PluginProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      presetFolder (getPresetFolder()),
      valueTreeState (*this, &undoManager, juce::Identifier (stateType), buildParameterLayout (parameterIds)),
      bypassParameter (valueTreeState.getParameter (qd_k735_bypass_btn))
{
    hostFormatName = juce::AudioProcessor::getWrapperTypeDescription (wrapperType);

    // The listeners come before the startup preset, so that parameter changes made by loading it
    // already reach the chains.
    for (const auto& id : parameterIds)
        valueTreeState.addParameterListener (id, this);

    loadStartupPreset (*this);

    meters.setNumChannels (getMainBusNumInputChannels());
    meters.resetMeters (currentSampleRate);

    startTimer (11, 50);
    // Called once by hand so that the latency is reported now and not only after the first 50 ms.
    timerCallback (11);
}

PluginProcessor::~PluginProcessor() = default;

const juce::String PluginProcessor::getName() const { return productName; }

// Both chains are suspended, prepared, given every parameter value again and only then resumed, so
// neither runs on settings from before the preparation. The host may call this repeatedly, with
// another rate or block size each time.
void PluginProcessor::prepareToPlay (double hostRate, int maximumExpectedSamplesPerBlock)
{
    // The editor sees the host's rate as it is; the audio road keeps its last usable one.
    currentSampleRate = hostRate;
    if (SampleRateContext::isUsableRate (hostRate))
        lastUsableRate = hostRate;
    const auto sampleRate = lastUsableRate;
    currentBlockSize = maximumExpectedSamplesPerBlock;
    currentInputChannels = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;

    sampleRateContext.setSampleRate (sampleRate);
    if (sampleRateContext.rateDivisor != 1)
        sampleRateContext.rateDivisor = 1;

    meters.setNumChannels (currentInputChannels);
    meters.resetMeters (sampleRate);
    startTimer (8, 50);

    // A negative size becomes 0 first; cast directly to unsigned, -1 would turn into 4294967295.
    const auto block = (juce::uint32) juce::jmax (0, maximumExpectedSamplesPerBlock);
    mainSubProcessor.setProcessingSuspended (true);
    mainSubProcessor.prepare ({ sampleRate, block, (juce::uint32) currentInputChannels });

    {
        // Held until the second chain has its parameters again, so that other code taking this
        // lock does not meet it half prepared.
        const juce::ScopedLock sl (measurementLock);
        iirSubProcessor.setProcessingSuspended (true);
        irProcessor.prepare ({ sampleRate, block, 1 });
        iirSubProcessor.prepare ({ sampleRate, block, 1 });
        // irProcessor works through the mono chain, so it never touches the state of the chain
        // that carries the audio.
        irProcessor.setProcessFunction ([this] (juce::AudioBuffer<double>& b) { iirSubProcessor.process (b); });

        inputFifo.prepare (maximumExpectedSamplesPerBlock);
        outputFifo.prepare (maximumExpectedSamplesPerBlock);

        // Straight to the chains: a re-preparation is no change to the preset.
        for (const auto& id : parameterIds)
            forwardToChains (id);

        iirSubProcessor.setProcessingSuspended (false);
    }
    mainSubProcessor.setProcessingSuspended (false);

    // These sizes are the limits that pushMonoMix and inDoublePieces keep to; both only make views
    // of the buffers set up here and so allocate nothing in the audio callback.
    workChannels = juce::jmax (1, getTotalNumInputChannels(), getTotalNumOutputChannels());
    workSamples = juce::jmax (0, maximumExpectedSamplesPerBlock);
    doubleBuffer.setSize (workChannels, workSamples);
    monoBuffer.setSize (1, workSamples);
}

void PluginProcessor::releaseResources() {}

void PluginProcessor::pushMonoMix (AudioBlockFifo& fifo, const juce::AudioBuffer<float>& buffer) noexcept
{
    // With fewer than two channels there is nothing to mix, and the block goes in as it is.
    if (buffer.getNumChannels() < 2)
    {
        fifo.push (buffer);
        return;
    }

    // (left + right) / 2, in pieces of the prepared block size.
    for (int start = 0; workSamples > 0 && start < buffer.getNumSamples(); start += workSamples)
    {
        // With 512 prepared samples a block of 1200 goes in as 512, 512 and 176. When workSamples
        // is 0 the loop is not entered, as start would never advance.
        const int length = juce::jmin (workSamples, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> mono (monoBuffer.getArrayOfWritePointers(), 1, length);
        const auto* left = buffer.getReadPointer (0, start);
        const auto* right = buffer.getReadPointer (1, start);
        auto* out = mono.getWritePointer (0);
        for (int i = 0; i < length; ++i)
            out[i] = left[i] * 0.5f + right[i] * 0.5f; // halves first: no overflow
        fifo.push (mono);
    }
}

// Runs work on a double-precision copy of the block, in pieces of the prepared size should the
// host hand over a longer block than it announced. The copy is a view of the prepared work
// buffer, which keeps its size.
template <typename Work>
void PluginProcessor::inDoublePieces (juce::AudioBuffer<float>& buffer, Work&& work) noexcept
{
    const int capacity = workSamples;
    const int numChannels = buffer.getNumChannels();
    // Without prepared space, or with more channels than it holds, the block is silenced rather
    // than passed on unprocessed. The test also keeps a step of 0 out of the loop below.
    if (capacity < 1 || numChannels > workChannels)
    {
        buffer.clear();
        return;
    }

    for (int start = 0; start < buffer.getNumSamples(); start += capacity)
    {
        const int length = juce::jmin (capacity, buffer.getNumSamples() - start);
        juce::AudioBuffer<double> piece (doubleBuffer.getArrayOfWritePointers(), numChannels, length);

        for (int ch = 0; ch < numChannels; ++ch)
            SampleConversion::toDouble (buffer.getReadPointer (ch, start), piece.getWritePointer (ch), length);

        // work changes the piece in place; the loop after it writes the result over the same
        // samples of the host's buffer.
        work (piece);

        for (int ch = 0; ch < numChannels; ++ch)
            SampleConversion::toFloat (piece.getReadPointer (ch), buffer.getWritePointer (ch, start), length);
    }
}

// The order matters: the non-finite samples go first, so that neither the FIFO nor the filters see
// them, and the input mix is taken before the chain overwrites the buffer.
void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // A sample that is no finite number (from a faulty source upstream) enters as 0.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        if (! SampleGuard::allFinite (buffer.getReadPointer (ch), buffer.getNumSamples()))
            SampleGuard::zeroNonFinite (buffer.getWritePointer (ch), buffer.getNumSamples());

    pushMonoMix (inputFifo, buffer);

    // An empty block gives the meters nothing to measure, so they drop to their floor.
    if (buffer.getNumSamples() < 1)
        meters.setAllToFloor();
    else
        inDoublePieces (buffer, [this] (juce::AudioBuffer<double>& piece)
                        {
                            meters.updateInputMeters (piece);
                            mainSubProcessor.process (piece);
                            meters.updateOutputMeters (piece);
                        });

    pushMonoMix (outputFifo, buffer);
}

// Meters and FIFOs are left alone here. With the oversampling switch on the block runs through
// bypassDelay, otherwise it keeps its timing.
void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (buffer.getNumSamples() < 1)
        return;

    juce::ScopedNoDenormals noDenormals;
    // An oversampling or hammer change made while the host bypasses reaches the delay here.
    mainSubProcessor.applyPendingSettings();
    inDoublePieces (buffer, [this] (juce::AudioBuffer<double>& piece)
                    {
                        if (mainSubProcessor.getParameter (SubProcessor::oversamplingSwitch) != 0.0f)
                            mainSubProcessor.bypassDelay->process (piece);
                    });
}

double PluginProcessor::getTailLengthSeconds() const { return 0.0; }
bool PluginProcessor::acceptsMidi() const { return false; }
bool PluginProcessor::producesMidi() const { return false; }
bool PluginProcessor::isMidiEffect() const { return false; }

// Handing the host this parameter ties its own bypass control to the plug-in's switch, and a
// change arrives through parameterChanged like that of any other parameter.
juce::AudioProcessorParameter* PluginProcessor::getBypassParameter() const
{
    return bypassParameter;
}

// The caller takes ownership of the editor.
juce::AudioProcessorEditor* PluginProcessor::createEditor() { return new PluginEditor (*this); }
bool PluginProcessor::hasEditor() const { return true; }

// Some hosts cope badly with a count of 0, so there is one nameless program, which selecting and
// renaming leave as it is.
int PluginProcessor::getNumPrograms() { return 1; }
int PluginProcessor::getCurrentProgram() { return 0; }
void PluginProcessor::setCurrentProgram (int) {}
const juce::String PluginProcessor::getProgramName (int) { return {}; }
void PluginProcessor::changeProgramName (int, const juce::String&) {}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree copy;
    {
        // The lock covers only the copy; the slower conversion to XML then works on a tree nobody
        // else holds.
        const juce::ScopedLock sl (stateLock);
        copy = valueTreeState.copyState();
    }

    // Emptied first, so that a failed conversion leaves no old bytes behind.
    destData.reset();
    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

// Data that cannot be parsed, or gives no valid tree, leaves the current state and the undo
// history as they are.
void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = parseStateDocument (data, (size_t) juce::jmax (0, sizeInBytes));
    if (xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;
    // Must run before keepParametersMissingFrom, which then finds the dropped entries missing and
    // fills in the current values.
    dropUnusableParameterEntries (tree, parameterIds);

    // One lock spans filling in and replacing, so an extra value set by another thread cannot fall
    // between the two and be lost.
    const juce::ScopedLock sl (stateLock);
    keepParametersMissingFrom (tree);
    valueTreeState.replaceState (tree);
    // The recorded steps belong to the state just replaced.
    undoManager.clearUndoHistory();
}

// A parameter that the loaded tree lacks keeps its current value, in a child appended at the end.
void PluginProcessor::keepParametersMissingFrom (juce::ValueTree& tree) const
{
    // Without these children replaceState would put the absent parameters back to their defaults.
    for (const auto& id : parameterIds)
    {
        // The search looks at the identifier alone, so a child of another type would count as
        // present; setStateInformation has removed those beforehand.
        if (tree.getChildWithProperty ("id", id).isValid())
            continue;

        juce::ValueTree child { "PARAM" };
        child.setProperty ("id", id, nullptr);
        // The raw value is in the parameter's own range, not scaled to 0 to 1. Every entry of
        // parameterIds must name an existing parameter, or there is no pointer to load from.
        child.setProperty ("value", (double) valueTreeState.getRawParameterValue (id)->load(), nullptr);
        tree.appendChild (child, nullptr);
    }
}

// Key and type are compared without regard to case. The change goes through undoManager, so
// undoing can take it back.
void PluginProcessor::setExtraValue (const juce::var& value, const juce::String& key, const juce::String& type)
{
    const juce::ScopedLock sl (stateLock);
    auto& state = valueTreeState.state;
    bool found = false;

    for (auto child : state)
    {
        if (child.getType().toString().equalsIgnoreCase (type) && child.getProperty ("id").toString().equalsIgnoreCase (key))
        {
            // No break after a match: duplicates are all set, so getExtraValue, which takes the
            // first, finds the new value.
            child.setProperty ("value", value, &undoManager);
            found = true;
        }
    }

    if (! found)
    {
        // Filled in before it is appended, so listeners of the tree see a complete entry.
        juce::ValueTree child { juce::Identifier (type) };
        child.setProperty ("id", key, &undoManager);
        child.setProperty ("value", value, &undoManager);
        state.appendChild (child, &undoManager);
    }
}

juce::var PluginProcessor::getExtraValue (const juce::String& key, const juce::String& type) const
{
    const juce::ScopedLock sl (stateLock);
    const auto& state = valueTreeState.state;

    for (const auto& child : state)
        if (child.getProperty ("id").toString().equalsIgnoreCase (key) && child.getType().toString().equalsIgnoreCase (type))
            return child.getProperty ("value");

    // This text, not a void var, marks a missing entry. Callers must compare with it, for read as
    // a number it gives 0.
    return "Invalid Tree!!";
}

// Accepts mono to mono and stereo to stereo; mono to stereo is refused, as is a disabled main
// output.
bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

// May run on whichever thread changed the value, the audio thread included. It therefore only
// raises a flag and leaves the write to the value tree, with its lock and allocations, to timer 0.
void PluginProcessor::parameterChanged (const juce::String& parameterID, float)
{
    // The main panel flips "Dump Info" only to make the host notice a change: no edit.
    if (modifiedMarkTimerRunning.load() && parameterID != qd_k735_infodump_btn)
        presetModified = true;

    forwardToChains (parameterID);
}

// Until this is called, parameter changes do not mark the preset as modified, which lets a preset
// be loaded without the mark.
void PluginProcessor::startModifiedMarkTimer()
{
    modifiedMarkTimerRunning.store (true);
    startTimer (0, 1000);
}

void PluginProcessor::stopModifiedMarkTimer()
{
    stopTimer (0);
    modifiedMarkTimerRunning.store (false);
}

void PluginProcessor::forwardToChains (const juce::String& parameterID)
{
    // An identifier without a parameter is ignored.
    if (auto* value = valueTreeState.getRawParameterValue (parameterID))
    {
        // Another thread may change the value between the read and the hand-over (a control
        // during the replay of prepareToPlay) and hand its value over first: the chains then
        // get the newer value once more, so that they never keep the older one.
        for (auto current = value->load();;)
        {
            mainSubProcessor.parameterChanged (parameterID, current);
            iirSubProcessor.parameterChanged (parameterID, current);

            // If 0.2 was handed over and the value is 0.7 by now, the loop goes round again with
            // 0.7. It ends because the values are numbers; a NaN never equals itself.
            const auto now = value->load();
            if (now == current)
                break;
            current = now;
        }
    }
}

// Both chains are switched together, so the response measured on the second matches the one heard.
void PluginProcessor::setStageEnabledInChains (const juce::String& controlId, bool enabled) noexcept
{
    mainSubProcessor.setStageEnabled (controlId, enabled ? 1 : 0);
    iirSubProcessor.setStageEnabled (controlId, enabled ? 1 : 0);
}

// Asking the main chain is enough, as setStageEnabledInChains gives both the same setting.
bool PluginProcessor::isStageEnabledInMain (const juce::String& controlId) const noexcept
{
    return mainSubProcessor.isStageEnabled (controlId);
}

void PluginProcessor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case 0:
            // exchange reads and clears the flag in one step, so a change that arrives during the
            // write is kept for the next tick. However many changes fall within a second, they
            // cost one write.
            if (presetModified.exchange (false))
                setExtraValue (1, qd_k735_reddotstate, extraType);
            break;

        case 8:
            meters.advance();
            // Sides are added to 9 to choose the hold timer, so left and right must be 0 and 1 to
            // meet cases 9 and 10. Starting a running timer again begins its hold anew.
            for (int side : { LevelMeters::left, LevelMeters::right })
                if (const auto ms = meters.takeHoldRestart (side); ms > 0)
                    startTimer (9 + side, ms);
            break;

        case 9:
        case 10:
        {
            const int side = timerID - 9;
            meters.releaseHold (side);
            // A restart collected late runs shorter once; later holds last the full second.
            if (getTimerInterval (timerID) != LevelMeters::holdMs)
                startTimer (timerID, LevelMeters::holdMs);
            break;
        }

        case 11:
        {
            const int latency = mainSubProcessor.latency.load();
            // The host is told only when the value differs from the last one reported, since a
            // latency change can make it realign its tracks.
            if (latency != reportedLatency)
            {
                reportedLatency = latency;
                setLatencySamples (latency);
            }
            break;
        }

        default:
            break;
    }
}

// The entry point through which JUCE's plug-in wrapper creates each instance; the wrapper owns and
// deletes it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
