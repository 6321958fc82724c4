#pragma once

#include "platform/fb/Value.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class TfrmEditManyRecords;
}
namespace fb {
class DataSet;
struct Column;
} // namespace fb
namespace grid {
class DataGrid;
class DataView;
} // namespace grid
class QLocale;

// The editor a column's value is typed in.
enum class TManyValueKind
{
    Text,
    Number,
    Date // dates, times and timestamps
};
TManyValueKind ManyValueKind(const fb::Column& field);

// The grid's columns whose field the many-rows editor may set, shown ones in their visual order: a stored
// column of the data set's update table that is not the key and not a read-only column. A joined,
// computed or expression field would be lost or refused, and a common key would merge the rows.
std::vector<int> ManyRecordsColumns(const grid::DataGrid& grid);

// The typed text as a value of the field: numbers in the locale's separators (a whole-number field takes
// no fraction), flags as 1/0; nullopt when the text is no value of the field.
std::optional<fb::Value> ManyRecordsValue(const fb::Column& field, const QString& text,
                                          const QLocale& locale);

struct TManyRecordsResult
{
    int total = 0;   // the selected rows that were to change
    int changed = 0; // posted
    int skipped = 0; // protected rows left alone
    QString refused; // the text of the post refused, which stopped the walk
};

// Sets the field of every selected row of the view but the protected ones, one post per row. The rows are
// found again by their key before each post, since a post may re-sort the view or filter a row out. The
// row whose post is refused is cancelled and the walk stops there.
TManyRecordsResult SetSelectedRecords(grid::DataView& view, int field, const fb::Value& value);

// Sets one column of the grid's selected rows to one value, or to null with "Обнулить". Closes with OK
// once it has posted (the list refreshes then), saying how many rows changed when not all did.
class TfrmEditManyRecords : public QDialog
{
    Q_OBJECT

public:
    TfrmEditManyRecords(QWidget* owner, grid::DataGrid& grid);
    ~TfrmEditManyRecords() override;

private:
    void showEditor();
    void edit();
    int chosenColumn() const; // -1 when none

    std::unique_ptr<Ui::TfrmEditManyRecords> ui;
    grid::DataGrid& m_grid;
};
