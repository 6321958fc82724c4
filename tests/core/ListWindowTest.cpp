/*
 * Drives grid list windows over a Firebird database and checks what they do to rows, dialogs and
 * files. Small descendants of the list window play an editable book, a read-only list and a plain
 * summary; the fixture opens one shared data set, and tests put one or more windows over it and
 * trigger their actions by name. A modal dialog blocks the code that opened it, so its answer is
 * arranged before the action is triggered: by a timer, or by an object that closes boxes while it
 * lives. Results are then read back from the database, from the window's own view or from the
 * files written. Two tests use no window or database and check plain rule functions.
 */
#include "../platform/sheet/SheetReadBack.h"
#include "MessageBoxAnswerer.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Export.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCreateDatabase.h"
#include "core/uDbContext.h"
#include "core/uVetlanState.h"
#include "core/ufrmEditRecordForm.h"
#include "core/ufrmErrorBox.h"
#include "core/ufrmGrid.h"
#include "core/ufrmVetlanMain.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DbLineEdit.h"
#include "platform/grid/FindDialog.h"
#include "platform/grid/GridModel.h"
#include "platform/report/Report.h"
#include "platform/report/designer/DesignerWindow.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/report/preview/PreviewWindow.h"
#include "platform/text/Cp1251.h"
#include "platform/text/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The caption is also a key: it starts the report file names, names the data set inside report
// templates, is part of the layout section in the ini file and is the title written into exported
// workbooks.
const QString kCaption = QStringLiteral("Справочник КБК");

// The record editor of the tests: fills the row it is shown on and posts it, or leaves it as a user's
// cancel would (the list cancels what is left in edit state).
class TTestEditor : public QDialog
{
public:
    TTestEditor(QWidget* owner, fb::DataSet& dataSet) : QDialog(owner), m_dataSet(dataSet) {}
    // Runs no event loop, unlike the dialog it overrides: the row is filled and posted at once, so
    // a test can check the database right after triggering the action.
    int exec() override
    {
        // Counted before the check for a fill function, so a cancelled showing counts as well.
        ++shown;
        // An empty function plays the user's cancel: the data set is left in the insert or edit
        // state it arrived in, and ending that state is up to the list.
        if (!fill)
            return Rejected;
        fill(m_dataSet);
        m_dataSet.post();
        return Accepted;
    }
    std::function<void(fb::DataSet&)> fill;
    int shown = 0;

private:
    // Not owned: the data set has to outlive the editor, which lives as long as the list window
    // that is its parent.
    fb::DataSet& m_dataSet;
};

// Closes the error boxes that open while it lives, remembering what they said.
class ErrorBoxCloser
{
public:
    ErrorBoxCloser()
    {
        // A short repeating interval, because a box opens at an unknown moment inside the action
        // under test. The timer keeps firing in the nested event loop that the modal box runs.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Looks at the topmost modal window and leaves it alone if it is of another type, so
            // this closer can be active together with code that answers input dialogs.
            if (auto* box = qobject_cast<TfrmErrorBox*>(QApplication::activeModalWidget())) {
                // The text is taken before the box is rejected, while the box is sure to exist.
                texts << box->incomingText();
                box->reject();
            }
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};

} // namespace

// A reference-book list as a descendant states it: its caption, data set, columns, editor and table.
class TfrmTestBook : public TfrmGrid
{
    Q_OBJECT
public:
    // An editable book has the test editor, or the card given.
    TfrmTestBook(TDbContext& ctx, fb::DataSet& dataSet, bool editable,
                 std::function<QDialog*(QWidget*)> card = {})
        : TfrmGrid(ctx, setup(dataSet, editable, std::move(card)), nullptr),
          editor(dynamic_cast<TTestEditor*>(EditForm()))
    {
        resize(800, 400);
    }
    using TfrmGrid::frxReport1;
    // Null for a list without an editor and for one given its own card. A dynamic_cast is needed
    // because TTestEditor has no Q_OBJECT, which qobject_cast requires.
    TTestEditor* editor;

private:
    // Static, because it runs to build the base class argument, before any part of this object
    // exists.
    static TGridSetup setup(fb::DataSet& dataSet, bool editable, std::function<QDialog*(QWidget*)> card)
    {
        TGridSetup s;
        s.formName = QStringLiteral("frmTestBook");
        s.caption = kCaption;
        s.dataSet = &dataSet;
        // Without this block the list has neither a table name nor an editor. Its data set still
        // permits changes, so tests can tell the rights of the data set from those the setup
        // gives.
        if (editable) {
            s.tableName = QStringLiteral("KBK_TBL");
            // The factory gets the list window as its argument and makes it the parent of the
            // editor, which ties the editor's lifetime to the list.
            s.editor = card ? std::move(card) : [&dataSet](QWidget* list) -> QDialog* {
                return new TTestEditor(list, dataSet);
            };
        }
        return s;
    }
};

// A list given as read-only, as the summaries are, though its data set and setup would allow editing.
class TfrmReadOnlyList : public TfrmGrid
{
public:
    TfrmReadOnlyList(TDbContext& ctx, fb::DataSet& dataSet) : TfrmGrid(ctx, setup(dataSet), nullptr) {}

private:
    static TGridSetup setup(fb::DataSet& dataSet)
    {
        TGridSetup s;
        s.formName = QStringLiteral("frmReadOnlyList");
        s.dataSet = &dataSet;
        // Table and editor are filled in below on purpose: this flag has to win over both, so a
        // test with this list shows that the flag by itself takes editing away.
        s.readOnly = true;
        s.tableName = QStringLiteral("KBK_TBL");
        s.editor = [&dataSet](QWidget* list) -> QDialog* {
            return new TTestEditor(list, dataSet);
        };
        return s;
    }
};

// The plain list window, as the main menu opens an additional summary with it.
class TfrmPlain : public TfrmGrid
{
public:
    using TfrmGrid::frxReport1;
    using TfrmGrid::TfrmGrid;
};

