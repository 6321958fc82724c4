#include "tools/taxgen/TaxDebtorGenerator.h"

#include "tools/taxgen/TaxMonthGenerator.h"

#include "platform/text/Cp1251.h"

namespace taxgen {

namespace {

// The kinds' codes in their order; the КБК, ОКТМО, completing and КБК-bound attributes at these places.
struct TKindCodes
{
    std::vector<QByteArray> Codes;
    int Kbk, Oktmo, Okved, Completing, KbkBound;
};
const TKindCodes kLegal{{"60400", "60500", "60600", "60700", "60800", "60900", "70000"}, 3, 4, 5, 1, 6};
const TKindCodes kIndividual{{"50500", "50700", "50800", "50900", "60000", "60100", "60200", "60300"}, 2, 3, -1, 1, 4};

// A КБК the book keeps at 19 characters: looked up as it stands, never with a detail zeroed.
constexpr const char* kShortKbk = "1821010201001100011";
constexpr const char* kUnknownDebtorKbk = "18210999999991000110";
constexpr const char* kSubaccounts[] = {"1000", "2100", "2200", "3000"};

QByteArray digits(TRandom& rng, int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += char('0' + rng.below(10));
    return out;
}

QByteArray amount(TRandom& rng)
{
    return QByteArray::number(qulonglong(1 + rng.below(99999))) + '.' + QByteArray::number(qulonglong(rng.below(90) + 10));
}

} // namespace

TDebtorWriter::TDebtorWriter(std::uint64_t seed) : m_rng(seed ^ 0x2545F4914F6CDD1Dull) {}

void TDebtorWriter::writeDocument(QByteArray& out, const TDebtorDraw& draw, bool counting)
{
    // Most debtor documents name a legal entity, many a person, some both.
    const bool legal = draw.UnknownKbk || m_rng.percent(70);
    const bool individual = draw.UnknownKbk || !legal || m_rng.percent(30);
    if (legal)
        writeBlock(out, true, draw, counting);
    if (individual)
        writeBlock(out, false, draw, counting);
}

void TDebtorWriter::writeBlock(QByteArray& out, bool legal, const TDebtorDraw& draw, bool counting)
{
    const TKindCodes& kind = legal ? kLegal : kIndividual;
    TKindState& state = m_kinds[legal ? 0 : 1];
    const TDemoBook& book = DemoBook();
    const int n = int(kind.Codes.size());

    // The written values and the ones the load stores, code by code.
    std::vector<QByteArray> written(static_cast<std::size_t>(n)), stored(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        written[std::size_t(i)] = stored[std::size_t(i)] = amount(m_rng);
    const auto put = [&](int i, const QByteArray& w, const QByteArray& s) {
        written[std::size_t(i)] = w;
        stored[std::size_t(i)] = s;
    };
    const QByteArray inn = digits(m_rng, legal ? 10 : 12);
    put(0, inn, inn);
    const QByteArray name = text::toCp1251(legal ? QStringLiteral("ООО \"Должник-%1\"").arg(m_rng.below(1000))
                                                 : QStringLiteral("Иванов И. И. %1").arg(m_rng.below(1000)));
    put(kind.Completing, name, name);

    // The КБК: a whole one with a detail (stored zeroed), now and then the book's 19-character one.
    QByteArray kbk = legal ? draw.Kbk : m_rng.pick(book.Kbk);
    QByteArray kbkWritten = QByteArray(kbk).replace(13, 4, kSubaccounts[m_rng.below(std::size(kSubaccounts))]);
    if (m_rng.percent(5))
        kbk = kbkWritten = kShortKbk;
    if (draw.UnknownKbk)
        kbk = kbkWritten = kUnknownDebtorKbk;
    put(kind.Kbk, kbkWritten, kbk);

    // The ОКТМО: 8 digits, or a settlement's 11, which names its municipality.
    const QByteArray oktmo = legal ? draw.Oktmo : book.Territories[m_rng.below(book.Territories.size())].Oktmo;
    QByteArray oktmoWritten = QByteArray(oktmo).replace(' ', QByteArray());
    if (m_rng.percent(30))
        oktmoWritten += digits(m_rng, 3);
    put(kind.Oktmo, oktmoWritten, oktmo);

    if (kind.Okved >= 0) {
        const std::uint64_t form = m_rng.below(10);
        if (form == 0)
            put(kind.Okved, "00.00", "0");
        else if (form == 1)
            put(kind.Okved, "AB", "0");
        else
            put(kind.Okved, draw.Okved, draw.Okved);
    }

    const std::uint64_t shape = m_rng.below(10);
    const bool repeatedKbk = shape < 2;
    const bool withoutCompleting = shape == 2;

    QByteArray lines;
    const auto line = [&lines](const QByteArray& code, const QByteArray& value) {
        lines += code + ':' + value + "\r\n";
    };
    for (int i = 0; i < n; ++i) {
        if (withoutCompleting && i == kind.Completing)
            continue;
        line(kind.Codes[std::size_t(i)], written[std::size_t(i)]);
    }
    TExpectedDebtor row{legal, stored};
    if (withoutCompleting)
        row.Values[std::size_t(kind.Completing)].clear();
    std::vector<TExpectedDebtor> rows{row};
    if (repeatedKbk) {
        // The same debtor's next КБК: only the КБК and its bound attribute change.
        const QByteArray next = m_rng.pick(book.Kbk);
        const QByteArray nextWritten = QByteArray(next).replace(13, 4, "1000");
        const QByteArray bound = amount(m_rng);
        line(kind.Codes[std::size_t(kind.Kbk)], nextWritten);
        line(kind.Codes[std::size_t(kind.KbkBound)], bound);
        TExpectedDebtor second = row;
        second.Values[std::size_t(kind.Kbk)] = draw.UnknownKbk ? QByteArray(kUnknownDebtorKbk) : next;
        second.Values[std::size_t(kind.KbkBound)] = bound;
        rows.push_back(second);
    }
    out += lines;
    if (!counting)
        return;
    // The block's first code repeats the one a pending record has: that record ends as it stands.
    if (state.Pending)
        state.Rows.push_back(*state.Pending);
    state.Pending.reset();
    if (draw.UnknownKbk)
        state.Refused = true;
    if (withoutCompleting)
        state.Pending = row;
    else
        state.Rows.insert(state.Rows.end(), rows.begin(), rows.end());
}

std::vector<TExpectedDebtor> TDebtorWriter::expected() const
{
    std::vector<TExpectedDebtor> rows;
    for (const TKindState& kind : m_kinds)
        if (!kind.Refused)
            rows.insert(rows.end(), kind.Rows.begin(), kind.Rows.end());
    return rows;
}

QByteArray ExpectedDebtorsText(const std::vector<TExpectedDebtor>& rows)
{
    QByteArray text;
    for (const TExpectedDebtor& row : rows) {
        text += row.Legal ? "URF" : "FIF";
        for (const QByteArray& value : row.Values)
            text += ';' + text::fromCp1251(value).toUtf8();
        text += '\n';
    }
    return text;
}

} // namespace taxgen
