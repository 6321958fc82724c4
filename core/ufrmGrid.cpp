/*
 * Runs a window that shows one data set as a grid, with its toolbar, menus, row editor, reports
 * and exchange files. The constructor binds the data set to the view dsGrid, lays out the columns,
 * makes the editor, wires the actions and lastly restores the saved layout. Most commands run
 * through guarded(), which hands an exception to the error handler and then recomputes the state
 * of the actions. That state has one source: actionState() takes a snapshot, GridActionEnabling()
 * applies the rules and alGridUpdate() writes the result to the actions, also on the view's
 * signals. The data set may be shared with other windows, so commands that change a row first move
 * it to the row current in this view.
 */
#include "core/ufrmGrid.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Export.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_PrintGrid.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCommonProcs_Reports.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCommonProcs_System.h"
#include "core/uCommonProcs_Text.h"
#include "core/uCommonProcs_Xml.h"
#include "core/uDbContext.h"
#include "core/uVetlanApplication.h"
#include "core/ufrmColumnList.h"
#include "core/ufrmEditManyRecords.h"
#include "core/ufrmSumList.h"
#include "platform/fb/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/Error.h"
#include "platform/report/Report.h"
#include "platform/report/data/DataViewSource.h"
#include "ui_ufrmGrid.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QToolButton>

namespace {

const QString kCaution = QStringLiteral("Внимание");
const QString kConfirm = QStringLiteral("Подтверждение");
const QString kProtectedCode = QStringLiteral("0");

// The variables a parameter's value looks up: (variable, field) of the table's row.
struct TLookupById
{
    const char* param;
    const char* table;
    std::vector<std::pair<const char*, const char*>> variables;
};

// For a parameter that holds a code instead of a row's id: the NAME found in the table by that
// code is put into one report variable.
struct TLookupByCode
{
    const char* param;
    const char* table;
    const char* variable;
    bool oktmoMode;
};

// A parameter may fill several variables, and two may read one table under different variable
// names: RESOURCE_ID fills FOR_MONTH, while PREV_RESOURCE_ID fills PREV_FOR_MONTH from the same
// field of its own row.
const TLookupById kById[] = {
    {"RESOURCE_ID",
     "RESOURCE_TBL",
     {{"FOR_MONTH", "FOR_MONTH"}, {"FOR_YEAR", "FOR_YEAR"}, {"STATE_DATE", "STATE_DATE"}}},
    {"PREV_RESOURCE_ID",
     "RESOURCE_TBL",
     {{"PREV_FOR_MONTH", "FOR_MONTH"}, {"PREV_FOR_YEAR", "FOR_YEAR"}, {"PREV_STATE_DATE", "STATE_DATE"}}},
    {"OKTMO_ID", "BUDGET_RECIPIENT_TBL", {{"OKTMO_CODE", "OKTMO_CODE"}, {"OKTMO_NAME", "NAME"}}},
    {"KBK_ID", "KBK_TBL", {{"KBK_CODE", "CODE"}, {"KBK_NAME", "NAME"}}},
    {"STATUS_ID", "TAXPAYER_STATUS_TBL", {{"STATUS_CODE", "CODE"}, {"STATUS_NAME", "NAME"}}},
    {"CATEGORY_ID", "TAXPAYER_CATEGORY_TBL", {{"CATEGORY_CODE", "CODE"}, {"CATEGORY_NAME", "NAME"}}},
    {"OKVED_ID", "OKVED_TBL", {{"OKVED_CODE", "CODE"}, {"OKVED_NAME", "NAME"}}},
};

const TLookupByCode kByCode[] = {
    {"OKTMO_CODE", "BUDGET_RECIPIENT_TBL", "OKTMO_NAME", true},
    {"KBK_CODE", "KBK_TBL", "KBK_NAME", false},
    {"STATUS_CODE", "TAXPAYER_STATUS_TBL", "STATUS_NAME", false},
    {"CATEGORY_CODE", "TAXPAYER_CATEGORY_TBL", "CATEGORY_NAME", false},
    {"OKVED_CODE", "OKVED_TBL", "OKVED_NAME", false},
};

// The toolbar's pictures: a sign of the font every installation has, so that no icon theme is needed.
struct TActionGlyph
{
    const char* action;
    char16_t glyph;
    QRgb color;
};

// Each name must be that of an action which is a direct child of the form: setUpActions looks it
// up and sets its icon without testing for null.
const TActionGlyph kGlyphs[] = {
    {"actRefresh", u'\u21BB', 0x1E6B2E},
    {"actAddNew", u'+', 0x1E6B2E},
    {"actEdit", u'\u270E', 0x1F4E9A},
    {"actEditMany", u'\u270E', 0x7A3E9D},
    {"actDelete", u'\u2715', 0xB22222},
    {"actFind", u'\u26B2', 0x1F4E9A},
    {"actFilterSelected", u'\u25BD', 0x1F4E9A},
    {"actDeleteFilter", u'\u2298', 0xB22222},
    {"actShowSumList", u'\u2211', 0x1F4E9A},
    {"actSelectColumns", u'\u2630', 0x1F4E9A},
    {"actLockColumns", u'\u229E', 0x1F4E9A},
    {"actFont", u'A', 0x202020},
    {"actSaveToFile", u'\u21E9', 0x606060},
    {"actFRReport", u'\u25A4', 0x1F4E9A},
    {"actCrossQuery", u'\u22A0', 0x1F4E9A},
    {"actPrint", u'\u25A3', 0x404040},
    {"Act_ToExcel", u'X', 0x1E6B2E},
    {"Act_ToOpenOfficeCalc", u'C', 0x1F6FB2},
    {"actExport", u'\u21D7', 0x8A5A00},
    {"actImport", u'\u21D9', 0x8A5A00},
    {"actEditCopy", u'\u2750', 0x404040},
};

// Draws the sign at three sizes so that the toolbar need not scale one picture. The letter takes
// 7/8 of the square: 14, 21 and 28 pixels for 16, 24 and 32. ASCII signs such as "+" or "A" are
// drawn bold, the symbols beyond 0x80 are not.
QIcon glyphIcon(char16_t glyph, QRgb color)
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(size * 7 / 8);
        font.setBold(glyph < 0x80);
        painter.setFont(font);
        // QColor ignores the alpha of a QRgb, so the table's values, written without one, still
        // paint opaque.
        painter.setPen(QColor(color));
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QString(QChar(glyph)));
        // Painting is ended before the pixmap is handed to the icon, since a pixmap should not be
        // copied while a painter is active on it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The exchange file the user picks; empty when cancelled. Saving asks before it overwrites a file.
