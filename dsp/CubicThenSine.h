#pragma once

class K_264;

// The pass of a cubic-then-sine pair: the cubic unit over every channel, then the sine unit, then
// the output gain. Audio thread; allocates nothing.
void processCubicThenSine (K_264& cubicUnit, K_264& sineUnit, float outputGain,
                           double* const* channels, int numChannels, int numSamples) noexcept;
