/*
 * Plants one special value in otherwise ordinary float and double runs, then checks that the
 * predicates report it and that the zeroing calls replace that sample alone. Both buffers get the
 * same value at the same position, and one table holds what is expected of each type.
 */
#include "dsp/SampleGuard.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <vector>

// One bad value at every position of runs of several lengths, so that both the vector loop and
// the remainder after it see it.
TEST (SampleGuard, FindsAndZeroesEveryBadSampleWhereverItSits)
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    constexpr auto largestFloat = (double) std::numeric_limits<float>::max();

    struct Value
    {
        double value;
        bool finiteAsFloat, usable;
    };
    // 1.0e39 is a finite double but lies beyond the float maximum of about 3.4e38, so it is
    // unusable as a double and already infinity once cast into the float buffer. The float maximum
    // itself still counts as good, with either sign.
    const Value values[] { { nan, false, false },      { infinity, false, false },        { -infinity, false, false },
                           { largestFloat, true, true }, { -largestFloat, true, true },   { 1.0e39, false, false },
                           { 1.0e-40, true, true } };

    for (const int n : { 1, 2, 3, 4, 5, 7, 8, 9 })
        for (int position = 0; position < n; ++position)
            for (const auto& v : values)
            {
                std::ostringstream trace;
                trace << v.value << " at " << position << " of " << n;
                SCOPED_TRACE (trace.str());
                std::vector<float> floats ((size_t) n, 0.5f);
                std::vector<double> doubles ((size_t) n, -0.5);
                floats[(size_t) position] = (float) v.value;
                doubles[(size_t) position] = v.value;

                EXPECT_EQ (SampleGuard::allFinite (floats.data(), n), v.finiteAsFloat);
                EXPECT_EQ (SampleGuard::allUsable (doubles.data(), n), v.usable);

                SampleGuard::zeroNonFinite (floats.data(), n);
                SampleGuard::zeroUnusable (doubles.data(), n);
                EXPECT_TRUE (SampleGuard::allFinite (floats.data(), n));
                EXPECT_TRUE (SampleGuard::allUsable (doubles.data(), n));
                // A good value has to come back as itself, so zeroing more than the bad samples,
                // the tiny 1.0e-40 for instance, fails here.
                EXPECT_EQ (floats[(size_t) position], v.finiteAsFloat ? (float) v.value : 0.0f);
                EXPECT_EQ (doubles[(size_t) position], v.usable ? v.value : 0.0);
                for (int i = 0; i < n; ++i)
                {
                    if (i != position)
                    {
                        EXPECT_TRUE (floats[(size_t) i] == 0.5f && doubles[(size_t) i] == -0.5) << i;
                    }
                }
            }
}
