#include "core/uCommonProcs_Select.h"

#include "core/uVetlanState.h"
#include "core/ufrmSelectCategory.h"
#include "core/ufrmSelectKBK.h"
#include "core/ufrmSelectOKTMO.h"
#include "core/ufrmSelectOKVED.h"
#include "core/ufrmSelectResource.h"
#include "core/ufrmSelectStatus.h"

#include <QApplication>
#include <QLabel>

namespace {

QString asked(TfrmSelectRecord& dialog, const QString& field)
{
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return field.isEmpty() ? dialog.chosenText() : dialog.chosen(field).toString();
}

template <class Dialog> QString askBook(TDbContext& ctx, bool wantId)
{
    Dialog dialog(ctx, QApplication::activeWindow());
    return wantId ? asked(dialog, QStringLiteral("ID")) : asked(dialog, {});
}

QString askResource(TDbContext& ctx, const QString& query, const QString& labelText)
{
    TfrmSelectResource dialog(ctx, QApplication::activeWindow(), query);
    if (!labelText.isEmpty())
        dialog.label()->setText(labelText);
    return asked(dialog, QStringLiteral("ID"));
}

} // namespace

QString ActiveRowsFilter(const QString& extraFilter)
{
    const QString active = QStringLiteral("IS_ACTIVE = 1");
    return extraFilter.trimmed().isEmpty()
               ? active
               : QLatin1Char('(') + extraFilter + QStringLiteral(") AND ") + active;
}

QString SelectResource(TDbContext& ctx, const QString& labelText)
{
    return askResource(ctx, QStringLiteral("Resource"), labelText);
}

QString SelectDebtorResource(TDbContext& ctx, const QString& choiceQuery, const QString& labelText)
{
    return askResource(ctx, choiceQuery, labelText);
}

QString SelectKBK(TReferenceBooks& books, const QString& extraFilter, bool wantId)
{
    TfrmSelectKBK dialog(books.fibdsNhiKBK, extraFilter, QApplication::activeWindow());
    return asked(dialog, wantId ? QStringLiteral("ID") : QStringLiteral("CODE"));
}

QString SelectOKTMO(TReferenceBooks& books, const QString& extraFilter, bool wantId)
{
    TfrmSelectOKTMO dialog(books.fibdsNhiOKTMO, extraFilter, QApplication::activeWindow());
    return asked(dialog, wantId ? QStringLiteral("ID") : QStringLiteral("OKTMO_CODE"));
}

QString SelectTaxPayerStatus(TDbContext& ctx, bool wantId)
{
    return askBook<TfrmSelectStatus>(ctx, wantId);
}

QString SelectTaxPayerCategory(TDbContext& ctx, bool wantId)
{
    return askBook<TfrmSelectCategory>(ctx, wantId);
}

QString SelectOKVED(TDbContext& ctx, bool wantId)
{
    return askBook<TfrmSelectOKVED>(ctx, wantId);
}
