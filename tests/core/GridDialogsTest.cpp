/*
 * Drives the dialogs of a list window against a real database: totals, choice of columns, one
 * value for many records, and printing. A test makes a window over a data set, queues with onModal
 * what the user would do, and triggers the window's action, which blocks until that step has
 * closed the dialog. The results are then read from the grid, from the database or from the
 * printed pages. The database is made once and shared by the tests of the fixture, so they remove
 * rows and parameters that would disturb one another, while the folder of the layouts is new for
 * each test.
 */
#include "MessageBoxAnswerer.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_PrintGrid.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCreateDatabase.h"
#include "core/uDbContext.h"
#include "core/ufrmColumnList.h"
#include "core/ufrmEditManyRecords.h"
#include "core/ufrmErrorBox.h"
#include "core/ufrmGrid.h"
#include "core/ufrmSumList.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/ValueText.h"
#include "platform/report/Report.h"
#include "platform/report/preview/PreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kBookCaption = QStringLiteral("Справочник КБК");

// Runs `step` on the modal dialog of that class once it is shown.
template <typename T> void onModal(std::function<void(T&)> step)
{
    // A zero timer fires once an event loop runs, so this is called before the action is triggered
    // and fires inside the dialog's own loop. The step has to close the dialog, because the
    // trigger does not return until then. If the active dialog is of another class, the assertion
    // fails and the step is not run.
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

} // namespace

// The КБК book as a reference-book list states it.
class TfrmBook : public TfrmGrid
{
    Q_OBJECT
public:
    // setup() is static because it runs as an argument of the base constructor, before this object
    // exists. The data set is kept by address and has to outlive the window.
    TfrmBook(TDbContext& ctx, fb::DataSet& dataSet) : TfrmGrid(ctx, setup(dataSet), nullptr)
    {
        resize(800, 400);
    }

private:
    static TGridSetup setup(fb::DataSet& dataSet)
    {
        TGridSetup s;
        s.formName = QStringLiteral("frmBook");
        s.caption = kBookCaption;
        s.dataSet = &dataSet;
        s.tableName = QStringLiteral("KBK_TBL");
        // The list is the parent of the dialog, so Qt deletes a dialog that is still there when
        // the list goes.
        s.editor = [](QWidget* list) {
            return new QDialog(list);
        };
        return s;
    }
};

// A list without a descendant, over a select of its own.
class TfrmList : public TfrmGrid
{
    Q_OBJECT
public:
    // The select is run by the window's own fibdsGrid, so nothing has to be opened or closed by
    // the test.
    TfrmList(TDbContext& ctx, const QString& caption, const QString& sql) : TfrmGrid(ctx, nullptr)
    {
        setWindowTitle(caption);
        fibdsGrid.setSelectSql(sql);
        fibdsGrid.open();
        // The fields are known once the select has been opened, so the columns are made after
        // open().
        grid()->setColumnsFromFields();
        resize(800, 400);
    }
};

namespace {

// Each test gets a new application folder, a connection and the open КБК book. The members are
// destroyed in reverse order, so the data set goes before the context that holds its connection.
class GridDialogsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder is kept for the whole suite, and the rows one test commits are there for the
        // next.
        s_dbDir = std::make_unique<QTemporaryDir>();
        CreateVetlanDatabase(s_dbDir->filePath(QStringLiteral("Demo.fdb")),
                             QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
    }
    static void TearDownTestSuite() { s_dbDir.reset(); }

    void SetUp() override
    {
        // The layouts are saved under appPath, so a temporary folder keeps them from reaching
        // another test. It is set before queryDir() is asked for.
        ctx.appPath = m_app.path() + QLatin1Char('/');
        QDir().mkpath(ctx.queryDir());
        const QDir source(QStringLiteral(VETLAN_SOURCE_DIR "/query"));
        // The named queries are copied from the source tree; queryDir() ends in a separator, so
        // the file name is simply appended.
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), ctx.queryDir() + name);
        ctx.fibdbVetlan.connect({s_dbDir->filePath(QStringLiteral("Demo.fdb")),
                                 QStringLiteral("SYSDBA"),
                                 QStringLiteral("x"),
                                 {}});
        // The format parameter lies in the shared database. A test that stopped halfway could have
        // left it there, and the windows of the next one would start with other columns.
        execSql(QStringLiteral("delete from PARAMETERS where CODE = 'GRID_FORMAT'"));
        OpenNamedDataSet(ctx, kbk, QStringLiteral("NhiKBK"), {});
        // Names the table that posted changes go to, as the data set was opened from a named
        // query.
        kbk.setUpdateTable(QStringLiteral("KBK_TBL"));
    }
    void TearDown() override
    {
        // The data set is closed while its connection still exists.
        kbk.close();
        ctx.fibdbVetlan.disconnect();
    }

    // Runs one statement in a transaction of its own and commits it, so that other transactions
    // can see the change. The values fill the question marks in order, the first at index 0. A
    // data set that is already open has to be refreshed before it shows the change.
    void execSql(const QString& sql, const std::vector<fb::Value>& values = {})
    {
        fb::Transaction t(ctx.fibdbVetlan);
        t.start();
        fb::Statement q(ctx.fibdbVetlan, t);
        q.prepare(sql);
        for (int i = 0; i < static_cast<int>(values.size()); ++i)
            q.setParam(i, values[i]);
        q.execute();
        t.commit();
    }
    // Asks the database and not the list, so a test sees what was really stored. A null name comes
    // back as an empty text.
    QString kbkName(const QString& code)
    {
        fb::Transaction t(ctx.fibdbVetlan);
        t.start();
        fb::Statement q(ctx.fibdbVetlan, t);
        q.prepare(QStringLiteral("select NAME from KBK_TBL where CODE = ?"));
        q.setParam(0, code);
        q.execute();
        // Taken before the commit, which closes the cursor of the statement.
        const QString name = q.value(0).toString();
        t.commit();
        return name;
    }

    QTemporaryDir m_app;
    TDbContext ctx;
    fb::DataSet kbk;
    // Static, as the suite functions have no test object; resetting it removes the folder together
    // with the database.
    static inline std::unique_ptr<QTemporaryDir> s_dbDir;
};

