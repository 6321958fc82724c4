/*
 * Sums payment records by key in memory and turns the totals into contents rows. Keys and totals
 * lie in two parallel vectors, and an open-addressing hash table maps a key to its row number.
 * Both add and merge look a key up first, then append a new row or add to the existing one; an
 * overflowing sum is raised as an error.
 */
#include "intake/uContentAggregate.h"

#include "intake/ETaxFileError.h"

#include <QLatin1StringView>

#include <bit>

namespace {

[[noreturn]] void throwOverflow(int slot)
{
    throw ETaxFileError(ETaxFileError::Kind::SumOverflow, QString(), 0,
                        QStringLiteral("Сумма показателя %1 превышает допустимое значение.")
                            .arg(QLatin1StringView(IndicatorCodes[std::size_t(slot)].Code)));
}

} // namespace

void TContentAggregate::place(std::uint64_t hash, std::uint32_t row)
{
    std::uint64_t i = hash & m_mask;
    while (m_slots[i] != 0)
        i = (i + 1) & m_mask;
    // The upper half of a slot keeps the upper hash bits, the lower half the row number plus one,
    // so that row 0 is not mistaken for an empty slot.
    m_slots[i] = (hash & 0xFFFFFFFF00000000ull) | (std::uint64_t(row) + 1);
}

void TContentAggregate::grow()
{
    // The size stays a power of two, which the mask relies on. Changing the mask moves every key,
    // so all rows are placed anew.
    m_slots.assign(m_slots.empty() ? 1024 : m_slots.size() * 2, 0);
    m_mask = m_slots.size() - 1;
    for (std::size_t r = 0; r < m_keys.size(); ++r)
        place(hashOf(m_keys[r]), std::uint32_t(r));
}

[[gnu::always_inline]] inline std::int64_t TContentAggregate::find(const TContentKey& key, std::uint64_t hash) const
{
    if (m_slots.empty())
        return -1;
    const std::uint64_t tag = hash & 0xFFFFFFFF00000000ull;
    // The probe ends at an empty slot, and append always leaves at least half of them empty.
    // Comparing the tag first spares most full key comparisons.
    for (std::uint64_t i = hash & m_mask; m_slots[i] != 0; i = (i + 1) & m_mask) {
        const std::uint64_t slot = m_slots[i];
        if ((slot & 0xFFFFFFFF00000000ull) != tag)
            continue;
        const std::size_t r = std::size_t((slot & 0xFFFFFFFFull) - 1);
        if (m_keys[r] == key)
            return std::int64_t(r);
    }
    return -1;
}

void TContentAggregate::append(const TContentKey& key, std::uint64_t hash, std::int32_t payCount,
                               const std::array<std::int64_t, kIndicatorCount>& sums)
{
    // Row 513 needs 1026 > 1024, so the table doubles to 2048. Growing must precede both place,
    // which uses the new mask, and the push of the key, which grow would otherwise place a second
    // time.
    if ((m_rows.size() + 1) * 2 > m_slots.size())
        grow();
    place(hash, std::uint32_t(m_rows.size()));
    m_keys.push_back(key);
    m_rows.push_back({payCount, sums});
}

[[gnu::always_inline]] inline void TContentAggregate::addTo(std::size_t r, std::uint64_t used,
                              const std::array<std::int64_t, kIndicatorCount>& sums, std::int32_t payCount)
{
    TRow& row = m_rows[r];
    for (std::uint64_t bits = used; bits; bits &= bits - 1) {
        const int slot = std::countr_zero(bits);
        std::int64_t sum;
        if (__builtin_add_overflow(row.sums[slot], sums[slot], &sum)) {
            // Takes back what this call has added, leaving the row as it was. With used bits 10110
            // and an overflow in slot 4, the mask 01111 leaves 00110, so slots 1 and 2 are
            // restored.
            for (std::uint64_t done = used & ((std::uint64_t(1) << slot) - 1); done; done &= done - 1)
                row.sums[std::countr_zero(done)] -= sums[std::countr_zero(done)];
            throwOverflow(slot);
        }
        row.sums[slot] = sum;
    }
    row.payCount += payCount;
}

void TContentAggregate::add(const TPaymentRecord& record)
{
    const std::uint64_t hash = hashOf(record.Key);
    const std::int64_t row = find(record.Key, hash);
    if (row < 0)
        append(record.Key, hash, record.PayCount, record.Sums);
    else
        addTo(std::size_t(row), record.Slots, record.Sums, record.PayCount);
}

void TContentAggregate::checkMerge(const TContentAggregate& other) const
{
    // Keys are unique within an aggregate, so each row here receives at most one addition and
    // testing the pairs one by one is enough.
    for (std::size_t r = 0; r < other.m_rows.size(); ++r) {
        const std::int64_t row = find(other.m_keys[r], hashOf(other.m_keys[r]));
        if (row < 0)
            continue;
        for (int slot = 0; slot < kIndicatorCount; ++slot) {
            std::int64_t sum;
            if (__builtin_add_overflow(m_rows[std::size_t(row)].sums[std::size_t(slot)],
                                       other.m_rows[r].sums[std::size_t(slot)], &sum))
                throwOverflow(slot);
        }
    }
}

void TContentAggregate::merge(const TContentAggregate& other)
{
    // Run before anything changes, so an overflow in a late row cannot leave the aggregate half
    // merged.
    checkMerge(other);
    constexpr std::uint64_t kAllSlots = (std::uint64_t(1) << kIndicatorCount) - 1;
    for (std::size_t r = 0; r < other.m_rows.size(); ++r) {
        const TContentKey& key = other.m_keys[r];
        const std::uint64_t hash = hashOf(key);
        const std::int64_t row = find(key, hash);
        if (row < 0)
            append(key, hash, other.m_rows[r].payCount, other.m_rows[r].sums);
        else
            addTo(std::size_t(row), kAllSlots, other.m_rows[r].sums, other.m_rows[r].payCount);
    }
}

std::vector<TContent> TContentAggregate::contents() const
{
    std::vector<TContent> result;
    result.reserve(m_rows.size());
    // Rows come out in the order in which their keys were first added.
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        result.push_back(m_builder.content(m_keys[r], m_rows[r].payCount, m_rows[r].sums));
    return result;
}

void TContentAggregate::clear()
{
    m_keys.clear();
    m_rows.clear();
    // With no slots left, find returns at once and the next append builds the table again from
    // 1024.
    m_slots.clear();
    m_mask = 0;
}
