/*
 * Compares the bulk conversions between double and float buffers with plain casts, bit pattern
 * against bit pattern, once per pass of forEachSimdLevel. One fixed set of values serves all
 * passes. Each pass converts prefixes of it into buffers prefilled with 5, so the same loop checks
 * the converted values and the untouched tail.
 */
#include "dsp/SampleConversion.h"
#include "tests/unit/SimdTestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// Every path converts each value as a cast does, bit for bit, at any length.
TEST (SampleConversion, EveryPathConvertsAsACastDoes)
{
    juce::Random random (9);
    std::vector<double> doubles;
    // Scales run from 1e-60 to just under 1e30, so many values lie below the smallest float
    // denormal and cast to a signed zero.
    for (int i = 0; i < 1000; ++i)
        doubles.push_back ((random.nextDouble() * 2.0 - 1.0) * std::pow (10.0, random.nextDouble() * 90.0 - 60.0));
    for (const double v : { 0.0, -0.0, 1.0e-40, -3.0e-39, 1.0e39, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), 0.1 })
        doubles.push_back (v);

    std::vector<float> floats;
    for (const auto d : doubles)
        floats.push_back ((float) d);

    // memcmp tells -0.0 from 0.0 and lets a NaN match itself; == does neither.
    const auto sameBits = [] (const auto& a, const auto& b) { return std::memcmp (&a, &b, sizeof (a)) == 0; };

    forEachSimdLevel ([&] {
        for (const int n : { (int) doubles.size(), 1, 7, 9, 0 })
        {
            std::vector<float> toFloat (doubles.size(), 5.0f);
            std::vector<double> toDouble (floats.size(), 5.0);
            SampleConversion::toFloat (doubles.data(), toFloat.data(), n);
            SampleConversion::toDouble (floats.data(), toDouble.data(), n);

            for (size_t i = 0; i < doubles.size(); ++i)
            {
                const auto inRange = (int) i < n;
                ASSERT_TRUE (sameBits (toFloat[i], inRange ? (float) doubles[i] : 5.0f)) << "float " << i << " of " << n;
                ASSERT_TRUE (sameBits (toDouble[i], inRange ? (double) floats[i] : 5.0)) << "double " << i << " of " << n;
            }
        }
    });
}
