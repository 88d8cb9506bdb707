#include "tests/support/ArdourSession.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioBuffer<float> testSignal (int frames)
{
    juce::AudioBuffer<float> b (2, frames);
    juce::Random random (735);
    for (int i = 0; i < frames; ++i)
    {
        b.setSample (0, i, 0.5f * std::sin (0.031f * (float) i) + 0.1f * (random.nextFloat() - 0.5f));
        b.setSample (1, i, 0.3f * std::sin (0.017f * (float) i + 1.0f));
    }
    return b;
}
} // namespace

TEST (ArdourRender, SessionLoadsThePluginAndRendersItsOutput)
{
#if ONDREL_SANITIZED
    GTEST_SKIP() << "a sanitized plug-in cannot be loaded into the unsanitized DAW";
#endif
    ASSERT_TRUE (ArdourSession::available()) << "Ardour is not installed";

    const auto input = testSignal (9600);
    const auto render = ArdourSession::render (input, 48000.0);
    ASSERT_TRUE (render.ok) << render.log;
    EXPECT_TRUE (render.log.contains ("PLUGIN K735 Ondrel by Ostrelka")) << render.log;
    ASSERT_EQ (render.out.getNumChannels(), 2);
    ASSERT_EQ (render.out.getNumSamples(), input.getNumSamples());

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (render.out.getSample (ch, i), input.getSample (ch, i)) << "channel " << ch << " sample " << i;
}
