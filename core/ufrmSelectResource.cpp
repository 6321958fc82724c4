/*
 * Lists resources from a named query chosen by the caller, with the key and the columns fixed
 * here.
 */
#include "core/ufrmSelectResource.h"

#include "core/uCommonProcs_NamedQuery.h"

TfrmSelectResource::TfrmSelectResource(TDbContext& ctx, QWidget* parent, const QString& query)
    : TfrmSelectRecord(parent, {QStringLiteral("Выбор информационного ресурса"),
                                QStringLiteral("Информационный ресурс"),
                                QStringLiteral("cbbResources"),
                                QStringLiteral("ID"),
                                QStringLiteral("FOR_MONTH;FOR_YEAR"),
                                {QStringLiteral("Отчетный месяц"), QStringLiteral("Год")},
                                true})
{
    // A missing query argument means "Resource"; another query has to return the same three
    // fields, as the layout above names them.
    OpenNamedDataSet(ctx, fibdsResources, query, {});
    setRows(fibdsResources);
}
