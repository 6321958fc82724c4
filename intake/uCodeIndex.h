#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <vector>

// Codes of a book (Windows-1251 bytes, upper-case) to small integers, looked up several times per
// document of a month: open addressing over codes packed into three words, so that a lookup neither
// allocates nor calls out to compare. Longer codes are compared as bytes; one-byte codes (the category
// and status codes) are a table by the byte.
class TCodeIndex
{
public:
    // The first value of a repeated code stays.
    void insert(QByteArrayView code, std::int32_t value);
    // The value of the code, or -1. A code with lower-case letters is looked up upper-cased.
    std::int32_t find(QByteArrayView code) const;
    // find for a code with at least kPaddedBytes readable from its first byte (a reader's line, a buffer
    // that large): its words are read whole instead of byte by byte at its end.
    static constexpr qsizetype kPaddedBytes = 24;
    std::int32_t findPadded(QByteArrayView code) const
    {
        // The one-byte codes come with every document: looked up without a call.
        return code.size() == 1 ? m_single[static_cast<unsigned char>(code[0])] : findPaddedWords(code);
    }

private:
    static constexpr qsizetype kPacked = kPaddedBytes;
    static constexpr std::uint64_t kTagMask = 0xFFFFFFFF00000000ull;

    struct TKey
    {
        std::uint64_t words[3] = {0, 0, 0};
        std::uint32_t size = 0;
        bool operator==(const TKey& o) const
        {
            return ((words[0] ^ o.words[0]) | (words[1] ^ o.words[1]) | (words[2] ^ o.words[2]) |
                    (size ^ o.size)) == 0;
        }
    };
    struct TEntry
    {
        TKey key;
        QByteArray longCode; // codes longer than kPacked
        std::int32_t value;
    };

    // False when the code has a byte that upper-casing could change.
    static bool pack(QByteArrayView code, TKey& key);
    static bool unchanging(const TKey& key, QByteArrayView code);
    std::int32_t findPaddedWords(QByteArrayView code) const;
    static std::uint64_t hashOf(const TKey& key);
    std::int32_t findPacked(const TKey& key, QByteArrayView code) const;
    void place(std::uint64_t hash, std::size_t entry);
    void rehash(std::size_t size);
    static std::array<std::int32_t, 256> filledSingle()
    {
        std::array<std::int32_t, 256> single;
        single.fill(-1);
        return single;
    }

    // The value of every byte as a one-byte code, its upper-casing done in advance; -1 for none.
    std::array<std::int32_t, 256> m_single = filledSingle();
    std::vector<TEntry> m_entries;
    // Open addressing, at most half full: a slot holds the high 32 bits of the code's hash and the index
    // into m_entries + 1 (0 when free), so that a probe rarely reads an entry that is not the code's.
    std::vector<std::uint64_t> m_slots;
    std::uint64_t m_mask = 0;
};

// What values of up to TCodeIndex::kPaddedBytes resolved to, for values that go through a rule before
// their lookup (a КБК, an ОКВЭД): the documents of a month repeat a few dozen of them. Direct-mapped, a
// value taking the slot of the one before it; values are padded and read as words, as findPadded reads
// codes.
class TValueMemo
{
public:
    // Whether the value is held; index is then what it resolved to.
    bool find(QByteArrayView value, std::int32_t& index) const;
    void remember(QByteArrayView value, std::int32_t index);

private:
    static constexpr int kSlotBits = 8;
    struct TSlot
    {
        std::uint64_t Words[3] = {0, 0, 0};
        std::int32_t Size = -1; // none held
        std::int32_t Index = -1;
    };
    static std::size_t slotOf(const std::uint64_t* words);

    std::array<TSlot, std::size_t(1) << kSlotBits> m_slots;
};
