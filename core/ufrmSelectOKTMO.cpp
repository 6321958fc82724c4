/*
 * Offers territory rows owned by the caller, keyed by OKTMO_CODE instead of ID, with the list
 * filter set on the dialog's own combo.
 */
#include "core/ufrmSelectOKTMO.h"

#include "core/uCommonProcs_Select.h"
#include "platform/grid/DbLookupCombo.h"

TfrmSelectOKTMO::TfrmSelectOKTMO(fb::DataSet& rows, const QString& extraFilter, QWidget* parent)
    : TfrmSelectRecord(parent,
                       {QStringLiteral("Выбор муниципального образования"),
                        QStringLiteral("Код муниципального образования"),
                        QStringLiteral("cbbOKTMO"),
                        QStringLiteral("OKTMO_CODE"),
                        QStringLiteral("OKTMO_CODE;OKATO_CODE;NAME"),
                        {QStringLiteral("ОКТМО"), QStringLiteral("ОКАТО"), QStringLiteral("Наименование")}})
{
    // The shared data set is referred to, not owned, so it has to outlive the dialog.
    setRows(rows);
    combo()->setListFilter(ActiveRowsFilter(extraFilter));
}