// Closes the error boxes that open while it lives, remembering what they said.
class ErrorBoxCloser
{
public:
    ErrorBoxCloser()
    {
        // The timer also runs inside the event loop of a modal box, so a box is found within about
        // 10 ms while the code that opened it is still waiting. Modal windows of other classes are
        // left alone.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<TfrmErrorBox*>(QApplication::activeModalWidget())) {
                // The text is read before the box is rejected, since its owner may destroy it
                // right after.
                texts << box->incomingText();
                box->reject();
            }
        });
        m_timer.start();
    }
    QStringList texts;

private:
    // It ends together with this object, so its handler cannot run on a destroyed one.
    QTimer m_timer;
};

QString footer(TfrmGrid& w, const char* field)
{
    return w.grid()->footerText(w.grid()->columnOfField(QString::fromLatin1(field)));
}

} // namespace

TEST(SumListRulesTest, NumbersOfferSumAndAverageOtherFieldsCountAndValue)
{
    EXPECT_EQ(SumKindsOffered(false),
              (std::vector<grid::FooterKind>{grid::FooterKind::None, grid::FooterKind::Count,
                                             grid::FooterKind::FieldValue}));
    // None, count and current value, with sum and average added for numbers.
    EXPECT_EQ(SumKindsOffered(true).size(), 5u);
    // The dialog's cells hold the kinds as words, so each word has to lead back to the kind it
    // came from.
    for (grid::FooterKind kind : SumKindsOffered(true))
        EXPECT_EQ(SumKindOfText(SumKindText(kind)), kind);
    EXPECT_EQ(SumKindText(grid::FooterKind::FieldValue), QStringLiteral("текущее значение"));
}

