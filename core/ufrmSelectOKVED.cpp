/*
 * Runs a named query into a data set of its own and lets the base dialog offer the rows with
 * column fitting switched off.
 */
#include "core/ufrmSelectOKVED.h"

#include "core/uCommonProcs_NamedQuery.h"

TfrmSelectOKVED::TfrmSelectOKVED(TDbContext& ctx, QWidget* parent)
    : TfrmSelectRecord(parent, {QStringLiteral("Выбор вида деятельности"),
                                QStringLiteral("Вид деятельности по ОКВЭД"),
                                QStringLiteral("cbbOKVED"),
                                QStringLiteral("ID"),
                                QStringLiteral("CODE;NAME"),
                                {QStringLiteral("Код"), QStringLiteral("Наименование")},
                                false})
{
    // The query takes no parameters; its result must have the ID, CODE and NAME fields.
    OpenNamedDataSet(ctx, fibdsOKVED, QStringLiteral("NhiOKVED"), {});
    setRows(fibdsOKVED);
}
