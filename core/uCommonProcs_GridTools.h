#pragma once

#include "core/uCommonProcs_Files.h"
#include "platform/grid/GridColumn.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TDbContext;
namespace fb {
class DataSet;
}
namespace grid {
class DataGrid;
}

// Local filters, the title-click sort, the refresh that keeps the row, column layouts and fonts in
// Grids_Layout.ini and GridFonts.ini, indicator names in titles. Filters and sorts work on the grid's own
// view of its data set: no SQL, and no other window's rows are hidden. GUI thread only.

// --- filter texts ---

// The value enclosed in single quotes, single quotes inside doubled.
QString QuotedFilterValue(const QString& value);
// "[F]  = 'v'", or "[F] = NULL" when the text is blank.
QString SelectionCondition(const QString& field, const QString& text);
// The condition added to the filter in force with " AND ", or alone.
QString JoinedFilter(const QString& current, const QString& condition);

enum class TConditionKind
{
    Greater,
    Less,
    NotEqual,
    Between,
    Like,
    SymbolCount,
    Substr,
    Spisok
};

// The texts of the condition dialog's edits.
struct TConditionInput
{
    QString greater, less, notEqual, betweenFrom, betweenTo, like, symbolCount, substrFrom, substrCount,
        substrText, spisok;
};

// Whether "Применить" may be pressed for the kind (a field being chosen); textField: the field is of the
// plain string kind. A symbol count below 0 is refused.
bool ConditionInputComplete(TConditionKind kind, bool textField, const TConditionInput& input);
// The condition of the kind on the field. fieldChars caps the symbol count (0: no cap); currentValue is the
// current row's text of the field (read by "Символы с" from 1). Empty for the list kind.
QString ConditionFilterText(TConditionKind kind, const QString& field, const TConditionInput& input,
                            int fieldChars, const QString& currentValue);

// The list typed in the memo as its values: blanks, tabs and line breaks separate them like ",";
// empty items are dropped.
QStringList SpisokItems(const QString& memoText);

// The record filter of a list filter: a row passes when its field's text, every blank removed, is one of
// the values (compared without regard to case). It belongs to the view's filter while that is in force.
class TFilterSpisok
{
public:
    TFilterSpisok(QString fieldName, QStringList values);

    // A row passes whatever its values when the field name is empty or the data set lacks the field.
    void FilterBySpisok(const fb::DataSet& dataSet, int row, bool& accept) const;

    const QString& FieldName() const { return m_fieldName; }
    const QStringList& Spisok() const { return m_spisok; } // sorted

private:
    QString m_fieldName;
    QStringList m_spisok;
};

// --- filters on a grid ---

void FilterBySelection(grid::DataGrid& grid);
void FilterByCondition(grid::DataGrid& grid);
void ClearGridFilter(grid::DataGrid& grid);

// --- sort ---

// The markers after a click on the column: none -> ascending (last in the sort), ascending -> descending
// (moved to the end), descending -> none. Markers of columns without a field in the data set are
// dropped.
std::vector<grid::ColumnSort> TitleSortAfterClick(const grid::DataGrid& grid, int column);
void SortByTitleClick(grid::DataGrid& grid, int column);
void ReapplyGridSort(grid::DataGrid& grid);
// Reopens the data set with all its rows. Every view of it keeps its filter, its sort and its current row
// (found again by ID).
void RefreshKeepingPosition(fb::DataSet& dataSet);

// --- layouts and fonts ---

// The format number, the owner window's name (a list window's object name, another window's class name
// without its first letter), ".", its caption, ".", the grid's name:
// "1frmNhiKBKs.Справочник кодов бюджетной классификации (КБК).EhGrid".
QString GridSectionName(const grid::DataGrid& grid, int format);
// Format 0 is the preset layout: read, never written. folder: where the ini files are (with "/").
void SaveGridLayout(grid::DataGrid& grid, int format, const QString& folder = AppPath());
// True when the format had a saved layout of the grid.
bool RestoreGridLayout(grid::DataGrid& grid, int format, const QString& folder = AppPath());
void SaveGridFont(grid::DataGrid& grid, int format, const QString& folder = AppPath());
void RestoreGridFont(grid::DataGrid& grid, int format, const QString& folder = AppPath());

// --- columns made from fields ---

// The display mask of money, in the user's separators.
inline const QString kMoneyMask = QStringLiteral("#,##0.00");
// Every column of an exact number with decimals (an amount) shows with the money mask.
void SetMoneyMasks(grid::DataGrid& grid);
// Every shown column of a text field (a code, a name) as wide as its rows' texts and its title's longest
// word, within half the screen.
void FitTextColumns(grid::DataGrid& grid);

// --- indicator names ---

// Each caption that holds an indicator code as a level gets the code's name as a level above it; the
// search for the next caption resumes after the previous match. names: (code, name) in query order.
void ApplyColumnNamesToTitles(QStringList& captions, const std::vector<std::pair<QString, QString>>& names);
// Unless LOAD_COLUMN_NAMES is 1, the grid's titles get the names of the NhiColumns query.
void ApplyColumnNames(TDbContext& ctx, grid::DataGrid& grid);
