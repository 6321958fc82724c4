/*
 * Decides which rows of a check's results can enter the books, and writes them there. Saving picks
 * a query, its values and its failure text by tab, then runs the query once per row inside one
 * transaction. It does not test the rows for completeness itself, so incomplete ones have to be
 * kept out before the call.
 */
#include "intake/uCheckResults.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uDbContext.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Transaction.h"

bool TabSavable(TResultTab tab)
{
    return tab != TResultTab::Oktmo && tab != TResultTab::Money;
}

// A sub-item the row lacks reads as empty, so a short row counts as incomplete.
bool RowComplete(TResultTab tab, const TResultRow& row)
{
    switch (tab) {
    case TResultTab::Okato:
    case TResultTab::Okved:
        return !row.sub(2).isEmpty();
    case TResultTab::Kbk:
    case TResultTab::Category:
    case TResultTab::Status:
        return !row.sub(1).isEmpty();
    case TResultTab::Oktmo:
    case TResultTab::Money:
        break;
    }
    return false;
}

// Lengths 7 and 4 lose two characters because the dot goes with the last digit. Only the length is
// looked at, and a two-character code has no parent, which ends a climb.
QString OkvedParentByLength(const QString& code)
{
    switch (code.size()) {
    case 8:
        return code.left(7);
    case 7:
        return code.left(5);
    case 5:
        return code.left(4);
    case 4:
        return code.left(2);
    default:
        return {};
    }
}

// A linear scan that returns the first match; a data set without the code field gives -1 too.
int FindOktmoRow(const fb::DataSet& book, const QString& code)
{
    const int field = book.fieldIndex(QStringLiteral("OKTMO_CODE"));
    if (field < 0)
        return -1;
    const QString wanted = QString(code).remove(QLatin1Char(' '));
    for (int row = 0; row < book.totalRowCount(); ++row)
        if (book.rowValue(row, field).toString().remove(QLatin1Char(' ')) == wanted)
            return row;
    return -1;
}

namespace {

struct TSaveOf
{
    const char* query;
    const char16_t* failure;
};

TSaveOf saveOf(TResultTab tab)
{
    switch (tab) {
    case TResultTab::Okato:
        return {"InsertOKATO", u"Не удалось добавить ОКАТО "};
    case TResultTab::Okved:
        return {"InsertOKVED", u"Не удалось добавить ОКВЭД "};
    case TResultTab::Kbk:
        return {"InsertKBK", u"Не удалось добавить КБК "};
    case TResultTab::Category:
        return {"InsertTaxPayerCategory", u"Не удалось добавить категорию налогоплательщика "};
    case TResultTab::Status:
        return {"InsertTaxPayerStatus", u"Не удалось добавить статус налогоплательщика "};
    case TResultTab::Oktmo:
    case TResultTab::Money:
        break;
    }
    throw EVetlan(QStringLiteral("Эта закладка не сохраняется."));
}

TParamValues valuesOf(TResultTab tab, const TResultRow& row)
{
    switch (tab) {
    case TResultTab::Okato:
        return {row.sub(2), row.Code, row.sub(1)};
    case TResultTab::Okved:
        // A section without a parent code is stored with a null parent, not an empty string.
        return {row.Code, row.sub(2), row.sub(1).isEmpty() ? fb::Value() : fb::Value(row.sub(1))};
    default:
        return {row.Code, row.sub(1)};
    }
}

} // namespace

void SaveResultRows(TDbContext& ctx, TResultTab tab, const std::vector<TResultRow>& rows)
{
    // Looked up first, so a tab that cannot be saved throws before a transaction starts.
    const TSaveOf save = saveOf(tab);
    fb::Transaction transaction(ctx.fibdbVetlan);
    transaction.start();
    TNamedQuery query(ctx, transaction);
    for (const TResultRow& row : rows) {
        try {
            ExecNamedQuery(ctx, query, QString::fromLatin1(save.query), valuesOf(tab, row));
        } catch (const std::exception& e) {
            // The text is taken before the rollback. If the second of three rows fails, the first
            // is undone and the third is not tried.
            const QString message = ErrorMessage(e);
            WriteLog(message);
            transaction.rollback();
            throw EVetlan(QString::fromUtf16(save.failure) + QLatin1Char('"') + row.Code + QLatin1Char('"') +
                          QStringLiteral("\r\n") + message);
        }
    }
    transaction.commit();
}