namespace {

class ListWindowTest : public DemoDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        // Opening a file for writing does not create its folder, so writeReport depends on this
        // one being there.
        QDir().mkpath(ctx.appPath + QStringLiteral("Reports"));
        // Rows added by the tests have codes starting with T. Clearing them first means a test may
        // leave its rows behind, as the multiple delete test does with T5 and T6.
        execSql(QStringLiteral("delete from KBK_TBL where CODE starting with 'T'"));
        // Both parameters change what a list does: one picks the layout number, the other opens
        // report design. Tests that need them set them, the others rely on their absence.
        execSql(QStringLiteral("delete from PARAMETERS where CODE in ('GRID_FORMAT', 'OPEN_REP_CONSTR')"));
        OpenNamedDataSet(ctx, kbk, QStringLiteral("NhiKBK"), {});
        kbk.setUpdateTable(QStringLiteral("KBK_TBL"));
        // The fill functions of the tests set just CODE and NAME, so the ID of a new row has to
        // come from here.
        kbk.events.afterInsert = [](fb::DataSet& d) {
            EnsureRecordId(d);
        };
    }
    void TearDown() override
    {
        // The data set is closed while its connection is still open; the disconnect comes after
        // it.
        kbk.close();
        ctx.fibdbVetlan.disconnect();
    }

    // Asks the database instead of the data set, so a change that reached the grid but was not
    // written is caught. The condition goes into the SQL as it stands, so callers quote their own
    // literals.
    std::int64_t count(const QString& where)
    {
        return queryValue(QStringLiteral("select count(*) from KBK_TBL where ") + where).toInt64();
    }
    // The action is used without a null check, so the name has to be one the window really has.
    static bool enabled(const TfrmGrid& w, const char* name)
    {
        return w.action(QString::fromLatin1(name))->isEnabled();
    }
    // Moves the window's own cursor. A failed ASSERT returns from this helper and not from the
    // test calling it, so the test goes on after the failure is recorded.
    static void at(TfrmGrid& w, const QString& code)
    {
        ASSERT_TRUE(w.dsGrid.locate(QStringLiteral("CODE"), code)) << code.toStdString();
    }
    // Reads through the window's view at the window's position. The shared data set may stand on
    // another row, so its current record would not tell what this window shows.
    static QString current(const TfrmGrid& w, const char* field = "CODE")
    {
        return w.dsGrid.value(w.dsGrid.currentPosition(), w.dsGrid.fieldIndex(QString::fromLatin1(field)))
            .toString();
    }
    // Replaces an existing file of that name. The name is relative to the Reports folder and the
    // text is stored as UTF-8.
    void writeReport(const QString& fileName, const QString& xml)
    {
        QFile f(ctx.appPath + QStringLiteral("Reports/") + fileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml.toUtf8());
    }

    // One data set for every window a test makes with it, so windows share its rows and its edit
    // state while each keeps its own view in dsGrid.
    fb::DataSet kbk;
};

} // namespace

// A table test around one fully permitted state: each case changes one aspect of it, so a wrong
// flag points at the rule that broke.
TEST(GridActionRulesTest, EnablingFollowsTheRowsTheRightsAndTheEditor)
{
    TGridActionState editable;
    editable.active = true;
    editable.rows = 3;
    editable.canInsert = editable.canEdit = editable.canDelete = true;
    editable.hasEditor = editable.hasTableName = editable.hasCurrentField = true;
    // Works on a copy, so changes do not add up from case to case.
    const auto with = [&](std::function<void(TGridActionState&)> change) {
        TGridActionState s = editable;
        change(s);
        return s;
    };
    const struct
    {
        const char* name;
        TGridActionState state;
        bool addNew, edit, del, find, filterSelected, multiSelect, editsMany;
        // Cases that leave these two out expect both to be true. The case "empty" gives one extra
        // false, which lands on xmlExport: with no rows there is nothing to export, while import
        // into the table stays possible. The case "no table" gives two and loses both.
        bool xmlExport = true, xmlImport = true;
    } cases[] = {
        {"editable", editable, true, true, true, true, true, true, false},
        {"row 0", with([](auto& s) { s.protectedRow = true; }), true, false, false, true, true, true, false},
        {"empty", with([](auto& s) { s.rows = 0; }), true, false, false, false, false, true, false, false},
        {"read-only", with([](auto& s) { s.canInsert = s.canEdit = s.canDelete = false; }), false, false,
         false, true, true, true, false},
        {"a read-only list", with([](auto& s) { s.readOnly = true; }), false, false, false, true, true, true,
         false},
        {"no editor", with([](auto& s) { s.hasEditor = false; }), false, false, true, true, true, true,
         false},
        {"no table", with([](auto& s) { s.hasTableName = false; }), true, true, true, true, true, false,
         false, false, false},
        {"one selected", with([](auto& s) { s.selected = 1; }), true, true, true, true, true, true, true},
        {"closed", with([](auto& s) { s.active = false; }), false, false, false, false, false, true, false,
         false},
        {"no field under the cursor", with([](auto& s) { s.hasCurrentField = false; }), true, true, true,
         true, false, true, false},
    };
    for (const auto& c : cases) {
        const TGridActionEnabling e = GridActionEnabling(c.state);
        EXPECT_EQ(e.addNew, c.addNew) << c.name;
        EXPECT_EQ(e.edit, c.edit) << c.name;
        EXPECT_EQ(e.del, c.del) << c.name;
        EXPECT_EQ(e.find, c.find) << c.name;
        EXPECT_EQ(e.filterSelected, c.filterSelected) << c.name;
        EXPECT_EQ(e.multiSelect, c.multiSelect) << c.name;
        // True in just one case, where a row is selected: the edit button then works on the
        // selection instead of the current row.
        EXPECT_EQ(e.editButtonEditsMany, c.editsMany) << c.name;
        // The expected value comes from the state itself, so refresh is off in the case "closed"
        // and on in the others, even for an empty or read-only list.
        EXPECT_EQ(e.refresh, c.state.active) << c.name;
        EXPECT_EQ(e.xmlExport, c.xmlExport) << c.name;
        EXPECT_EQ(e.xmlImport, c.xmlImport) << c.name;
    }
    EXPECT_TRUE(GridActionEnabling(with([](auto& s) { s.filtered = true; })).deleteFilter);
    EXPECT_FALSE(GridActionEnabling(editable).deleteFilter);
    EXPECT_TRUE(GridActionEnabling(with([](auto& s) { s.frozenColumns = 2; })).lockChecked);
    // many rows are set only on a book: a table and its card (not a month's contents, not a summary)
    EXPECT_TRUE(GridActionEnabling(editable).editMany);
    // Each change removes one of the conditions, so setting many rows needs all of them together:
    // editor, table, rows, a list that is not read-only and the right to edit.
    for (const auto& change : std::vector<std::function<void(TGridActionState&)>>{
             [](auto& s) { s.hasEditor = false; }, [](auto& s) { s.hasTableName = false; },
             [](auto& s) { s.rows = 0; }, [](auto& s) { s.readOnly = true; },
             [](auto& s) {
                 s.canEdit = false;
             }})
        EXPECT_FALSE(GridActionEnabling(with(change)).editMany);
    EXPECT_FALSE(GridActionEnabling(with([](auto& s) { s.rows = 0; })).showSumList);
}

