#include "dsp/SimdSupport.h"

#include <algorithm>
#include <atomic>

#if ONDREL_SIMD_X86 && defined(_MSC_VER) && ! defined(__clang__)
 #include <intrin.h>
#endif

namespace
{
SimdSupport::Level detect() noexcept
{
#if ! ONDREL_SIMD_X86
    return SimdSupport::scalar;
#elif defined(_MSC_VER) && ! defined(__clang__)
    int info[4] {};
    __cpuid (info, 0);

    if (info[0] < 7)
        return SimdSupport::sse2;

    __cpuid (info, 1);
    const bool fma = (info[2] & (1 << 12)) != 0;
    const bool osxsave = (info[2] & (1 << 27)) != 0;
    const bool avx = (info[2] & (1 << 28)) != 0;

    if (! (fma && osxsave && avx))
        return SimdSupport::sse2;

    // The operating system must save the SSE and AVX register state.
    if ((_xgetbv (0) & 6) != 6)
        return SimdSupport::sse2;

    __cpuidex (info, 7, 0);
    const bool avx2 = (info[1] & (1 << 5)) != 0;
    return avx2 ? SimdSupport::avx2 : SimdSupport::sse2;
#else
    // The compiler's runtime checks the operating system's register support for AVX as well.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma") ? SimdSupport::avx2 : SimdSupport::sse2;
#endif
}

// Found while the library loads, so that no audio thread waits on a first-use guard.
const SimdSupport::Level detectedLevel = detect();
std::atomic<int> limitLevel { SimdSupport::avx2 };
} // namespace

SimdSupport::Level SimdSupport::detected() noexcept
{
    return detectedLevel;
}

SimdSupport::Level SimdSupport::level() noexcept
{
    return (Level) std::min ((int) detected(), limitLevel.load (std::memory_order_relaxed));
}

void SimdSupport::setLimit (Level limit) noexcept
{
    limitLevel.store ((int) limit, std::memory_order_relaxed);
}
