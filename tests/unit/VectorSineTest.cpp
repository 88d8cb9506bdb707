#include "dsp/VectorSine.h"
#include "tests/unit/SimdTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
float floatOf (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

// Distance in units in the last place, counted across zero.
std::int64_t ulps (float a, float b)
{
    const auto ordered = [] (float f) {
        std::int32_t bits;
        std::memcpy (&bits, &f, sizeof (bits));
        return bits < 0 ? -(std::int64_t) (bits & 0x7fffffff) : (std::int64_t) bits;
    };

    return std::llabs (ordered (a) - ordered (b));
}

// Processes the values in arrays of uneven lengths (so that every tail path runs) and checks
// each result against std::sin.
void expectWithinOneUlp (const std::vector<float>& values)
{
    std::vector<float> out (values);
    const int lengths[] = { 1000, 1, 7, 13, 8, 3 };

    for (size_t start = 0, k = 0; start < out.size(); ++k)
    {
        const auto n = std::min ((size_t) lengths[k % 6], out.size() - start);
        VectorSine::process (out.data() + start, (int) n);
        start += n;
    }

    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto expected = VectorSine::reference (values[i]);

        if (std::isnan (expected))
            ASSERT_TRUE (std::isnan (out[i])) << values[i];
        else
            ASSERT_LE (ulps (out[i], expected), 1) << std::hexfloat << "sin " << values[i] << " gave " << out[i]
                                                   << ", std::sin " << expected;
    }
}
} // namespace

// The sine shapers' second and third sines see [-1.1, 1.9]; the first sees the driven sample,
// in practice well inside +-64 (36 dB over full scale). Beyond, to the limit of the vector
// reduction and past it, a sparser sweep.
TEST (VectorSine, WithinOneUlpOfStdSinOverTheShapersRange)
{
    std::vector<float> values;

    for (std::uint32_t bits = 0; bits <= 0x40000000u; bits += 127) // [0, 2]
    {
        values.push_back (floatOf (bits));
        values.push_back (-floatOf (bits));
    }

    for (std::uint32_t bits = 0x40000000u; bits <= 0x42800000u; bits += 1021) // [2, 64]
    {
        values.push_back (floatOf (bits));
        values.push_back (-floatOf (bits));
    }

    for (std::uint32_t bits = 0x42800000u; bits < 0x7f800000u; bits += 40009) // (64, max]
    {
        values.push_back (floatOf (bits));
        values.push_back (-floatOf (bits));
    }

    forEachSimdLevel ([&] { expectWithinOneUlp (values); });
}

// The floats nearest to multiples of pi up to the vector limit, where the reduction cancels
// most, and the values that take std::sin itself.
TEST (VectorSine, HardReductionsAndSpecialValues)
{
    std::vector<float> values;

    for (int k = 1; k * 3.141592653589793 < VectorSine::vectorLimit + 4.0; ++k)
    {
        const auto nearest = (float) (k * 3.141592653589793);

        for (const auto v : { nearest, std::nextafter (nearest, 0.0f), std::nextafter (nearest, 1.0e9f) })
        {
            values.push_back (v);
            values.push_back (-v);
        }
    }

    const auto inf = std::numeric_limits<float>::infinity();
    for (const float v : { 0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), -1.0e-40f, 1.0e-30f,
                           VectorSine::vectorLimit, std::nextafter (VectorSine::vectorLimit, inf), 1.0e6f, -3.0e38f,
                           inf, -inf, std::numeric_limits<float>::quiet_NaN() })
        values.push_back (v);

    forEachSimdLevel ([&] {
        expectWithinOneUlp (values);

        float zeros[2] { 0.0f, -0.0f };
        VectorSine::process (zeros, 2);
        EXPECT_FALSE (std::signbit (zeros[0]));
        EXPECT_TRUE (std::signbit (zeros[1]));
    });
}
