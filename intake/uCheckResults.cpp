#include "intake/uCheckResults.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uDbContext.h"
#include "platform/fb/Transaction.h"

bool TabSavable(TResultTab tab)
{
    return tab != TResultTab::Oktmo && tab != TResultTab::Money;
}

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
        return {row.Code, row.sub(2), row.sub(1).isEmpty() ? fb::Value() : fb::Value(row.sub(1))};
    default:
        return {row.Code, row.sub(1)};
    }
}

} // namespace

void SaveResultRows(TDbContext& ctx, TResultTab tab, const std::vector<TResultRow>& rows)
{
    const TSaveOf save = saveOf(tab);
    fb::Transaction transaction(ctx.fibdbVetlan);
    transaction.start();
    TNamedQuery query(ctx, transaction);
    for (const TResultRow& row : rows) {
        try {
            ExecNamedQuery(ctx, query, QString::fromLatin1(save.query), valuesOf(tab, row));
        } catch (const std::exception& e) {
            const QString message = dynamic_cast<const EVetlan*>(&e) ? static_cast<const EVetlan&>(e).message()
                                                                     : QString::fromLocal8Bit(e.what());
            WriteLog(message);
            transaction.rollback();
            throw EVetlan(QString::fromUtf16(save.failure) + QLatin1Char('"') + row.Code + QLatin1Char('"') +
                          QStringLiteral("\r\n") + message);
        }
    }
    transaction.commit();
}