QString chooseXmlFile(QWidget* owner, QFileDialog::AcceptMode mode, const QString& defaultName)
{
    QFileDialog dialog(owner);
    // Set before the other properties, as Qt asks for this option, because it decides which dialog
    // the later settings apply to.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const bool save = mode == QFileDialog::AcceptSave;
    dialog.setObjectName(save ? QStringLiteral("dlgSave") : QStringLiteral("dlgOpen"));
    dialog.setWindowTitle(save ? QStringLiteral("Экспорт данных в файл")
                               : QStringLiteral("Импорт данных из файла"));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Файлы данных (*.xml)"));
    // A name typed without an extension gets one: "list" becomes "list.xml".
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    if (save)
        dialog.selectFile(defaultName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

// Gives other windows the same picture for an action name; a name that is not in the table gives a
// null icon.
QIcon ListActionIcon(const QString& action)
{
    for (const TActionGlyph& g : kGlyphs)
        if (action == QLatin1String(g.action))
            return glyphIcon(g.glyph, g.color);
    return {};
}

// Holds the rules alone, without touching a widget, so the outcome depends on nothing but the
// state passed in. Each flag starts as false and is set from that state.
TGridActionEnabling GridActionEnabling(const TGridActionState& s)
{
    TGridActionEnabling e{};
    const bool rows = s.active && s.rows > 0;
    const bool writable = !s.readOnly;
    e.refresh = s.active;
    e.addNew = writable && s.active && s.canInsert && s.hasEditor;
    // Adding needs just an open data set, while editing and deleting also need a row, and one that
    // is not protected. The protection looked at here is that of the current row.
    e.edit = writable && rows && !s.protectedRow && s.canEdit && s.hasEditor;
    e.del = writable && rows && !s.protectedRow && s.canDelete;
    // Not on a list without an editor (a month's contents) nor on one without a table (a summary).
    e.editMany = writable && rows && s.hasTableName && s.hasEditor && s.canEdit;
    e.find = rows;
    e.filterSelected = rows && s.hasCurrentField;
    e.deleteFilter = s.filtered;
    e.showSumList = rows;
    e.showSumListChecked = s.sumListActive;
    e.lockChecked = s.frozenColumns > 0;
    e.report = s.active;
    e.print = rows;
    e.multiSelect = s.hasTableName;
    e.xmlExport = s.hasTableName && rows;
    e.xmlImport = s.hasTableName;
    // One selected row is enough to turn the toolbar's edit button into the command for many rows.
    e.editButtonEditsMany = s.selected >= 1;
    return e;
}

bool IsProtectedRow(const fb::DataSet& dataSet, int row)
{
    // A list without a CODE field has no protected rows. The value is trimmed before it is
    // compared, so "0  " from a padded column counts as protected, while "00" does not.
    const int code = dataSet.fieldIndex(QStringLiteral("CODE"));
    return code >= 0 && dataSet.rowValue(row, code).toString().trimmed() == kProtectedCode;
}

bool IsValidReportName(const QString& name)
{
    // The name becomes part of a file name in reportPath, so path separators, wildcards, control
    // characters and ".." are refused; "Totals.2" passes, "a..b" and "a/b" do not.
    if (name.trimmed().isEmpty() || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name)
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    return true;
}

// Builds (name, expression) pairs for a report: the region first, then each parameter of the data
// set followed by what can be looked up from it. A parameter KBK_ID with value 5 gives KBK_ID
// itself, then KBK_CODE and KBK_NAME from row 5 of KBK_TBL.
std::vector<std::pair<QString, QString>> ListReportVariables(TDbContext& ctx, const fb::DataSet* dataSet)
{
    std::vector<std::pair<QString, QString>> vars;
    const fb::Value region = GetParameter(ctx, QStringLiteral("OKTMO_NAME"));
    vars.emplace_back(QStringLiteral("Наименование МО"),
                      region.isNull() ? QString() : ReportQuoted(region.toString()));
    // Parameters exist only once the statement is prepared; until then the report gets the
    // region's name alone.
    if (!dataSet || !dataSet->isPrepared())
        return vars;
    const QStringList& names = dataSet->paramNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        const fb::Value value = dataSet->paramValue(i);
        vars.emplace_back(name, ReportQuoted(value.toString()));
        for (const TLookupById& l : kById) {
            // Parameter names are compared without regard to case, but the variable for the
            // parameter itself keeps the spelling used in the SQL.
            if (name.compare(QLatin1String(l.param), Qt::CaseInsensitive) != 0)
                continue;
            for (const auto& [variable, field] : l.variables)
                vars.emplace_back(QString::fromLatin1(variable),
                                  ReportQuoted(GetFieldById(ctx, QString::fromLatin1(l.table),
                                                            QString::fromLatin1(field), value)
                                                   .toString()));
        }
        // GetIdByCode is asked for the NAME field here, so what comes back is a name and not an
        // id.
        for (const TLookupByCode& l : kByCode)
            if (name.compare(QLatin1String(l.param), Qt::CaseInsensitive) == 0)
                vars.emplace_back(
                    QString::fromLatin1(l.variable),
                    ReportQuoted(GetIdByCode(ctx, QString::fromLatin1(l.table), QStringLiteral("NAME"),
                                             value.toString(), l.oktmoMode, false)
                                     .toString()));
    }
    return vars;
}

TfrmGrid::TfrmGrid(TDbContext& ctx, QWidget* parent) : TfrmGrid(ctx, TGridSetup{}, parent) {}

// The order matters. Caption and data set come first because later steps read them; the editor has
// to exist before the first alGridUpdate(), which tests for it; the columns have to exist before
// FormCreate() restores the layout over them.
TfrmGrid::TfrmGrid(TDbContext& ctx, const TGridSetup& setup, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), ui(std::make_unique<Ui::TfrmGrid>()),
      m_report(std::make_unique<report::Report>())
{
    ui->setupUi(this);
    setObjectName(setup.formName);
    setWindowTitle(setup.caption);
    fibdsGrid.setDatabase(ctx.fibdbVetlan);
    fibdsGrid.setTransaction(ctx.fibtaRead);
    fibdsGrid.setUpdateTransaction(ctx.fibtaWrite);
    // Runs inside insert(), so the new row has been through EnsureRecordId before actAddNewExecute
    // reads its key. It is set on the window's own data set; one passed in through the setup gets
    // no such handler here.
    fibdsGrid.events.afterInsert = [](fb::DataSet& d) {
        EnsureRecordId(d);
    };
    // A data set from the setup is shown in place of the window's own and stays the caller's.
    dsGrid.setDataSet(setup.dataSet ? setup.dataSet : &fibdsGrid);
    ui->EhGrid->setView(&dsGrid);
    ui->EhGrid->setMinimumTitleHeight(30);
    ui->EhGrid->setFooterRowCount(1);
    if (!setup.columns.empty()) {
        std::vector<grid::GridColumn> columns;
        for (const TGridColumnSetup& c : setup.columns)
            columns.push_back(c.column);
        ui->EhGrid->setColumns(std::move(columns));
        const int charWidth = ui->EhGrid->fontMetrics().averageCharWidth();
        // A width given in characters becomes pixels with 8 to spare: 20 characters at 7 pixels
        // each give 148.
        for (int i = 0; i < static_cast<int>(setup.columns.size()); ++i)
            ui->EhGrid->setShownColumnWidth(i, setup.columns[i].chars * charWidth + 8);
    } else if (dsGrid.isActive()) {
        // Fields are known only while the data set is open, so a closed one leaves the grid
        // without columns at this point.
        ui->EhGrid->setColumnsFromFields();
    }
    m_readOnly = setup.readOnly;
    m_tableName = setup.tableName;
    // Made once and reused for each add and edit. A read-only list gets none, which also makes
    // hasEditor false in the action rules.
    if (setup.editor && !m_readOnly)
        m_editForm = setup.editor(this);
    setUpActions();
    if (m_readOnly) {
        for (QAction* a : {ui->actAddNew, ui->actEdit, ui->actDelete, ui->actEditMany})
            a->setVisible(false);
        ui->tbbRec->hide();
    }
    FormCreate();
}

TfrmGrid::~TfrmGrid()
{
    // The grid goes before the view it shows, and the view's last signals find no rules to run.
    disconnect(&dsGrid, nullptr, this, nullptr);
    delete ui->EhGrid;
}

grid::DataGrid* TfrmGrid::grid() const
{
    return ui->EhGrid;
}

QAction* TfrmGrid::action(const QString& name) const
{
    // Looks among the window's own children only, so an action of the same name inside a nested
    // widget is not taken. Null when there is none.
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

// There is no default case, so a compiler can warn when a new enumerator lacks its line; such a
// value gives null.
QAction* TfrmGrid::gridAction(TGridAction which) const
{
    switch (which) {
    case TGridAction::Refresh:
        return ui->actRefresh;
    case TGridAction::AddNew:
        return ui->actAddNew;
    case TGridAction::Edit:
        return ui->actEdit;
    case TGridAction::Delete:
        return ui->actDelete;
    case TGridAction::EditMany:
        return ui->actEditMany;
    case TGridAction::Find:
        return ui->actFind;
    case TGridAction::FilterSelected:
        return ui->actFilterSelected;
    case TGridAction::FilterWithCondition:
        return ui->actFilterWithCondition;
    case TGridAction::DeleteFilter:
        return ui->actDeleteFilter;
    case TGridAction::ShowSumList:
        return ui->actShowSumList;
    case TGridAction::SelectColumns:
        return ui->actSelectColumns;
    case TGridAction::LockColumns:
        return ui->actLockColumns;
    case TGridAction::Font:
        return ui->actFont;
    case TGridAction::SaveToFile:
        return ui->actSaveToFile;
    case TGridAction::FRReport:
        return ui->actFRReport;
    case TGridAction::AddFRReport:
        return ui->actAddFRReport;
    case TGridAction::DeleteFRReport:
        return ui->actDeleteFRReport;
    case TGridAction::CrossQuery:
        return ui->actCrossQuery;
    case TGridAction::Print:
        return ui->actPrint;
    case TGridAction::ToExcel:
        return ui->Act_ToExcel;
    case TGridAction::ToOpenOfficeCalc:
        return ui->Act_ToOpenOfficeCalc;
    case TGridAction::CopyToClipBoard:
        return ui->Act_CopyToClipBoard;
    case TGridAction::Export:
        return ui->actExport;
    case TGridAction::Import:
        return ui->actImport;
    case TGridAction::EditCopy:
        return ui->actEditCopy;
    }
    return nullptr;
}

void TfrmGrid::addRecordAction(QAction* action)
{
    // The separator is made with the first added command and kept, so further ones join the same
    // group and a window without extras shows no stray line.
    if (!m_recordSeparator)
        m_recordSeparator = ui->tbbRec->addSeparator();
    ui->tbbRec->addAction(action);
}

void TfrmGrid::insertToolWidget(QWidget* widget)
{
    // Goes in front of what is there, so of two widgets inserted one after the other the second
    // stands first. On an empty toolbar value(0) is null, which Qt takes as "append".
    ui->tlbToolbar->insertWidget(ui->tlbToolbar->actions().value(0), widget);
}

void TfrmGrid::insertToolAction(QAction* action, TGridAction after)
{
    const QList<QAction*> actions = ui->tlbToolbar->actions();
    // Behind the last action value(at + 1) is null and the new one is appended. An action that is
    // not on the toolbar gives -1, so the new one goes to the front.
    const qsizetype at = actions.indexOf(gridAction(after));
    ui->tlbToolbar->insertAction(actions.value(at + 1), action);
}

// Runs once from the constructor, after the editor is made and before the layout is restored. It
// builds the menus, ties each command to its step, subscribes to the view and ends with a first
// alGridUpdate().
void TfrmGrid::setUpActions()
{
    for (const TActionGlyph& g : kGlyphs)
        action(QString::fromLatin1(g.action))->setIcon(glyphIcon(g.glyph, g.color));
    // The shortcuts work wherever the focus is in this window, and only there.
    addActions(findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly));

    pmFilter = new QMenu(this);
    pmFilter->addAction(ui->actFilterSelected);
    pmFilter->addAction(ui->actFilterWithCondition);
    pmFilter->addSeparator();
    pmFilter->addAction(ui->actDeleteFilter);
    // widgetForAction gives null for an action that is not on the toolbar; the drop-down part is
    // then left out.
    if (auto* b = qobject_cast<QToolButton*>(ui->tlbToolbar->widgetForAction(ui->actFilterSelected))) {
        b->setMenu(pmFilter);
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    pmReports = new QMenu(this);
    // Filled each time it opens, so report files added or removed meanwhile are shown as they are
    // now.
    connect(pmReports, &QMenu::aboutToShow, this, &TfrmGrid::FillReportsMenu);
    if (auto* b = qobject_cast<QToolButton*>(ui->tlbToolbar->widgetForAction(ui->actFRReport))) {
        b->setMenu(pmReports);
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // A button of its own, not one the toolbar makes for an action, because alGridUpdate()
    // switches its default action between editing one row and editing many.
    tbbEdit = new QToolButton(ui->tbbRec);
    tbbEdit->setObjectName(QStringLiteral("tbbEdit"));
    tbbEdit->setDefaultAction(ui->actEdit);
    tbbEdit->setAutoRaise(true);
    ui->tbbRec->insertWidget(ui->actDelete, tbbEdit);

    pmGrid = new QMenu(this);
    pmGrid->addActions({ui->actAddNew, ui->actEdit, ui->actDelete});
    pmGrid->addSeparator();
    pmGrid->addAction(ui->actRefresh);
    pmGrid->addSeparator();
    pmGrid->addActions({ui->actFind, ui->actFilterSelected, ui->actDeleteFilter});
    pmGrid->addSeparator();
    pmGrid->addAction(ui->actEditCopy);
    pmGrid->addSeparator();
    pmGrid->addAction(ui->Act_CopyToClipBoard);
    ui->EhGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid reports the position in its viewport's coordinates, so the viewport has to map it;
    // the grid's own origin would shift the menu by headers and frame.
    connect(ui->EhGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmGrid->popup(ui->EhGrid->viewport()->mapToGlobal(at)); });

    // Ties an action to a step through guarded(), since an exception must not escape from a slot
    // into Qt's event loop.
    const auto on = [this](QAction* a, void (TfrmGrid::*step)()) {
        connect(a, &QAction::triggered, this, [this, step] { guarded(step); });
    };
    on(ui->actRefresh, &TfrmGrid::actRefreshExecute);
    on(ui->actAddNew, &TfrmGrid::actAddNewExecute);
    on(ui->actEdit, &TfrmGrid::actEditExecute);
    on(ui->actDelete, &TfrmGrid::actDeleteExecute);
    on(ui->actShowSumList, &TfrmGrid::actShowSumListExecute);
    on(ui->actSelectColumns, &TfrmGrid::actSelectColumnsExecute);
    on(ui->actEditMany, &TfrmGrid::actEditManyExecute);
    on(ui->actPrint, &TfrmGrid::actPrintExecute);
    on(ui->actLockColumns, &TfrmGrid::actLockColumnsExecute);
    on(ui->actFont, &TfrmGrid::actFontExecute);
    on(ui->actEditCopy, &TfrmGrid::actEditCopyExecute);
    on(ui->actExport, &TfrmGrid::actExportExecute);
    on(ui->actImport, &TfrmGrid::actImportExecute);
    on(ui->actFRReport, &TfrmGrid::actFRReportExecute);
    on(ui->actAddFRReport, &TfrmGrid::actAddFRReportExecute);
    on(ui->actDeleteFRReport, &TfrmGrid::actDeleteFRReportExecute);
    on(ui->Act_ToExcel, &TfrmGrid::Act_ToExcelExecute);
    on(ui->Act_ToOpenOfficeCalc, &TfrmGrid::Act_ToOpenOfficeCalcExecute);
    connect(ui->Act_CopyToClipBoard, &QAction::triggered, this,
            [this] { CopyGridToClipboard(*ui->EhGrid, true); });
    on(ui->actFind, &TfrmGrid::actFindExecute);
    connect(ui->actFilterSelected, &QAction::triggered, this, [this] { FilterBySelection(*ui->EhGrid); });
    connect(ui->actFilterWithCondition, &QAction::triggered, this,
            [this] { FilterByCondition(*ui->EhGrid); });
    connect(ui->actDeleteFilter, &QAction::triggered, this, [this] { ClearGridFilter(*ui->EhGrid); });

    // Sorts only by a column whose field the view has; a click on any other title does nothing.
    connect(ui->EhGrid, &grid::DataGrid::titleClicked, this, [this](int column) {
        if (dsGrid.fieldIndex(ui->EhGrid->column(column).fieldName) >= 0)
            SortByTitleClick(*ui->EhGrid, column);
    });
    // The state is computed afresh before it is tested, so the decision rests on the row just
    // clicked. Triggering the action, not calling the step, keeps the edit inside guarded().
    connect(ui->EhGrid, &grid::DataGrid::cellDoubleClicked, this, [this] {
        alGridUpdate();
        if (ui->actEdit->isEnabled() && gridDataSet() && gridDataSet()->canModify())
            ui->actEdit->trigger();
    });

    // Anything that can change a rule's input ends here: the rows, the current row or cell, the
    // selection and the filter.
    const auto update = [this] {
        alGridUpdate();
    };
    connect(&dsGrid, &grid::DataView::rowsReset, this, update);
    connect(&dsGrid, &grid::DataView::currentChanged, this, update);
    connect(&dsGrid, &grid::DataView::selectionChanged, this, update);
    connect(&dsGrid, &grid::DataView::filterChanged, this, update);
    connect(&dsGrid, &grid::DataView::rowInserted, this, update);
    connect(&dsGrid, &grid::DataView::rowRemoved, this, update);
    connect(&dsGrid, &grid::DataView::rowChanged, this, update);
    connect(ui->EhGrid, &grid::DataGrid::currentCellChanged, this, update);
    // The commands of the later steps are shown and stay disabled until they are built.
    for (QAction* a : {ui->actSaveToFile, ui->actCrossQuery})
        a->setEnabled(false);
    alGridUpdate();
}

// The state is recomputed after a failure too, because the step may have changed the data set
// before it threw.
void TfrmGrid::guarded(void (TfrmGrid::*step)())
{
    try {
        (this->*step)();
    } catch (const std::exception& e) {
        HandleException(this, e);
    }
    alGridUpdate();
}

// Swaps the data set under the view and refreshes the actions; the columns stay as they were. The
// data set is not owned here.
void TfrmGrid::BindDataSet(fb::DataSet& dataSet)
{
    dsGrid.setDataSet(&dataSet);
    alGridUpdate();
}

void TfrmGrid::actFindExecute()
{
    ui->EhGrid->showFindDialog();
}

void TfrmGrid::FormCreate()
{
    // Only 0, 1 and 2 are accepted, anything else becomes 0. Under 1 and 2 the layout is written
    // back on close and before columns are chosen; under 0 it is only read.
    GridFormat = IntegerSetting(GetParameter(m_ctx, QStringLiteral("GRID_FORMAT")), 0);
    if (GridFormat < 0 || GridFormat > 2)
        GridFormat = 0;
    m_layoutRestored = RestoreGridLayout(*ui->EhGrid, GridFormat, m_ctx.appPath);
    // The name reports know the data by is fixed to the caption at creation. Report file names
    // follow the current caption instead, so a later change of title moves the files but not this
    // name.
    m_reportUserName = windowTitle();
    alGridUpdate();
}

void TfrmGrid::closeEvent(QCloseEvent* event)
{
    if (GridFormat == 1 || GridFormat == 2)
        SaveGridLayout(*ui->EhGrid, GridFormat, m_ctx.appPath);
    QWidget::closeEvent(event);
}

void TfrmGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    alGridUpdate();
}

// Collects what the rules need in one pass and changes nothing.
TGridActionState TfrmGrid::actionState() const
{
    TGridActionState s;
    const fb::DataSet* ds = gridDataSet();
    s.readOnly = m_readOnly;
    s.active = dsGrid.isActive();
    s.hasEditor = m_editForm != nullptr;
    s.hasTableName = !m_tableName.isEmpty();
    s.filtered = dsGrid.isFiltered();
    s.sumListActive = ui->EhGrid->sumListActive();
    s.frozenColumns = ui->EhGrid->frozenColumnCount();
    // The data set is used only past this point; for a closed view the parts that depend on rows
    // keep their initial values.
    if (!s.active)
        return s;
    s.rows = dsGrid.rowCount();
    s.canInsert = ds->canInsert();
    s.canEdit = ds->canEdit();
    s.canDelete = ds->canDelete();
    // The row is tested first, so IsProtectedRow is not called with -1 when no row is current.
    s.protectedRow = dsGrid.currentRow() >= 0 && IsProtectedRow(*ds, dsGrid.currentRow());
    const QString field = ui->EhGrid->selectedField();
    s.hasCurrentField = !field.isEmpty() && dsGrid.fieldIndex(field) >= 0;
    s.selected = dsGrid.selectionCount();
    return s;
}

void TfrmGrid::alGridUpdate()
{
    const TGridActionEnabling e = GridActionEnabling(actionState());
    // The window's own data set being open is enough to keep Refresh enabled, even when the view
    // is not active.
    ui->actRefresh->setEnabled(e.refresh || fibdsGrid.isActive());
    ui->actAddNew->setEnabled(e.addNew);
    ui->actEdit->setEnabled(e.edit);
    ui->actDelete->setEnabled(e.del);
    ui->actEditMany->setEnabled(e.editMany);
    ui->actFind->setEnabled(e.find);
    ui->actFilterSelected->setEnabled(e.filterSelected);
    ui->actDeleteFilter->setEnabled(e.deleteFilter);
    ui->actShowSumList->setEnabled(e.showSumList);
    ui->actSelectColumns->setEnabled(true);
    ui->actShowSumList->setChecked(e.showSumListChecked);
    ui->actLockColumns->setChecked(e.lockChecked);
    ui->actFRReport->setEnabled(e.report);
    ui->actPrint->setEnabled(e.print);
    ui->actExport->setEnabled(e.xmlExport);
    ui->actImport->setEnabled(e.xmlImport);
    // This runs on each move of the cursor, so the grid's selection mode and the button's default
    // action are touched only when they really change.
    if (ui->EhGrid->multiSelect() != e.multiSelect)
        ui->EhGrid->setMultiSelect(e.multiSelect);
    QAction* editAction = e.editButtonEditsMany ? ui->actEditMany : ui->actEdit;
    if (tbbEdit->defaultAction() != editAction)
        tbbEdit->setDefaultAction(editAction);
}

void TfrmGrid::actRefreshExecute()
{
    if (fb::DataSet* ds = gridDataSet())
        RefreshKeepingPosition(*ds);
}

// Shared by adding and editing. The caller has checked that an editor exists and has already put
// the data set into insert or edit state; a saved row has left that state, so the cancel below
// does not touch it.
void TfrmGrid::ShowEditForm()
{
    fb::DataSet& ds = *gridDataSet();
    m_editForm->exec();
    // However the editor was left, the data set is not left half-edited.
    if (ds.state() == fb::DataSet::State::Insert || ds.state() == fb::DataSet::State::Edit)
        ds.cancel();
}

void TfrmGrid::actAddNewExecute()
{
    fb::DataSet* ds = gridDataSet();
    if (!ds || !m_editForm)
        return;
    dsGrid.syncDataSetCurrent();
    ds->insert();
    const int key = ds->fieldIndex(dsGrid.keyField());
    // Read before the editor opens, because by the time it closes the data set may stand
    // elsewhere. The key is then used to bring the view to the new row; without a key field or
    // value the search is skipped.
    const fb::Value id = key >= 0 ? ds->value(key) : fb::Value();
    ShowEditForm();
    if (!id.isNull())
        dsGrid.locate(dsGrid.keyField(), id, {true, false});
}

void TfrmGrid::actEditExecute()
{
    // The shared data set may stand on the row another window made current.
    if (!m_editForm || !dsGrid.syncDataSetCurrent())
        return;
    gridDataSet()->edit();
    ShowEditForm();
}

void TfrmGrid::actDeleteExecute()
{
    fb::DataSet* ds = gridDataSet();
    if (!ds || !ds->isActive())
        return;
    // Two or more selected rows are deleted as a group. With none or one selected it is the
    // current row that goes, after a question and once the data set has been moved to it.
    if (dsGrid.selectionCount() >= 2) {
        deleteSelectedRows();
    } else if (AskYesNo(QStringLiteral("Удалить запись"), kConfirm) && dsGrid.syncDataSetCurrent()) {
        // A refusal by the database is shown here so that the refresh below still runs; any other
        // exception goes on to guarded() and skips it.
        try {
            TWaitCursor wait;
            ds->remove();
        } catch (const fb::Error& e) {
            ShowErrorText(e.text());
        }
    }
    // Runs whatever the answer was, so the list is read again even when the user declines.
    RefreshKeepingPosition(*ds);
}

void TfrmGrid::deleteSelectedRows()
{
    fb::DataSet& ds = *gridDataSet();
    const int key = dsGrid.fieldIndex(dsGrid.keyField());
    // Rows are found again by their key once a delete has moved the others: without one, none is
    // deleted, and the user is told so before being asked.
    if (key < 0) {
        WriteLog(QStringLiteral("Delete of selected rows without a key field in ") + windowTitle());
        ShowMessageBox(QStringLiteral("Выделенные записи не удалены: в списке нет поля %1, по которому их "
                                      "можно найти.")
                           .arg(dsGrid.keyField()),
                       kCaution);
        return;
    }
    if (!AskYesNo(QStringLiteral("Удалить все выделенные записи"), kConfirm))
        return;
    // By key: every delete moves the rows after it up, so saved positions would name other rows.
    std::vector<fb::Value> keys;
    int skipped = 0;
    // Protected rows are counted and left out instead of stopping the whole command; the count is
    // reported at the end.
    for (int row : dsGrid.selectedRows()) {
        if (IsProtectedRow(ds, row))
            ++skipped;
        else
            keys.push_back(ds.rowValue(row, key));
    }
    int deleted = 0;
    QString refused;
    {
        TWaitCursor wait;
        for (const fb::Value& id : keys) {
            // A row the view can no longer find, or that the data set cannot be moved to, is
            // passed over; it is neither deleted nor reported as an error.
            if (!dsGrid.locate(dsGrid.keyField(), id, {true, false}) || !dsGrid.syncDataSetCurrent())
                continue;
            try {
                ds.remove();
                ++deleted;
            } catch (const fb::Error& e) {
                refused = e.text();
                // The first refusal ends the loop, and the rows deleted before it are not put back
                // here.
                break;
            }
        }
    }
    QStringList lines;
    // With six rows selected, one of them with code "0", and the third of the other five refused,
    // the message holds the refusal, "2 of 5" and one row skipped.
    if (!refused.isEmpty())
        lines << refused
              << QStringLiteral("Удалено записей: %1 из %2.").arg(deleted).arg(static_cast<int>(keys.size()));
    if (skipped > 0)
        lines << QStringLiteral("Записи с кодом \"0\" не удаляются, пропущено: %1.").arg(skipped);
    // A refusal is shown as an error, skipped rows alone as a notice. When all rows went, nothing
    // is shown.
    if (!refused.isEmpty())
        ShowErrorText(lines.join(QLatin1Char('\n')));
    else if (!lines.isEmpty())
        ShowMessageBox(lines.join(QLatin1Char('\n')), kCaution);
}

void TfrmGrid::actShowSumListExecute()
{
    if (ui->EhGrid->sumListActive())
        ClearSumList(*ui->EhGrid);
    else
        ShowSumList(*ui->EhGrid);
}

void TfrmGrid::actSelectColumnsExecute()
{
    // The layout on screen is written out before the column list opens with the same format and
    // folder, so what is stored there is not older than the grid.
    if (GridFormat == 1 || GridFormat == 2)
        SaveGridLayout(*ui->EhGrid, GridFormat, m_ctx.appPath);
    ShowColumnList(*ui->EhGrid, GridFormat, m_ctx.appPath);
    // Format 0 stores nothing from the screen, so the layout is read again once the list has
    // closed.
    if (GridFormat == 0)
        RestoreGridLayout(*ui->EhGrid, 0, m_ctx.appPath);
}

void TfrmGrid::actEditManyExecute()
{
    fb::DataSet* ds = gridDataSet();
    if (!ds || dsGrid.selectionCount() == 0)
        return;
    TfrmEditManyRecords dialog(this, *ui->EhGrid);
    // Cancelling leaves the list as it is; only an accepted dialog causes a new read.
    if (dialog.exec() == QDialog::Accepted)
        RefreshKeepingPosition(*ds);
}

void TfrmGrid::actPrintExecute()
{
    PrintGrid(*ui->EhGrid, windowTitle(), GetParameter(m_ctx, QStringLiteral("OKTMO_NAME")).toString());
}

void TfrmGrid::Act_ToExcelExecute()
{
    ExportGridToExcel(*ui->EhGrid, windowTitle());
}

void TfrmGrid::Act_ToOpenOfficeCalcExecute()
{
    ExportGridToCalc(*ui->EhGrid, windowTitle());
}

void TfrmGrid::actExportExecute()
{
    const QString file =
        chooseXmlFile(this, QFileDialog::AcceptSave, m_reportUserName + QStringLiteral(".xml"));
    if (file.isEmpty())
        return;
    TWaitCursor wait;
    // A filtered view (a filter text or a list filter) offers the rows it shows, found by ID; its filter
    // never becomes SQL.
    std::optional<QStringList> ids;
    // No value means the list is not narrowed, which differs from a filter that shows no rows:
    // that gives an empty list of ids. A filter showing the rows with ID 7 and 9 gives "7" and
    // "9".
    if (dsGrid.isActive() && dsGrid.isFiltered()) {
        const int id = dsGrid.fieldIndex(QStringLiteral("ID"));
        // Without the ID field the shown rows cannot be named, so the export is refused instead of
        // silently writing rows the user has filtered out.
        if (id < 0) {
            ShowErrorText(
                QStringLiteral("Экспорт данных в файл не выполнен: в списке нет поля ID, по которому "
                               "можно выбрать показанные строки."));
            return;
        }
        ids.emplace();
        // The view's rows are positions in the data set, so they can be read from it directly.
        for (int row : dsGrid.rows())
            ids->append(gridDataSet()->rowValue(row, id).toString());
    }
    (void)ExportListToXml(m_ctx, m_tableName, file, GetAppVersion(), ids);
}

void TfrmGrid::actImportExecute()
{
    const QString file = chooseXmlFile(this, QFileDialog::AcceptOpen, {});
    if (file.isEmpty())
        return;
    TWaitCursor wait;
    // An exception here skips the refresh and is reported by guarded().
    ImportListFromXml(m_ctx, m_tableName, file);
    if (fb::DataSet* ds = gridDataSet())
        RefreshKeepingPosition(*ds);
}

void TfrmGrid::actLockColumnsExecute()
{
    grid::DataGrid& g = *ui->EhGrid;
    // Works as a switch: with columns locked it frees them without asking. If the question below
    // is cancelled, the alGridUpdate() in guarded() sets the check mark back from the real number
    // of locked columns.
    if (g.frozenColumnCount() > 0) {
        g.setFrozenColumnCount(0);
        return;
    }
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, QStringLiteral("Закрепить поля"),
                              QStringLiteral("Введите количество закрепляемых колонок (число):"),
                              QLineEdit::Normal, QStringLiteral("0"), &ok);
    if (!ok)
        return;
    bool number = false;
    // Text such as "3x" or an empty answer fails the conversion, and a negative number is refused
    // with it. Zero is accepted and locks nothing.
    const int count = text.trimmed().toInt(&number);
    if (!number || count < 0) {
        ShowErrorText(QStringLiteral("Введено неверное число."));
        return;
    }
    // At least one column has to stay free to scroll: of five columns up to four can be locked.
    if (count > g.columnCount() - 1) {
        ShowErrorText(QStringLiteral("Число закрепленных полей должно быть меньше числа полей списка."));
        return;
    }
    g.setFrozenColumnCount(count);
}

