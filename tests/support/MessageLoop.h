#pragma once

#include <functional>

// The message loop run from a test, for what windows, timers and asynchronous calls deliver.
namespace MessageLoop
{
// Runs the message loop for the given time.
void pump (int milliseconds);

// Runs the message loop until done() holds or the time is up; answers done().
bool runUntil (const std::function<bool()>& done, int timeoutMs = 3000);
} // namespace MessageLoop
