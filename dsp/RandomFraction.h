#pragma once

// The random draw behind every component drift: a fraction in [0, percent / 100) in steps of
// percent / 1e6. Safe to call from the audio thread and the message thread at once.
double randomFraction (double percent);