TEST(ReportNameTest, ANameThatWouldLeaveTheFolderOrBreakAWindowsNameIsRefused)
{
    // Dots, spaces, dashes, brackets and Cyrillic are accepted. A dot inside a name is fine, as in
    // "a.b", while ".." by itself is refused below.
    for (const char* good : {"Итоги", "Отчет 2024 (краткий)", "a.b", "Свод - по КБК"})
        EXPECT_TRUE(IsValidReportName(QString::fromUtf8(good))) << good;
    // Covers both slashes, the drive colon, wildcards, quotes, angle brackets, the pipe, a name of
    // blanks and a control character. The typed name becomes part of a file name, so any of these
    // would change the path or make it invalid.
    for (const char* bad :
         {"../x", "..", "a/b", "a\\b", "C:x", "a*", "a?", "\"q\"", "<a>", "a|b", "   ", "a\tb"})
        EXPECT_FALSE(IsValidReportName(QString::fromUtf8(bad))) << bad;
}

TEST_F(ListWindowTest, TheDemoBookListEnablesByItsCurrentRow)
{
    TfrmTestBook w(ctx, kbk, true);
    w.show();
    // With no filter set, the view shows the data set's full row count; later checks on filtered
    // views compare against this.
    ASSERT_EQ(w.dsGrid.rowCount(), kbk.recordCount());
    EXPECT_TRUE(w.grid()->multiSelect());
    // The row with code 0 is the protected one: edit and delete go off as soon as the cursor
    // reaches it, while adding does not depend on the row.
    at(w, QStringLiteral("0"));
    EXPECT_FALSE(enabled(w, "actEdit"));
    EXPECT_FALSE(enabled(w, "actDelete"));
    EXPECT_TRUE(enabled(w, "actAddNew"));
    at(w, QStringLiteral("18210100000000000000"));
    EXPECT_TRUE(enabled(w, "actEdit"));
    EXPECT_TRUE(enabled(w, "actDelete"));
    // shown and disabled until its step is built
    EXPECT_FALSE(enabled(w, "actSaveToFile"));
    // a book with its table and rows exchanges them
    EXPECT_TRUE(enabled(w, "actExport"));
    EXPECT_TRUE(enabled(w, "actImport"));

    // The find dialog must not block: nothing here closes it, and the next line runs while it is
    // open.
    w.action(QStringLiteral("actFind"))->trigger();
    EXPECT_NE(w.findChild<grid::FindDialog*>(), nullptr);
    grid::FindOptions find;
    find.text = QStringLiteral("транспортный налог с физических");
    // The text is part of a name, so the search must not be limited to the column under the
    // cursor.
    find.allColumns = true;
    ASSERT_TRUE(w.grid()->find(find));
    EXPECT_EQ(current(w), QStringLiteral("18210604012020000110"));

    w.dsGrid.setFilterText(QStringLiteral("CODE = '0'"));
    EXPECT_TRUE(enabled(w, "actDeleteFilter"));
    EXPECT_FALSE(enabled(w, "actEdit")); // the only row is the protected one
    // A filter that matches nothing leaves no current row, so the view behaves like an empty list
    // though the data set still has its rows.
    w.dsGrid.setFilterText(QStringLiteral("CODE = 'none'"));
    EXPECT_FALSE(enabled(w, "actFind"));
    EXPECT_FALSE(enabled(w, "actDelete"));
    ClearGridFilter(*w.grid());
    EXPECT_FALSE(enabled(w, "actDeleteFilter"));

    // A second window over the same data set, without table and editor. Adding and editing need an
    // editor and go off; deleting needs only the right and the row, so it stays. Selecting many
    // rows needs the table name and is off.
    TfrmTestBook readOnly(ctx, kbk, false);
    EXPECT_FALSE(readOnly.grid()->multiSelect());
    at(readOnly, QStringLiteral("18210100000000000000"));
    EXPECT_FALSE(enabled(readOnly, "actAddNew"));
    EXPECT_FALSE(enabled(readOnly, "actEdit"));
    EXPECT_TRUE(enabled(readOnly, "actDelete"));

    TfrmReadOnlyList list(ctx, kbk);
    list.show();
    at(list, QStringLiteral("18210100000000000000"));
    // The setup has an editor factory, but a read-only list creates no editor from it.
    EXPECT_EQ(list.EditForm(), nullptr);
    EXPECT_TRUE(list.findChild<QToolBar*>(QStringLiteral("tbbRec"))->isHidden());
    for (const char* name : {"actAddNew", "actEdit", "actDelete", "actEditMany"}) {
        EXPECT_FALSE(enabled(list, name)) << name;
        // Hidden as well as disabled, unlike in the window above, where the actions are merely
        // disabled.
        EXPECT_FALSE(list.action(QString::fromLatin1(name))->isVisible()) << name;
    }
    EXPECT_TRUE(enabled(list, "actFind"));
}

// The book's list into both workbooks under its caption: codes stay text with their leading zeros, in
// the window's order, and the clipboard's table has the same texts.
TEST_F(ListWindowTest, TheBookExportsToBothWorkbooksAsItsGridShowsIt)
{
    TfrmTestBook w(ctx, kbk, false);
    QStringList opened;
    // Redirects the export to a temporary folder and takes the place of opening the finished file,
    // so no spreadsheet program starts and the paths are collected for reading back.
    ExportPlace() = {m_app.path(), [&](const QString& path) {
                         opened << path;
                         return true;
                     }};
    // Narrowed to long digit codes, the ones a spreadsheet would turn into rounded numbers if they
    // were not written as text.
    w.dsGrid.setFilterText(QStringLiteral("CODE LIKE '1821%'"));
    ASSERT_GT(w.dsGrid.rowCount(), 2);
    ASSERT_TRUE(enabled(w, "Act_ToExcel"));
    ASSERT_TRUE(enabled(w, "Act_ToOpenOfficeCalc"));
    w.action(QStringLiteral("Act_ToExcel"))->trigger();
    w.action(QStringLiteral("Act_ToOpenOfficeCalc"))->trigger();
    // Put back as soon as the exports are done, since the callback refers to the local list of
    // paths.
    ExportPlace() = {};
    ASSERT_EQ(opened.size(), 2);
    const int code = w.grid()->columnOfField(QStringLiteral("CODE"));
    // The column's number and its place on screen are different things once columns are moved.
    // Cells and clipboard fields go by the place, the grid model by the number.
    const int k = w.grid()->columnPosition(code);
    const auto xlsx = readback::xlsxCells(opened[0]);
    const auto ods = readback::odsCells(opened[1]);
    EXPECT_EQ(xlsx["A1"].text, kCaption);
    EXPECT_EQ(ods["A1"].text, kCaption);
    const QStringList lines = GridClipboardText(*w.grid()).split(u'\n');
    for (int r = 0; r < w.dsGrid.rowCount(); ++r) {
        const QString shown = w.grid()->gridModel()->cellText(r, code);
        EXPECT_EQ(xlsx[readback::cellName(2 + r, k)].text, shown);
        EXPECT_EQ(ods[readback::cellName(2 + r, k)].text, shown);
        EXPECT_EQ(lines[r].split(u'\t')[k], shown);
    }
}

