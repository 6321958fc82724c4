/*
 * Marks the newlines of text in 64-byte blocks and counts the marks, choosing between portable and
 * vector code at run time. The choice is one value shared by the whole process, set on first use
 * to the widest unit available. A caller takes a mask function for a unit and calls it directly;
 * the variants fill the masks with the same bits, so they are interchangeable.
 */
#include "intake/uTaxFastPaths.h"

#include <atomic>
#include <bit>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VETLAN_X86 1
#endif

namespace {

// Reads exactly 64 * words bytes, so the buffer must be readable up to a whole block even where
// the text ends sooner. A newline at byte 5 of a block sets bit 5.
void newlineMasksPortable(const char* p, qsizetype words, std::uint64_t* masks)
{
    for (qsizetype w = 0; w < words; ++w, p += 64) {
        std::uint64_t mask = 0;
        for (int i = 0; i < 64; ++i)
            mask |= std::uint64_t(p[i] == '\n') << i;
        masks[w] = mask;
    }
}

#if defined(__SSE2__)
void newlineMasksSse2(const char* p, qsizetype words, std::uint64_t* masks)
{
    const __m128i lf = _mm_set1_epi8('\n');
    for (qsizetype w = 0; w < words; ++w, p += 64) {
        std::uint64_t mask = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            // Each 16-byte quarter fills its own 16 bits: a newline at byte 35 is bit 3 of quarter
            // 2, shifted by 32 to bit 35.
            mask |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))) << (16 * i);
        }
        masks[w] = mask;
    }
}
#endif

#if defined(VETLAN_X86)
// The attribute allows AVX2 in this function alone, so it may be called only after supported() has
// confirmed the unit.
[[gnu::target("avx2")]] void newlineMasksAvx2(const char* p, qsizetype words, std::uint64_t* masks)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    for (qsizetype w = 0; w < words; ++w, p += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        // The cast to 32 bits comes first because movemask returns an int: a newline at byte 31
        // makes it negative, and widening it directly would set the upper 32 bits too.
        masks[w] = std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, lf)))) |
                   (std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, lf)))) << 32);
    }
}

// The processor's own population count: without it std::popcount is a dozen instructions.
[[gnu::target("popcnt")]] qint64 countBitsPopcnt(const std::uint64_t* masks, qsizetype words)
{
    qint64 n = 0;
    for (qsizetype w = 0; w < words; ++w)
        n += std::popcount(masks[w]);
    return n;
}
#endif

qint64 countBitsPortable(const std::uint64_t* masks, qsizetype words)
{
    qint64 n = 0;
    for (qsizetype w = 0; w < words; ++w)
        n += std::popcount(masks[w]);
    return n;
}

// SSE2 is settled when compiling, AVX2 by asking the processor that runs the code.
bool supported(TVectorUnit unit)
{
    switch (unit) {
    case TVectorUnit::Portable:
        return true;
    case TVectorUnit::Sse2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case TVectorUnit::Avx2:
#if defined(VETLAN_X86)
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    }
    return false;
}

TVectorUnit widestUnit()
{
    for (TVectorUnit unit : {TVectorUnit::Avx2, TVectorUnit::Sse2})
        if (supported(unit))
            return unit;
    return TVectorUnit::Portable;
}

// A local static is initialized on the first call, once even when threads race for it.
std::atomic<TVectorUnit>& chosenUnit()
{
    static std::atomic<TVectorUnit> unit{widestUnit()};
    return unit;
}

} // namespace

bool VectorUnitSupported(TVectorUnit unit)
{
    return supported(unit);
}

TVectorUnit UsedVectorUnit()
{
    // Relaxed order is enough, as no other data is published through this value.
    return chosenUnit().load(std::memory_order_relaxed);
}

void UseVectorUnit(TVectorUnit unit)
{
    chosenUnit().store(supported(unit) ? unit : widestUnit(), std::memory_order_relaxed);
}

// An unsupported unit gets the portable function here, not the widest one as in UseVectorUnit.
TNewlineMasks NewlineMasksOf(TVectorUnit unit)
{
    switch (unit) {
    case TVectorUnit::Portable:
        break;
    case TVectorUnit::Sse2:
#if defined(__SSE2__)
        return newlineMasksSse2;
#else
        break;
#endif
    case TVectorUnit::Avx2:
#if defined(VETLAN_X86)
        if (supported(unit))
            return newlineMasksAvx2;
#endif
        break;
    }
    return newlineMasksPortable;
}

qint64 CountMaskBits(const std::uint64_t* masks, qsizetype words)
{
#if defined(VETLAN_X86)
    static const bool popcnt = __builtin_cpu_supports("popcnt");
    // Choosing Portable turns off the popcnt instruction as well, so that choice runs portable
    // code for both marking and counting.
    if (popcnt && UsedVectorUnit() != TVectorUnit::Portable)
        return countBitsPopcnt(masks, words);
#endif
    return countBitsPortable(masks, words);
}
