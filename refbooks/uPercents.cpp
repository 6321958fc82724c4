/*
 * Holds the rules for revenue shares: which codes may have them, how they add up, which
 * territories a prefix selects, and how a set is stored. The arithmetic is on integers, so sums
 * compare exactly with kWholePercent. IsRegionOKTMO serves both the acceptance test and
 * TerritoryPrefix, so changing it affects both. SavePercentPair alone writes to the database.
 */
#include "refbooks/uPercents.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uDbContext.h"
#include "platform/fb/DataSet.h"

namespace {

// The shares as InsertPercent and UpdatePercent take them: the funds' order differs from the card's.
constexpr std::array<int, 12> kStatementOrder{0, 1, 2, 3, 4, 5, 9, 8, 7, 6, 10, 11};

void rollbackQuietly(fb::Transaction& transaction)
{
    try {
        if (transaction.isActive())
            transaction.rollback();
    } catch (const std::exception&) {
        // The error that brought us here is the one the user is told of.
    }
}

} // namespace

QString AllTerritoriesText()
{
    return QStringLiteral("<все образования>");
}

QString NegativeOtherMessage()
{
    return QStringLiteral(
        "Сумма процентов отчислений без прочих больше 100: процент прочих отчислений не может "
        "быть отрицательным");
}

bool IsGroupKbk(const QString& code)
{
    return code.mid(11, 2) == QLatin1String("00");
}

bool IsRegionOKTMO(const QString& code)
{
    return code.size() == 2 || code.mid(4, 6) == QLatin1String("00 000");
}

bool IsPercentTerritoryAccepted(const std::optional<QString>& oktmoCode)
{
    if (!oktmoCode)
        return true;
    const QString& code = *oktmoCode;
    if (IsRegionOKTMO(code))
        return false;
    // The positions tested below exist only in the full form "NN NNN NNN".
    if (code.size() != 10)
        return true;
    // A group of a district's urban (1) or rural (4) settlements.
    const QChar kind = code.at(7);
    // "12 345 100" is refused as a group, while "12 345 101" is accepted.
    return !((kind == QLatin1Char('1') || kind == QLatin1Char('4')) && code.mid(8, 2) == QLatin1String("00"));
}

std::optional<std::int64_t> OtherPercent(const std::array<std::optional<std::int64_t>, 12>& shares)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        // Skipped before the test for an empty value, so an empty GP, SP or VGT_GOZ share does not
        // stop the calculation.
        if (!kPercentShares[i].summed)
            continue;
        if (!shares[i])
            return std::nullopt;
        sum += *shares[i];
    }
    // With 500000 and 300000 entered and the other summed shares 0, the result is 200000, that is
    // 20 %. A sum above 100 % gives a negative result, which is returned as it is.
    return kWholePercent - sum;
}

std::int64_t SummedPercent(const std::array<std::int64_t, 12>& shares)
{
    // "Other" is marked as not summed, so the loop would leave it out.
    std::int64_t sum = shares[kOtherShare];
    for (std::size_t i = 0; i < shares.size(); ++i)
        if (kPercentShares[i].summed)
            sum += shares[i];
    return sum;
}

std::optional<QString> TerritoryPrefix(const QString& oktmoCode)
{
    const QString& c = oktmoCode;
    if (c.trimmed().isEmpty() || IsRegionOKTMO(c))
        return std::nullopt;
    // The tests go from the widest group to the narrowest, and the order matters: a code ending in
    // "000" also ends in "00". "12 345 000" gives "12 345", "12 345 100" gives "12 345 1", and "12
    // 345 101" gives itself.
    if (c.mid(4, 2) == QLatin1String("00"))
        return QString();
    if (c.mid(7, 3) == QLatin1String("000"))
        return c.left(6);
    if (c.mid(8, 2) == QLatin1String("00"))
        return c.left(8);
    return c.left(10);
}

std::vector<TTerritoryItem> TerritoriesUnder(const fb::DataSet& book, const QString& prefix)
{
    std::vector<TTerritoryItem> items;
    const int code = book.fieldIndex(QStringLiteral("OKTMO_CODE"));
    const int name = book.fieldIndex(QStringLiteral("NAME"));
    const int active = book.fieldIndex(QStringLiteral("IS_ACTIVE"));
    // A book without one of the three columns gives an empty list.
    if (code < 0 || name < 0 || active < 0)
        return items;
    for (int row = 0; row < book.totalRowCount(); ++row) {
        const QString c = book.rowValue(row, code).toString();
        if (book.rowValue(row, active).isNull() || book.rowValue(row, active).toInt64() != 1 ||
            !c.startsWith(prefix))
            continue;
        items.push_back({c, c + QStringLiteral("  ") + book.rowValue(row, name).toString()});
    }
    return items;
}

void SavePercentPair(TDbContext& ctx, const QString& kbkCode, const std::optional<QString>& oktmoCode,
                     const TPercentValues& values)
{
    fb::Value territory;
    if (oktmoCode)
        territory = fb::Value(*oktmoCode);
    // The lookup is inside the try as well, so its failure also rolls back an active write
    // transaction.
    try {
        fb::DataSet existing;
        OpenNamedDataSet(ctx, existing, QStringLiteral("GetPercent"), {fb::Value(kbkCode), territory});
        // Without the lookup a second row of the pair would be tried.
        if (!existing.isActive())
            throw EVetlan(QStringLiteral("Не найден файл GetPercent_s.sql"));
        TParamValues params{fb::Value(kbkCode), territory};
        // The parameters are positional. Places 6 to 9 run backwards through kPercentShares:
        // TFOMS, FFOMS, FSSRF, PFRF.
        for (int share : kStatementOrder)
            params.push_back(fb::Value::amount(values.shares[share]));
        params.emplace_back(values.isActive ? 1 : 0);
        if (existing.totalRowCount() == 0) {
            ExecNamedQueryOnce(ctx, QStringLiteral("InsertPercent"), params);
        } else {
            // The update takes the insert's fifteen parameters and the row's ID as the sixteenth,
            // so the ID must be added last.
            params.push_back(existing.rowValue(0, existing.fieldIndex(QStringLiteral("ID"))));
            ExecNamedQueryOnce(ctx, QStringLiteral("UpdatePercent"), params);
        }
    } catch (...) {
        rollbackQuietly(ctx.fibtaWrite);
        throw;
    }
}