// Two windows share one data set, which has a single current row, so each window has to bring the
// data set to its own row before it edits.
TEST_F(ListWindowTest, AddAndEditGoThroughTheEditorOnThisWindowsRow)
{
    TfrmTestBook a(ctx, kbk, true);
    TfrmTestBook b(ctx, kbk, true);
    at(a, QStringLiteral("18210100000000000000"));
    at(b, QStringLiteral("18210102030010000110"));
    ASSERT_TRUE(b.dsGrid.syncDataSetCurrent()); // the shared data set stands on b's row

    // Runs inside the trigger below, after the list has put the row into edit state; the editor
    // then posts it.
    a.editor->fill = [](fb::DataSet& d) {
        d.setValue(QStringLiteral("NAME"), QStringLiteral("Изменено в A"));
    };
    a.action(QStringLiteral("actEdit"))->trigger();
    EXPECT_EQ(count(QStringLiteral("CODE = '18210100000000000000' and NAME = 'Изменено в A'")), 1);
    // The count above shows that a's row was changed; this one shows that no second row was, b's
    // included.
    EXPECT_EQ(count(QStringLiteral("NAME = 'Изменено в A'")), 1);
    EXPECT_EQ(current(b), QStringLiteral("18210102030010000110"));

    a.editor->fill = [](fb::DataSet& d) {
        d.setValue(QStringLiteral("CODE"), QStringLiteral("T1"));
        d.setValue(QStringLiteral("NAME"), QStringLiteral("Новый"));
    };
    // The new row must become the current one of the window that added it.
    a.action(QStringLiteral("actAddNew"))->trigger();
    EXPECT_EQ(count(QStringLiteral("CODE = 'T1'")), 1);
    EXPECT_EQ(current(a), QStringLiteral("T1"));
    EXPECT_GE(b.dsGrid.positionOfRow(a.dsGrid.currentRow()), 0); // the other window shows it too

    // an editor left without saving leaves nothing half-edited
    a.editor->fill = nullptr;
    // The list has already started an insert when the editor returns Rejected. Left in that state,
    // the shared data set would be unusable for the other window, so it must be back in Browse.
    a.action(QStringLiteral("actAddNew"))->trigger();
    EXPECT_EQ(kbk.state(), fb::DataSet::State::Browse);
    // One edit, one saved add and one cancelled add.
    EXPECT_EQ(a.editor->shown, 3);

    // the double click edits where an editor exists, and only there
    TfrmTestBook readOnly(ctx, kbk, false);
    // This window has no editor, so the signal must be ignored; trying to open one would mean
    // using a null pointer.
    emit readOnly.grid()->cellDoubleClicked(0, 0);
    at(a, QStringLiteral("T1"));
    a.editor->fill = [](fb::DataSet& d) {
        d.setValue(QStringLiteral("NAME"), QStringLiteral("Двойной щелчок"));
    };
    // The signal is sent directly, so the test does not depend on mouse positions or on the window
    // being visible.
    emit a.grid()->cellDoubleClicked(a.dsGrid.currentPosition(), 0);
    EXPECT_EQ(count(QStringLiteral("CODE = 'T1' and NAME = 'Двойной щелчок'")), 1);
}

TEST_F(ListWindowTest, TwoWindowsOverOneDataSetKeepTheirOwnFilterSortAndRow)
{
    TfrmTestBook a(ctx, kbk, true);
    TfrmTestBook b(ctx, kbk, true);
    // The unfiltered count, taken once and compared again at the end to show that nothing was lost
    // or added.
    const int all = kbk.recordCount();
    a.dsGrid.setFilterText(QStringLiteral("CODE like '182106%'"));
    // The first click on a title sorts ascending, the next one on the same title descending, hence
    // two calls.
    SortByTitleClick(*b.grid(), b.grid()->columnOfField(QStringLiteral("CODE")));
    SortByTitleClick(*b.grid(), b.grid()->columnOfField(QStringLiteral("CODE"))); // descending
    EXPECT_LT(a.dsGrid.rowCount(), all);
    EXPECT_EQ(b.dsGrid.rowCount(), all);
    EXPECT_EQ(kbk.recordCount(), all);
    EXPECT_TRUE(a.dsGrid.sortKeys().empty());
    at(a, QStringLiteral("18210601020040000110"));
    b.dsGrid.setCurrentPosition(0);
    // Descending order puts the highest code first. Window a, filtered and unsorted, is not
    // affected by it.
    EXPECT_EQ(current(b), QStringLiteral("18210606043100000110"));

    // a delete in b takes b's row, never the one a shows as current
    execSql(QStringLiteral("insert into KBK_TBL (CODE, NAME) values ('T2', 'Удаляемый')"));
    // The row was inserted by plain SQL, past the data set, so it has to be read in before b can
    // stand on it.
    b.action(QStringLiteral("actRefresh"))->trigger();
    at(b, QStringLiteral("T2"));
    // Moves the shared data set onto a's row on purpose: a delete that trusted the data set's
    // current row would now remove the wrong record.
    ASSERT_TRUE(a.dsGrid.syncDataSetCurrent());
    {
        // The block ends the life of this answerer, so that it is gone before the one that answers
        // No is made.
        MessageBoxAnswerer yes(QMessageBox::Yes);
        b.action(QStringLiteral("actDelete"))->trigger();
        EXPECT_EQ(yes.texts, QStringList{QStringLiteral("Удалить запись?")});
    }
    EXPECT_EQ(count(QStringLiteral("CODE = 'T2'")), 0);
    EXPECT_EQ(count(QStringLiteral("CODE = '18210601020040000110'")), 1);
    EXPECT_EQ(current(a), QStringLiteral("18210601020040000110"));
    EXPECT_EQ(a.dsGrid.filterText(), QStringLiteral("CODE like '182106%'")); // the refresh kept both views
    EXPECT_EQ(b.dsGrid.sortKeys().size(), 1u);

    // answered No, the row stays and the list is still refreshed
    MessageBoxAnswerer no(QMessageBox::No);
    at(b, QStringLiteral("18210100000000000000"));
    b.action(QStringLiteral("actDelete"))->trigger();
    EXPECT_EQ(current(b), QStringLiteral("18210100000000000000"));
    // T2 was added and deleted and the refused delete took nothing, so the count is back where it
    // began.
    EXPECT_EQ(kbk.recordCount(), all);
}

