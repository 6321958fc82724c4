#pragma once

#include "platform/sheet/GridSheet.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace grid {
class DataGrid;
struct ColumnPicture;
struct ShownColumn;
} // namespace grid

enum class TExportTarget
{
    Excel, // .xlsx
    Calc   // .ods
};

// Where the exported workbooks go and what opens them (the desktop's program by default); tests put
// their own.
struct TExportPlace
{
    QString folder; // empty: the user's own folder (ExportFolder)
    std::function<bool(const QString& path)> open;
};
TExportPlace& ExportPlace();

// The folder of the exported workbooks: the place's, or the user's own in the user's cache location
// ("~/.cache/pVetlan/export"). It is made private to its user (0700) when a workbook is written there,
// and each workbook readable by its user alone (0600).
QString ExportFolder();
// Removes the workbooks of the export folder older than a day; run at start.
void RemoveOldExports();

// The rows the grid's view shows.
int CountRecords(const grid::DataGrid& grid);

// The grid's shown rows as TAB text: one line per row in the view's order, the visible columns in their
// order, a TAB after each value but a value of the grid's last column (so a hidden last column leaves a
// TAB at each line's end), lines ended by a line break but the last one (unless it is the only one). A
// TAB or line break inside a value becomes a blank, so that no cell moves.
QString GridClipboardText(const grid::DataGrid& grid);
// Puts GridClipboardText on the clipboard; "Нет данных!" and false when there are no rows. With announce
// it says so when done.
bool CopyGridToClipboard(grid::DataGrid& grid, bool announce);

// The export column model of a grid's picture: its shown columns in their order, typed by their fields.
sheet::ListExport GridExportModel(const grid::ColumnPicture& picture, const QString& caption,
                                  const std::optional<QStringList>& filterLines);
sheet::TypeCode ExportTypeCode(const grid::ShownColumn& column);

// A file name from a caption: no separator, drive colon, character a Windows name cannot hold or control
// character, at most 100 characters (a longer one keeps its beginning and its last 40 characters around
// "…"), then the moment and the extension.
QString ExportFileName(const QString& caption, const QDateTime& at, const QString& extension);

// Writes the shown rows into a new workbook of the target and opens it; the user's clipboard is left
// alone. "Нет данных!" and false when there are no rows; false when the file cannot be written (the
// message names it). A long export shows its progress in a modal window; no event is processed while
// the rows are read.
bool ExportGridToSpreadsheet(grid::DataGrid& grid, TExportTarget target, const QString& caption,
                             const std::optional<QStringList>& filterLines);
// Writes a new workbook through `write` (which throws sheet::Error, or returns false having written
// nothing) into the export folder under a name from the caption, and opens it; false when it is not
// written (an error's message names the file). The user is told when nothing opens it.
bool WriteExportWorkbook(const QString& caption, const QString& extension,
                         const std::function<bool(const QString& path)>& write);
bool ExportGridToExcel(grid::DataGrid& grid, const QString& caption,
                       const std::optional<QStringList>& filterLines = std::nullopt);
bool ExportGridToCalc(grid::DataGrid& grid, const QString& caption,
                      const std::optional<QStringList>& filterLines = std::nullopt);
