#include "intake/uCodeIndex.h"

#include "platform/text/Cp1251.h"

#include <bit>
#include <cstring>

// The packed words are the bytes in memory order read as little-endian numbers.
static_assert(std::endian::native == std::endian::little);

bool TCodeIndex::pack(QByteArrayView code, TKey& key)
{
    key = TKey();
    key.size = std::uint32_t(code.size());
    const qsizetype packed = code.size() < kPacked ? code.size() : kPacked;
    // Little-endian words of the first bytes, zero-padded: what a byte-by-byte shift would give.
    std::memcpy(key.words, code.data(), std::size_t(packed));
    // Lower-case Latin letters and every byte above 0x7F may change when upper-cased. A word at a time:
    // with the high bits cleared, adding 0x1F sets a byte's high bit from 'a' up and adding 0x05 from
    // past 'z', and neither carries into the next byte.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = kOnes * 0x80;
    std::uint64_t changing = 0;
    for (std::uint64_t w : key.words) {
        const std::uint64_t low = w & ~kHigh;
        changing |= (w | ((low + kOnes * 0x1F) & ~(low + kOnes * 0x05))) & kHigh;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(code.data());
    for (qsizetype i = packed; i < code.size(); ++i) {
        const unsigned char b = bytes[i];
        changing |= (b >= 'a' && b <= 'z') || b >= 0x80;
    }
    return changing == 0;
}

std::uint64_t TCodeIndex::hashOf(const TKey& key)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size;
    for (std::uint64_t w : key.words) {
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    return h;
}

void TCodeIndex::rehash(std::size_t size)
{
    m_slots.assign(size, -1);
    m_mask = size - 1;
    for (std::size_t e = 0; e < m_entries.size(); ++e) {
        std::uint64_t i = hashOf(m_entries[e].key) & m_mask;
        while (m_slots[i] >= 0)
            i = (i + 1) & m_mask;
        m_slots[i] = std::int32_t(e);
    }
}

void TCodeIndex::insert(QByteArrayView code, std::int32_t value)
{
    const QByteArray upper = text::upperCp1251(code.toByteArray());
    TKey key;
    pack(upper, key);
    if (findPacked(key, upper) >= 0)
        return;
    // At most half full, so that a miss ends soon.
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
    m_entries.push_back({key, upper.size() > kPacked ? upper : QByteArray(), value});
    std::uint64_t i = hashOf(key) & m_mask;
    while (m_slots[i] >= 0)
        i = (i + 1) & m_mask;
    m_slots[i] = std::int32_t(m_entries.size() - 1);
}

std::int32_t TCodeIndex::findPacked(const TKey& key, QByteArrayView code) const
{
    if (m_slots.empty())
        return -1;
    for (std::uint64_t i = hashOf(key) & m_mask;; i = (i + 1) & m_mask) {
        const std::int32_t e = m_slots[i];
        if (e < 0)
            return -1;
        const TEntry& entry = m_entries[std::size_t(e)];
        if (entry.key == key && (code.size() <= kPacked || QByteArrayView(entry.longCode) == code))
            return entry.value;
    }
}

std::int32_t TCodeIndex::find(QByteArrayView code) const
{
    TKey key;
    if (pack(code, key))
        return findPacked(key, code);
    const QByteArray upper = text::upperCp1251(code.toByteArray());
    pack(upper, key);
    return findPacked(key, upper);
}
