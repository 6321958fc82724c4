#include "refbooks/ufrmNhiBook.h"

#include "platform/grid/DataGrid.h"

#include <QDialog>

TfrmNhiBook::TfrmNhiBook(TDbContext& ctx, fb::DataSet& dataSet, const QString& caption,
                         std::initializer_list<TNhiColumn> columns, QWidget* parent)
    : TfrmGrid(ctx, parent, TDeferCreate{})
{
    setWindowTitle(caption);
    BindDataSet(dataSet);
    std::vector<grid::GridColumn> gridColumns;
    for (const TNhiColumn& c : columns) {
        grid::GridColumn column;
        column.fieldName = QString::fromLatin1(c.field);
        column.caption = QString::fromUtf8(c.title);
        column.readOnly = c.readOnly;
        gridColumns.push_back(column);
    }
    grid()->setColumns(std::move(gridColumns));
    const int charWidth = grid()->fontMetrics().averageCharWidth();
    int index = 0;
    for (const TNhiColumn& c : columns)
        grid()->setShownColumnWidth(index++, c.chars * charWidth + 8);
    FormCreate();
}

void TfrmNhiBook::SetEditForm(QDialog* editor, const QString& tableName)
{
    EditForm = editor;
    TableName = tableName;
    alGridUpdate();
}
