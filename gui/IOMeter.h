#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PluginProcessor;

// The panel's level read-out: the output level above, the input level below, in dB. It measures
// nothing itself; four functions hand it the current meter values. displayMode 0 shows the peak
// values, 1 the RMS values, which are held for a second after every rise and then fall smoothly.
//
// Timers: 0 every 50 ms reads the sources and repaints; 1 and 2 are the 1000 ms holds of the input
// and the output side.
class IOMeter : public juce::Component,
                public juce::MultiTimer
{
public:
    using Source = std::function<float()>;

    enum Side
    {
        input = 0,
        output = 1
    };

    static constexpr int refreshTimer = 0;
    static constexpr int inputHoldTimer = 1;
    static constexpr int outputHoldTimer = 2;
    static constexpr int refreshPeriod = 50;
    static constexpr int holdPeriod = 1000;
    static constexpr float lowestLevel = -60.0f;
    static constexpr float highestLevel = 12.0f;
    static constexpr float rmsOffset = 3.0f;

    // Every source must be callable. Levels in dB.
    IOMeter (Source inputRmsSource, Source inputPeakSource, Source outputRmsSource, Source outputPeakSource);

    // Reads the processor's meters (getRmsMeterLevel and getPeakMeterLevel), which must outlive it.
    explicit IOMeter (const PluginProcessor& processor);

    ~IOMeter() override;

    void paint (juce::Graphics& g) override;
    void timerCallback (int timerID) override;

    // What paint shows for a side in the current mode: the level, its colour and where it goes.
    float getShownLevel (Side side) const noexcept;
    juce::Colour getShownColour (Side side) const noexcept;
    juce::Rectangle<int> getNumberArea (Side side) const noexcept;

    // 0 peak, 1 RMS; any other value shows no numbers. Set by the owner, read at every paint.
    int displayMode = 0;

private:
    void updateSide (const Source& rmsSource, const Source& peakSource, float& level, float& peak,
                     juce::SmoothedValue<float>& shown, int& holdReleased, int holdTimer);

    Source inputRmsSource, inputPeakSource, outputRmsSource, outputPeakSource;
    float inputLevel = -100.0f, outputLevel = -100.0f;
    juce::SmoothedValue<float> inputShown { lowestLevel }, outputShown { lowestLevel };
    int inputHoldReleased = 1, outputHoldReleased = 1;
    float inputPeak = lowestLevel, outputPeak = lowestLevel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOMeter)
};
