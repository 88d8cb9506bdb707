#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Hands a set of settings from the threads that change them to the audio thread as one value.
//
// Writers publish a whole set; they may run on any thread and are serialised among themselves.
// The audio thread calls takeNewer at the start of a block: it never waits, and it gets either a
// complete set newer than the one it took last, or nothing (when there is no new set, or a write
// is under way; the set is then taken at a later block).
template <typename Settings>
class PublishedSettings
{
    static_assert (std::is_trivially_copyable_v<Settings>);

public:
    explicit PublishedSettings (const Settings& initial = {}) noexcept { writeWords (initial); }

    PublishedSettings (const PublishedSettings&) = delete;
    PublishedSettings& operator= (const PublishedSettings&) = delete;

    void publish (const Settings& settings) noexcept
    {
        auto seq = sequence.load (std::memory_order_relaxed);

        for (;;)
        {
            if ((seq & 1u) == 0 && sequence.compare_exchange_weak (seq, seq + 1, std::memory_order_acquire, std::memory_order_relaxed))
                break;

            seq = sequence.load (std::memory_order_relaxed);
        }

        writeWords (settings);
        sequence.store (seq + 2, std::memory_order_release);
    }

    // Audio thread. Returns true and fills `into` when a complete newer set was read.
    bool takeNewer (Settings& into) noexcept
    {
        const auto before = sequence.load (std::memory_order_acquire);

        if ((before & 1u) != 0 || before == taken.load (std::memory_order_relaxed))
            return false;

        const auto candidate = readWords();

        if (sequence.load (std::memory_order_relaxed) != before)
            return false;

        taken.store (before, std::memory_order_relaxed);
        into = candidate;
        return true;
    }

    // The most recently published set. Waits for a write under way: not for the audio thread.
    Settings latest() const noexcept
    {
        for (;;)
        {
            const auto before = sequence.load (std::memory_order_acquire);

            if ((before & 1u) == 0)
            {
                const auto candidate = readWords();

                if (sequence.load (std::memory_order_relaxed) == before)
                    return candidate;
            }
        }
    }

private:
    static constexpr std::size_t numWords = (sizeof (Settings) + sizeof (std::uint32_t) - 1) / sizeof (std::uint32_t);

    // A reader that sees any word of a set being written also sees the odd sequence number
    // that marks the write (release stores, acquire loads), so it never takes a mixed set.
    void writeWords (const Settings& settings) noexcept
    {
        std::array<std::uint32_t, numWords> raw {};
        std::memcpy (raw.data(), &settings, sizeof (Settings));

        for (std::size_t i = 0; i < numWords; ++i)
            words[i].store (raw[i], std::memory_order_release);
    }

    Settings readWords() const noexcept
    {
        std::array<std::uint32_t, numWords> raw {};

        for (std::size_t i = 0; i < numWords; ++i)
            raw[i] = words[i].load (std::memory_order_acquire);

        Settings settings;
        std::memcpy (static_cast<void*> (&settings), raw.data(), sizeof (Settings));
        return settings;
    }

    std::array<std::atomic<std::uint32_t>, numWords> words {};
    std::atomic<std::uint32_t> sequence { 2 };
    std::atomic<std::uint32_t> taken { 0 };
};