void TfrmGrid::actFontExecute()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, ui->EhGrid->gridFont(), this);
    if (ok)
        ui->EhGrid->setGridFont(font);
}

void TfrmGrid::actEditCopyExecute()
{
    const grid::DataGrid& g = *ui->EhGrid;
    const QModelIndex index = g.currentIndex();
    // With no current cell the clipboard keeps what it had.
    if (index.isValid())
        QGuiApplication::clipboard()->setText(index.data(Qt::DisplayRole).toString());
}

bool TfrmGrid::designMode()
{
    return SettingIsTrue(GetParameter(m_ctx, QStringLiteral("OPEN_REP_CONSTR")));
}

QString TfrmGrid::reportPath(const QString& name) const
{
    // The file is named after the caption: "List.fr3" for the main report, "List - Totals.fr3" for
    // one named "Totals". ListReportNames and DeleteReportFile are given the same caption, so the
    // three have to agree on it.
    const QString file =
        windowTitle() + (name.isEmpty() ? QString() : QStringLiteral(" - ") + name) + QStringLiteral(".fr3");
    return ResolvePathNoCase(ReportsPath(m_ctx) + file);
}

void TfrmGrid::SetFRVariables()
{
    for (const auto& [name, expression] : ListReportVariables(m_ctx, gridDataSet()))
        frxReport1().setVariable(name, expression);
}

