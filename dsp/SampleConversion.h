#pragma once

// Float and double copies of sample runs, several samples per instruction; the wider
// instruction set is taken when the processor has it. Each value converts as a cast does.
class SampleConversion
{
public:
    static void toDouble (const float* in, double* out, int n) noexcept;
    static void toFloat (const double* in, float* out, int n) noexcept;
};