TEST_F(GridDialogsTest, TheTotalsOfEveryKindCountOnlyTheValuesThatAreThere)
{
    // Row B has nulls in the three number columns. The sum of AMOUNT is 1.5 + 2.25 = 3.75, of R
    // 0.5 + 1.25 = 1.75, and the average of N is (3 + 4) / 2 = 3.5; a null taken as zero would
    // make it 7 / 3.
    TfrmList w(ctx, QStringLiteral("Итоги"),
               QStringLiteral("select 'A' as CODE, cast(1.5 as numeric(18,4)) as AMOUNT, 3 as N, "
                              "cast(0.5 as double precision) as R from rdb$database "
                              "union all select 'B', null, null, null from rdb$database "
                              "union all select 'C', cast(2.25 as numeric(18,4)), 4, "
                              "cast(1.25 as double precision) from rdb$database"));
    w.show();
    QAction* totals = w.action(QStringLiteral("actShowSumList"));
    ASSERT_TRUE(totals->isEnabled());
    const struct
    {
        const char* field;
        const char* kind;
    } choices[] = {{"CODE", "текущее значение"}, {"AMOUNT", "сумма"}, {"N", "среднее"}, {"R", "сумма"}};
    // The step refers to choices without copying it, which works because trigger() returns after
    // the dialog has closed, with choices still alive.
    onModal<TfrmSumList>([&choices](TfrmSumList& d) {
        auto* list = d.findChild<QTableWidget*>(QStringLiteral("lvColumns"));
        ASSERT_EQ(list->rowCount(), 4);
        // the defaults: a sum for numbers, a count for the rest
        EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("количество"));
        EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("сумма"));
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(list->item(row, 0)->text(), QString::fromLatin1(choices[row].field));
            // The kind is set as the text of the second cell, and the button then turns the words
            // back into kinds.
            list->item(row, 1)->setText(QString::fromUtf8(choices[row].kind));
        }
        d.findChild<QPushButton*>(QStringLiteral("btnApply"))->click();
    });
    totals->trigger();
    ASSERT_TRUE(w.grid()->sumListActive());
    EXPECT_TRUE(totals->isChecked());
    const QLocale locale = QLocale::system();
    // Position 2 is row C. The current value is not a total: it follows the current row, as the
    // move to row B below shows.
    w.dsGrid.setCurrentPosition(2);
    EXPECT_EQ(footer(w, "CODE"), QStringLiteral("C"));
    // A column without a mask shows a number's own digits, as the grid's cells do.
    EXPECT_EQ(footer(w, "AMOUNT"), locale.toString(3.75));
    EXPECT_EQ(footer(w, "N"), locale.toString(3.5)); // over the two that are not null
    EXPECT_EQ(footer(w, "R"), grid::displayText(fb::Value(1.75), QString(), locale));
    w.dsGrid.setCurrentPosition(1);
    EXPECT_EQ(footer(w, "CODE"), QStringLiteral("B"));

    // a count counts the rows shown; "(нет)" shows nothing
    onModal<TfrmSumList>([](TfrmSumList& d) {
        auto* list = d.findChild<QTableWidget*>(QStringLiteral("lvColumns"));
        list->item(0, 1)->setText(QStringLiteral("количество"));
        list->item(1, 1)->setText(QStringLiteral("(нет)"));
        d.findChild<QPushButton*>(QStringLiteral("btnApply"))->click();
    });
    // No dialog opens here and no event loop runs, so the step queued above waits for the next
    // trigger, which does open one.
    totals->trigger(); // on: switches them off
    EXPECT_FALSE(w.grid()->sumListActive());
    // Switching the totals off clears the kind of the column as well, not just the flag of the
    // grid.
    EXPECT_EQ(w.grid()->column(w.grid()->columnOfField(QStringLiteral("AMOUNT"))).footerKind,
              grid::FooterKind::None);
    totals->trigger();
    // Rows B and C are left, so the count goes to 2. The footers follow the filter without the
    // dialog being opened again.
    w.dsGrid.setFilterText(QStringLiteral("CODE <> 'A'"));
    EXPECT_EQ(footer(w, "CODE"), QStringLiteral("2"));
    EXPECT_EQ(footer(w, "AMOUNT"), QString());
}

TEST_F(GridDialogsTest, TotalsOverMoreThanAThousandRowsAreAskedFor)
{
    // Row N leads to N + 1 while N is below the limit, which gives exactly that many rows.
    // Firebird allows 1024 levels of recursion, so 1001 still fits.
    const QString rows = QStringLiteral("with recursive r(N) as (select 1 from rdb$database union all "
                                        "select N + 1 from r where N < %1) select N from r");
    // The two counts lie on either side of the limit: 1000 rows are totalled at once, 1001 bring
    // up the question.
    for (int count : {1000, 1001}) {
        TfrmList w(ctx, QStringLiteral("Строки"), rows.arg(count));
        MessageBoxAnswerer no(QMessageBox::No);
        onModal<TfrmSumList>(
            [](TfrmSumList& d) { d.findChild<QPushButton*>(QStringLiteral("btnApply"))->click(); });
        w.action(QStringLiteral("actShowSumList"))->trigger();
        if (count == 1000) {
            EXPECT_TRUE(no.texts.isEmpty());
            EXPECT_TRUE(w.grid()->sumListActive());
        } else {
            ASSERT_EQ(no.texts.size(), 1);
            EXPECT_EQ(no.captions[0], QStringLiteral("Внимание!"));
            EXPECT_EQ(no.texts[0], QStringLiteral("Количество строк в данном списке 1001.\nПодсчет итогов "
                                                  "может занять продолжительное время. Продолжить?"));
            // The answer No leaves the totals off although the choice of kinds was applied.
            EXPECT_FALSE(w.grid()->sumListActive());
        }
    }
}

TEST(ColumnListRulesTest, SelectAllIsGrayedWhileSomeColumnsAreHidden)
{
    // The first number is how many columns are checked, the second how many there are.
    EXPECT_EQ(SelectAllState(0, 4), Qt::Unchecked);
    EXPECT_EQ(SelectAllState(2, 4), Qt::PartiallyChecked);
    EXPECT_EQ(SelectAllState(4, 4), Qt::Checked);
}

namespace {

// The titles of the chooser's list with their checks: "+CODE", "-NAME".
QStringList checks(TfrmColumnList& d)
{
    auto* list = d.findChild<QListWidget*>(QStringLiteral("clbColumns"));
    QStringList out;
    // The items are taken in the order of the list, so a comparison also catches columns that have
    // changed places.
    for (int i = 0; i < list->count(); ++i)
        out << (list->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QStringLiteral("-")) +
                   list->item(i)->text();
    return out;
}

// The fields of the visible columns in the order the grid gives them; hidden ones are left out.
QStringList shown(TfrmGrid& w)
{
    QStringList out;
    for (int c : w.grid()->visibleColumns())
        out << w.grid()->column(c).fieldName;
    return out;
}

} // namespace

