#pragma once

#include "platform/grid/GridColumn.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

namespace Ui {
class TfrmSumList;
}
namespace fb {
struct Column;
}
namespace grid {
class DataGrid;
}

// Totals above this many rows are asked for first: they may take long.
inline constexpr int kSumListAskAbove = 1000;

// A field whose totals may be a sum or an average: whole, exact and floating numbers.
bool IsSumNumericField(const fb::Column& field);
// The kinds offered for a column, in the drop-down's order.
std::vector<grid::FooterKind> SumKindsOffered(bool numeric);
QString SumKindText(grid::FooterKind kind);
grid::FooterKind SumKindOfText(const QString& text); // None for a text it does not know

// A row of the totals dialog: the grid column it sets.
struct TOurColumn
{
    int column = -1;
    QString fieldName;
};

// The totals of a grid's footer: a row per column that shows a field of the data set, with the kind of
// its total; "Применить" sets the kinds and switches the totals on.
class TfrmSumList : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSumList(grid::DataGrid& grid, QWidget* parent = nullptr);
    ~TfrmSumList() override;

    const std::vector<TOurColumn>& columns() const { return m_columns; }

private:
    void apply();

    std::unique_ptr<Ui::TfrmSumList> ui;
    grid::DataGrid& m_grid;
    std::vector<TOurColumn> m_columns; // per row of the list
};

// Shows the totals dialog for the grid, modally.
void ShowSumList(grid::DataGrid& grid);
// The totals off, every column's kind none.
void ClearSumList(grid::DataGrid& grid);
