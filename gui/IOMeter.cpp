/*
 * Shows an input and an output level as numbers. At each refresh tick updateSide reads a side's
 * levels; a rise is shown at once and restarts that side's hold timer, and only after that timer
 * has fired does a lower level pull the shown one down in steps. The hold flags carry this state
 * between the timers, which share timerCallback, and paint just draws what the last tick left.
 */
#include "gui/IOMeter.h"

#include "core/PluginProcessor.h"

#include <cmath>
#include <limits>

namespace
{
    // Steps of a ramp: what SmoothedValue::reset gives for 44100 "samples" per second and 5 ms.
    constexpr int rampSteps = 220;
    // A rise skips more than a whole ramp, so the shown value jumps to the level.
    constexpr int riseSkip = 300;
    // After the hold, each tick moves 20 of the 220 steps: a steady level is reached in 11 ticks.
    constexpr int fallSkip = 20;

    // A target this close to the current one leaves a running ramp alone.
    bool sameTarget (float a, float b) noexcept
    {
        const auto difference = std::abs (a - b);
        // The relative tolerance shrinks to nothing around 0, where the absolute one takes over;
        // at a level of -20 it is about 0.0000024.
        return difference <= std::numeric_limits<float>::min()
            || difference <= std::numeric_limits<float>::epsilon() * juce::jmax (std::abs (a), std::abs (b));
    }

    void setTarget (juce::SmoothedValue<float>& value, float target) noexcept
    {
        // A new target starts a fresh ramp of 220 steps, so passing on tiny differences would keep
        // stretching a fall.
        if (! sameTarget (target, value.getTargetValue()))
            value.setTargetValue (target);
    }
}

IOMeter::IOMeter (Source inputRms, Source inputPeakLevel, Source outputRms, Source outputPeakLevel)
    : inputRmsSource (std::move (inputRms)),
      inputPeakSource (std::move (inputPeakLevel)),
      outputRmsSource (std::move (outputRms)),
      outputPeakSource (std::move (outputPeakLevel))
{
    jassert (inputRmsSource && inputPeakSource && outputRmsSource && outputPeakSource);

    inputShown.reset (rampSteps);
    outputShown.reset (rampSteps);
    startTimer (refreshTimer, refreshPeriod);
}

// The lambdas keep a reference and run at every refresh tick, so the processor must outlive the
// meter.
IOMeter::IOMeter (const PluginProcessor& processor)
    : IOMeter ([&processor] { return processor.getRmsMeterLevel (input); },
               [&processor] { return processor.getPeakMeterLevel (input); },
               [&processor] { return processor.getRmsMeterLevel (output); },
               [&processor] { return processor.getPeakMeterLevel (output); })
{
}

IOMeter::~IOMeter() = default;

void IOMeter::updateSide (const Source& rmsSource, const Source& peakSource, float& level, float& peak,
                          juce::SmoothedValue<float>& shown, int& holdReleased, int holdTimer)
{
    // The offset applies to the RMS level only and goes in before the clamp, so the sum stays
    // within the limits.
    level = rmsSource() + rmsOffset;
    peak = juce::jlimit (lowestLevel, highestLevel, peakSource());
    level = juce::jlimit (lowestLevel, highestLevel, level);

    // An equal level counts as a rise, so a steady one keeps restarting the hold, which runs from
    // the last tick that reached the shown value.
    if (level >= shown.getCurrentValue())
    {
        setTarget (shown, level);
        shown.skip (riseSkip);
        holdReleased = 0;
        startTimer (holdTimer, holdPeriod);
    }
    else if (holdReleased == 1)
    {
        // From -10 to a steady -32, each tick falls by 22 * 20 / 220 = 2, so -12 comes first. If
        // the level moves meanwhile, the ramp starts again from the shown value and covers an
        // eleventh of the remaining distance per tick.
        setTarget (shown, level);
        shown.skip (fallSkip);
    }
}

void IOMeter::timerCallback (int timerID)
{
    switch (timerID)
    {
        case refreshTimer:
            updateSide (inputRmsSource, inputPeakSource, inputLevel, inputPeak, inputShown, inputHoldReleased, inputHoldTimer);
            updateSide (outputRmsSource, outputPeakSource, outputLevel, outputPeak, outputShown, outputHoldReleased, outputHoldTimer);
            repaint();
            break;

        case inputHoldTimer:
            // Timers repeat until stopped; this makes the hold fire once per start.
            stopTimer (inputHoldTimer);
            inputHoldReleased = 1;
            break;

        case outputHoldTimer:
            stopTimer (outputHoldTimer);
            outputHoldReleased = 1;
            break;

        default:
            break;
    }
}

float IOMeter::getShownLevel (Side side) const noexcept
{
    // Mode 0 shows the peak as last read, with neither hold nor ramp.
    if (displayMode == 0)
        return side == input ? inputPeak : outputPeak;

    return side == input ? inputShown.getCurrentValue() : outputShown.getCurrentValue();
}

juce::Colour IOMeter::getShownColour (Side side) const noexcept
{
    // The peak decides in both modes, so an RMS number well below 0 can still be red.
    const auto peak = side == input ? inputPeak : outputPeak;
    return peak >= 0.0f ? juce::Colour (0xffff0000) : juce::Colour (0xffffffff);
}

juce::Rectangle<int> IOMeter::getNumberArea (Side side) const noexcept
{
    const auto h = (float) getHeight();
    // At a height of 200 the output number spans 16 to 76 and the input number, below it, 136 to
    // 196.
    const auto top = side == output ? 0.08f : 0.68f;
    return { 0, (int) (top * h), getWidth(), (int) (0.3f * h) };
}

void IOMeter::paint (juce::Graphics& g)
{
    if (displayMode != 0 && displayMode != 1)
        return;

    g.setFont (juce::Font (0.25f * (float) getHeight()).withHorizontalScale (0.8f));

    for (const auto side : { output, input })
    {
        g.setColour (getShownColour (side));
        g.drawText (juce::String ((double) getShownLevel (side), 1), getNumberArea (side), juce::Justification::centred, true);
    }
}
