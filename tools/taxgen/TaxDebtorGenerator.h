#pragma once

#include "tools/taxgen/TaxRandom.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The debtor attributes of the synthetic months: both kinds' lines inside the documents, in the shapes the
// files have them, and the rows a debtor load of each kind must store.
namespace taxgen {

// One debtor row as the books' codes name it: a value per attribute code of the kind, in the kind's order,
// the КБК, ОКТМО and ОКВЭД as the books have them; a value the record never met is empty (no value the
// generator writes is).
struct TExpectedDebtor
{
    bool Legal = true;
    std::vector<QByteArray> Values;
};

// What the debtor lines of a document are drawn from; the КБК and ОКТМО the document itself has (the
// book's forms), for the legal entity's block.
struct TDebtorDraw
{
    QByteArray Kbk, Oktmo, Okved;
    bool UnknownKbk = false; // both kinds' blocks of the document name a КБК the book lacks
};

class TDebtorWriter
{
public:
    explicit TDebtorWriter(std::uint64_t seed);

    // The debtor lines of one document, appended to out. counting: false while the month's size is sampled.
    void writeDocument(QByteArray& out, const TDebtorDraw& draw, bool counting);
    // The rows a load of the whole month stores: none of a kind with an unknown КБК (the load of that kind
    // is refused); a record still waiting for its completing attribute at the month's end is no row.
    std::vector<TExpectedDebtor> expected() const;

private:
    struct TKindState
    {
        std::vector<TExpectedDebtor> Rows;
        std::optional<TExpectedDebtor> Pending; // written without its completing attribute
        bool Refused = false;
    };
    void writeBlock(QByteArray& out, bool legal, const TDebtorDraw& draw, bool counting);

    TRandom m_rng;
    std::array<TKindState, 2> m_kinds; // legal, individual
};

// "URF;v1;v2;..." or "FIF;...", a line per row, Windows-1251 values as UTF-8.
QByteArray ExpectedDebtorsText(const std::vector<TExpectedDebtor>& rows);

} // namespace taxgen
