/*
 * Runs a named query into its own data set and passes it to the base dialog, which handles the
 * choice and its buttons.
 */
#include "core/ufrmSelectStatus.h"

#include "core/uCommonProcs_NamedQuery.h"

TfrmSelectStatus::TfrmSelectStatus(TDbContext& ctx, QWidget* parent)
    : TfrmSelectRecord(parent, {QStringLiteral("Выбор статуса налогоплательщика"),
                                QStringLiteral("Статус налогоплательщика"),
                                QStringLiteral("cbbStatus"),
                                QStringLiteral("ID"),
                                QStringLiteral("CODE;NAME"),
                                {QStringLiteral("Код"), QStringLiteral("Наименование")},
                                true})
{
    // It must come before setRows, which shows the rows and sets the button's state.
    OpenNamedDataSet(ctx, fibdsStatus, QStringLiteral("NhiTaxPayerStatuses"), {});
    setRows(fibdsStatus);
}
