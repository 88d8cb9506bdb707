#pragma once

#include "core/AudioBlockFifo.h"
#include "core/LevelMeters.h"
#include "dsp/IRProcessor.h"
#include "dsp/SampleRateContext.h"
#include "dsp/SubProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The audio processor that the host's plug-in client creates, one per instance.
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::MultiTimer
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback (int timerID) override;

    // Timer 0 (every 1000 ms) stores the modified mark of the current preset; while it runs,
    // parameter changes raise presetModified. Message thread. Start and stop it only through
    // these, so that parameterChanged, on any thread, asks a flag instead of the timer list.
    void startModifiedMarkTimer();
    void stopModifiedMarkTimer();
    bool isModifiedMarkTimerRunning() const noexcept { return modifiedMarkTimerRunning.load(); }

    // Values kept in the state that are not parameters. An absent entry reads "Invalid Tree!!".
    void setExtraValue (const juce::var& value, const juce::String& key, const juce::String& type);
    juce::var getExtraValue (const juce::String& key, const juce::String& type) const;

    // Every read and change of the state tree is made under this lock.
    juce::CriticalSection& getStateLock() const noexcept { return stateLock; }

    juce::UndoManager& getUndoManager() { return undoManager; }
    juce::AudioProcessorValueTreeState& getValueTreeState() { return valueTreeState; }

    // Meter levels in dB: 0 input, 1 output.
    float getPeakMeterLevel (int which) const noexcept { return meters.getPeakMeterLevel (which); }
    float getRmsMeterLevel (int which) const noexcept { return meters.getRmsMeterLevel (which); }

    // Stage flags of the main panel's controls, set in both chains at once.
    void setStageEnabledInChains (const juce::String& controlId, bool enabled) noexcept;
    bool isStageEnabledInMain (const juce::String& controlId) const noexcept;

    SampleRateContext sampleRateContext;
    SubProcessor mainSubProcessor { &sampleRateContext, "Main" };
    SubProcessor iirSubProcessor { &sampleRateContext, "IIR" };

    float voicingMin = -100.0f, voicingMax = 100.0f;
    float bandGainMin = -12.0f, bandGainMax = 12.0f;
    juce::StringArray parameterIds;

    // Name of the plug-in format through which the host loaded this instance.
    juce::String hostFormatName;

    // Where presets live (fixed for the processor's lifetime), and the list the start-up load left.
    juce::File presetFolder;
    juce::Array<juce::File> presetList;

    std::atomic<bool> presetModified { false };
    juce::MemoryBlock compareStateA, compareStateB;
    int compareSlot = 0;

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState valueTreeState;
    // The host asks for it with every block: found once, after the tree is built.
    juce::AudioProcessorParameter* const bypassParameter;

    bool guiRefreshPending = false;

    LevelMeters meters;

    // Written by prepareToPlay on the host's thread, read by the editor's timers: the host's rate,
    // even one that is no positive finite number.
    std::atomic<double> currentSampleRate { 44100.0 };
    // The rate the audio road is prepared at: the host's last positive finite one.
    double lastUsableRate = 44100.0;
    int currentBlockSize = 512;
    int currentInputChannels = 2;

    IRProcessor irProcessor;
    AudioBlockFifo inputFifo, outputFifo;
    // Keeps the preparation of the "IIR" chain and a measurement of it apart.
    juce::CriticalSection measurementLock;

    bool graphShown = false;

private:
    void keepParametersMissingFrom (juce::ValueTree& tree) const;
    void forwardToChains (const juce::String& parameterID);
    void pushMonoMix (AudioBlockFifo& fifo, const juce::AudioBuffer<float>& buffer) noexcept;
    template <typename Work>
    void inDoublePieces (juce::AudioBuffer<float>& buffer, Work&& work) noexcept;

    // Work buffers of the audio road, allocated by prepareToPlay for its channels and block size
    // and never resized by processing: each block works on views of them.
    juce::AudioBuffer<double> doubleBuffer;
    juce::AudioBuffer<float> monoBuffer;
    int workChannels = 0, workSamples = 0;

    int reportedLatency = 0;
    std::atomic<bool> modifiedMarkTimerRunning { false };
    // Every read and change of the state tree is made under this lock.
    mutable juce::CriticalSection stateLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
