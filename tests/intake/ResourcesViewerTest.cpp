// The resources viewer on months loaded by vetlan-load: its tree, its sums, the deletion of a month and
// the clean-up of what an interrupted load left.
#include "../platform/sheet/SheetReadBack.h"
#include "MessageBoxAnswerer.h"
#include "ModalHands.h"
#include "Screenshot.h"
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Crc.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Export.h"
#include "core/ufrmCrossQuery.h"
#include "core/uVetlanState.h"
#include "core/ufrmVetlanMain.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uIntakeMenu.h"
#include "intake/uResource.h"
#include "intake/ufrmAddCalcColumn.h"
#include "intake/ufrmGroupContentsBy.h"
#include "intake/ufrmResources.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// PAY_COUNT and the 40 sums, in ten-thousandths.
using TTotals = std::array<std::int64_t, 1 + kIndicatorCount>;

// Turns a decimal text into ten-thousandths with integer arithmetic, so sums over many rows stay
// exact. "12.3400" splits into 12 and 3400 and gives 12 * 10000 + 3400 = 123400; an empty text
// gives 0.
std::int64_t amountOf(const QString& text)
{
    // The sign is set aside before the split and applied to the finished value. Read as part of
    // the whole number it would be lost for amounts such as "-0.2500", whose whole part is 0.
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringList parts = text.mid(negative ? 1 : 0).split(QLatin1Char('.'));
    // The fraction is added as it is read, so it must have four digits: "7.5000" gives 75000, but
    // "7.5" would give 70005. A text without a point has no fraction.
    const std::int64_t value = parts[0].toLongLong() * 10000 + (parts.size() > 1 ? parts[1].toLongLong() : 0);
    return negative ? -value : value;
}

} // namespace

// Each test gets a new fixture object, so both months are generated and loaded afresh and a test
// may delete them freely. SetUp leaves the database with two loaded months, one unfinished
// resource and two debtor resources; the tests compare the viewer with m_expected, whose sums come
// from the generator's own list and not from the database.
class ResourcesViewerTest : public DemoDbFixture
{
protected:
    // The order counts: the database and the queries must be in place before the months are
    // loaded, and the hand-made rows go in last, once both loader processes have ended.
    void SetUp() override
    {
        // The qualified name picks VetlanDbFixture's SetUp, so an override in DemoDbFixture, the
        // direct base, would not run here.
        VetlanDbFixture::SetUp();
        // The query folder is removed before the installed queries are copied, so nothing left in
        // it from before can take part.
        QDir(ctx.queryDir()).removeRecursively();
        CopyInstalledQueries(ctx.appPath);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test starts
        // without the decryptor.
        ASSERT_TRUE(InstallSqlDecryptor(ctx));
        emptyLoadedMonths();
        // Position 0 is January and 1 is February; the tests look up a month's totals as
        // m_expected[month - 1].
        m_expected[0] = loadMonth(QStringLiteral("01.2024"), QStringLiteral("11"));
        m_expected[1] = loadMonth(QStringLiteral("02.2024"), QStringLiteral("12"));
        // What a load cut short left in March, and debtor resources, which have no contents: one of
        // February, one of a year with no loaded month.
        execSql(QStringLiteral("insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH) "
                               "values ('UNFINISHED', '2024-04-10', 2024, 3)"));
        // The file row is tied to the unfinished resource. The clean-up test follows this link: it
        // must stay while a load holds the lock, and be null once the resource is gone.
        execSql(QStringLiteral("insert into VETLAN_FILE_TBL (NAME, CRC32, RESOURCE_ID) "
                               "values ('TAX_CUT.txt', '00000000', 'UNFINISHED')"));
        // This row shares its year and month with the loaded February, so a lookup by period alone
        // would find two resources; IS_LOADED = 1 tells them apart.
        execSql(QStringLiteral("insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH) "
                               "values ('DEBTORS', '2024-03-10', 2024, 2)"));
        // Gives the tree its "2023:" node, which has no month beneath it.
        execSql(QStringLiteral("insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH) "
                               "values ('DEBTORS2023', '2023-12-10', 2023, 11)"));
    }

    // Generates a month, loads it with the runner and gives the totals the generator meant it to load.
    TTotals loadMonth(const QString& period, const QString& seed)
    {
        // The list of expected rows lies beside the month's folder and not in it, so the file loop
        // below does not register it as a file to load. It stays in m_work for the test, and the
        // grouping test reads "01.2024.csv" again.
        const QString folder = m_work.filePath(period);
        const QString expected = m_work.filePath(period + QStringLiteral(".csv"));
        QProcess generator;
        // The generator and the loader are both given grouping 4, so the expected rows and the
        // loaded ones are grouped alike. The fixed seed goes with the period and is passed by the
        // caller.
        generator.start(QStringLiteral(VETLAN_TAXGEN_TOOL),
                        {QStringLiteral("--files"), QStringLiteral("2"), QStringLiteral("--documents"),
                         QStringLiteral("200"), QStringLiteral("--seed"), seed, QStringLiteral("--period"),
                         period, QStringLiteral("--expected"), expected, QStringLiteral("--grouping"),
                         QStringLiteral("4"), folder});
        // EXPECT and not ASSERT, here and below: GoogleTest's ASSERT macros return without a
        // value, which a function returning TTotals cannot do. A failure is therefore recorded and
        // the function goes on.
        EXPECT_TRUE(generator.waitForFinished(30000));
        EXPECT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
        // The format check registers the files a load takes.
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            execSql(QStringLiteral("insert into VETLAN_FILE_TBL (NAME, CRC32) values (?, ?)"),
                    {name, CRC32Text(FileCRC32(QDir(folder).filePath(name)))});

        // The loader is a process of its own that opens the database by its path. The fixture's
        // connection is closed for that time and opened again by connect(), which must come before
        // the next query.
        ctx.fibdbVetlan.disconnect();
        // The tenth day of the month loaded: period "01.2024" gives "10.01.2024".
        const QString stateDate = QStringLiteral("10.") + period;
        QProcess load;
        load.start(QStringLiteral(VETLAN_LOAD_TOOL),
                   {QStringLiteral("--database"), databasePath(), QStringLiteral("--app"), ctx.appPath,
                    QStringLiteral("--grouping"), QStringLiteral("4"), QStringLiteral("--period"), period,
                    QStringLiteral("--state-date"), stateDate, folder});
        EXPECT_TRUE(load.waitForFinished(60000));
        EXPECT_EQ(load.exitCode(), 0) << load.readAllStandardError().toStdString();
        connect();

        TTotals totals{};
        QFile file(expected);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Skipping empty parts drops the piece after the last line break, which would otherwise be
        // taken for a row without fields.
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeFirst(); // the column names
        for (const QString& line : lines) {
            // Fields 0 to 4 are the codes of the row, field 5 is the pay count and the sums start
            // at field 6, one per indicator slot. The keys in kGroupKeys rely on the same layout.
            const QStringList fields = line.split(QLatin1Char(';'));
            // The count is kept as a plain number; the slots after it hold ten-thousandths.
            // shownTotals keeps to the same units, so the two arrays can be compared directly.
            totals[0] += fields[5].toLongLong();
            for (int slot = 0; slot < kIndicatorCount; ++slot)
                totals[1 + slot] += amountOf(fields[6 + slot]);
        }
        return totals;
    }

