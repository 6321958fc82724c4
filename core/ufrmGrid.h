#pragma once

#include "platform/fb/DataSet.h"
#include "platform/grid/DataView.h"
#include "platform/grid/GridColumn.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Ui {
class TfrmGrid;
}
namespace report {
class Report;
}
namespace grid {
class DataGrid;
}
class QAction;
class QIcon;
class QDialog;
class QMenu;
class QToolBar;
class QToolButton;
class TDbContext;

// What the enabling of a list window's actions depends on.
struct TGridActionState
{
    bool readOnly = false;     // the list never adds, edits or deletes
    bool active = false;       // the grid's data set is open
    int rows = 0;              // the rows this window shows
    bool protectedRow = false; // the current row's CODE is "0"
    bool canInsert = false, canEdit = false, canDelete = false;
    bool hasEditor = false;
    bool hasTableName = false;
    bool filtered = false;
    bool hasCurrentField = false; // the current column shows a field of the data set
    int selected = 0;             // rows in the selection list
    bool sumListActive = false;
    int frozenColumns = 0;
};

struct TGridActionEnabling
{
    bool refresh, addNew, edit, del, editMany, find, filterSelected, deleteFilter, showSumList,
        showSumListChecked, lockChecked, report, print, multiSelect, xmlExport, xmlImport;
    bool editButtonEditsMany; // the edit button carries the editing of the selected rows
};

// The rules of a list window's actions. Add and edit need an editor: a list without one never leaves
// its data set in insert or edit state.
TGridActionEnabling GridActionEnabling(const TGridActionState& state);

// The picture the list windows show for their action of that name; null for a name they lack.
QIcon ListActionIcon(const QString& action);

// A row no list lets the user change: the one whose CODE is "0", which stands for an unknown code.
bool IsProtectedRow(const fb::DataSet& dataSet, int row);

// Whether a typed report name may become part of a file name in the reports folder: no separator, no
// "..", no character a Windows file name cannot hold.
bool IsValidReportName(const QString& name);

// The base report variables of a data set: "Наименование МО", then per parameter its value and the
// names looked up by it; each value a quoted text. In the order they are set (a later one wins).
std::vector<std::pair<QString, QString>> ListReportVariables(TDbContext& ctx, const fb::DataSet* dataSet);

// A column a list window shows until a saved layout says otherwise: its width in characters of the
// grid's font.
struct TGridColumnSetup
{
    grid::GridColumn column;
    int chars = 16;
};

// What a descendant tells the base once, at construction; the base's creation steps (the columns, the
// editor, the saved layout, the report data set's name) then run once, in its constructor.
struct TGridSetup
{
    // The window's object name, which heads the sections of its saved layouts and fonts ("frmNhiKBKs").
    QString formName = QStringLiteral("frmGrid");
    QString caption = QStringLiteral("Свод"); // the layout's section and the report data set's name
    fb::DataSet* dataSet = nullptr;           // not owned, must outlive the window; none: fibdsGrid
    // None: a column per field when the data set is open, else the descendant makes them later.
    std::vector<TGridColumnSetup> columns;
    // No adding, editing or deleting of rows: those commands and their band are not shown.
    bool readOnly = false;
    QString tableName; // the database table of the list: XML exchange and the editing of many rows
    // Makes the record editor over the data set, a child of the list it is given; none for a list
    // whose rows the user does not edit. Called in the base's constructor: it must not reach members of
    // the descendant.
    std::function<QDialog*(QWidget* list)> editor;
};

// The commands of every list window, for a descendant's own rules and menus.
enum class TGridAction
{
    Refresh,
    AddNew,
    Edit,
    Delete,
    EditMany,
    Find,
    FilterSelected,
    FilterWithCondition,
    DeleteFilter,
    ShowSumList,
    SelectColumns,
    LockColumns,
    Font,
    SaveToFile,
    FRReport,
    AddFRReport,
    DeleteFRReport,
    CrossQuery,
    Print,
    ToExcel,
    ToOpenOfficeCalc,
    CopyToClipBoard,
    Export,
    Import,
    EditCopy
};

