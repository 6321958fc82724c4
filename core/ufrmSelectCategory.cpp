/*
 * Runs a named query in its constructor and gives the result to the base dialog, which does the
 * choosing and reports the row.
 */
#include "core/ufrmSelectCategory.h"

#include "core/uCommonProcs_NamedQuery.h"

TfrmSelectCategory::TfrmSelectCategory(TDbContext& ctx, QWidget* parent)
    : TfrmSelectRecord(parent, {QStringLiteral("Выбор категории налогоплательщика"),
                                QStringLiteral("Категория налогоплательщика"),
                                QStringLiteral("cbbCategory"),
                                QStringLiteral("ID"),
                                QStringLiteral("CODE;NAME"),
                                {QStringLiteral("Код"), QStringLiteral("Наименование")},
                                true})
{
    // The query is opened before setRows, so the combo receives a data set that is already open.
    OpenNamedDataSet(ctx, fibdsCategories, QStringLiteral("NhiTaxPayerCategories"), {});
    setRows(fibdsCategories);
}