    // The totals of the rows the viewer shows.
    static TTotals shownTotals(TfrmResources& viewer)
    {
        // Adds up what the view gives row by row, so a filter on the view narrows the sums and an
        // empty view gives zeros. A null amount counts as 0, while the count is read as a whole
        // number and not as an amount.
        TTotals totals{};
        grid::DataView& view = viewer.dsGrid;
        const int payCount = view.fieldIndex(QStringLiteral("PAY_COUNT"));
        for (int row = 0; row < view.rowCount(); ++row) {
            totals[0] += view.value(row, payCount).toInt64();
            for (int slot = 0; slot < kIndicatorCount; ++slot) {
                // The view's fields are looked up in upper case, hence toUpper() on the
                // indicator's name.
                const fb::Value v = view.value(row, view.fieldIndex(IndicatorColumnName(slot).toUpper()));
                totals[1 + slot] += v.isNull() ? 0 : v.toAmount();
            }
        }
        return totals;
    }

    // "2024: 01/2024 02/2024" per year node.
    static QStringList treeText(const QTreeWidget& tree)
    {
        // A year without months keeps its bare colon, as in "2023:", so a test can tell an empty
        // year from a missing one.
        QStringList years;
        for (int y = 0; y < tree.topLevelItemCount(); ++y) {
            const QTreeWidgetItem* year = tree.topLevelItem(y);
            QString text = year->text(0) + QLatin1Char(':');
            for (int m = 0; m < year->childCount(); ++m)
                text += QLatin1Char(' ') + year->child(m)->text(0);
            years << text;
        }
        return years;
    }

    // Makes a month current as a click in the tree would, which has the viewer show it. Exactly
    // one node must carry the caption, so a month listed twice fails here too. The ASSERT leaves
    // this function alone: the calling test goes on with the former node still current.
    static void choose(TfrmResources& viewer, const QString& caption)
    {
        const QList<QTreeWidgetItem*> found =
            viewer.tvResources()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        viewer.tvResources()->setCurrentItem(found[0]);
    }

    std::int64_t count(const QString& sql, const std::vector<fb::Value>& values = {})
    {
        return queryValue(sql, values).toInt64();
    }

    // Holds the generated months, their expected rows and the exported workbook; the folder is
    // removed together with the fixture.
    QTemporaryDir m_work;
    // Filled by SetUp from the generator's lists, January first.
    std::array<TTotals, 2> m_expected{};
};

// Each month once under its year, with the generator's sums; a debtor resource of a loaded month neither
// doubles nor hides it, and a year of debtor resources alone shows no month. The loaded amounts offer no
// editing of any kind.
TEST_F(ResourcesViewerTest, ShowsEachLoadedMonthWithItsSumsAndNoEditing)
{
    TfrmResources viewer(ctx);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Информационные ресурсы"));
    // The text fixes the order as well: the later year first, and the months ascending within it.
    // March 2024 is absent, although SetUp put an unfinished resource there.
    EXPECT_EQ(treeText(*viewer.tvResources()),
              (QStringList{QStringLiteral("2024: 01/2024 02/2024"), QStringLiteral("2023:")}));
    EXPECT_FALSE(viewer.action(QStringLiteral("actDelete"))->isEnabled()); // no month yet
    EXPECT_FALSE(viewer.findChild<QAction*>(QStringLiteral("actShowLoadedProtocol"))->isEnabled());
    for (const char* name : {"actPrint", "actShowSumList"})
        EXPECT_FALSE(viewer.action(QString::fromLatin1(name))->isEnabled()) << name;

    // The second pass chooses February while January is on screen, so leftovers of the first month
    // would spoil the sums. February is then the month the checks after the loop work on.
    for (int month = 0; month < 2; ++month) {
        choose(viewer, QStringLiteral("0%1/2024").arg(month + 1));
        ASSERT_TRUE(viewer.dsGrid.isActive());
        // At least two rows are needed, or the check of the order below would have no pair to
        // compare.
        ASSERT_GT(viewer.dsGrid.rowCount(), 1);
        EXPECT_EQ(shownTotals(viewer), m_expected[month]) << "month " << month + 1;
        // In the order of their codes: КБК, then ОКТМО, then ОКВЭД.
        const fb::DataSet& ds = viewer.fibdsGrid;
        // Reads the key from the data set beneath the grid, in the order the rows were fetched.
        // Lists of strings compare item by item, so ОКТМО decides only between equal КБК, and
        // ОКВЭД only when both are equal; rows with equal keys pass.
        const auto codes = [&ds](int row) {
            QStringList key;
            for (const char* field : {"KBK_CODE", "OKTMO_CODE", "OKVED_CODE"})
                key << ds.rowValue(row, ds.fieldIndex(QString::fromLatin1(field))).toString();
            return key;
        };
        for (int r = 1; r < ds.totalRowCount(); ++r)
            EXPECT_LE(codes(r - 1), codes(r)) << "month " << month + 1 << ", row " << r;
        // With a row current, the editing actions cannot be disabled merely for want of a row to
        // edit. alGridUpdate then sets the states of the actions at once, without waiting for the
        // event loop.
        viewer.dsGrid.setCurrentPosition(0);
        viewer.alGridUpdate();
        for (const char* name : {"actAddNew", "actEdit", "actEditMany"})
            EXPECT_FALSE(viewer.action(QString::fromLatin1(name))->isEnabled()) << name;
        EXPECT_FALSE(viewer.grid()->multiSelect());
        EXPECT_TRUE(viewer.action(QStringLiteral("actDelete"))->isEnabled());
        EXPECT_TRUE(viewer.findChild<QAction*>(QStringLiteral("actShowLoadedProtocol"))->isEnabled());
        for (const char* name : {"actPrint", "actShowSumList"})
            EXPECT_TRUE(viewer.action(QString::fromLatin1(name))->isEnabled()) << name;
    }
    const int c30100 = viewer.grid()->columnOfField(QStringLiteral("C30100"));
    // A negative position means that the grid has no such column, and the position is used as an
    // index right below.
    ASSERT_GE(c30100, 0);
    EXPECT_EQ(viewer.grid()->column(c30100).caption, QStringLiteral("Начислено|всего|30100"));
    EXPECT_EQ(viewer.grid()->column(c30100).displayFormat, QStringLiteral("#,##0.00"));
    // without a saved layout the codes and names are as wide as their texts
    const grid::DataGrid& g = *viewer.grid();
    // The texts are measured in the grid's own font; another font would give widths that do not
    // belong to these cells.
    const QFontMetrics metrics(g.gridFont());
    for (const char* field : {"KBK_CODE", "KBK_NAME", "OKTMO_CODE"}) {
        const int column = g.columnOfField(QString::fromLatin1(field));
        int widest = 0;
        for (int r = 0; r < viewer.dsGrid.rowCount(); ++r)
            widest = std::max(widest, metrics.horizontalAdvance(g.gridModel()->cellText(r, column)));
        // The demand is capped at half the screen's available width. With 1920 pixels available
        // and a widest name of 1200, 960 are enough; a code 150 wide needs its full 150.
        EXPECT_GE(g.shownColumnWidth(column), std::min(widest, g.screen()->availableGeometry().width() / 2))
            << field;
    }

    // A year node keeps the month on screen.
    const int rows = viewer.dsGrid.rowCount();
    // The first top-level node is the year 2024. February was chosen last in the loop, so its rows
    // and its resource must remain.
    viewer.tvResources()->setCurrentItem(viewer.tvResources()->topLevelItem(0));
    EXPECT_EQ(viewer.dsGrid.rowCount(), rows);
    EXPECT_EQ(viewer.shownResource()->FOR_MONTH, 2);
}