// Rows are deleted one after another in the view's order, so the sort set below decides which rows
// come before the failing one and what the final message counts.
TEST_F(ListWindowTest, DeleteOfSelectedRowsSkipsRowZeroAndStopsAtARowStillReferenced)
{
    for (const char* code : {"T3", "T4"})
        execSql(QStringLiteral("insert into KBK_TBL (CODE, NAME) values (?, 'Свободный')"),
                {QString::fromLatin1(code)});
    // Rows inserted by SQL appear in the data set after a refresh, and the window is made from it
    // afterwards.
    RefreshKeepingPosition(kbk);
    TfrmTestBook w(ctx, kbk, true);
    SortByTitleClick(*w.grid(), w.grid()->columnOfField(QStringLiteral("CODE")));
    // in the view's order: 0, a code the percents use, T3, T4 (after the digits)
    for (const char* code : {"0", "18210101012020000110", "T3", "T4"}) {
        at(w, QString::fromLatin1(code));
        // Selection works by position in the view, so each code is located first to learn its
        // position.
        w.dsGrid.setSelected(w.dsGrid.currentPosition(), true);
    }
    // The cursor is parked on a row outside the selection, which shows that the delete goes by the
    // selection: this row must survive.
    at(w, QStringLiteral("18210100000000000000"));
    ErrorBoxCloser errors;
    MessageBoxAnswerer yes(QMessageBox::Yes);
    w.action(QStringLiteral("actDelete"))->trigger();
    EXPECT_EQ(yes.texts.value(0), QStringLiteral("Удалить все выделенные записи?"));
    ASSERT_EQ(errors.texts.size(), 1);
    // Four rows are selected. Row 0 is skipped, which leaves 3; the first of them is still
    // referenced and fails, so 0 are deleted and T3 and T4 are not reached.
    EXPECT_TRUE(errors.texts[0].contains(QStringLiteral("Удалено записей: 0 из 3.")));
    EXPECT_TRUE(errors.texts[0].contains(QStringLiteral("пропущено: 1")));
    EXPECT_EQ(count(QStringLiteral("CODE in ('0', '18210101012020000110', 'T3', 'T4')")), 4);
    EXPECT_EQ(kbk.recordCount(), kbk.totalRowCount());

    // without the referenced row the rest goes, row 0 stays
    at(w, QStringLiteral("18210101012020000110"));
    // The selection is built anew without the referenced code; leaving it selected would stop the
    // delete again.
    w.dsGrid.clearSelection();
    for (const char* code : {"0", "T3", "T4"}) {
        at(w, QString::fromLatin1(code));
        w.dsGrid.setSelected(w.dsGrid.currentPosition(), true);
    }
    w.action(QStringLiteral("actDelete"))->trigger();
    EXPECT_EQ(count(QStringLiteral("CODE in ('T3', 'T4')")), 0);
    EXPECT_EQ(count(QStringLiteral("CODE = '0'")), 1);
    // A delete that succeeds but skips row 0 reports it in an ordinary message. The next line
    // checks that no second error box came up.
    EXPECT_TRUE(yes.texts.last().contains(QStringLiteral("пропущено: 1")));
    EXPECT_TRUE(errors.texts.size() == 1);

    // rows without an ID are told apart from nothing: none is deleted, and the user hears why
    for (const char* code : {"T5", "T6"})
        execSql(QStringLiteral("insert into KBK_TBL (CODE, NAME) values (?, 'Свободный')"),
                {QString::fromLatin1(code)});
    fb::DataSet keyless;
    keyless.setDatabase(ctx.fibdbVetlan);
    keyless.setTransaction(ctx.fibtaRead);
    keyless.setUpdateTransaction(ctx.fibtaWrite);
    keyless.setSelectSql(QStringLiteral("select CODE, NAME from KBK_TBL where CODE in ('T5', 'T6')"));
    // A delete statement of its own makes deleting permitted here, so the action is enabled and
    // the missing ID is met only when the selected rows are looked up.
    keyless.setDeleteSql(QStringLiteral("delete from KBK_TBL where CODE = :OLD_CODE"));
    keyless.open();
    TfrmTestBook list(ctx, keyless, true);
    ASSERT_TRUE(list.action(QStringLiteral("actDelete"))->isEnabled());
    for (int p = 0; p < 2; ++p)
        list.dsGrid.setSelected(p, true);
    // Exactly one more message than before means that the user gets the explanation alone, without
    // first being asked to confirm a delete that cannot happen.
    const qsizetype asked = yes.texts.size();
    list.action(QStringLiteral("actDelete"))->trigger();
    ASSERT_EQ(yes.texts.size(), asked + 1);
    EXPECT_EQ(
        yes.texts.last(),
        QStringLiteral("Выделенные записи не удалены: в списке нет поля ID, по которому их можно найти."));
    EXPECT_EQ(count(QStringLiteral("CODE in ('T5', 'T6')")), 2);
}

// The layout is kept under a number that comes from the GRID_FORMAT parameter. A window picks the
// number up when it is created and writes its layout when it is closed.
TEST_F(ListWindowTest, TheLayoutOfAUserFormatIsSavedAtCloseAndRestoredInANewWindow)
{
    SetParameter(ctx, QStringLiteral("GRID_FORMAT"), QStringLiteral("Формат списков"),
                 QStringLiteral("integer"), QStringLiteral("1"));
    {
        TfrmTestBook w(ctx, kbk, true);
        w.show();
        EXPECT_EQ(w.GridFormat, 1);
        w.grid()->moveColumn(w.grid()->columnOfField(QStringLiteral("NAME")), 0);
        w.grid()->setShownColumnWidth(w.grid()->columnOfField(QStringLiteral("CODE")), 222);
        // Closing is what writes the layout. The block then destroys the window, so the next one
        // can get its columns from nowhere but the file.
        w.close();
    }
    const text::IniFile ini(ctx.appPath + QStringLiteral("Grids_Layout.ini"));
    // The section name is the format number, the form name, the caption and the grid name run
    // together, here "1frmTestBook.Справочник КБК.EhGrid". Another caption or number therefore has
    // a layout of its own.
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("1frmTestBook.") + kCaption + QStringLiteral(".EhGrid")));
    TfrmTestBook again(ctx, kbk, true);
    // This window is never shown, so the layout must have been restored during construction.
    EXPECT_EQ(again.grid()->columnPosition(again.grid()->columnOfField(QStringLiteral("NAME"))), 0);
    EXPECT_EQ(again.grid()->shownColumnWidth(again.grid()->columnOfField(QStringLiteral("CODE"))), 222);

    // the preset layout 0 is read, never written
    execSql(QStringLiteral("delete from PARAMETERS where CODE = 'GRID_FORMAT'"));
    // With the parameter gone the number falls back to 0. This window is shown and closed like the
    // first one, yet must leave no section for 0.
    TfrmTestBook preset(ctx, kbk, true);
    preset.show();
    EXPECT_EQ(preset.GridFormat, 0);
    preset.close();
    EXPECT_FALSE(text::IniFile(ctx.appPath + QStringLiteral("Grids_Layout.ini"))
                     .sectionExists(QStringLiteral("0frmTestBook.") + kCaption + QStringLiteral(".EhGrid")));
}

