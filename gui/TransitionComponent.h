#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A black overlay that hides a jump of the component beneath it: it darkens within 50 ms, pauses
// 10 ms and fades back out over 180 ms. It never takes a mouse click.
//
// Timers: 0 fades in (every 10 ms), 1 is the pause (once, 10 ms), 2 fades out (every 20 ms).
class TransitionComponent : public juce::Component,
                            public juce::MultiTimer
{
public:
    static constexpr int fadeInTimer = 0;
    static constexpr int pauseTimer = 1;
    static constexpr int fadeOutTimer = 2;
    static constexpr int fadeInPeriod = 10;
    static constexpr int pausePeriod = 10;
    static constexpr int fadeOutPeriod = 20;

    TransitionComponent();
    ~TransitionComponent() override;

    // Lays the overlay over the parent as its top child (one and a half times the parent's height)
    // and starts the fade in, from the current opacity.
    void start (juce::Component& parent);

    void paintOverChildren (juce::Graphics& g) override;
    void timerCallback (int timerID) override;

    // Opacity of the black fill: 0 invisible, 1 opaque.
    float getFadeAlpha() const noexcept { return alpha; }

private:
    float alpha = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransitionComponent)
};