// Deleting the month on screen takes its rows off the screen and out of the database; the other month
// stays whole.
TEST_F(ResourcesViewerTest, DeletingAMonthLeavesTheOtherWhole)
{
    TfrmResources viewer(ctx);
    choose(viewer, QStringLiteral("01/2024"));
    // Taken before the deletion, because shownResource() gives another month afterwards and the
    // queries below need the ID of the deleted one.
    const QString january = viewer.shownResource()->ID;
    {
        // The answerer has to exist before the action is triggered: the question is modal, and
        // trigger() does not return until it is answered. The block ends its work right after.
        MessageBoxAnswerer yes(QMessageBox::Yes);
        viewer.action(QStringLiteral("actDelete"))->trigger();
        EXPECT_EQ(yes.texts, QStringList{QStringLiteral("Удалить выбранный информационный ресурс?")});
    }
    // The tree moves on to the next node, whose month (or none) is then on screen.
    ASSERT_TRUE(viewer.shownResource().has_value());
    EXPECT_EQ(viewer.shownResource()->FOR_MONTH, 2);
    EXPECT_EQ(shownTotals(viewer), m_expected[1]);
    EXPECT_EQ(treeText(*viewer.tvResources()),
              (QStringList{QStringLiteral("2024: 02/2024"), QStringLiteral("2023:")}));
    // The contents and the resource are counted separately, since rows of CONTENTS_TBL left
    // without their resource would not show in the tree.
    EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TBL where RESOURCE_ID = ?"), {january}), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where ID = ?"), {january}), 0);

    // A new viewer builds its tree from the database, so equal trees show that the first viewer
    // changed its tree in step with what was stored.
    TfrmResources reopened(ctx);
    EXPECT_EQ(treeText(*reopened.tvResources()), treeText(*viewer.tvResources()));
}

// «Обновить» reads the months again, with or without one chosen: a month deleted elsewhere leaves the
// tree, and the screen when it was on it; the month chosen stays chosen and on screen.
TEST_F(ResourcesViewerTest, RefreshReadsTheMonthsAgainWithOrWithoutOneChosen)
{
    // One viewer goes through the cases in turn and the deletions add up: January goes in the
    // second case and February in the third, so the cases cannot be reordered. At the end the year
    // 2024 still has its node, with a debtor resource alone, like 2023.
    TfrmResources viewer(ctx);
    QAction* refresh = viewer.action(QStringLiteral("actRefresh"));
    const struct
    {
        const char* chosen; // nullptr: none
        // Written "MM.yyyy" and split at the point into query parameters, unlike the caption in
        // chosen, which has a slash.
        const char* deletedElsewhere;
        QStringList tree;
        int shownMonth; // 0: nothing on screen
    } cases[] = {
        {nullptr, nullptr, {QStringLiteral("2024: 01/2024 02/2024"), QStringLiteral("2023:")}, 0},
        {"02/2024", "01.2024", {QStringLiteral("2024: 02/2024"), QStringLiteral("2023:")}, 2},
        {"02/2024", "02.2024", {QStringLiteral("2024:"), QStringLiteral("2023:")}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deletedElsewhere ? c.deletedElsewhere : "nothing");
        // In the third case February is already the current node from the second, so its rows are
        // on screen when it is deleted behind the viewer's back.
        if (c.chosen)
            choose(viewer, QString::fromLatin1(c.chosen));
        viewer.alGridUpdate();
        EXPECT_TRUE(refresh->isEnabled());
        if (c.deletedElsewhere) {
            const QStringList period = QString::fromLatin1(c.deletedElsewhere).split(QLatin1Char('.'));
            // Deletes past the viewer, whose tree and rows are out of date until the refresh.
            // IS_LOADED = 1 is needed for February 2024, where the debtor resource has the same
            // month and year and would be a second match.
            DeleteLoadedResource(ctx,
                                 queryValue(QStringLiteral("select ID from RESOURCE_TBL where FOR_MONTH = ? "
                                                           "and FOR_YEAR = ? and IS_LOADED = 1"),
                                            {period[0].toInt(), period[1].toInt()})
                                     .toString());
        }
        refresh->trigger();
        EXPECT_EQ(treeText(*viewer.tvResources()), c.tree);
        // Maps an empty shownResource() to 0, the table's mark for nothing on screen; the data
        // view must then be inactive as well.
        EXPECT_EQ(viewer.shownResource() ? viewer.shownResource()->FOR_MONTH : 0, c.shownMonth);
        EXPECT_EQ(viewer.dsGrid.isActive(), c.shownMonth != 0);
        if (c.shownMonth) {
            EXPECT_EQ(shownTotals(viewer), m_expected[c.shownMonth - 1]);
        }
    }
}

