/*
 * Checks what a newly made processor tells a host: its name, buses, MIDI flags, tail, program
 * count and the channel layouts it accepts. Each test makes its TempHome before the processor, so
 * the processor is destroyed first, while that home still exists.
 */
#include "core/PluginProcessor.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

TEST (PluginProcessorShell, IdentityAndDefaults)
{
    TempHome home;
    PluginProcessor p;
    EXPECT_EQ (p.getName(), "K735 Ondrel");
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.hostFormatName, "Undefined");
}

TEST (PluginProcessorShell, BusLayouts)
{
    TempHome home;
    PluginProcessor p;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool supported;
    };
    // Equal sides alone are not enough: 5.1 in and out is refused, and so is a disabled input with
    // a stereo output.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}
