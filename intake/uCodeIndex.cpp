#include "intake/uCodeIndex.h"

#include "platform/text/Cp1251.h"

#include <algorithm>
#include <bit>
#include <cstring>

// The packed words are the bytes in memory order read as little-endian numbers.
static_assert(std::endian::native == std::endian::little);

namespace {

std::uint64_t load8(const char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

std::uint64_t load4(const char* p)
{
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The first n bytes (n <= 8) as a zero-padded little-endian word, read within them: overlapping loads
// instead of a copy of variable length, which would cost a call per lookup.
std::uint64_t packWord(const char* p, qsizetype n)
{
    if (n >= 8)
        return load8(p);
    if (n >= 4)
        return load4(p) | ((load4(p + n - 4) >> (8 * (8 - n))) << 32);
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    std::uint64_t w = 0;
    if (n > 0)
        w = b[0];
    if (n > 1)
        w |= std::uint64_t(b[1]) << 8;
    if (n > 2)
        w |= std::uint64_t(b[2]) << 16;
    return w;
}

// Within 24 bytes, a word whose bytes run past n is read ending at byte n and shifted down.
std::uint64_t packTail(const char* p, qsizetype begin, qsizetype n)
{
    if (n - begin >= 8)
        return load8(p + begin);
    if (n - begin <= 0)
        return 0;
    return load8(p + n - 8) >> (8 * (8 - (n - begin)));
}

void packWords(const char* p, qsizetype n, std::uint64_t* words)
{
    words[0] = packWord(p, n);
    words[1] = packTail(p, 8, n);
    words[2] = packTail(p, 16, n);
}

// The masks of the three words of a code of n bytes, n up to 24: the bytes of each word within the code.
constexpr auto kWordMasks = [] {
    std::array<std::array<std::uint64_t, 3>, TCodeIndex::kPaddedBytes + 1> masks{};
    for (int n = 0; n <= TCodeIndex::kPaddedBytes; ++n) {
        for (int w = 0; w < 3; ++w) {
            const int bytes = std::clamp(n - 8 * w, 0, 8);
            masks[std::size_t(n)][std::size_t(w)] =
                bytes == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * bytes)) - 1;
        }
    }
    return masks;
}();

// The first 24 bytes of a padded code (all of a shorter one) as three zero-padded words.
[[gnu::always_inline]] inline void loadPadded(QByteArrayView code, std::uint64_t* words)
{
    const auto& masks = kWordMasks[std::size_t(
        code.size() < TCodeIndex::kPaddedBytes ? code.size() : TCodeIndex::kPaddedBytes)];
    words[0] = load8(code.data()) & masks[0];
    words[1] = load8(code.data() + 8) & masks[1];
    words[2] = load8(code.data() + 16) & masks[2];
}

} // namespace

[[gnu::always_inline]] inline bool TCodeIndex::unchanging(const TKey& key, QByteArrayView code)
{
    // Lower-case Latin letters and every byte above 0x7F may change when upper-cased. A word at a time:
    // with the high bits cleared, adding 0x1F sets a byte's high bit from 'a' up and adding 0x05 from
    // past 'z', and neither carries into the next byte.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = kOnes * 0x80;
    const auto changes = [](std::uint64_t w) {
        const std::uint64_t low = w & ~kHigh;
        return (w | ((low + kOnes * 0x1F) & ~(low + kOnes * 0x05))) & kHigh;
    };
    std::uint64_t changing = changes(key.words[0]) | changes(key.words[1]) | changes(key.words[2]);
    const auto* bytes = reinterpret_cast<const unsigned char*>(code.data());
    for (qsizetype i = kPacked; i < code.size(); ++i) {
        const unsigned char b = bytes[i];
        changing |= (b >= 'a' && b <= 'z') || b >= 0x80;
    }
    return changing == 0;
}

bool TCodeIndex::pack(QByteArrayView code, TKey& key)
{
    key.size = std::uint32_t(code.size());
    packWords(code.data(), code.size() < kPacked ? code.size() : kPacked, key.words);
    return unchanging(key, code);
}

