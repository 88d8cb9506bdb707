#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// A gain that moves linearly across each block to a target that any thread may set.
class GainRamp
{
public:
    void setTarget (double gain) noexcept;

    // Audio thread: ramps every channel from the gain of the last block to the target, read once.
    // After a block that skipped it, the gain stands at the target from the first sample.
    void apply (juce::AudioBuffer<double>& buffer) noexcept;

    // Audio thread: the stage did not run this block, so the gain it last applied is stale.
    void skip() noexcept { skipped = true; }

private:
    std::atomic<double> target { 0.0 };
    std::atomic<double> previous { 0.0 };
    bool skipped = false;

    static_assert (std::atomic<double>::is_always_lock_free);
};
