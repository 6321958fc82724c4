#include "core/uCommonProcs_Select.h"

#include "core/uParameterQuestion.h"
#include "core/uVetlanState.h"
#include "core/ufrmSelectCategory.h"
#include "core/ufrmSelectKBK.h"
#include "core/ufrmSelectOKTMO.h"
#include "core/ufrmSelectOKVED.h"
#include "core/ufrmSelectResource.h"
#include "core/ufrmSelectStatus.h"

#include <QApplication>
#include <QInputDialog>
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

QString AskParameterQuestion(TDbContext& ctx, TReferenceBooks& books, const TParameterQuestion& question,
                             QWidget* parent)
{
    switch (question.Choice) {
    case TParameterChoice::Resource:
        return SelectResource(ctx, question.Label);
    case TParameterChoice::Kbk:
        return SelectKBK(books, question.Filter, question.WantId);
    case TParameterChoice::Oktmo:
        return SelectOKTMO(books, question.Filter, question.WantId);
    case TParameterChoice::Status:
        return SelectTaxPayerStatus(ctx, question.WantId);
    case TParameterChoice::Category:
        return SelectTaxPayerCategory(ctx, question.WantId);
    case TParameterChoice::Okved:
        return SelectOKVED(ctx, question.WantId);
    case TParameterChoice::Limit:
        return QInputDialog::getText(parent, QStringLiteral("Ввод лимита"),
                                     QStringLiteral("Укажите значение лимита"));
    }
    return {};
}