// The unfinished resource stays while a load holds the lock, and goes once none runs; the debtor
// resource stays either way.
TEST_F(ResourcesViewerTest, CleansAnUnfinishedLoadOnlyWhileNoLoadRuns)
{
    // Asked twice: with the lock held the count must be 1, and after the lock is gone 0.
    const QString unfinished = QStringLiteral("select count(*) from RESOURCE_TBL where ID = 'UNFINISHED'");
    {
        // Plays the part of a running load. Row locks in Firebird belong to a transaction, so a
        // second transaction on the same connection is enough to stand in the viewer's way, and no
        // second process is needed.
        fb::Transaction other(ctx.fibdbVetlan);
        other.start();
        fb::Statement lock(ctx.fibdbVetlan, other);
        lock.prepare(QStringLiteral("select ID from LOAD_LOCK_TBL with lock"));
        lock.execute();
        // Constructing the viewer is what attempts the clean-up; no month is chosen and no action
        // is triggered. It must leave both the resource and its file row alone here.
        TfrmResources viewer(ctx);
        EXPECT_EQ(count(unfinished), 1);
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID = 'UNFINISHED'")),
            1);
        // The statement is closed before its transaction ends, and the rollback then gives up the
        // lock. Both come before the second viewer is built.
        lock.close();
        other.rollback();
    }
    TfrmResources viewer(ctx);
    EXPECT_EQ(count(unfinished), 0);
    // The file's row survives with its link cleared, which is the state loadMonth gives to files
    // registered and waiting for a load.
    EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where NAME = 'TAX_CUT.txt' "
                                   "and RESOURCE_ID is null")),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where ID = 'DEBTORS'")), 1);
    // The clean-up goes by more than a missing mark of a finished load: the two loaded months are
    // still there, and so is the debtor resource, which is not marked as loaded.
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where IS_LOADED = 1")), 2);
}

// The calculated columns kept in Contents.ini come back in their order and code page when the viewer
// closes; with none there is no section, and the file's other lines stay.
TEST_F(ResourcesViewerTest, ClosingKeepsTheCalculatedColumnsOfContentsIni)
{
    // The first case must come back byte for byte, with both columns in their order. In the second
    // the section is empty, so its heading goes too, while the unrelated section stays.
    struct TCase
    {
        QString before, after;
    } cases[] = {
        {QStringLiteral(
             "[Вид]\r\nШирина=5\r\n[CalcColumns]\r\nСумма начислений=30100+30110\r\nДвойная=C30200*2\r\n"),
         QStringLiteral(
             "[Вид]\r\nШирина=5\r\n[CalcColumns]\r\nСумма начислений=30100+30110\r\nДвойная=C30200*2\r\n")},
        {QStringLiteral("[Вид]\r\nШирина=5\r\n[CalcColumns]\r\n"), QStringLiteral("[Вид]\r\nШирина=5\r\n")},
    };
    for (const TCase& c : cases) {
        writeFile(QStringLiteral("Contents.ini"), c.before);
        {
            // The viewer is closed and destroyed before the file is read, so whatever it writes on
            // closing is there. No month is chosen: the columns must be kept even if they were
            // never used.
            TfrmResources viewer(ctx);
            viewer.close();
        }
        QFile file(ctx.appPath + QStringLiteral("Contents.ini"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compares raw bytes, which also checks the code page: a Cyrillic letter is one byte in
        // CP1251 and two in UTF-8.
        EXPECT_EQ(file.readAll(), text::toCp1251(c.after)) << c.before.toStdString();
    }
}

// A month's contents pivoted by КБК against ОКТМО with four sums: the dialog's rules, then a workbook
// whose cells read back as the table computed from the rows shown, and whose totals are the month's.
TEST_F(ResourcesViewerTest, AMonthPivotsByKbkAgainstOktmoIntoAWorkbookOfItsSums)
{
    TfrmResources viewer(ctx);
    QAction* cross = viewer.action(QStringLiteral("actCrossQuery"));
    EXPECT_FALSE(cross->isEnabled()); // no month yet
    choose(viewer, QStringLiteral("01/2024"));
    viewer.alGridUpdate();
    ASSERT_TRUE(cross->isEnabled());

    QStringList opened;
    // Redirects the export into the temporary folder and replaces the opening of the finished file
    // by a note of its path. The function holds a reference to the local list opened, so the
    // setting must be undone before this test returns.
    ExportPlace() = {m_work.filePath(QStringLiteral("export")), [&](const QString& path) {
                         opened << path;
                         return true;
                     }};
    const grid::DataView& view = viewer.dsGrid;
    // Filled inside the dialog's handler, as the dialog is gone by the time the table is computed
    // from it.
    std::optional<sheet::CrossQuery> query;
    ModalHands hands(std::chrono::seconds(30));
    // Registered before the action is triggered, because the dialog is modal and the handler has
    // to work it while trigger() is still waiting.
    hands.when<TfrmCrossQuery>([&](TfrmCrossQuery& d) {
        auto* use = d.findChild<QListWidget*>(QStringLiteral("lbUseColumns"));
        auto* calcs = d.findChild<QListWidget*>(QStringLiteral("lbCalcColumns"));
        auto* ok = d.findChild<QPushButton*>(QStringLiteral("btnOK"));
        const auto act = [&](const char* name) { d.findChild<QAction*>(QString::fromLatin1(name))->trigger(); };
        // Selects fields by the index stored with the list item and not by caption. The old
        // selection is cleared first, so that the next action moves just the fields named in this
        // call.
        const auto pick = [&](const QStringList& fields) {
            use->clearSelection();
            for (int i = 0; i < use->count(); ++i)
                for (const QString& f : fields)
                    if (use->item(i)->data(Qt::UserRole).toInt() == view.fieldIndex(f))
                        use->item(i)->setSelected(true);
        };
        EXPECT_FALSE(ok->isEnabled());
        pick({QStringLiteral("KBK_NAME")});
        act("actAddCalcColumn");
        EXPECT_EQ(calcs->count(), 0) << "a text is no calculated field";
        // ОКТМО becomes the column field and КБК the row field. OK has to stay disabled even with
        // both set, until there is a field to sum.
        pick({QStringLiteral("OKTMO_CODE")});
        act("actAddColumn");
        pick({QStringLiteral("KBK_CODE")});
        act("actAddRow");
        EXPECT_FALSE(ok->isEnabled()) << "no calculated field yet";
        QStringList sums;
        for (int slot = 0; slot < 4; ++slot)
            sums << IndicatorColumnName(slot).toUpper();
        pick(sums);
        act("actAddCalcColumn");
        EXPECT_EQ(calcs->count(), 4);
        EXPECT_TRUE(ok->isEnabled());
        // A copy of the dialog's settings, from which the test computes the table on its own and
        // compares it with the exported cells.
        query = d.query();
        SaveScreenshot(d, QStringLiteral("vetlan-cross-query.png"));
        ok->click();
    });
    cross->trigger();
    // Done before the first ASSERT that could leave the test early, so that no later export calls
    // a function whose captured list is gone.
    ExportPlace() = {};
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(u'\n').toStdString();
    ASSERT_EQ(opened.size(), 1);
    ASSERT_TRUE(query);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral(".xlsx")));

    // Computed from the rows the view shows, with the same query as the export, so the cells can
    // be compared one by one.
    const sheet::CrossTable t = sheet::computeCrossTable(TGridCrossRows(view), *query);
    const auto cells = readback::xlsxCells(opened[0]);
    // One column field, one row field: keys from row 3, values from column B.
    const int k = static_cast<int>(t.rowKeys.size());
    ASSERT_GT(k, 1);
    ASSERT_GT(t.columnKeys.size(), 1u);
    // A column key spans four value columns, one for each summed field, and its text stands over
    // the first. For j = 4 the second key is expected in cellName(0, 5), which is F1.
    for (int j = 0; j < t.valueColumns(); j += 4)
        EXPECT_EQ(cells[readback::cellName(0, 1 + j)].text, t.columnKeys[j / 4].first());
    for (int r = 0; r < k; ++r) {
        // Type "s" is a shared string in the workbook format: the codes must be stored as text,
        // since a number would drop leading zeros.
        EXPECT_EQ(cells[readback::cellName(2 + r, 0)].type, QStringLiteral("s"));
        EXPECT_EQ(cells[readback::cellName(2 + r, 0)].text, t.rowKeys[r].first());
        // Compared without a tolerance, so the number written in the cell must read back as the
        // very same double.
        for (int i = 0; i < t.valueColumns(); ++i)
            EXPECT_EQ(cells[readback::cellName(2 + r, 1 + i)].text.toDouble(), t.value(r, i))
                << readback::cellName(2 + r, 1 + i).toStdString();
    }
    EXPECT_EQ(cells[readback::cellName(2 + k, 0)].text, QStringLiteral("ИТОГО"));
    // The value columns repeat the four sums under every column key, so slot 1 is found in columns
    // 1, 5, 9 and so on. The month is added up twice: from the computed cells in exact
    // ten-thousandths, and from the totals row of the workbook.
    for (int slot = 0; slot < 4; ++slot) {
        std::int64_t month = 0;
        double shown = 0;
        for (int i = slot; i < t.valueColumns(); i += 4) {
            // The values lie row after row in one flat list: with 8 value columns, row 2 and
            // column 5 are at 2 * 8 + 5 = 21. The index is widened before the multiplication.
            for (int r = 0; r < k; ++r)
                month += t.values[static_cast<std::size_t>(r) * t.valueColumns() + i].tenThousandths;
            shown += cells[readback::cellName(2 + k, 1 + i)].text.toDouble();
        }
        EXPECT_EQ(month, m_expected[0][1 + slot]) << "slot " << slot;
        // Compares in hundredths, as the totals were added up as doubles. An expected 1234567
        // ten-thousandths gives (1234567 + 50) / 100 = 12346, and the shown 123.4567 * 100 rounds
        // to 12346 as well. Adding 50 rounds this way for totals of zero or more.
        EXPECT_EQ(std::llround(shown * 100), (m_expected[0][1 + slot] + 50) / 100) << "slot " << slot;
    }
}

