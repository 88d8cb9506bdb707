/*
 * Runs JUCE's message loop in short slices, so that a test can wait for asynchronous work.
 */
#include "MessageLoop.h"

#include <juce_events/juce_events.h>

namespace MessageLoop
{
void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

bool runUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // Asked before the clock, so a condition that already holds succeeds even with no time left.
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        pump (10);
    }

    return true;
}
} // namespace MessageLoop
