#include "intake/uContentAggregate.h"

#include "intake/ETaxFileError.h"

#include <QLatin1StringView>

#include <bit>

namespace {

std::uint64_t mix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

} // namespace

std::uint64_t TContentAggregate::hashOf(const TContentKey& key)
{
    const std::uint64_t a = (std::uint64_t(std::uint32_t(key.Okved)) << 32) | std::uint32_t(key.Kbk);
    const std::uint64_t b = (std::uint64_t(std::uint32_t(key.Category)) << 32) | std::uint32_t(key.Oktmo);
    return mix(a ^ mix(b ^ mix(std::uint32_t(key.Status))));
}

void TContentAggregate::place(std::uint64_t hash, std::uint32_t row)
{
    std::uint64_t i = hash & m_mask;
    while (m_slots[i] != 0)
        i = (i + 1) & m_mask;
    m_slots[i] = (hash & 0xFFFFFFFF00000000ull) | (std::uint64_t(row) + 1);
}

void TContentAggregate::grow()
{
    m_slots.assign(m_slots.empty() ? 1024 : m_slots.size() * 2, 0);
    m_mask = m_slots.size() - 1;
    for (std::size_t r = 0; r < m_keys.size(); ++r)
        place(hashOf(m_keys[r]), std::uint32_t(r));
}

void TContentAggregate::add(const TPaymentRecord& record)
{
    if ((m_rows.size() + 1) * 2 > m_slots.size())
        grow();
    const std::uint64_t hash = hashOf(record.Key);
    const std::uint64_t tag = hash & 0xFFFFFFFF00000000ull;
    TRow* row = nullptr;
    for (std::uint64_t i = hash & m_mask; m_slots[i] != 0; i = (i + 1) & m_mask) {
        const std::uint64_t slot = m_slots[i];
        if ((slot & 0xFFFFFFFF00000000ull) != tag)
            continue;
        const std::size_t r = std::size_t((slot & 0xFFFFFFFFull) - 1);
        if (m_keys[r] == record.Key) {
            row = &m_rows[r];
            break;
        }
    }
    if (!row) {
        place(hash, std::uint32_t(m_rows.size()));
        m_keys.push_back(record.Key);
        m_rows.push_back({record.PayCount, record.Sums});
        return;
    }
    // Only the slots the record has amounts in. A sum that would not fit takes back what the record
    // added before it.
    for (std::uint64_t bits = record.Slots; bits; bits &= bits - 1) {
        const int slot = std::countr_zero(bits);
        std::int64_t sum;
        if (__builtin_add_overflow(row->sums[slot], record.Sums[slot], &sum)) {
            for (std::uint64_t done = record.Slots & ((std::uint64_t(1) << slot) - 1); done; done &= done - 1)
                row->sums[std::countr_zero(done)] -= record.Sums[std::countr_zero(done)];
            throw ETaxFileError(ETaxFileError::Kind::SumOverflow, QString(), 0,
                                QStringLiteral("Сумма показателя %1 превышает допустимое значение.")
                                    .arg(QLatin1StringView(IndicatorCodes[slot].Code)));
        }
        row->sums[slot] = sum;
    }
    row->payCount += record.PayCount;
}

std::vector<TContent> TContentAggregate::contents() const
{
    std::vector<TContent> result;
    result.reserve(m_rows.size());
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        result.push_back(m_builder.content(m_keys[r], m_rows[r].payCount, m_rows[r].sums));
    return result;
}

void TContentAggregate::clear()
{
    m_keys.clear();
    m_rows.clear();
    m_slots.clear();
    m_mask = 0;
}