// A calculated column is refused at close with its message and the focus back, then taken as typed; a
// spoiled line of Contents.ini is reported, not shown, and can be deleted; two viewers closed one after
// the other keep both one's additions and the other's deletion.
TEST_F(ResourcesViewerTest, CalculatedColumnsAreTestedShownAndKeptPerViewer)
{
    // A name with blanks and 41 characters, which has to come through whole as field name, caption
    // and key in the file.
    const QString longName = QStringLiteral("Начислено и поступило по налогу на доходы");
    writeFile(QStringLiteral("Contents.ini"),
              QStringLiteral("[CalcColumns]\r\n") + longName +
                  QStringLiteral("=30100+30200\r\nИспорченное=30100+SUM(1)\r\n"));
    // Both viewers are built while the file still has its first contents. They are held by pointer
    // because the test closes and destroys them one after the other, before the end of its scope.
    auto first = std::make_unique<TfrmResources>(ctx);
    auto second = std::make_unique<TfrmResources>(ctx);
    {
        ModalHands hands;
        choose(*first, QStringLiteral("01/2024"));
        EXPECT_EQ(hands.errors, QStringList{QStringLiteral("Неверно заданы вычисляемые поля.")});
    }
    grid::DataView& view = first->dsGrid;
    // Reads through a reference to the first viewer's data, so neither this function nor view may
    // be used once first is reset. A null counts as 0, which lets rows without an amount take part
    // in the comparisons.
    const auto valueOf = [&view](int row, const QString& field) {
        const fb::Value v = view.value(row, view.fieldIndex(field));
        return v.isNull() ? 0.0 : v.toDouble();
    };
    ASSERT_GE(view.fieldIndex(longName), 0);
    EXPECT_GE(first->grid()->columnOfField(longName), 0);
    // The caption is the name followed by the expression as typed, in brackets.
    EXPECT_EQ(first->grid()->column(first->grid()->columnOfField(longName)).caption,
              longName + QStringLiteral(" (30100+30200)"));
    // The bare 30100 in an expression means the column C30100. The tolerance allows for the
    // rounding of doubles.
    for (int row = 0; row < view.rowCount(); ++row)
        EXPECT_NEAR(valueOf(row, longName), valueOf(row, QStringLiteral("C30100")) + valueOf(row, QStringLiteral("C30200")),
                    1e-9);

    {
        ModalHands hands;
        hands.when<TfrmAddCalcColumn>([&](TfrmAddCalcColumn& dialog) {
            auto* expression = dialog.findChild<QLineEdit*>(QStringLiteral("edtExpression"));
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("edtFieldName"));
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lbCalcFields"));
            auto* add = dialog.findChild<QPushButton*>(QStringLiteral("btnAdd"));
            // Both lines of the file are listed here, although the spoiled one was not shown as a
            // column; otherwise the user could not delete it. It stands second, as in the file.
            EXPECT_EQ(list->count(), 2);
            list->setCurrentRow(1);
            {
                // The deletion asks a question from within the open dialog, so its answerer lives
                // just for this click.
                MessageBoxAnswerer yes(QMessageBox::Yes);
                dialog.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
                EXPECT_EQ(yes.texts, QStringList{QStringLiteral("Удалить вычисляемое поле?")});
            }
            EXPECT_EQ(list->count(), 1);
            // The first two steps are refused and keep the dialog open; the last is accepted and
            // must stay last, as the dialog closes on it. "pay_count" clashes with PAY_COUNT, so
            // names are compared without regard to case.
            const struct
            {
                const char* name;
                const char* expression;
                const char* error; // nullptr: the dialog closes
                bool focusOnName;
            } steps[] = {
                {"pay_count", "30100*1,5", "Поле с названием \"pay_count\" уже есть.", true},
                {"Полторы", "30100*", "Некорректное вычисляемое выражение.", false},
                {"Полторы", "30100*1,5", nullptr, false},
            };
            // These texts serve the screenshot; the first step replaces them.
            name->setText(QStringLiteral("Полторы"));
            expression->setText(QStringLiteral("30100*1,5"));
            SaveScreenshot(dialog, QStringLiteral("add-calc-column.png"));
            for (const auto& step : steps) {
                name->setText(QString::fromUtf8(step.name));
                expression->setText(QString::fromUtf8(step.expression));
                // Errors gather in the list, so it is emptied before the click, and the check
                // below sees the message of this step alone.
                hands.errors.clear();
                add->click();
                if (!step.error) {
                    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(u' ').toStdString();
                    break;
                }
                EXPECT_EQ(hands.errors, QStringList{QString::fromUtf8(step.error)});
                EXPECT_TRUE(dialog.isVisible());
                // The focus must return to the field at fault: the name when it is taken, the
                // expression when it cannot be read. What was typed stays for correction.
                EXPECT_EQ(dialog.focusWidget(), step.focusOnName ? name : expression) << step.name;
                EXPECT_EQ(expression->text(), QString::fromUtf8(step.expression));
            }
        });
        first->findChild<QAction*>(QStringLiteral("actAddCalcColumn"))->trigger();
    }
    // The spoiled column is gone and the new one stands at the end, in the "name=expression" form
    // of the file.
    EXPECT_EQ(first->calcColumnList(),
              (QStringList{longName + QStringLiteral("=30100+30200"), QStringLiteral("Полторы=30100*1,5")}));
    ASSERT_GE(view.fieldIndex(QStringLiteral("Полторы")), 0);
    EXPECT_EQ(first->grid()->column(first->grid()->columnOfField(QStringLiteral("Полторы"))).caption,
              QStringLiteral("Полторы (30100*1,5)"));
    // The comma in "1,5" is a decimal comma: an amount of 200.00 must show 300.00.
    for (int row = 0; row < view.rowCount(); ++row)
        EXPECT_NEAR(valueOf(row, QStringLiteral("Полторы")), 1.5 * valueOf(row, QStringLiteral("C30100")), 1e-9);
    // Adding the column reads the month anew with one more field, and its own sums must not change
    // by that.
    EXPECT_EQ(shownTotals(*first), m_expected[0]);

    {
        ModalHands hands;
        hands.when<TfrmAddCalcColumn>([](TfrmAddCalcColumn& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("edtFieldName"))->setText(QStringLiteral("Двойная"));
            dialog.findChild<QLineEdit*>(QStringLiteral("edtExpression"))->setText(QStringLiteral("C30100*2"));
            dialog.findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
        });
        // This viewer has no month chosen, so a column can be added without any rows on screen.
        second->findChild<QAction*>(QStringLiteral("actAddCalcColumn"))->trigger();
        EXPECT_EQ(hands.errors, QStringList{});
    }
    // The order of closing is the point. The second viewer was built before the first one's
    // changes reached the file, yet on closing it must neither bring back the spoiled line nor
    // drop "Полторы"; it adds its own column after them.
    first->close();
    first.reset();
    second->close();
    second.reset();
    EXPECT_EQ(ReadCp1251File(ctx.appPath + QStringLiteral("Contents.ini")),
              QStringLiteral("[CalcColumns]\r\n") + longName +
                  QStringLiteral("=30100+30200\r\nПолторы=30100*1,5\r\nДвойная=C30100*2\r\n"));
}