// The base of every list window: one grid over one window's view of a data set (the window's own or a
// shared reference data set; the rows stay the data set's, the filter, sort, current row and selection
// are this window's), the common toolbar, the list reports and the record editor. A descendant states
// what it shows in a TGridSetup given to the base's constructor and adds its own commands through the
// protected interface; the base owns the behaviour.
class TfrmGrid : public QWidget
{
    Q_OBJECT
public:
    // A plain list ("Свод" until its creator sets a caption) over its own data set.
    explicit TfrmGrid(TDbContext& ctx, QWidget* parent = nullptr);
    ~TfrmGrid() override;

    // The window's view shows this data set (not owned; it must outlive the window).
    void BindDataSet(fb::DataSet& dataSet);
    fb::DataSet* gridDataSet() const { return dsGrid.dataSet(); }
    grid::DataGrid* grid() const;
    // A command of the window by its object name, for those outside it (the tests); null when none.
    QAction* action(const QString& name) const;

    // Runs the action rules; they also run on every change of the rows, the current row or the selection.
    virtual void alGridUpdate();

    // Fills the report variables before a list report is shown or designed.
    virtual void SetFRVariables();

    void FillReportsMenu();
    QMenu* reportsMenu() const { return pmReports; }
    // The grid's popup menu, to which a descendant adds its own actions.
    QMenu* gridPopupMenu() const { return pmGrid; }

    // The list's record editor (a TfrmEditRecordForm over the grid's data set), a child of the window;
    // none for a list whose rows the user does not edit. Shown modally once the data set is in insert or
    // edit state; what it leaves unposted is cancelled.
    QDialog* EditForm() const { return m_editForm; }
    const QString& TableName() const { return m_tableName; }
    bool readOnly() const { return m_readOnly; }

    fb::DataSet fibdsGrid;
    grid::DataView dsGrid;
    bool ReportAvailable = false;
    int GridFormat = 0;

protected:
    TfrmGrid(TDbContext& ctx, const TGridSetup& setup, QWidget* parent);

    QAction* gridAction(TGridAction which) const;
    // A command of the descendant on the record band, after a separator behind add, edit and delete.
    void addRecordAction(QAction* action);
    // A widget of the descendant at the head of the main toolbar.
    void insertToolWidget(QWidget* widget);
    // A command of the descendant on the main toolbar, right after one of the base's.
    void insertToolAction(QAction* action, TGridAction after);
    // Whether the window's columns came from a saved layout at creation.
    bool layoutRestored() const { return m_layoutRestored; }

    virtual void actRefreshExecute();
    virtual void actAddNewExecute();
    virtual void actEditExecute();
    virtual void actDeleteExecute();
    virtual void actFindExecute();
    // The grid in print under the window's caption.
    virtual void actPrintExecute();
    // The list into a new workbook under the window's caption.
    virtual void Act_ToExcelExecute();
    virtual void Act_ToOpenOfficeCalcExecute();
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    report::Report& frxReport1() { return *m_report; }
    TDbContext& m_ctx;

private:
    void FormCreate();
    void setUpActions();
    void ShowEditForm();
    void deleteSelectedRows();
    void actShowSumListExecute();
    void actSelectColumnsExecute();
    void actEditManyExecute();
    void actLockColumnsExecute();
    void actFontExecute();
    void actEditCopyExecute();
    void actExportExecute();
    void actImportExecute();
    void actFRReportExecute();
    void ShowAdditionalReport(const QString& name); // a named report, by its file's name
    void actAddFRReportExecute();
    void actDeleteFRReportExecute();
    void runReport(const QString& path);
    bool designMode();
    QString reportPath(const QString& name) const;
    TGridActionState actionState() const;
    void guarded(void (TfrmGrid::*step)());

    std::unique_ptr<Ui::TfrmGrid> ui;
    QMenu* pmFilter;
    QMenu* pmGrid;
    QMenu* pmReports;
    QToolButton* tbbEdit;
    QAction* m_recordSeparator = nullptr;
    QDialog* m_editForm = nullptr;
    QString m_tableName;
    bool m_readOnly = false;
    bool m_layoutRestored = false;
    std::unique_ptr<report::Report> m_report;
    QString m_reportUserName; // the caption at creation
};
