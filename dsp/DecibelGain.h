#pragma once

#include <cmath>

// A level in decibels as a linear gain, in single precision: 10^(dB × 0.05), and 0 at -100 dB or
// lower.
inline float decibelsToGain (float db) noexcept
{
    return db > -100.0f ? std::pow (10.0f, db * 0.05f) : 0.0f;
}