namespace {

// The key of an expected row (ОКВЭД;category;КБК;ОКТМО;status) under a grouping item, as the grouped
// select shows it in the item's field.
struct TGroupKey
{
    // Also fixes the entry's place in kGroupKeys, where groupKey finds it by the item's number.
    TGroupItem item;
    const char* field;
    // Cuts the code of the group out of a row of the generator's list, already split at the
    // semicolons.
    std::function<QString(const QStringList& row)> key;
};

// Must follow the order of TGroupItem, since groupKey uses the item as an index. The codes are cut
// by their written length, blanks and points included: ОКВЭД "47.11.21" gives "47", "47.1",
// "47.11", "47.11.2" and "47.11.21", and ОКТМО "45 348 123" gives "45", "45 348 000" and itself. A
// code shorter than the cut is taken whole.
const TGroupKey kGroupKeys[] = {
    {TGroupItem::KbkType, "KBK_TYPE_CODE",
     [](const QStringList& r) {
         // Leaves out the first three digits and those after the thirteenth, and puts blanks
         // between the parts: "18210102010011000110" becomes "1 01 02010 01".
         return r[2].mid(3, 1) + u' ' + r[2].mid(4, 2) + u' ' + r[2].mid(6, 5) + u' ' + r[2].mid(11, 2);
     }},
    {TGroupItem::KbkFull, "KBK_CODE", [](const QStringList& r) { return r[2]; }},
    {TGroupItem::Oktmo1, "OKTMO_CODE", [](const QStringList& r) { return r[3].left(2); }},
    {TGroupItem::Oktmo2, "OKTMO_CODE", [](const QStringList& r) { return r[3].left(6) + QStringLiteral(" 000"); }},
    {TGroupItem::Oktmo3, "OKTMO_CODE", [](const QStringList& r) { return r[3].left(10); }},
    {TGroupItem::OkvedClass, "OKVED_CODE", [](const QStringList& r) { return r[0].left(2); }},
    {TGroupItem::OkvedSubclass, "OKVED_CODE", [](const QStringList& r) { return r[0].left(4); }},
    {TGroupItem::OkvedGroup, "OKVED_CODE", [](const QStringList& r) { return r[0].left(5); }},
    {TGroupItem::OkvedSubgroup, "OKVED_CODE", [](const QStringList& r) { return r[0].left(7); }},
    {TGroupItem::OkvedKind, "OKVED_CODE", [](const QStringList& r) { return r[0].left(8); }},
    {TGroupItem::Category, "CATEGORY_NAME", [](const QStringList& r) { return r[1].left(2); }},
    {TGroupItem::Status, "STATUS_NAME", [](const QStringList& r) { return r[4].left(2); }},
};

const TGroupKey& groupKey(TGroupItem item)
{
    // No search and no check of the range: an item added to TGroupItem needs its entry at the same
    // position in the table.
    return kGroupKeys[static_cast<int>(item)];
}

} // namespace