TEST_F(GridDialogsTest, EachFormatKeepsItsColumnsAndCancelKeepsTheFormatInForce)
{
    {
        // the user formats as the user left them: 1 without NAME, 2 without IS_ACTIVE and with NAME first
        TfrmBook w(ctx, kbk);
        // One grid is saved twice: SaveGridLayout writes its present state under the given number,
        // so what is changed afterwards goes into the second layout alone.
        grid::DataGrid& g = *w.grid();
        g.setColumnVisible(g.columnOfField(QStringLiteral("NAME")), false);
        SaveGridLayout(g, 1, ctx.appPath);
        // Undoes the change made for format 1, as the second layout starts from the same grid.
        g.setColumnVisible(g.columnOfField(QStringLiteral("NAME")), true);
        g.setColumnVisible(g.columnOfField(QStringLiteral("IS_ACTIVE")), false);
        g.moveColumn(g.columnOfField(QStringLiteral("NAME")), 0);
        SaveGridLayout(g, 2, ctx.appPath);
    }
    // A window takes its format from this parameter when it is made, so the parameter is written
    // first.
    SetParameter(ctx, QStringLiteral("GRID_FORMAT"), QStringLiteral("Формат списков"),
                 QStringLiteral("integer"), QStringLiteral("1"));
    TfrmBook w(ctx, kbk);
    w.show();
    ASSERT_EQ(w.GridFormat, 1);
    EXPECT_EQ(shown(w), (QStringList{"ID", "CODE", "IS_ACTIVE"}));
    QAction* columns = w.action(QStringLiteral("actSelectColumns"));
    ASSERT_TRUE(columns->isEnabled());

    onModal<TfrmColumnList>([](TfrmColumnList& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Список полей"));
        auto* format = d.findChild<QComboBox*>(QStringLiteral("cbbGridColumns"));
        auto* list = d.findChild<QListWidget*>(QStringLiteral("clbColumns"));
        auto* all = d.findChild<QCheckBox*>(QStringLiteral("chkbSelectAll"));
        // The position in the combo box is the number of the format, 0 being the preset.
        EXPECT_EQ(format->currentIndex(), 1);
        EXPECT_EQ(checks(d), (QStringList{"+ID", "+CODE", "-NAME", "+IS_ACTIVE"}));
        EXPECT_TRUE(list->isEnabled());
        EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
        format->setCurrentIndex(0); // the preset: every column, not to be edited
        EXPECT_EQ(checks(d), (QStringList{"+ID", "+CODE", "+NAME", "+IS_ACTIVE"}));
        EXPECT_FALSE(list->isEnabled());
        EXPECT_FALSE(all->isEnabled());
        EXPECT_EQ(all->checkState(), Qt::Checked);
        // The list takes over both the checks and the column order of the format, so NAME now
        // comes first.
        format->setCurrentIndex(2);
        EXPECT_EQ(checks(d), (QStringList{"+NAME", "+ID", "+CODE", "-IS_ACTIVE"}));
        EXPECT_TRUE(list->isEnabled());
        d.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    columns->trigger();
    // Looking through formats 0 and 2 has changed nothing, since Cancel was pressed: neither the
    // number nor the columns of the grid.
    EXPECT_EQ(w.GridFormat, 1);
    EXPECT_EQ(shown(w), (QStringList{"ID", "CODE", "IS_ACTIVE"}));

    // format 2 saved with CODE hidden as well; "Выбрать все" from grayed checks every column
    onModal<TfrmColumnList>([](TfrmColumnList& d) {
        d.findChild<QComboBox*>(QStringLiteral("cbbGridColumns"))->setCurrentIndex(2);
        auto* all = d.findChild<QCheckBox*>(QStringLiteral("chkbSelectAll"));
        all->click();
        EXPECT_EQ(checks(d), (QStringList{"+NAME", "+ID", "+CODE", "+IS_ACTIVE"}));
        EXPECT_EQ(all->checkState(), Qt::Checked);
        auto* list = d.findChild<QListWidget*>(QStringLiteral("clbColumns"));
        // In the order of format 2 the items are NAME, ID, CODE and IS_ACTIVE, so 2 and 3 are the
        // last two and the first two remain.
        list->item(2)->setCheckState(Qt::Unchecked);
        list->item(3)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(all->checkState(), Qt::PartiallyChecked); // it follows the checks
        d.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    });
    columns->trigger();
    // Saving also puts the chosen format in force in this window, with the columns just checked.
    EXPECT_EQ(w.GridFormat, 2);
    EXPECT_EQ(shown(w), (QStringList{"NAME", "ID"}));
    w.close();
    TfrmBook again(ctx, kbk); // GRID_FORMAT is still 1: the options dialog alone changes it
    EXPECT_EQ(shown(again), (QStringList{"ID", "CODE", "IS_ACTIVE"}));
    again.GridFormat = 2;
    // Read back from the folder: the layout saved at the beginning still showed CODE, so the
    // button has written over it.
    RestoreGridLayout(*again.grid(), 2, ctx.appPath);
    EXPECT_EQ(shown(again), (QStringList{"NAME", "ID"}));
    execSql(QStringLiteral("delete from PARAMETERS where CODE = 'GRID_FORMAT'"));
}

TEST_F(GridDialogsTest, TypedValuesReadInTheLocaleAsTheFieldsType)
{
    fb::DataSet ds;
    ds.setDatabase(ctx.fibdbVetlan);
    ds.setTransaction(ctx.fibtaRead);
    // One column for each type the reader tells apart; the values are of no interest, just the
    // types of the fields.
    ds.setSelectSql(QStringLiteral("select cast(1 as smallint) as S, cast(1 as numeric(18,4)) as A, "
                                   "cast(1 as double precision) as D, cast('x' as varchar(10)) as T, "
                                   "current_date as DT from rdb$database"));
    ds.open();
    const auto field = [&ds](const char* name) {
        return ds.field(ds.fieldIndex(QString::fromLatin1(name)));
    };
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const struct
    {
        const char* field;
        const QLocale* locale;
        QString text;
        // An empty optional means that the text is refused for that field.
        std::optional<fb::Value> value;
    } cases[] = {
        {"A", &ru, QStringLiteral("1\u00A0234,5"), fb::Value::amount(12345000)},
        {"A", &ru, QStringLiteral("-0,0005"), fb::Value::amount(-5)},
        {"A", &ru, QStringLiteral("-0,00005"), std::nullopt}, // more decimals than the field keeps
        {"A", &en, QStringLiteral("1,234.5"), fb::Value::amount(12345000)},
        {"A", &ru, QStringLiteral("12a"), std::nullopt},
        {"S", &ru, QStringLiteral("7"), fb::Value(7)},
        {"S", &ru, QStringLiteral("1,5"), std::nullopt},
        {"S", &ru, QStringLiteral("99999999999999999999999"), std::nullopt},
        {"D", &ru, QStringLiteral("0,25"), fb::Value(0.25)},
        {"T", &ru, QStringLiteral(" 1,5 "), fb::Value(QStringLiteral(" 1,5 "))},
        {"DT", &ru, QStringLiteral("31.12.2026"), fb::Value(QDate(2026, 12, 31))},
    };
    // In the first case the non-breaking space groups the digits in Russian and the comma is the
    // decimal sign, so 1234.5 becomes 12345000 ten-thousandths. The same amount is written 1,234.5
    // in English. The field keeps four decimals: -0,0005 is -5 units, while -0,00005 is refused
    // and not rounded. A text field keeps its blanks and is not read as a number.
    for (const auto& c : cases)
        EXPECT_EQ(ManyRecordsValue(field(c.field), c.text, *c.locale), c.value)
            << c.field << " " << c.text.toStdString();
    // The kind decides which input the dialog shows, as the test of many rows sees for a text and
    // a number.
    EXPECT_EQ(ManyValueKind(field("A")), TManyValueKind::Number);
    EXPECT_EQ(ManyValueKind(field("DT")), TManyValueKind::Date);
    EXPECT_EQ(ManyValueKind(field("T")), TManyValueKind::Text);
}

TEST_F(GridDialogsTest, OnlyTheTablesOwnStoredColumnsCanBeSetOverManyRows)
{
    TfrmBook book(ctx, kbk);
    QStringList fields;
    // The result holds column indices of the grid, which are turned into field names here.
    for (int c : ManyRecordsColumns(*book.grid()))
        fields << book.grid()->column(c).fieldName;
    EXPECT_EQ(fields, (QStringList{"CODE", "NAME", "IS_ACTIVE"}));

    // the percents list: the joined КБК and territory columns and the sum of three shares are not the table's
    fb::DataSet percents;
    OpenNamedDataSet(ctx, percents, QStringLiteral("NhiPercents"), {});
    // The window still states KBK_TBL as its table, but the columns expected below are those of
    // PERCENTS_TBL, so it is the data set's update table that counts.
    percents.setUpdateTable(QStringLiteral("PERCENTS_TBL"));
    TfrmBook list(ctx, percents);
    fields.clear();
    for (int c : ManyRecordsColumns(*list.grid()))
        fields << list.grid()->column(c).fieldName;
    EXPECT_FALSE(fields.contains(QStringLiteral("ID")));
    EXPECT_TRUE(fields.contains(QStringLiteral("RF_PERCENT")));
    // The reference to the КБК row is a column of the table itself, unlike the code and name
    // joined through it.
    EXPECT_TRUE(fields.contains(QStringLiteral("KBK_ID")));
    for (const char* other :
         {"KBK_CODE", "KBK_NAME", "BUDGET_RECIPIENT_CODE", "BUDGET_RECIPIENT_NAME", "GP_SP_VGT_GOZ_PERCENT"})
        EXPECT_FALSE(fields.contains(QString::fromLatin1(other))) << other;
}

TEST_F(GridDialogsTest, ManyRowsAreSetByTheirKeyAndRowZeroIsSkipped)
{
    // The database is shared, so rows left by an earlier run of such a test go first; their codes
    // would collide with the new ones.
    execSql(QStringLiteral("delete from KBK_TBL where CODE starting with 'T'"));
    for (const char* code : {"T1", "T2", "T3"})
        execSql(QStringLiteral("insert into KBK_TBL (CODE, NAME) values (?, 'Свободный')"),
                {QString::fromLatin1(code)});
    // kbk was opened in SetUp, before these rows were inserted.
    RefreshKeepingPosition(kbk);
    TfrmBook w(ctx, kbk);
    w.show();
    grid::DataGrid& g = *w.grid();
    // Marks the rows with the given codes and no others. It works by position under the filter in
    // force, so a row that the filter hides cannot be marked and fails the assertion.
    const auto select = [&w](std::initializer_list<const char*> codes) {
        w.dsGrid.clearSelection();
        for (const char* code : codes) {
            ASSERT_TRUE(w.dsGrid.locate(QStringLiteral("CODE"), QString::fromLatin1(code)));
            w.dsGrid.setSelected(w.dsGrid.currentPosition(), true);
        }
    };
    // each post takes the row out of the view: the next rows are found by their key, not by place
    w.dsGrid.setFilterText(QStringLiteral("NAME = 'Свободный' or CODE = '0'"));
    // Three rows are marked, but the one with code 0 is not to be changed, which gives "2 из 2"
    // and one skipped in the message below.
    select({"0", "T1", "T2"});
    // With this column hidden the changes still have to reach the right rows.
    g.setColumnVisible(g.columnOfField(QStringLiteral("ID")), false);
    // The current cell, NAME in row T1, gives the dialog its first column and its first value.
    g.setCurrentColumn(g.columnOfField(QStringLiteral("NAME")));
    ASSERT_TRUE(w.dsGrid.locate(QStringLiteral("CODE"), QStringLiteral("T1")));
    QAction* many = w.action(QStringLiteral("actEditMany"));
    ASSERT_TRUE(many->isEnabled());
    onModal<TfrmEditManyRecords>([](TfrmEditManyRecords& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Изменение выбранных записей"));
        auto* columns = d.findChild<QComboBox*>(QStringLiteral("cbbColumns"));
        EXPECT_EQ(columns->currentText(), QStringLiteral("NAME")); // the column of the current cell
        auto* text = d.findChild<QLineEdit*>(QStringLiteral("edtValue"));
        EXPECT_TRUE(text->isVisibleTo(&d));
        EXPECT_EQ(text->text(), QStringLiteral("Свободный"));
        // Another column brings another input: the text line gives way to the number line.
        columns->setCurrentIndex(columns->findText(QStringLiteral("IS_ACTIVE")));
        EXPECT_FALSE(text->isVisibleTo(&d));
        auto* number = d.findChild<QLineEdit*>(QStringLiteral("ceValue"));
        EXPECT_TRUE(number->isVisibleTo(&d));
        // The field takes whole numbers, so the button brings up a message and the dialog stays
        // open for a second try.
        number->setText(QLocale::system().toString(1.5)); // refused as the record card refuses it
        d.findChild<QPushButton*>(QStringLiteral("btnEdit"))->click();
        EXPECT_TRUE(d.isVisible());
        columns->setCurrentIndex(columns->findText(QStringLiteral("NAME")));
        text->setText(QStringLiteral("Изменено списком"));
        d.findChild<QPushButton*>(QStringLiteral("btnEdit"))->click();
    });
    {
        // It has to exist before the trigger, because both messages appear while the trigger is
        // running: first the refusal, then the count.
        MessageBoxAnswerer ok(QMessageBox::Ok);
        many->trigger();
        ASSERT_EQ(ok.texts.size(), 2);
        EXPECT_EQ(ok.texts[0], QStringLiteral("В поле можно ввести только целое число: «%1»")
                                   .arg(QLocale::system().toString(1.5)));
        EXPECT_EQ(ok.texts[1],
                  QStringLiteral("Изменено записей: 2 из 2.\nЗаписи с кодом \"0\" не изменяются, "
                                 "пропущено: 1."));
    }
    EXPECT_EQ(kbkName(QStringLiteral("T1")), QStringLiteral("Изменено списком"));
    EXPECT_EQ(kbkName(QStringLiteral("T2")), QStringLiteral("Изменено списком"));
    EXPECT_EQ(kbkName(QStringLiteral("T3")), QStringLiteral("Свободный"));
    // The row was marked, so just the rule about code 0 has kept it from being changed.
    EXPECT_NE(kbkName(QStringLiteral("0")), QStringLiteral("Изменено списком"));
    EXPECT_EQ(w.dsGrid.selectionCount(), 0); // the list was refreshed

    // "Обнулить": the chosen column of every selected row becomes null, quietly when all changed
    w.dsGrid.clearFilter();
    select({"T1", "T3"});
    onModal<TfrmEditManyRecords>([](TfrmEditManyRecords& d) {
        // A null needs no value, so the input for it disappears. The column is still NAME, taken
        // from the current cell.
        d.findChild<QCheckBox*>(QStringLiteral("cbNull"))->setChecked(true);
        EXPECT_FALSE(d.findChild<QLineEdit*>(QStringLiteral("edtValue"))->isVisibleTo(&d));
        d.findChild<QPushButton*>(QStringLiteral("btnEdit"))->click();
    });
    MessageBoxAnswerer none(QMessageBox::Ok);
    many->trigger();
    // No row was skipped this time, so no count is shown.
    EXPECT_TRUE(none.texts.isEmpty());
    EXPECT_EQ(kbkName(QStringLiteral("T1")), QString());
    EXPECT_EQ(kbkName(QStringLiteral("T3")), QString());
    // T2 was not marked in the second run and keeps the name from the first.
    EXPECT_EQ(kbkName(QStringLiteral("T2")), QStringLiteral("Изменено списком"));
}

TEST_F(GridDialogsTest, ARefusedPostStopsTheWalkCancelsItsRowAndSaysHowManyChanged)
{
    execSql(QStringLiteral("delete from KBK_TBL where CODE starting with 'T'"));
    for (const char* code : {"T1", "T2", "T3"})
        execSql(QStringLiteral("insert into KBK_TBL (CODE, NAME) values (?, 'Свободный')"),
                {QString::fromLatin1(code)});
    RefreshKeepingPosition(kbk);
    TfrmBook w(ctx, kbk);
    // Sorting by code sets the order of the walk: T1 is changed first and T2 is the one refused.
    SortByTitleClick(*w.grid(), w.grid()->columnOfField(QStringLiteral("CODE")));
    for (const char* code : {"T1", "T2", "T3"}) {
        ASSERT_TRUE(w.dsGrid.locate(QStringLiteral("CODE"), QString::fromLatin1(code)));
        w.dsGrid.setSelected(w.dsGrid.currentPosition(), true);
    }
    w.grid()->setCurrentColumn(w.grid()->columnOfField(QStringLiteral("CODE")));
    // one code for all three: the second breaks the codes' uniqueness
    onModal<TfrmEditManyRecords>([](TfrmEditManyRecords& d) {
        d.findChild<QLineEdit*>(QStringLiteral("edtValue"))->setText(QStringLiteral("TX"));
        d.findChild<QPushButton*>(QStringLiteral("btnEdit"))->click();
    });
    // Made after the step is queued and before the trigger: the error box opens while the trigger
    // is running and would otherwise wait for a user.
    ErrorBoxCloser errors;
    w.action(QStringLiteral("actEditMany"))->trigger();
    ASSERT_EQ(errors.texts.size(), 1);
    EXPECT_TRUE(errors.texts[0].contains(QStringLiteral("Изменено записей: 1 из 3.")))
        << errors.texts[0].toStdString();
    // The refused row was cancelled, not left in edit, so the data set can be used again.
    EXPECT_EQ(kbk.state(), fb::DataSet::State::Browse);
    // The first row keeps its new code, as its post went through before the refusal. T2 still has
    // its old code, and T3 was not reached.
    EXPECT_EQ(kbkName(QStringLiteral("TX")), QStringLiteral("Свободный"));
    EXPECT_EQ(kbkName(QStringLiteral("T2")), QStringLiteral("Свободный"));
    EXPECT_EQ(kbkName(QStringLiteral("T3")), QStringLiteral("Свободный"));
    EXPECT_TRUE(w.dsGrid.locate(QStringLiteral("CODE"), QStringLiteral("TX"))); // refreshed
    EXPECT_EQ(kbk.recordCount(), kbk.totalRowCount());
    // The codes begin with T, so this removes TX too and leaves the shared table as it was.
    execSql(QStringLiteral("delete from KBK_TBL where CODE starting with 'T'"));
}

namespace {

// The pages of a PDF as pdftotext reads them, one text per page.
QStringList pdfPages(const QString& pdf)
{
    QProcess p;
    // Needs the pdftotext program. The option -layout keeps texts placed as on the page, and the
    // last dash sends them to the standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // A form feed ends each page, which leaves an empty piece after the last one. Empty output
    // also splits into one empty piece, so a failed run gives an empty list and the caller's
    // assertion stops there.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

TEST_F(GridDialogsTest, AListPrintsItsShownRowsAndColumnsLandscapeAboveEightColumns)
{
    SetParameter(ctx, QStringLiteral("OKTMO_NAME"), QStringLiteral("Наименование"), QStringLiteral("string"),
                 QStringLiteral("Северный район"));
    // Nine columns, one more than a portrait page takes.
    const QString nine = QStringLiteral(
        "select CODE, NAME, IS_ACTIVE, 'c4' as C4, 'c5' as C5, 'c6' as C6, 'c7' as C7, 'c8' as C8, "
        "cast(1234.5 as numeric(18,4)) as AMOUNT from KBK_TBL where CODE starting with '1821060'");
    // The square brackets have to come out in print as plain characters of the caption.
    TfrmList w(ctx, QStringLiteral("Список КБК [налоги]"), nine);
    grid::DataGrid& g = *w.grid();
    g.setColumnCaption(g.columnOfField(QStringLiteral("C4")), QStringLiteral("Прочее|четвертое"));
    g.setColumnCaption(g.columnOfField(QStringLiteral("C5")), QStringLiteral("Прочее|пятое"));
    // The codes are searched for in one piece in the text of the PDF, so their column is given
    // room.
    g.setShownColumnWidth(g.columnOfField(QStringLiteral("CODE")), 200);
    g.setShownColumnWidth(g.columnOfField(QStringLiteral("NAME")), 400);
    // One code is filtered out, and the printed text must not contain it.
    w.dsGrid.setFilterText(QStringLiteral("CODE <> '18210601020040000110'"));
    ASSERT_GT(w.dsGrid.rowCount(), 2);
    w.show();

    // the action shows the preview of the report
    QAction* print = w.action(QStringLiteral("actPrint"));
    ASSERT_TRUE(print->isEnabled());
    QSizeF pageSize;
    // The size is copied out while the preview is open, since its report is not within reach after
    // reject().
    onModal<report::PreviewWindow>([&pageSize](report::PreviewWindow& preview) {
        pageSize = preview.report().pages.at(0).size;
        preview.reject();
    });
    print->trigger();
    EXPECT_GT(pageSize.width(), pageSize.height());

    // A fixed time lets the heading be compared as a whole, date and time included.
    const QDateTime at(QDate(2026, 12, 31), QTime(9, 5));
    const QString pdf = m_app.filePath(QStringLiteral("list.pdf"));
    GridReport(g, w.windowTitle(), QStringLiteral("Северный район"), at)->exportToPdf(pdf);
    const QStringList pages = pdfPages(pdf);
    ASSERT_FALSE(pages.isEmpty());
    const QString& first = pages[0];
    EXPECT_TRUE(first.contains(QStringLiteral("Список КБК [налоги] - 31.12.2026 09:05")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Прочее")));
    EXPECT_TRUE(first.contains(QStringLiteral("четвертое")));
    EXPECT_TRUE(first.contains(QStringLiteral("Северный район")));
    // The rows may run over several pages, so the pages are searched together.
    const QString all = pages.join(QLatin1Char('\n'));
    const int code = w.dsGrid.fieldIndex(QStringLiteral("CODE"));
    for (int p = 0; p < w.dsGrid.rowCount(); ++p)
        EXPECT_TRUE(all.contains(w.dsGrid.value(p, code).toString())) << p;
    EXPECT_FALSE(all.contains(QStringLiteral("18210601020040000110"))); // filtered out
    // The amount is printed with the text the grid shows for it.
    EXPECT_TRUE(all.contains(g.gridModel()->cellText(0, g.columnOfField(QStringLiteral("AMOUNT")))));

    // a hidden column is not printed; eight columns keep the portrait page
    g.setColumnVisible(g.columnOfField(QStringLiteral("C8")), false);
    const int amount = g.columnOfField(QStringLiteral("AMOUNT"));
    // The kind of the footer and the switch for the whole grid are separate settings, and both are
    // set for the total to print.
    g.setColumnFooter(amount, grid::FooterKind::Sum);
    g.setSumListActive(true); // the totals print under the rows
    const report::PreparedReport portrait = GridReport(g, w.windowTitle(), {}, at)->prepare();
    ASSERT_FALSE(portrait.pages.empty());
    EXPECT_LT(portrait.pages[0].size.width(), portrait.pages[0].size.height());
    bool total = false;
    // The total comes after the last row, so it is looked for on the last page. An item may hold
    // its text in several lines, which are joined before the comparison.
    for (const report::PreparedItem& item : portrait.pages.back().items) {
        EXPECT_FALSE(item.lines.contains(QStringLiteral("c8")));
        total = total || item.lines.join(QString()) == g.footerText(amount);
    }
    EXPECT_TRUE(total) << g.footerText(amount).toStdString();

    // a page chosen in the preview gets the table fitted to its width
    const QPageLayout wide(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 10, 15, 10),
                           QPageLayout::Millimeter);
    const report::PreparedReport fitted = GridReport(g, w.windowTitle(), {}, at, wide)->prepare();
    double right = 0;
    // The rightmost edge of the items on the page is taken as the edge of the table.
    for (const report::PreparedItem& item : fitted.pages.at(0).items)
        right = std::max(right, item.rect.right());
    // A4 on its side is 297 mm wide, so with a right margin of 15 mm the table has to end at 282
    // mm, give or take half a millimetre.
    EXPECT_NEAR(right, 297 - 15, 0.5);
    // The parameter was committed to the shared database, where later tests would find it.
    execSql(QStringLiteral("delete from PARAMETERS where CODE = 'OKTMO_NAME'"));
}

#include "GridDialogsTest.moc"
