#include "dsp/RandomFraction.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace
{
// The shared generator's linear congruential step, advanced with one atomic exchange so that
// concurrent callers each get a draw of their own without a lock.
class AtomicRandom
{
public:
    AtomicRandom() : seed ((std::uint64_t) juce::Random::getSystemRandom().nextInt64() & mask) {}

    int nextInt (int maxValue) noexcept
    {
        auto current = seed.load (std::memory_order_relaxed);
        std::uint64_t next;
        do
            next = (current * 0x5deece66dULL + 11) & mask;
        while (! seed.compare_exchange_weak (current, next, std::memory_order_relaxed));

        const auto bits = (std::uint32_t) (int) (next >> 16);
        return (int) (((std::uint64_t) bits * (std::uint64_t) maxValue) >> 32);
    }

private:
    static constexpr std::uint64_t mask = 0xffffffffffffULL;
    std::atomic<std::uint64_t> seed;
    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
};

AtomicRandom sharedGenerator;
} // namespace

double randomFraction (double percent)
{
    const int n = sharedGenerator.nextInt (10000);
    return n / 10000.0 / 100.0 * percent;
}
