#pragma once

#include <cmath>

// Single-precision sine over whole arrays, within 1 ulp of std::sin: each value is reduced and
// evaluated in double precision, several at a time, and rounded once to float. Values beyond
// vectorLimit in magnitude, infinities and NaNs take std::sin itself.
class VectorSine
{
public:
    // data[i] = sin (data[i]) for i in [0, n).
    static void process (float* data, int n) noexcept;

    // The scalar form the vector paths are measured against.
    static float reference (float x) noexcept { return std::sin (x); }

    static constexpr float vectorLimit = 65536.0f;
};
