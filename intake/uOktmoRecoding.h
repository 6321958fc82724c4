#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <utility>
#include <vector>

// What the ОКТМО rule needs of the recoding of one load or check: the table of OLD_NEW.KOD, the counts
// of replaced or unresolved codes and the default replacement. Codes are the municipality parts of the
// files' values: 8 characters without blanks. The views hold only during the call.
class IOktmoRecoding
{
public:
    virtual ~IOktmoRecoding() = default;

    // The new code of a recoded one; empty when the table does not hold it.
    virtual QByteArray newCode(QByteArrayView code) const = 0;
    // Adds 1 to the count of the code (from 1 when it has none).
    virtual void count(QByteArrayView code) = 0;
    // The code that replaces every code the ОКТМО book does not know; empty when there is none.
    virtual QByteArray defaultReplacement() const = 0;
};

// A recoding held in memory, with the counts in the order the codes were first counted.
class TOktmoRecodingTable : public IOktmoRecoding
{
public:
    QHash<QByteArray, QByteArray> Table; // old code = new code
    QByteArray DefaultReplacement;

    QByteArray newCode(QByteArrayView code) const override;
    void count(QByteArrayView code) override;
    QByteArray defaultReplacement() const override { return DefaultReplacement; }

    const std::vector<std::pair<QByteArray, int>>& counts() const { return m_counts; }
    int countOf(QByteArrayView code) const;

private:
    std::vector<std::pair<QByteArray, int>> m_counts;
    QHash<QByteArray, qsizetype> m_countIndex;
};