// Without a file the report can only be opened in the editor, as a new one; outside design mode
// the user is told there is none. Otherwise the template is loaded, then given its variables and
// data, and only then shown.
void TfrmGrid::runReport(const QString& path)
{
    const bool design = designMode();
    const bool exists = QFileInfo(path).isFile();
    ReportAvailable = exists || design;
    if (!ReportAvailable) {
        ShowMessageBox(QStringLiteral("По данной выборке нет отчета."), kCaution);
        return;
    }
    // A new object for each run, so nothing loaded or set for an earlier report carries over.
    m_report = std::make_unique<report::Report>();
    if (exists) {
        try {
            m_report->loadFromFile(path);
        } catch (const report::Error&) {
            if (!design)
                throw;
            // the editor opens a template that does not read, to be mended there
        }
    }
    // Set in each case, so a template that does not exist yet or did not load is still tied to its
    // path in the editor.
    m_report->setFileName(path);
    SetFRVariables();
    // A template that names no data set gets one under the same name the data source is given
    // below; the two have to match for its fields to find their data.
    if (m_report->dataSetNames().isEmpty())
        m_report->addDataSet(m_reportUserName);
    QStringList titles;
    if (const fb::DataSet* ds = gridDataSet())
        for (const fb::Column& f : ds->fields()) {
            // One title for each field, in field order. A field without a column gets an empty
            // one, so the titles after it keep their places; "Address|Street" becomes "Address
            // Street".
            const int column = ui->EhGrid->columnOfField(f.name);
            // A title of several levels reads as one line.
            titles << (column >= 0 ? QString(ui->EhGrid->column(column).caption)
                                         .replace(QLatin1Char('|'), QLatin1Char(' '))
                                   : QString());
        }
    m_report->setDataSource(m_reportUserName, std::make_shared<report::DataViewSource>(dsGrid, titles));
    if (design)
        m_report->design(this);
    else
        m_report->showPreview(this);
}

