#pragma once

// Instruction sets beyond SSE2, found once at run time. Code for them sits in functions marked
// with the target macros below and is only reached after level() has said yes, so the library
// runs on any x86-64 processor.
#if defined(__x86_64__) || defined(_M_X64) || defined(__SSE2__)
 #define ONDREL_SIMD_X86 1
 #include <immintrin.h>
#else
 #define ONDREL_SIMD_X86 0
#endif

#if ONDREL_SIMD_X86 && (defined(__GNUC__) || defined(__clang__))
 // AVX without FMA, for paths that must round as the scalar code does.
 #define ONDREL_TARGET_AVX __attribute__ ((target ("avx")))
 #define ONDREL_TARGET_AVX2 __attribute__ ((target ("avx2,fma")))
#else
 #define ONDREL_TARGET_AVX
 #define ONDREL_TARGET_AVX2
#endif

class SimdSupport
{
public:
    enum Level
    {
        scalar = 0, // no vector code at all (not x86)
        sse2 = 1,
        avx2 = 2    // AVX2 and FMA, with the operating system saving the wide registers
    };

    // The level the vector paths use: what the processor offers, capped by setLimit.
    static Level level() noexcept;

    static Level detected() noexcept;

    // Caps the level (tests run every path this way). Only while nothing processes.
    static void setLimit (Level limit) noexcept;
};