// Grouped by each item alone and by combinations, the groups are the generator's rows summed by their
// keys (so their sums add up to the month's); the grid's filter goes, the tools of the month's rows
// rest, and the toggle brings back the month with its calculated column. Choosing another month while
// grouped shows that month's own rows.
TEST_F(ResourcesViewerTest, GroupingSumsTheMonthByItsItemsAndTheToggleReturns)
{
    // One column is a quotient and one a multiple. The first is looked for while grouped, the
    // second after the return to the month's rows.
    writeFile(QStringLiteral("Contents.ini"), QStringLiteral("[CalcColumns]\r\nДоля=30100/30200\r\nДвойная=C30100*2\r\n"));
    QFile file(m_work.filePath(QStringLiteral("01.2024.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList expectedRows = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    expectedRows.removeFirst();

    TfrmResources viewer(ctx);
    choose(viewer, QStringLiteral("01/2024"));
    grid::DataView& view = viewer.dsGrid;
    // Taken before any grouping, and used in all cases below both for the groups' sums and for the
    // rows after the toggle.
    const TTotals month = shownTotals(viewer);
    ASSERT_EQ(month, m_expected[0]);
    const int monthRows = view.rowCount();
    QAction* groupBy = viewer.findChild<QAction*>(QStringLiteral("actGroupBy"));
    const auto shownAmount = [&view](int row, const QString& field) {
        const fb::Value v = view.value(row, view.fieldIndex(field));
        return v.isNull() ? std::int64_t(0) : v.toAmount();
    };

    using TItems = std::vector<TGroupItem>;
    // The twelve items alone and two combinations of three make 14 cases, run on one viewer, so a
    // case also depends on the former one having returned to the month properly.
    std::vector<TItems> cases;
    for (const TGroupKey& k : kGroupKeys)
        cases.push_back({k.item});
    cases.push_back({TGroupItem::Oktmo2, TGroupItem::OkvedGroup, TGroupItem::Category});
    cases.push_back({TGroupItem::Status, TGroupItem::KbkType, TGroupItem::Oktmo3});
    for (const TItems& items : cases) {
        SCOPED_TRACE(GroupItemCaption(items[0]).toStdString() + " and " + std::to_string(items.size() - 1) + " more");
        // Set afresh for each case, as grouping must remove it. A filter kept from the month's
        // rows would hide groups and falsify the sums.
        view.setFilterText(QStringLiteral("[PAY_COUNT] > 1"));
        ASSERT_TRUE(view.isFiltered());
        ModalHands hands;
        hands.when<TfrmGroupContentsBy>([&items](TfrmGroupContentsBy& dialog) {
            auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("cbbGroupBy"));
            // The items are added in the order of the case, which is the order in which the keys
            // are put together below.
            for (TGroupItem item : items) {
                combo->setCurrentIndex(combo->findText(GroupItemCaption(item)));
                dialog.findChild<QPushButton*>(QStringLiteral("btnAddGroup"))->click();
            }
            if (items.size() == 3)
                SaveScreenshot(dialog, QStringLiteral("group-contents-by.png"));
            dialog.findChild<QPushButton*>(QStringLiteral("btnApply"))->click();
        });
        groupBy->trigger();
        EXPECT_EQ(hands.errors, QStringList{});
        ASSERT_TRUE(viewer.grouped());
        EXPECT_FALSE(view.isFiltered());
        EXPECT_TRUE(groupBy->isChecked());
        for (const char* name : {"actAddCalcColumn", "actSelectColumns", "actFind"})
            EXPECT_FALSE(viewer.findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;
        // The toggle itself must stay enabled, being the way back to the month's rows.
        EXPECT_TRUE(groupBy->isEnabled());

        // Two maps from the joined keys to the totals: one summed from the generator's rows, one
        // read from the screen. Comparing them finds missing groups, surplus groups and wrong sums
        // alike.
        std::map<QString, TTotals> wanted, shown;
        for (const QString& line : expectedRows) {
            const QStringList fields = line.split(u';');
            QString key;
            for (TGroupItem item : items)
                key += groupKey(item).key(fields) + u'|';
            TTotals& t = wanted[key];
            t[0] += fields[5].toLongLong();
            for (int slot = 0; slot < kIndicatorCount; ++slot)
                t[1 + slot] += amountOf(fields[6 + slot]);
        }
        for (int row = 0; row < view.rowCount(); ++row) {
            QString key;
            // A grouped field shows the code and then the name, so the part before the first " - "
            // is the key; a text without that separator is taken whole.
            for (TGroupItem item : items)
                key += view.value(row, view.fieldIndex(QString::fromLatin1(groupKey(item).field)))
                           .toString()
                           .section(QStringLiteral(" - "), 0, 0) +
                       u'|';
            TTotals& t = shown[key];
            // shownAmount gives ten-thousandths for the count too: 7 payments come as 70000, and
            // the division brings them back to the plain 7 of the wanted map.
            t[0] += shownAmount(row, QStringLiteral("PAY_COUNT")) / 10000;
            for (int slot = 0; slot < kIndicatorCount; ++slot)
                t[1 + slot] += shownAmount(row, IndicatorColumnName(slot).toUpper());
        }
        EXPECT_EQ(shown, wanted);
        EXPECT_EQ(shownTotals(viewer), month);
        if (items.size() == 3) {
            viewer.resize(1200, 600);
            viewer.show();
            SaveScreenshot(viewer, QStringLiteral("grouped-viewer.png"));
        }
        EXPECT_GE(view.fieldIndex(QStringLiteral("Доля")), 0);
        // a column the grouped rows have no field for is hidden
        const int okato = viewer.grid()->columnOfField(QStringLiteral("OKATO_CODE"));
        // The column stays visible when Oktmo3 is the last item, which holds for that item alone
        // and for the second combination; in the other cases it must be hidden.
        EXPECT_EQ(viewer.grid()->isColumnVisible(okato), items.back() == TGroupItem::Oktmo3);

        // The same action, now checked, ungroups; no dialog has to be worked for it.
        groupBy->trigger();
        EXPECT_FALSE(viewer.grouped());
        EXPECT_FALSE(groupBy->isChecked());
        // monthRows was counted before the filter was set, so a filter that came back and hid rows
        // would show here.
        EXPECT_EQ(view.rowCount(), monthRows);
        EXPECT_EQ(shownTotals(viewer), month);
        EXPECT_GE(view.fieldIndex(QStringLiteral("Двойная")), 0);
        EXPECT_TRUE(viewer.grid()->isColumnVisible(okato));
        EXPECT_TRUE(viewer.findChild<QAction*>(QStringLiteral("actAddCalcColumn"))->isEnabled());
    }

    // Grouped by the item the dialog offers first.
    const auto groupByFirstItem = [groupBy] {
        // The hands live for this one call, so they do not answer the dialogs opened later in the
        // test.
        ModalHands hands;
        hands.when<TfrmGroupContentsBy>([](TfrmGroupContentsBy& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("btnAddGroup"))->click();
            dialog.findChild<QPushButton*>(QStringLiteral("btnApply"))->click();
        });
        groupBy->trigger();
    };
    groupByFirstItem();
    ASSERT_TRUE(viewer.grouped());
    // Choosing a month while grouped must drop the grouping, uncheck the action and show that
    // month's rows at once.
    choose(viewer, QStringLiteral("02/2024"));
    EXPECT_FALSE(viewer.grouped());
    EXPECT_FALSE(groupBy->isChecked());
    EXPECT_EQ(shownTotals(viewer), m_expected[1]);
    // the toggle now groups February, never "ungroups" into January
    {
        ModalHands hands;
        // Set by the handler to prove that the dialog did open. Without it, a toggle that silently
        // did nothing would pass the checks that follow.
        bool asked = false;
        hands.when<TfrmGroupContentsBy>([&asked](TfrmGroupContentsBy& dialog) {
            asked = true;
            dialog.reject();
        });
        groupBy->trigger();
        EXPECT_TRUE(asked);
    }
    EXPECT_FALSE(groupBy->isChecked());
    EXPECT_EQ(shownTotals(viewer), m_expected[1]);

    // Deleting the grouped month leaves no grouping behind.
    groupByFirstItem();
    ASSERT_TRUE(viewer.grouped());
    {
        // February is the month grouped now, so the deletion starts from grouped rows and must
        // also reset the toggle.
        MessageBoxAnswerer yes(QMessageBox::Yes);
        viewer.action(QStringLiteral("actDelete"))->trigger();
    }
    EXPECT_FALSE(viewer.grouped());
    EXPECT_FALSE(groupBy->isChecked());
}

// A column the server cannot compute over the month (its decimals overflow) leaves the month shown
// without calculated columns, with the message.
TEST_F(ResourcesViewerTest, ColumnsTheServerCannotComputeLeaveTheMonthWithoutThem)
{
    // Both expressions are well formed, so it takes the server to find that the sixth power has
    // too many digits. This differs from a spoiled line, which is refused on its own.
    writeFile(QStringLiteral("Contents.ini"),
              QStringLiteral("[CalcColumns]\r\nДвойная=C30100*2\r\nСтепень=C30100*C30100*C30100*C30100*C30100*C30100\r\n"));
    TfrmResources viewer(ctx);
    ModalHands hands;
    choose(viewer, QStringLiteral("01/2024"));
    EXPECT_EQ(hands.errors, QStringList{QStringLiteral("Неверно заданы вычисляемые поля.")});
    EXPECT_EQ(shownTotals(viewer), m_expected[0]);
    // The sound column is missing too: when the server refuses, the month is read again without
    // any calculated column, and the error does not say which one was to blame.
    EXPECT_LT(viewer.dsGrid.fieldIndex(QStringLiteral("Двойная")), 0);
}

// The menu opens one viewer, and brings the open one forward when it is asked again.
TEST_F(ResourcesViewerTest, TheMenuOpensOneViewerAndBringsItForward)
{
    // Declared before the main window, which refers to it, and so destroyed after it. It has a
    // context of its own, which needs its own path and its own connection to the test's database.
    TVetlanState state;
    TfrmVetlanMain main{state};
    state.ctx.appPath = ctx.appPath;
    state.ctx.fibdbVetlan.connect({databasePath(), QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
    // The menu must be bound first: the action is looked up in state.menu right after.
    main.BindMenu(IntakeMenuRows(state));
    main.show();
    QAction* open = state.menu.action(QStringLiteral("actResources"));
    open->trigger();
    ASSERT_EQ(state.mdiArea->subWindowList().size(), 1);
    QMdiSubWindow* viewer = state.mdiArea->subWindowList().front();
    ASSERT_TRUE(qobject_cast<TfrmResources*>(viewer->widget()));
    // A second child takes the front, so that the next trigger has something to bring the viewer
    // forward from.
    auto* other = new QWidget;
    state.ShowMdiChild(other);
    ASSERT_EQ(state.mdiArea->currentSubWindow()->widget(), other);
    open->trigger();
    // Two windows, the viewer and the plain widget; a third would mean that a second viewer was
    // opened.
    EXPECT_EQ(state.mdiArea->subWindowList().size(), 2);
    EXPECT_EQ(state.mdiArea->currentSubWindow(), viewer);
    state.mdiArea->closeAllSubWindows();
    // No event loop runs here, so deletions put off with deleteLater would stay pending.
    // Delivering them now removes such windows while the state and its connection still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