TEST_F(ListWindowTest, TheReportsDropDownListsTheNamedReportsOfTheCaption)
{
    TfrmTestBook w(ctx, kbk, true);
    // Fills the menu again on each call, so files written between two calls are seen. Separators,
    // which have no text, are turned into a dash to make their place checkable.
    const auto items = [&w] {
        w.FillReportsMenu();
        QStringList out;
        for (QAction* a : w.reportsMenu()->actions())
            out << (a->isSeparator() ? QStringLiteral("—") : a->text());
        return out;
    };
    // With no named reports there is nothing to remove, so the delete item and the separator are
    // absent too.
    EXPECT_EQ(items(), QStringList{QStringLiteral("Добавить...")});
    // A file named by the caption alone is the list's main report and does not belong in the menu.
    writeReport(kCaption + QStringLiteral(".fr3"), QStringLiteral("<report/>"));
    writeReport(kCaption + QStringLiteral(" - A.fr3"), QStringLiteral("<report/>"));
    // An ampersand in a menu text marks the shortcut letter, so it must be doubled to be shown:
    // B&C becomes "B&&C".
    writeReport(kCaption + QStringLiteral(" - B&C.fr3"), QStringLiteral("<report/>"));
    writeReport(QStringLiteral("Другой список - X.fr3"), QStringLiteral("<report/>"));
    // A folder whose name fits the pattern of a report file; it must not be listed.
    QDir().mkpath(ctx.appPath + QStringLiteral("Reports/") + kCaption + QStringLiteral(" - папка.fr3"));
    EXPECT_EQ(items(), (QStringList{"A", "B&&C", "—", "Добавить...", "Удалить..."}));
}

TEST_F(ListWindowTest, AReportNameIsAskedOnlyInDesignModeAndAPathIsRefused)
{
    TfrmTestBook w(ctx, kbk, true);
    {
        // Without the design parameter, adding explains itself in a message and asks for no name,
        // and printing reports that there is no report file.
        MessageBoxAnswerer ok(QMessageBox::Ok);
        w.action(QStringLiteral("actAddFRReport"))->trigger();
        EXPECT_TRUE(ok.texts.value(0).startsWith(QStringLiteral("Для добавления отчета необходимо")));
        w.action(QStringLiteral("actFRReport"))->trigger();
        EXPECT_EQ(ok.texts.value(1), QStringLiteral("По данной выборке нет отчета."));
        EXPECT_FALSE(w.ReportAvailable);
    }
    SetParameter(ctx, QStringLiteral("OPEN_REP_CONSTR"), QStringLiteral("Конструктор"),
                 QStringLiteral("string"), QStringLiteral("True"));
    // Queued before the action is triggered, because the input dialog blocks until it is closed.
    // The call runs in the dialog's own event loop, when it is already the active modal window.
    QTimer::singleShot(0, [] {
        auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->windowTitle(), QStringLiteral("Добавление отчета"));
        // Joined to the folder unchecked, this name would lead out of Reports.
        input->setTextValue(QStringLiteral("../../Вне папки"));
        input->accept();
    });
    MessageBoxAnswerer ok(QMessageBox::Ok);
    w.action(QStringLiteral("actAddFRReport"))->trigger();
    ASSERT_EQ(ok.texts.size(), 1);
    EXPECT_TRUE(ok.texts[0].startsWith(QStringLiteral("Название отчета не может содержать")));
    EXPECT_TRUE(QDir(m_app.path()).entryList({QStringLiteral("*.fr3")}, QDir::Files).isEmpty());
}

TEST_F(ListWindowTest, AListReportPrintsTheRowsAsTheWindowShowsThem)
{
    // This parameter supplies the variable that the template prints in its title, so its value is
    // expected as the first text.
    SetParameter(ctx, QStringLiteral("OKTMO_NAME"), QStringLiteral("Наименование"), QStringLiteral("string"),
                 QStringLiteral("Город N"));
    TfrmTestBook w(ctx, kbk, true);
    // The template reaches the rows by the data set's name, which is the list's caption, followed
    // by the field name.
    writeReport(
        kCaption + QStringLiteral(".fr3"),
        QStringLiteral("<report><page><title height=\"6\"><text h=\"5\">[Наименование МО]</text></title>"
                       "<data height=\"5\"><text h=\"5\">[\"") +
            kCaption + QStringLiteral("\".\"CODE\"]</text></data></page></report>"));
    w.dsGrid.setFilterText(QStringLiteral("CODE like '1821060%'"));
    SortByTitleClick(*w.grid(), w.grid()->columnOfField(QStringLiteral("CODE")));
    SortByTitleClick(*w.grid(), w.grid()->columnOfField(QStringLiteral("CODE"))); // descending
    // The preview is modal, so its closing is queued first. What would be printed is examined
    // afterwards, by preparing the same report again.
    QTimer::singleShot(0, [] {
        auto* preview = qobject_cast<report::PreviewWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        preview->reject();
    });
    w.action(QStringLiteral("actFRReport"))->trigger();
    EXPECT_TRUE(w.ReportAvailable);
    const report::PreparedReport pages = w.frxReport1().prepare();
    QStringList texts;
    for (const report::PreparedPage& page : pages.pages)
        for (const report::PreparedItem& item : page.items)
            if (item.kind == report::PreparedItem::Kind::Text)
                texts << item.lines.join(QLatin1Char(' '));
    // The title comes once, then one text for each row. The codes are taken from the window's
    // view, so its filter and order are part of what is compared.
    QStringList expected{QStringLiteral("Город N")};
    for (int p = 0; p < w.dsGrid.rowCount(); ++p)
        expected << w.dsGrid.value(p, kbk.fieldIndex(QStringLiteral("CODE"))).toString();
    EXPECT_EQ(texts, expected);
    // Guards the comparison above: if the filter had no effect, a report that ignored it would
    // pass as well.
    EXPECT_LT(w.dsGrid.rowCount(), kbk.recordCount());
    // Guards the order in the same way: index 0 is the title, so index 1 is the first row, the
    // highest code in descending order.
    EXPECT_EQ(expected[1], QStringLiteral("18210606043100000110"));
}

