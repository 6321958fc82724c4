#include "core/uCommonProcs_Select.h"

#include "core/uCommonProcs_Log.h"
#include "core/ufrmSelectCategory.h"
#include "core/ufrmSelectKBK.h"
#include "core/ufrmSelectOKTMO.h"
#include "core/ufrmSelectOKVED.h"
#include "core/ufrmSelectResource.h"
#include "core/ufrmSelectStatus.h"
#include "core/ufrmVetlanMain.h"

#include <QApplication>
#include <QLabel>

namespace {

// Only the running program asks: without its main window there are no books to choose from.
TfrmVetlanMain* mainWindow()
{
    if (!frmVetlanMain)
        WriteLog(QStringLiteral("A selection was asked for without the main window"));
    return frmVetlanMain;
}

QString asked(TfrmSelectRecord& dialog, const QString& field)
{
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return field.isEmpty() ? dialog.chosenText() : dialog.chosen(field).toString();
}

template <class Dialog> QString askBook(bool wantId)
{
    TfrmVetlanMain* main = mainWindow();
    if (!main)
        return {};
    Dialog dialog(main->ctx, QApplication::activeWindow());
    return wantId ? asked(dialog, QStringLiteral("ID")) : asked(dialog, {});
}

} // namespace

QString ActiveRowsFilter(const QString& extraFilter)
{
    const QString active = QStringLiteral("IS_ACTIVE = 1");
    return extraFilter.trimmed().isEmpty()
               ? active
               : QLatin1Char('(') + extraFilter + QStringLiteral(") AND ") + active;
}

QString SelectResource(const QString& labelText)
{
    TfrmVetlanMain* main = mainWindow();
    if (!main)
        return {};
    TfrmSelectResource dialog(main->ctx, QApplication::activeWindow());
    if (!labelText.isEmpty())
        dialog.label()->setText(labelText);
    return asked(dialog, QStringLiteral("ID"));
}

QString SelectKBK(const QString& extraFilter, bool wantId)
{
    TfrmVetlanMain* main = mainWindow();
    if (!main)
        return {};
    TfrmSelectKBK dialog(main->fibdsNhiKBK, extraFilter, QApplication::activeWindow());
    return asked(dialog, wantId ? QStringLiteral("ID") : QStringLiteral("CODE"));
}

QString SelectOKTMO(const QString& extraFilter, bool wantId)
{
    TfrmVetlanMain* main = mainWindow();
    if (!main)
        return {};
    TfrmSelectOKTMO dialog(main->fibdsNhiOKTMO, extraFilter, QApplication::activeWindow());
    return asked(dialog, wantId ? QStringLiteral("ID") : QStringLiteral("OKTMO_CODE"));
}

QString SelectTaxPayerStatus(bool wantId)
{
    return askBook<TfrmSelectStatus>(wantId);
}

QString SelectTaxPayerCategory(bool wantId)
{
    return askBook<TfrmSelectCategory>(wantId);
}

QString SelectOKVED(bool wantId)
{
    return askBook<TfrmSelectOKVED>(wantId);
}
