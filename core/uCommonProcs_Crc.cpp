#include "core/uCommonProcs_Crc.h"

#include "core/EVetlan.h"

#include <QFile>

#include <zlib.h>

#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr qint64 kBufferSize = 65536;

#if defined(__x86_64__)
[[gnu::target("pclmul,sse4.1")]] inline __m128i load16(const unsigned char* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// a * x^k folded onto next: the low half times one constant, the high half times the other.
[[gnu::target("pclmul,sse4.1")]] inline __m128i fold(__m128i a, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x00), _mm_clmulepi64_si128(a, k, 0x11)),
                         next);
}

// The register after the 128 bits of a over whole blocks of 16 bytes, reduced to 32 bits (Barrett).
[[gnu::target("pclmul,sse4.1")]] inline quint32 reduce(__m128i a, const unsigned char* p, qint64 length)
{
    const __m128i by128 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i by64 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641); // quotient, polynomial
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    for (; length >= 16; p += 16, length -= 16)
        a = fold(a, by128, load16(p));
    // 128 bits to 64, then to 32 plus the rest for the reduction.
    a = _mm_xor_si128(_mm_srli_si128(a, 8), _mm_clmulepi64_si128(a, by128, 0x10));
    a = _mm_xor_si128(_mm_srli_si128(a, 4), _mm_clmulepi64_si128(_mm_and_si128(a, low32), by64, 0x00));
    __m128i t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(a, low32), barrett, 0x10), low32);
    t = _mm_clmulepi64_si128(t, barrett, 0x00);
    return quint32(_mm_extract_epi32(_mm_xor_si128(a, t), 1));
}

// The register over whole blocks of 16 bytes, 64 at least, by carry-less multiplication: four lanes of
// 128 bits are folded forward 512 bits at a time, then into one, then reduced to 32 bits. The constants
// are x^k mod P for the fold distances, bit-reflected, and P and its quotient for the reduction. A
// region's month is hashed several times faster than through zlib's tables.
[[gnu::target("pclmul,sse4.1")]] quint32 foldBlocks(quint32 value, const unsigned char* p, qint64 length)
{
    const __m128i by512 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i by128 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    __m128i lane0 = _mm_xor_si128(load16(p), _mm_cvtsi32_si128(int(value)));
    __m128i lane1 = load16(p + 16), lane2 = load16(p + 32), lane3 = load16(p + 48);
    p += 64;
    length -= 64;
    for (; length >= 64; p += 64, length -= 64) {
        lane0 = fold(lane0, by512, load16(p));
        lane1 = fold(lane1, by512, load16(p + 16));
        lane2 = fold(lane2, by512, load16(p + 32));
        lane3 = fold(lane3, by512, load16(p + 48));
    }
    return reduce(fold(fold(fold(lane0, by128, lane1), by128, lane2), by128, lane3), p, length);
}

#define VETLAN_FOLD512 "avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1"

[[gnu::target(VETLAN_FOLD512)]] inline __m512i load64(const unsigned char* at)
{
    return _mm512_loadu_si512(at);
}

[[gnu::target(VETLAN_FOLD512)]] inline __m512i fold512(__m512i a, __m512i k, __m512i next)
{
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(a, k, 0x00), _mm512_clmulepi64_epi128(a, k, 0x11),
                                     next, 0x96); // a ^ b ^ c
}

// foldBlocks four times as wide, for 256 bytes at least: four registers of four lanes are folded forward
// 2048 bits at a time, then into one register, its lanes into one, and that as above.
[[gnu::target(VETLAN_FOLD512)]] quint32 foldBlocks512(quint32 value, const unsigned char* p, qint64 length)
{
    const __m512i by2048 = _mm512_set_epi64(0x01322d1430, 0x011542778a, 0x01322d1430, 0x011542778a,
                                            0x01322d1430, 0x011542778a, 0x01322d1430, 0x011542778a);
    const __m512i by512 = _mm512_set_epi64(0x01c6e41596, 0x0154442bd4, 0x01c6e41596, 0x0154442bd4,
                                           0x01c6e41596, 0x0154442bd4, 0x01c6e41596, 0x0154442bd4);
    const __m128i by128 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    __m512i r0 = _mm512_xor_si512(load64(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(int(value))));
    __m512i r1 = load64(p + 64), r2 = load64(p + 128), r3 = load64(p + 192);
    p += 256;
    length -= 256;
    for (; length >= 256; p += 256, length -= 256) {
        r0 = fold512(r0, by2048, load64(p));
        r1 = fold512(r1, by2048, load64(p + 64));
        r2 = fold512(r2, by2048, load64(p + 128));
        r3 = fold512(r3, by2048, load64(p + 192));
    }
    __m512i a = fold512(fold512(fold512(r0, by512, r1), by512, r2), by512, r3);
    for (; length >= 64; p += 64, length -= 64)
        a = fold512(a, by512, load64(p));
    alignas(64) unsigned char lanes[64];
    _mm512_store_si512(lanes, a);
    const __m128i lane = fold(fold(fold(load16(lanes), by128, load16(lanes + 16)), by128, load16(lanes + 32)),
                              by128, load16(lanes + 48));
    return reduce(lane, p, length);
}

bool canFold512()
{
    static const bool can = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                            __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("pclmul") &&
                            __builtin_cpu_supports("sse4.1");
    return can;
}

bool canFold()
{
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}
#endif

} // namespace

void InitCRC32Table()
{
    (void)CRC32Table();
}

const std::array<quint32, 256>& CRC32Table()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 r = i;
            for (int k = 0; k < 8; ++k)
                r = (r >> 1) ^ ((r & 1) ? 0xEDB88320u : 0u);
            t[i] = r;
        }
        return t;
    }();
    return table;
}

quint32 UpdateCRC32(quint32 value, const void* buffer, qint64 length)
{
    // zlib computes the same register (its table is this one), inverted on entry and on exit, and
    // many times faster than a byte at a time.
    if (length <= 0)
        return value;
#if defined(__x86_64__)
    if (length >= 64 && canFold()) {
        const qint64 blocks = length & ~qint64(15);
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        value = blocks >= 256 && canFold512() ? foldBlocks512(value, bytes, blocks) : foldBlocks(value, bytes, blocks);
        buffer = static_cast<const char*>(buffer) + blocks;
        length -= blocks;
        if (length == 0)
            return value;
    }
#endif
    return ~static_cast<quint32>(
        crc32_z(~value & 0xFFFFFFFFul, static_cast<const Bytef*>(buffer), static_cast<z_size_t>(length)));
}

quint32 FileCRC32(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EVetlan(QStringLiteral("Не удалось открыть файл %1: %2").arg(fileName, file.errorString()));
    std::vector<char> buffer(kBufferSize);
    quint32 value = 0xFFFFFFFFu;
    for (;;) {
        const qint64 read = file.read(buffer.data(), kBufferSize);
        if (read < 0)
            throw EVetlan(
                QStringLiteral("Не удалось прочитать файл %1: %2").arg(fileName, file.errorString()));
        if (read == 0)
            break;
        value = UpdateCRC32(value, buffer.data(), read);
    }
    return value ^ 0xFFFFFFFFu;
}

QString CRC32Text(quint32 crc)
{
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}