TEST_F(ListWindowTest, ReportVariablesAreLookedUpByTheParametersAndQuoted)
{
    // In SQL a doubled quote stands for one, so the stored name has single quotes around its last
    // word. They must come out doubled again in the variable.
    execSql(
        QStringLiteral("update KBK_TBL set NAME = 'Налог ''особый''' where CODE = '18210503010010000110'"));
    execSql(QStringLiteral("insert into RESOURCE_TBL (ID, FOR_MONTH, FOR_YEAR, STATE_DATE) "
                           "values ('R1', 3, 2024, '2024-04-01')"));
    fb::DataSet ds;
    ds.setDatabase(ctx.fibdbVetlan);
    ds.setTransaction(ctx.fibtaRead);
    // The query is there for its four parameters and is prepared but never opened. The casts give
    // each parameter a type, which Firebird needs to prepare it.
    ds.setSelectSql(
        QStringLiteral("select 1 as N from rdb$database where cast(:RESOURCE_ID as varchar(32)) <> '' "
                       "and cast(:KBK_CODE as varchar(20)) <> '' and cast(:KBK_ID as varchar(32)) <> '' "
                       "and cast(:OKTMO_CODE as varchar(20)) <> ''"));
    ds.prepare();
    // The real ID of the same row, so that looking it up by ID and by code can be expected to give
    // the same code and name.
    const QString kbkId = GetIdByCode(ctx, QStringLiteral("KBK_TBL"), QStringLiteral("ID"),
                                      QStringLiteral("18210503010010000110"), false, false)
                              .toString();
    (void)ds.setParam(QStringLiteral("RESOURCE_ID"), QStringLiteral("R1"));
    (void)ds.setParam(QStringLiteral("KBK_CODE"), QStringLiteral("18210503010010000110"));
    (void)ds.setParam(QStringLiteral("KBK_ID"), kbkId);
    (void)ds.setParam(QStringLiteral("OKTMO_CODE"), QStringLiteral("нет такого"));
    // A setting that is absent must give an empty variable instead of dropping it from the list.
    execSql(QStringLiteral("delete from PARAMETERS where CODE = 'OKTMO_NAME'"));
    const auto vars = ListReportVariables(ctx, &ds);
    // The fixed variable comes first, then each parameter in query order with what was looked up
    // for it. The code and name appear twice, found once by KBK_CODE and once by KBK_ID. The date
    // 2024-04-01 becomes 01.04.2024, and the unknown OKTMO code is kept while its name is just a
    // pair of quotes.
    const std::vector<std::pair<QString, QString>> expected{
        {"Наименование МО", ""},
        {"RESOURCE_ID", "'R1'"},
        {"FOR_MONTH", "'3'"},
        {"FOR_YEAR", "'2024'"},
        {"STATE_DATE", "'01.04.2024'"},
        {"KBK_CODE", "'18210503010010000110'"},
        {"KBK_NAME", "'Налог ''особый'''"},
        {"KBK_ID", "'" + kbkId + "'"},
        {"KBK_CODE", "'18210503010010000110'"},
        {"KBK_NAME", "'Налог ''особый'''"},
        {"OKTMO_CODE", "'нет такого'"},
        {"OKTMO_NAME", "''"},
    };
    EXPECT_EQ(vars, expected);
    // The fixture's set-up does not clear this table, so the test removes its own row.
    execSql(QStringLiteral("delete from RESOURCE_TBL where ID = 'R1'"));
}

TEST_F(ListWindowTest, APlainListTakesItsCaptionAfterCreationAndItsReportKeepsTheFirst)
{
    TfrmPlain w(ctx);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Свод"));
    // This list uses a data set of its own instead of the shared one, and the query is given after
    // the window exists.
    w.fibdsGrid.setSelectSql(
        QStringLiteral("select CODE, NAME from KBK_TBL where CODE starting with '18210604'"));
    w.fibdsGrid.open();
    w.setWindowTitle(QStringLiteral("Дополнительный свод"));
    // The fields are known once the data set is open, so columns are built from them after that.
    w.grid()->setColumnsFromFields();
    w.show();
    EXPECT_TRUE(w.action(QStringLiteral("actRefresh"))->isEnabled());
    // A list with neither editor nor table offers viewing and refreshing, and no changes to its
    // rows.
    EXPECT_FALSE(w.action(QStringLiteral("actAddNew"))->isEnabled());
    EXPECT_FALSE(w.action(QStringLiteral("actDelete"))->isEnabled());
    EXPECT_FALSE(w.grid()->multiSelect());
    // the report file follows the caption of the moment, its data set keeps the name it was made with
    writeReport(
        QStringLiteral("Дополнительный свод.fr3"),
        QStringLiteral("<report><page><data height=\"5\"><text h=\"5\">[\"Свод\".\"CODE\"]</text></data>"
                       "</page></report>"));
    QTimer::singleShot(0, [] {
        if (auto* preview = qobject_cast<report::PreviewWindow*>(QApplication::activeModalWidget()))
            preview->reject();
    });
    w.action(QStringLiteral("actFRReport"))->trigger();
    ASSERT_TRUE(w.ReportAvailable);
    QStringList texts;
    for (const report::PreparedPage& page : w.frxReport1().prepare().pages)
        for (const report::PreparedItem& item : page.items)
            texts << item.lines.join(QLatin1Char(' '));
    EXPECT_EQ(texts, (QStringList{"18210604011020000110", "18210604012020000110"}));
}

TEST_F(ListWindowTest, FrozenColumnsAreFewerThanTheColumns)
{
    TfrmTestBook w(ctx, kbk, true);
    w.show();
    // The limits are worked out from the actual number of columns, so the cases hold if the book
    // gains or loses some.
    const int columns = w.grid()->columnCount();
    ErrorBoxCloser errors;
    const struct
    {
        QString answer;
        int frozen;
        const char* error;
    } cases[] = {
        {QString::number(columns), 0, "Число закрепленных полей должно быть меньше числа полей списка."},
        {QStringLiteral("x"), 0, "Введено неверное число."},
        {QStringLiteral("-1"), 0, "Введено неверное число."},
        {QString::number(columns - 1), columns - 1, nullptr},
    };
    for (const auto& c : cases) {
        QTimer::singleShot(0, [answer = c.answer] {
            auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(input, nullptr);
            // The dialog proposes the current number. It is 0 every time because each earlier
            // answer was refused and froze nothing.
            EXPECT_EQ(input->textValue(), QStringLiteral("0"));
            input->setTextValue(answer);
            input->accept();
        });
        errors.texts.clear();
        w.action(QStringLiteral("actLockColumns"))->trigger();
        EXPECT_EQ(w.grid()->frozenColumnCount(), c.frozen) << c.answer.toStdString();
        // With no error box the list is empty and value(0) gives an empty string, which equals the
        // expected one for a case without an error.
        EXPECT_EQ(errors.texts.value(0), c.error ? QString::fromUtf8(c.error) : QString())
            << c.answer.toStdString();
        // Triggering a checkable action flips its mark by itself, so after a refused answer the
        // window has to set it back to match the grid.
        EXPECT_EQ(w.action(QStringLiteral("actLockColumns"))->isChecked(), c.frozen > 0);
    }
    w.action(QStringLiteral("actLockColumns"))->trigger(); // frozen: the second press unfreezes
    EXPECT_EQ(w.grid()->frozenColumnCount(), 0);
}

