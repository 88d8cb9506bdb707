#include "gui/TransitionComponent.h"

TransitionComponent::TransitionComponent()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, true);
}

TransitionComponent::~TransitionComponent() = default;

void TransitionComponent::start (juce::Component& parent)
{
    setVisible (true);
    parent.addAndMakeVisible (this);
    toFront (false);
    setBounds (parent.getX(), parent.getY(), parent.getWidth(), (int) (1.5 * parent.getHeight()));
    startTimer (fadeInTimer, fadeInPeriod);
}

void TransitionComponent::paintOverChildren (juce::Graphics& g)
{
    // withAlpha gives 255 from 1 up and otherwise alpha * 255 rounded.
    if (alpha > 0.0f)
        g.fillAll (juce::Colours::black.withAlpha (alpha));
}

void TransitionComponent::timerCallback (int timerID)
{
    switch (timerID)
    {
        case fadeInTimer:
            alpha += 0.2f;
            if (alpha >= 1.0f)
            {
                stopTimer (fadeInTimer);
                startTimer (pauseTimer, pausePeriod);
                alpha = 1.0f;
            }
            break;

        case pauseTimer:
            stopTimer (pauseTimer);
            startTimer (fadeOutTimer, fadeOutPeriod);
            break;

        case fadeOutTimer:
            alpha -= 0.1f;
            if (alpha <= 0.1f)
            {
                stopTimer (fadeOutTimer);
                alpha = 0.0f;
            }
            break;

        default:
            return;
    }

    repaint();
}
