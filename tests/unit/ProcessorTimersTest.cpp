#include "core/Identifiers.h"
#include "core/PluginProcessor.h"
#include "tests/support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
juce::uint32 fakeNow = 0;
juce::uint32 fakeClock() noexcept { return fakeNow; }

// Fires the processor's meter timers by hand, in time order on the fake clock, as the message
// thread would: a timer fires again one interval after it fired, and one that a callback starts
// anew fires one new interval after that callback. The real timers are kept stopped.
class MeterTimers
{
public:
    explicit MeterTimers (PluginProcessor& p) : processor (p) { takeStartedTimers(); }

    void runUntil (juce::uint32 time)
    {
        for (;;)
        {
            auto next = due.end();
            for (auto it = due.begin(); it != due.end(); ++it)
                if (next == due.end() || it->second < next->second)
                    next = it;
            if (next == due.end() || next->second > time)
                break;

            const int id = next->first;
            fakeNow = next->second;
            next->second = fakeNow + (juce::uint32) intervals[id];
            processor.timerCallback (id);
            takeStartedTimers();
        }
        fakeNow = time;
    }

private:
    void takeStartedTimers()
    {
        for (int id : { 8, 9, 10 })
        {
            if (processor.isTimerRunning (id))
            {
                intervals[id] = processor.getTimerInterval (id);
                due[id] = fakeNow + (juce::uint32) intervals[id];
                processor.stopTimer (id);
            }
        }
    }

    PluginProcessor& processor;
    std::map<int, juce::uint32> due;
    std::map<int, int> intervals;
};

struct ProcessorTimers : ::testing::Test, ProcessorRig
{
    void prepare (double rate, int block)
    {
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
    }

    juce::String modifiedMark() const { return processor.getExtraValue (qd_k735_reddotstate, extraType).toString(); }
};
} // namespace

// Blocks of 10 ms; the meter timers as the processor sets them up. The hold must last the whole
// second after the maximum, however late timer 8 collects the maximum.
TEST_F (ProcessorTimers, AFullScaleBlockReadsZeroDecibelsIsHeldForOneSecondThenFalls)
{
    processor.meters.setClock (&fakeClock);
    fakeNow = 100000;
    set (qd_k735_bypass_btn, 1); // the output is the input: no ringing that could re-arm the hold
    prepare (44100.0, 441);
    MeterTimers timers (processor);

    juce::AudioBuffer<float> fullScale (2, 441), silence (2, 441);
    silence.clear();
    for (int i = 0; i < 441; ++i)
        for (int ch = 0; ch < 2; ++ch)
            fullScale.setSample (ch, i, i % 2 == 0 ? 1.0f : -1.0f);

    const auto start = fakeNow;
    processor.processBlock (fullScale, midi);
    EXPECT_EQ (processor.getPeakMeterLevel (0), 0.0f);
    EXPECT_EQ (processor.getRmsMeterLevel (0), 0.0f);

    const auto runTo = [&] (juce::uint32 elapsed) {
        while (fakeNow < start + elapsed)
        {
            timers.runUntil (fakeNow + 10);
            processor.processBlock (silence, midi);
        }
    };

    runTo (950);
    EXPECT_EQ (processor.getPeakMeterLevel (0), 0.0f) << "still held at 950 ms";
    EXPECT_FALSE (processor.meters.isHoldReleased (LevelMeters::left));
    EXPECT_FALSE (processor.meters.isHoldReleased (LevelMeters::right));
    EXPECT_LT (processor.getRmsMeterLevel (0), -60.0f) << "the RMS meter does not hold";

    runTo (1050);
    EXPECT_TRUE (processor.meters.isHoldReleased (LevelMeters::left));
    EXPECT_TRUE (processor.meters.isHoldReleased (LevelMeters::right));
    EXPECT_LT (processor.getPeakMeterLevel (0), 0.0f) << "falling by 1050 ms";

    // A 4 s ramp, moved on by 100 ms worth every 50 ms: 2 s to the floor.
    runTo (2000);
    EXPECT_GT (processor.getPeakMeterLevel (0), -60.0f);
    runTo (3100);
    EXPECT_EQ (processor.getPeakMeterLevel (0), -60.0f);
    EXPECT_EQ (processor.getPeakMeterLevel (1), -60.0f);
}

TEST_F (ProcessorTimers, ParameterChangesMarkThePresetOnlyWhileTimerZeroRuns)
{
    EXPECT_FALSE (processor.isModifiedMarkTimerRunning());
    set (qd_k735_mix_sldr, 30);
    EXPECT_FALSE (processor.presetModified.load());
    processor.timerCallback (0);
    EXPECT_EQ (modifiedMark(), "Invalid Tree!!");

    processor.startModifiedMarkTimer();
    EXPECT_TRUE (processor.isModifiedMarkTimerRunning());
    EXPECT_TRUE (processor.isTimerRunning (0));
    EXPECT_EQ (processor.getTimerInterval (0), 1000);

    processor.timerCallback (0);
    EXPECT_EQ (modifiedMark(), "Invalid Tree!!") << "no change, no mark";
    set (qd_k735_mix_sldr, 40);
    EXPECT_TRUE (processor.presetModified.load());
    processor.timerCallback (0);
    EXPECT_EQ (modifiedMark(), "1");
    EXPECT_FALSE (processor.presetModified.load());

    processor.stopModifiedMarkTimer();
    EXPECT_FALSE (processor.isModifiedMarkTimerRunning());
    EXPECT_FALSE (processor.isTimerRunning (0));
    set (qd_k735_mix_sldr, 50);
    EXPECT_FALSE (processor.presetModified.load());
}

TEST_F (ProcessorTimers, APreparationLeavesTheModifiedFlagAsItFoundIt)
{
    processor.startModifiedMarkTimer();
    set (qd_k735_mix_sldr, 30);

    for (const bool modified : { false, true, false })
    {
        for (const auto& [rate, block] : { std::pair { 44100.0, 512 }, std::pair { 96000.0, 128 } })
        {
            processor.presetModified = modified;
            prepare (rate, block);
            EXPECT_EQ (processor.presetModified.load(), modified) << rate << " Hz, " << block;
        }
    }
    EXPECT_FLOAT_EQ (processor.mainSubProcessor.getParameter (SubProcessor::mix), 30.0f) << "the values still reach the chains";
}