TEST_F(ListWindowTest, AListClosedInTheMainWindowSavesItsLayoutAndGoes)
{
    // A format number of its own, so that the section checked at the end cannot have come from the
    // test that uses 1.
    SetParameter(ctx, QStringLiteral("GRID_FORMAT"), QStringLiteral("Формат списков"),
                 QStringLiteral("integer"), QStringLiteral("2"));
    TVetlanState state;
    TfrmVetlanMain main(state);
    main.show();
    // Created on the heap because closing it in the main window destroys it. The QPointer turns
    // null at that moment, which is how the test notices.
    QPointer<TfrmTestBook> w = new TfrmTestBook(ctx, kbk, true);
    QMdiSubWindow* sub = state.ShowMdiChild(w);
    EXPECT_TRUE(sub->isMaximized());
    w->grid()->setShownColumnWidth(w->grid()->columnOfField(QStringLiteral("NAME")), 333);
    state.mdiArea->closeAllSubWindows();
    // Objects marked for later deletion are destroyed by the event loop, which does not run here,
    // so those events are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(state.mdiArea->subWindowList().isEmpty());
    const text::IniFile ini(ctx.appPath + QStringLiteral("Grids_Layout.ini"));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("2frmTestBook.") + kCaption + QStringLiteral(".EhGrid")));
    execSql(QStringLiteral("delete from PARAMETERS where CODE = 'GRID_FORMAT'"));
}

// The book's own card in place of the test editor: the list puts the row into edit state, the card saves
// or cancels it.
TEST_F(ListWindowTest, TheRecordCardSavesOrCancelsTheRowTheListOpenedItOn)
{
    TfrmEditRecordForm* card = nullptr;
    grid::DbLineEdit* name = nullptr;
    // The factory runs while the window is being constructed, so both pointers are set when the
    // lines below use them. The card is no TTestEditor, so w.editor is null in this test.
    TfrmTestBook w(ctx, kbk, true, [&](QWidget* list) {
        card = new TfrmEditRecordForm(&ctx, list, true, kbk);
        name = new grid::DbLineEdit(card->pnlPanel());
        name->setObjectName(QStringLiteral("edtNAME"));
        // Binds the input to the field: the text typed into it is what the card saves into NAME.
        name->setDataField(QStringLiteral("NAME"));
        return card;
    });
    at(w, QStringLiteral("18210602010020000110"));
    ASSERT_TRUE(w.action(QStringLiteral("actEdit"))->isEnabled());
    // Queued before the action, since the card runs modally. With the card as context, the call is
    // dropped if the card is destroyed first.
    QTimer::singleShot(0, card, [card, name] {
        name->setText(QStringLiteral("Из карточки"));
        card->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    });
    w.action(QStringLiteral("actEdit"))->trigger();
    EXPECT_EQ(count(QStringLiteral("CODE = '18210602010020000110' and NAME = 'Из карточки'")), 1);

    // Leaves the card while the list's insert is still open, so both the new row and the insert
    // state have to be taken back.
    QTimer::singleShot(0, card, [card] { card->reject(); });
    w.action(QStringLiteral("actAddNew"))->trigger();
    EXPECT_EQ(kbk.state(), fb::DataSet::State::Browse);
    EXPECT_EQ(kbk.recordCount(), kbk.totalRowCount());
    // The cursor returns to the row it stood on before the cancelled add.
    EXPECT_EQ(current(w), QStringLiteral("18210602010020000110"));
}

#include "ListWindowTest.moc"

TEST_F(ListWindowTest, AReportDrawnInTheDesignerFromAddIsSavedAndThenPrintsTheList)
{
    SetParameter(ctx, QStringLiteral("OPEN_REP_CONSTR"), QStringLiteral("Конструктор"),
                 QStringLiteral("string"), QStringLiteral("True"));
    TfrmTestBook w(ctx, kbk, true);
    int designed = 0;
    // One repeating timer plays the user, because two modal windows follow each other inside a
    // single trigger: first the question for the name, then the designer.
    QTimer hands;
    hands.setInterval(20);
    QObject::connect(&hands, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            input->setTextValue(QStringLiteral("Коды"));
            input->accept();
        } else if (auto* d = qobject_cast<report::DesignerWindow*>(modal); d && d->isVisible()) {
            // The count is checked afterwards: one means that the designer closed at the first
            // pass and was not opened again.
            ++designed;
            // A new template: a data band of the list with its codes, drawn with the designer's tools.
            d->findChild<QAction*>(QStringLiteral("actBand_data"))->trigger();
            d->findChild<QAction*>(QStringLiteral("actInsert_text"))->trigger();
            // With the caption filled in, the text reads ["Справочник КБК"."CODE"], the code field
            // of the list's data set.
            EXPECT_TRUE(d->properties()->setValue(QStringLiteral("#text"),
                                                  QStringLiteral("[\"%1\".\"CODE\"]").arg(kCaption)));
            EXPECT_TRUE(d->properties()->setValue(QStringLiteral("w"), QStringLiteral("60")));
            // Saved before the window is rejected, so the file exists by the time the trigger
            // returns.
            EXPECT_TRUE(d->save());
            d->reject();
        }
    });
    hands.start();
    w.action(QStringLiteral("actAddFRReport"))->trigger();
    EXPECT_EQ(designed, 1);
    // The caption, a dash and the typed name make the file name, the same pattern by which the
    // drop-down finds its reports.
    ASSERT_TRUE(QFileInfo::exists(ctx.appPath + QStringLiteral("Reports/") + kCaption + QStringLiteral(" - Коды.fr3")));

    // Design mode is switched off again, so that choosing the report leads to the preview and not
    // to the designer.
    SetParameter(ctx, QStringLiteral("OPEN_REP_CONSTR"), QStringLiteral("Конструктор"),
                 QStringLiteral("string"), QStringLiteral("False"));
    int previews = 0;
    // Removes the first handler but leaves the timer running, so the handler connected next starts
    // to work without another start.
    QObject::disconnect(&hands, nullptr, nullptr, nullptr);
    QObject::connect(&hands, &QTimer::timeout, [&] {
        if (auto* p = qobject_cast<report::PreviewWindow*>(QApplication::activeModalWidget())) {
            ++previews;
            p->reject();
        }
    });
    // The menu is built from the files on disk, so it must be filled again to contain the report
    // just saved.
    w.FillReportsMenu();
    QAction* named = nullptr;
    for (QAction* a : w.reportsMenu()->actions())
        if (a->text() == QStringLiteral("Коды"))
            named = a;
    ASSERT_NE(named, nullptr);
    named->trigger();
    EXPECT_EQ(previews, 1);
    QStringList texts;
    // After the named report was chosen, the same report object holds its template, so preparing
    // it again gives the pages that the preview showed.
    for (const report::PreparedPage& page : w.frxReport1().prepare().pages)
        for (const report::PreparedItem& item : page.items)
            texts << item.lines.join(QLatin1Char(' '));
    QStringList codes;
    for (int r = 0; r < w.dsGrid.rowCount(); ++r)
        codes << w.dsGrid.value(r, kbk.fieldIndex(QStringLiteral("CODE"))).toString();
    // The template has no title band, so the texts are the codes alone, one for each row in the
    // window's order.
    EXPECT_EQ(texts, codes);
}
