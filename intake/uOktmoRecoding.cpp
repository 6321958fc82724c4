/*
 * Keeps counts in two structures in step, a vector in first-counted order and a hash from code to
 * position in it, so counting needs no search.
 */
#include "intake/uOktmoRecoding.h"

QByteArray TOktmoRecodingTable::newCode(QByteArrayView code) const
{
    return Table.value(QByteArray::fromRawData(code.data(), code.size()));
}

void TOktmoRecodingTable::count(QByteArrayView code)
{
    const auto it = m_countIndex.constFind(QByteArray::fromRawData(code.data(), code.size()));
    if (it != m_countIndex.constEnd()) {
        ++m_counts[*it].second;
        return;
    }
    // The view ends with the call, so the stored key is a deep copy.
    const QByteArray key = code.toByteArray();
    m_countIndex.insert(key, qsizetype(m_counts.size()));
    m_counts.emplace_back(key, 1);
}

int TOktmoRecodingTable::countOf(QByteArrayView code) const
{
    const auto it = m_countIndex.constFind(QByteArray::fromRawData(code.data(), code.size()));
    return it == m_countIndex.constEnd() ? 0 : m_counts[*it].second;
}
