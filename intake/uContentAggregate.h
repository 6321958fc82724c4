#pragma once

#include "intake/uPaymentRecordBuilder.h"
#include "intake/uResource.h"

#include <array>
#include <cstdint>
#include <vector>

// The payment records of a load summed per content row: one row per distinct key of five IDs, in the
// order the keys first came. Its memory grows with the keys, not with the files.
class TContentAggregate
{
public:
    // The keys are those of the builder's records; it names their IDs.
    explicit TContentAggregate(const TPaymentRecordBuilder& builder) : m_builder(builder) {}

    // Adds the record's sums and count to its row, opening the row when the key is new. Throws
    // ETaxFileError (SumOverflow), with nothing added, when a sum would no longer fit in 64 bits.
    void add(const TPaymentRecord& record);
    // Starts loading the table slot of the record's key: a caller that names a document's records here
    // before adding them lets their waits for memory overlap. Changes nothing.
    void prefetch(const TPaymentRecord& record) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[std::size_t(hashOf(record.Key) & m_mask)]);
    }

    // Adds every row of another aggregate of the same builder: all of them, or, when a sum would no
    // longer fit, none (ETaxFileError SumOverflow). checkMerge throws the same without adding.
    void merge(const TContentAggregate& other);
    void checkMerge(const TContentAggregate& other) const;

    qsizetype size() const { return qsizetype(m_rows.size()); }
    // The rows with their IDs named.
    std::vector<TContent> contents() const;
    void clear();

private:
    struct TRow
    {
        std::int32_t payCount = 0;
        std::array<std::int64_t, kIndicatorCount> sums{};
    };
    // Inline, as prefetch and add both hash every record.
    static std::uint64_t hashOf(const TContentKey& key)
    {
        // Independent products, then one round that brings the high bits down to the mask; the tag is
        // the high half.
        const std::uint64_t a = (std::uint64_t(std::uint32_t(key.Okved)) << 32) | std::uint32_t(key.Kbk);
        const std::uint64_t b = (std::uint64_t(std::uint32_t(key.Category)) << 32) | std::uint32_t(key.Oktmo);
        std::uint64_t h = a * 0x9E3779B97F4A7C15ull + b * 0xC2B2AE3D27D4EB4Full +
                          std::uint64_t(std::uint32_t(key.Status)) * 0x165667B19E3779F9ull;
        h ^= h >> 32;
        h *= 0xD6E8FEB86659FD93ull;
        return h ^ (h >> 32);
    }

    // The row of the key, or -1.
    std::int64_t find(const TContentKey& key, std::uint64_t hash) const;
    // Adds the sums of the used slots and the count to a row; a sum that would not fit takes back
    // what was added before it and throws.
    void addTo(std::size_t row, std::uint64_t used, const std::array<std::int64_t, kIndicatorCount>& sums,
               std::int32_t payCount);
    void append(const TContentKey& key, std::uint64_t hash, std::int32_t payCount,
                const std::array<std::int64_t, kIndicatorCount>& sums);
    void place(std::uint64_t hash, std::uint32_t row);
    void grow();

    const TPaymentRecordBuilder& m_builder;
    // The keys apart from the sums: a probe compares keys, which then stay in the processor's cache,
    // and touches only the sums it adds to.
    std::vector<TContentKey> m_keys;
    std::vector<TRow> m_rows;
    // Open addressing, at most half full: a slot holds 32 bits of the key's hash and the row + 1 (0 when
    // free), so that the table stays small enough for the processor's cache and a probe rarely needs
    // the row itself.
    std::vector<std::uint64_t> m_slots;
    std::uint64_t m_mask = 0;
};
