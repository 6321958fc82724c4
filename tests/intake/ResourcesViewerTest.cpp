// The resources viewer on months loaded by vetlan-load: its tree, its sums, the deletion of a month and
// the clean-up of what an interrupted load left.
#include "MessageBoxAnswerer.h"
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Crc.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uVetlanState.h"
#include "core/ufrmVetlanMain.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uIntakeMenu.h"
#include "intake/uResource.h"
#include "intake/ufrmResources.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <array>

namespace {

// PAY_COUNT and the 40 sums, in ten-thousandths.
using TTotals = std::array<std::int64_t, 1 + kIndicatorCount>;

std::int64_t amountOf(const QString& text)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringList parts = text.mid(negative ? 1 : 0).split(QLatin1Char('.'));
    const std::int64_t value = parts[0].toLongLong() * 10000 + (parts.size() > 1 ? parts[1].toLongLong() : 0);
    return negative ? -value : value;
}

} // namespace

class ResourcesViewerTest : public DemoDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        QDir(ctx.queryDir()).removeRecursively();
        CopyInstalledQueries(ctx.appPath);
        ASSERT_TRUE(InstallSqlDecryptor(ctx));
        for (const char* table : {"CONTENTS_TBL", "CONTENTS_TMP_TBL", "VETLAN_FILE_TBL", "DEB_URF_TBL",
                                  "DEB_FIF_TBL", "RESOURCE_TBL"})
            execSql(QStringLiteral("delete from ") + QString::fromLatin1(table));
        m_expected[0] = loadMonth(QStringLiteral("01.2024"), QStringLiteral("11"));
        m_expected[1] = loadMonth(QStringLiteral("02.2024"), QStringLiteral("12"));
        // What a load cut short left in March, and debtor resources, which have no contents: one of
        // February, one of a year with no loaded month.
        execSql(QStringLiteral("insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH) "
                               "values ('UNFINISHED', '2024-04-10', 2024, 3)"));
        execSql(QStringLiteral("insert into VETLAN_FILE_TBL (NAME, CRC32, RESOURCE_ID) "
                               "values ('TAX_CUT.txt', '00000000', 'UNFINISHED')"));
        execSql(QStringLiteral("insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH) "
                               "values ('DEBTORS', '2024-03-10', 2024, 2)"));
        execSql(QStringLiteral("insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH) "
                               "values ('DEBTORS2023', '2023-12-10', 2023, 11)"));
    }

    // Generates a month, loads it with the runner and gives the totals the generator meant it to load.
    TTotals loadMonth(const QString& period, const QString& seed)
    {
        const QString folder = m_work.filePath(period);
        const QString expected = m_work.filePath(period + QStringLiteral(".csv"));
        QProcess generator;
        generator.start(QStringLiteral(VETLAN_TAXGEN_TOOL),
                        {QStringLiteral("--files"), QStringLiteral("2"), QStringLiteral("--documents"),
                         QStringLiteral("200"), QStringLiteral("--seed"), seed, QStringLiteral("--period"),
                         period, QStringLiteral("--expected"), expected, QStringLiteral("--grouping"),
                         QStringLiteral("4"), folder});
        EXPECT_TRUE(generator.waitForFinished(30000));
        EXPECT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
        // The format check registers the files a load takes.
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            execSql(QStringLiteral("insert into VETLAN_FILE_TBL (NAME, CRC32) values (?, ?)"),
                    {name, CRC32Text(FileCRC32(QDir(folder).filePath(name)))});

        ctx.fibdbVetlan.disconnect();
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
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeFirst(); // the column names
        for (const QString& line : lines) {
            const QStringList fields = line.split(QLatin1Char(';'));
            totals[0] += fields[5].toLongLong();
            for (int slot = 0; slot < kIndicatorCount; ++slot)
                totals[1 + slot] += amountOf(fields[6 + slot]);
        }
        return totals;
    }

    // The totals of the rows the viewer shows.
    static TTotals shownTotals(TfrmResources& viewer)
    {
        TTotals totals{};
        grid::DataView& view = viewer.dsGrid;
        const int payCount = view.fieldIndex(QStringLiteral("PAY_COUNT"));
        for (int row = 0; row < view.rowCount(); ++row) {
            totals[0] += view.value(row, payCount).toInt64();
            for (int slot = 0; slot < kIndicatorCount; ++slot) {
                const fb::Value v = view.value(row, view.fieldIndex(IndicatorColumnName(slot).toUpper()));
                totals[1 + slot] += v.isNull() ? 0 : v.toAmount();
            }
        }
        return totals;
    }

    // "2024: 01/2024 02/2024" per year node.
    static QStringList treeText(const QTreeWidget& tree)
    {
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

    QTemporaryDir m_work;
    std::array<TTotals, 2> m_expected{};
};

