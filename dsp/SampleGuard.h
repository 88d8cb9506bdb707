#pragma once

// Checks of sample runs for values the signal chain must never take in or hand on: a sample that
// is no finite number, or one too large for the host's single-precision buffers. Each check is
// one pass of vector compares, cheap beside a block's processing.
class SampleGuard
{
public:
    // True when every sample is a finite number.
    static bool allFinite (const float* samples, int n) noexcept;

    // Every sample that is no finite number becomes 0.
    static void zeroNonFinite (float* samples, int n) noexcept;

    // True when every sample is finite and within the single-precision range.
    static bool allUsable (const double* samples, int n) noexcept;

    // Every sample that allUsable rejects becomes 0.
    static void zeroUnusable (double* samples, int n) noexcept;
};
