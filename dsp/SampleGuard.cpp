#include "dsp/SampleGuard.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float largestFloat = std::numeric_limits<float>::max();
constexpr double largestUsable = (double) std::numeric_limits<float>::max();

// A comparison with a NaN is false, so NaN and both infinities fail these.
bool isFinite (float x) noexcept { return std::abs (x) <= largestFloat; }
bool isUsable (double x) noexcept { return std::abs (x) <= largestUsable; }
} // namespace

bool SampleGuard::allFinite (const float* samples, int n) noexcept
{
    int good = 1;

    for (int i = 0; i < n; ++i)
        good &= (int) isFinite (samples[i]);

    return good != 0;
}

void SampleGuard::zeroNonFinite (float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (! isFinite (samples[i]))
            samples[i] = 0.0f;
}

bool SampleGuard::allUsable (const double* samples, int n) noexcept
{
    int good = 1;

    for (int i = 0; i < n; ++i)
        good &= (int) isUsable (samples[i]);

    return good != 0;
}

void SampleGuard::zeroUnusable (double* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (! isUsable (samples[i]))
            samples[i] = 0.0;
}
