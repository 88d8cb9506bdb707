#pragma once

#include <algorithm>

// The highest frequency the state-variable filters are designed for: 0.48 of the sample rate,
// a safe margin below half the rate, where tan (pi f / rate) still gives a stable filter. Every
// frequency those filters get at 44.1 kHz and above lies below it (the highest is rate / 2.1),
// so only lower rates are limited.
inline double limitDesignFrequency (double hertz, double sampleRate) noexcept
{
    return std::min (hertz, 0.48 * sampleRate);
}