// Each month once under its year, with the generator's sums; a debtor resource of a loaded month neither
// doubles nor hides it, and a year of debtor resources alone shows no month. The loaded amounts offer no
// editing of any kind.
TEST_F(ResourcesViewerTest, ShowsEachLoadedMonthWithItsSumsAndNoEditing)
{
    TfrmResources viewer(ctx);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Информационные ресурсы"));
    EXPECT_EQ(treeText(*viewer.tvResources()),
              (QStringList{QStringLiteral("2024: 01/2024 02/2024"), QStringLiteral("2023:")}));
    EXPECT_FALSE(viewer.action(QStringLiteral("actDelete"))->isEnabled()); // no month yet
    EXPECT_FALSE(viewer.findChild<QAction*>(QStringLiteral("actShowLoadedProtocol"))->isEnabled());
    for (const char* name : {"actPrint", "actShowSumList"})
        EXPECT_FALSE(viewer.action(QString::fromLatin1(name))->isEnabled()) << name;

    for (int month = 0; month < 2; ++month) {
        choose(viewer, QStringLiteral("0%1/2024").arg(month + 1));
        ASSERT_TRUE(viewer.dsGrid.isActive());
        ASSERT_GT(viewer.dsGrid.rowCount(), 1);
        EXPECT_EQ(shownTotals(viewer), m_expected[month]) << "month " << month + 1;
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
    ASSERT_GE(c30100, 0);
    EXPECT_EQ(viewer.grid()->column(c30100).caption, QStringLiteral("Начислено|всего|30100"));
    EXPECT_EQ(viewer.grid()->column(c30100).displayFormat, QStringLiteral("#,##0.00"));
    // without a saved layout the codes and names are as wide as their texts
    const grid::DataGrid& g = *viewer.grid();
    const QFontMetrics metrics(g.gridFont());
    for (const char* field : {"KBK_CODE", "KBK_NAME", "OKTMO_CODE"}) {
        const int column = g.columnOfField(QString::fromLatin1(field));
        int widest = 0;
        for (int r = 0; r < viewer.dsGrid.rowCount(); ++r)
            widest = std::max(widest, metrics.horizontalAdvance(g.gridModel()->cellText(r, column)));
        EXPECT_GE(g.shownColumnWidth(column), std::min(widest, g.screen()->availableGeometry().width() / 2))
            << field;
    }

    // A year node keeps the month on screen.
    const int rows = viewer.dsGrid.rowCount();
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
    const QString january = viewer.shownResource()->ID;
    {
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
    EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TBL where RESOURCE_ID = ?"), {january}), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where ID = ?"), {january}), 0);

    TfrmResources reopened(ctx);
    EXPECT_EQ(treeText(*reopened.tvResources()), treeText(*viewer.tvResources()));
}

// «Обновить» reads the months again, with or without one chosen: a month deleted elsewhere leaves the
// tree, and the screen when it was on it; the month chosen stays chosen and on screen.
TEST_F(ResourcesViewerTest, RefreshReadsTheMonthsAgainWithOrWithoutOneChosen)
{
    TfrmResources viewer(ctx);
    QAction* refresh = viewer.action(QStringLiteral("actRefresh"));
    const struct
    {
        const char* chosen; // nullptr: none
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
        if (c.chosen)
            choose(viewer, QString::fromLatin1(c.chosen));
        viewer.alGridUpdate();
        EXPECT_TRUE(refresh->isEnabled());
        if (c.deletedElsewhere) {
            const QStringList period = QString::fromLatin1(c.deletedElsewhere).split(QLatin1Char('.'));
            DeleteLoadedResource(ctx,
                                 queryValue(QStringLiteral("select ID from RESOURCE_TBL where FOR_MONTH = ? "
                                                           "and FOR_YEAR = ? and IS_LOADED = 1"),
                                            {period[0].toInt(), period[1].toInt()})
                                     .toString());
        }
        refresh->trigger();
        EXPECT_EQ(treeText(*viewer.tvResources()), c.tree);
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
    const QString unfinished = QStringLiteral("select count(*) from RESOURCE_TBL where ID = 'UNFINISHED'");
    {
        fb::Transaction other(ctx.fibdbVetlan);
        other.start();
        fb::Statement lock(ctx.fibdbVetlan, other);
        lock.prepare(QStringLiteral("select ID from LOAD_LOCK_TBL with lock"));
        lock.execute();
        TfrmResources viewer(ctx);
        EXPECT_EQ(count(unfinished), 1);
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID = 'UNFINISHED'")),
            1);
        lock.close();
        other.rollback();
    }
    TfrmResources viewer(ctx);
    EXPECT_EQ(count(unfinished), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where NAME = 'TAX_CUT.txt' "
                                   "and RESOURCE_ID is null")),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where ID = 'DEBTORS'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where IS_LOADED = 1")), 2);
}

// The calculated columns kept in Contents.ini come back in their order and code page when the viewer
// closes; with none there is no section, and the file's other lines stay.
TEST_F(ResourcesViewerTest, ClosingKeepsTheCalculatedColumnsOfContentsIni)
{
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
            TfrmResources viewer(ctx);
            viewer.close();
        }
        QFile file(ctx.appPath + QStringLiteral("Contents.ini"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), text::toCp1251(c.after)) << c.before.toStdString();
    }
}

// The menu opens one viewer: a second would write Contents.ini over the first's, so the row brings the
// open one forward.
TEST_F(ResourcesViewerTest, TheMenuOpensOneViewerAndBringsItForward)
{
    TVetlanState state;
    TfrmVetlanMain main{state};
    state.ctx.appPath = ctx.appPath;
    state.ctx.fibdbVetlan.connect({databasePath(), QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
    main.BindMenu(IntakeMenuRows(state));
    main.show();
    QAction* open = state.menu.action(QStringLiteral("actResources"));
    open->trigger();
    ASSERT_EQ(state.mdiArea->subWindowList().size(), 1);
    QMdiSubWindow* viewer = state.mdiArea->subWindowList().front();
    ASSERT_TRUE(qobject_cast<TfrmResources*>(viewer->widget()));
    auto* other = new QWidget;
    state.ShowMdiChild(other);
    ASSERT_EQ(state.mdiArea->currentSubWindow()->widget(), other);
    open->trigger();
    EXPECT_EQ(state.mdiArea->subWindowList().size(), 2);
    EXPECT_EQ(state.mdiArea->currentSubWindow(), viewer);
    state.mdiArea->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
