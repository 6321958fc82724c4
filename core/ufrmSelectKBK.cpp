/*
 * Offers rows that the caller already holds and narrows this dialog's drop-down through the
 * combo's list filter.
 */
#include "core/ufrmSelectKBK.h"

#include "core/uCommonProcs_Select.h"
#include "platform/grid/DbLookupCombo.h"

// The layout gives no autoFitColumns, so the column fitting keeps its default of true.
TfrmSelectKBK::TfrmSelectKBK(fb::DataSet& rows, const QString& extraFilter, QWidget* parent)
    : TfrmSelectRecord(parent, {QStringLiteral("Выбор дохода по БК"),
                                QStringLiteral("Код дохода по БК"),
                                QStringLiteral("cbbKBK"),
                                QStringLiteral("ID"),
                                QStringLiteral("CODE;NAME"),
                                {QStringLiteral("Код"), QStringLiteral("Наименование")}})
{
    setRows(rows);
    combo()->setListFilter(ActiveRowsFilter(extraFilter));
}