void TfrmGrid::actFRReportExecute()
{
    runReport(reportPath({}));
}

void TfrmGrid::ShowAdditionalReport(const QString& name)
{
    runReport(reportPath(name));
}

void TfrmGrid::actAddFRReportExecute()
{
    // A new report has no file yet, and runReport opens such a path only in design mode.
    if (!designMode()) {
        ShowMessageBox(QStringLiteral("Для добавления отчета необходимо установить в настройках открытие "
                                      "отчетов в режиме конструктора!"),
                       kCaution);
        return;
    }
    const QString name = QInputDialog::getText(this, QStringLiteral("Добавление отчета"),
                                               QStringLiteral("Введите название нового отчета:"));
    // Cancelling and an empty answer look alike here, and both end the command quietly.
    if (name.isEmpty())
        return;
    if (!IsValidReportName(name)) {
        ShowMessageBox(QStringLiteral("Название отчета не может содержать символы \\ / : * ? \" < > | и две "
                                      "точки подряд."),
                       kCaution);
        return;
    }
    runReport(reportPath(name));
    FillReportsMenu();
}

void TfrmGrid::actDeleteFRReportExecute()
{
    // The menu is rebuilt only when DeleteReportFile says a report was deleted.
    if (DeleteReportFile(m_ctx, windowTitle()))
        FillReportsMenu();
}

void TfrmGrid::FillReportsMenu()
{
    // Deletes the items the menu made itself; the add and delete actions belong to the window, so
    // they survive and are put back below.
    pmReports->clear();
    const QStringList names = ListReportNames(m_ctx, windowTitle());
    for (const QString& name : names) {
        // The caption is the file's: a "&" in it is no mnemonic.
        QAction* item = pmReports->addAction(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
        // The name is captured by value because the list it comes from is gone when the item is
        // clicked. These items do not pass through guarded(), hence a handler of their own.
        connect(item, &QAction::triggered, this, [this, name] {
            try {
                ShowAdditionalReport(name);
            } catch (const std::exception& e) {
                HandleException(this, e);
            }
        });
    }
    if (!names.isEmpty())
        pmReports->addSeparator();
    pmReports->addAction(ui->actAddFRReport);
    // Deleting is offered only when there is a report to delete, while adding is always in the
    // menu.
    if (!names.isEmpty())
        pmReports->addAction(ui->actDeleteFRReport);
}
