#include "core/PluginProcessor.h"

#include "core/Identifiers.h"
#include "core/ParameterLayout.h"
#include "plugin/PluginIdentity.h"
#include "presets/PresetFiles.h"
#include "presets/StartupPresetLoad.h"

namespace
{
constexpr juce::uint32 blobMagic = 0x21324356; // "VC2!"

// Entries that would reach a parameter wrongly are dropped, so that the parameter keeps its
// current value: a stored value that is no finite number (it would reach the signal chain as NaN),
// and a child of another type that carries a parameter's identifier (the parameter tree binds
// parameters by identifier alone).
void dropUnusableParameterEntries (juce::ValueTree& state, const juce::StringArray& parameterIds)
{
    for (int i = state.getNumChildren(); --i >= 0;)
    {
        const auto child = state.getChild (i);
        if (! parameterIds.contains (child.getProperty ("id").toString()))
            continue;

        if (! child.hasType ("PARAM") || ! std::isfinite (child.getProperty ("value").toString().getDoubleValue()))
            state.removeChild (i, nullptr);
    }
}
} // namespace

PluginProcessor::PluginProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      presetFolder (getPresetFolder()),
      valueTreeState (*this, &undoManager, juce::Identifier (stateType), buildParameterLayout (parameterIds))
{
    hostFormatName = juce::AudioProcessor::getWrapperTypeDescription (wrapperType);

    for (const auto& id : parameterIds)
        valueTreeState.addParameterListener (id, this);

    loadStartupPreset (*this);

    startTimer (11, 50);
    timerCallback (11);
}

PluginProcessor::~PluginProcessor() = default;

const juce::String PluginProcessor::getName() const { return productName; }

void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;
    currentBlockSize = maximumExpectedSamplesPerBlock;
    currentInputChannels = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;
}

void PluginProcessor::releaseResources() {}

void PluginProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

double PluginProcessor::getTailLengthSeconds() const { return 0.0; }
bool PluginProcessor::acceptsMidi() const { return false; }
bool PluginProcessor::producesMidi() const { return false; }
bool PluginProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorParameter* PluginProcessor::getBypassParameter() const
{
    return valueTreeState.getParameter (qd_k735_bypass_btn);
}

juce::AudioProcessorEditor* PluginProcessor::createEditor() { return nullptr; }
bool PluginProcessor::hasEditor() const { return false; }

int PluginProcessor::getNumPrograms() { return 1; }
int PluginProcessor::getCurrentProgram() { return 0; }
void PluginProcessor::setCurrentProgram (int) {}
const juce::String PluginProcessor::getProgramName (int) { return {}; }
void PluginProcessor::changeProgramName (int, const juce::String&) {}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree copy;
    {
        const juce::ScopedLock sl (stateLock);
        copy = valueTreeState.copyState();
    }

    destData.reset();
    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != blobMagic)
        return;

    const auto textBytes = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (textBytes == 0)
        return;

    const auto available = (size_t) sizeInBytes - 8;
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (data) + 8, (int) juce::jmin (textBytes, available));
    const auto xml = juce::parseXML (text);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;
    dropUnusableParameterEntries (tree, parameterIds);

    const juce::ScopedLock sl (stateLock);
    keepParametersMissingFrom (tree);
    valueTreeState.replaceState (tree);
    undoManager.clearUndoHistory();
}

// A parameter that the loaded tree lacks keeps its current value, in a child appended at the end.
void PluginProcessor::keepParametersMissingFrom (juce::ValueTree& tree) const
{
    for (const auto& id : parameterIds)
    {
        if (tree.getChildWithProperty ("id", id).isValid())
            continue;

        juce::ValueTree child { "PARAM" };
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", (double) valueTreeState.getRawParameterValue (id)->load(), nullptr);
        tree.appendChild (child, nullptr);
    }
}

void PluginProcessor::setExtraValue (const juce::var& value, const juce::String& key, const juce::String& type)
{
    const juce::ScopedLock sl (stateLock);
    auto& state = valueTreeState.state;
    bool found = false;

    for (auto child : state)
    {
        if (child.getType().toString().equalsIgnoreCase (type) && child.getProperty ("id").toString().equalsIgnoreCase (key))
        {
            child.setProperty ("value", value, &undoManager);
            found = true;
        }
    }

    if (! found)
    {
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

    return "Invalid Tree!!";
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

void PluginProcessor::parameterChanged (const juce::String& parameterID, float)
{
    if (isTimerRunning (0))
        presetModified = true;

    juce::ignoreUnused (parameterID);
}

void PluginProcessor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case 0:
            if (presetModified.exchange (false))
                setExtraValue (1, qd_k735_reddotstate, extraType);
            break;

        case 11:
        {
            const int latency = 0;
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

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