inline std::uint64_t TCodeIndex::hashOf(const TKey& key)
{
    // The products are independent of each other; the shifts bring the high bits down to the mask.
    std::uint64_t h = key.words[0] * 0x9E3779B97F4A7C15ull + key.words[1] * 0xBF58476D1CE4E5B9ull +
                      (key.words[2] + key.size) * 0x94D049BB133111EBull;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 29);
}

void TCodeIndex::place(std::uint64_t hash, std::size_t entry)
{
    std::uint64_t i = hash & m_mask;
    while (m_slots[i] != 0)
        i = (i + 1) & m_mask;
    m_slots[i] = (hash & kTagMask) | (entry + 1);
}

void TCodeIndex::rehash(std::size_t size)
{
    m_slots.assign(size, 0);
    m_mask = size - 1;
    for (std::size_t e = 0; e < m_entries.size(); ++e)
        place(hashOf(m_entries[e].key), e);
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
    place(hashOf(key), m_entries.size() - 1);
    if (upper.size() == 1) {
        for (int b = 0; b < 256; ++b) {
            if (text::upperCp1251(QByteArray(1, char(b))) == upper)
                m_single[std::size_t(b)] = value;
        }
    }
}

[[gnu::always_inline]] inline std::int32_t TCodeIndex::findPacked(const TKey& key, QByteArrayView code) const
{
    if (m_slots.empty())
        return -1;
    const std::uint64_t hash = hashOf(key);
    for (std::uint64_t i = hash & m_mask; m_slots[i] != 0; i = (i + 1) & m_mask) {
        const std::uint64_t slot = m_slots[i];
        if ((slot & kTagMask) != (hash & kTagMask))
            continue;
        const TEntry& entry = m_entries[std::size_t((slot & ~kTagMask) - 1)];
        if (entry.key == key && (code.size() <= kPacked || QByteArrayView(entry.longCode) == code))
            return entry.value;
    }
    return -1;
}

std::int32_t TCodeIndex::find(QByteArrayView code) const
{
    if (code.size() == 1)
        return m_single[static_cast<unsigned char>(code[0])];
    TKey key;
    if (pack(code, key))
        return findPacked(key, code);
    const QByteArray upper = text::upperCp1251(code.toByteArray());
    pack(upper, key);
    return findPacked(key, upper);
}

std::int32_t TCodeIndex::findPaddedWords(QByteArrayView code) const
{
    const qsizetype size = code.size();
    if (size <= 1)
        return find(code);
    TKey key;
    key.size = std::uint32_t(size);
    loadPadded(code, key.words);
    return unchanging(key, code) ? findPacked(key, code) : find(code);
}

inline std::size_t TValueMemo::slotOf(const std::uint64_t* words)
{
    const std::uint64_t h = words[0] * 0x9E3779B97F4A7C15ull + words[1] * 0xBF58476D1CE4E5B9ull +
                            words[2] * 0x94D049BB133111EBull;
    return std::size_t(h >> (64 - kSlotBits));
}

bool TValueMemo::find(QByteArrayView value, std::int32_t& index) const
{
    if (value.size() > TCodeIndex::kPaddedBytes)
        return false;
    std::uint64_t words[3];
    loadPadded(value, words);
    const TSlot& slot = m_slots[slotOf(words)];
    if (((slot.Words[0] ^ words[0]) | (slot.Words[1] ^ words[1]) | (slot.Words[2] ^ words[2]) |
         std::uint64_t(slot.Size ^ std::int32_t(value.size()))) != 0)
        return false;
    index = slot.Index;
    return true;
}

void TValueMemo::remember(QByteArrayView value, std::int32_t index)
{
    if (value.size() > TCodeIndex::kPaddedBytes)
        return;
    std::uint64_t words[3];
    loadPadded(value, words);
    TSlot& slot = m_slots[slotOf(words)];
    std::copy(words, words + 3, slot.Words);
    slot.Size = std::int32_t(value.size());
    slot.Index = index;
}
