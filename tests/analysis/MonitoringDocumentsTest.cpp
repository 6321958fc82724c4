// The installation's analytic documents over two months the generator wrote and the load put into a
// real database: printed to PDF and read back, and run from their window.
#include "LoadedMonth.h"
#include "MessageBoxAnswerer.h"
#include "ModalHands.h"
#include "Screenshot.h"
#include "TableAsker.h"
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "analysis/udmReports.h"
#include "analysis/ufrmMonitoring.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Log.h"
#include "core/uVetlanState.h"
#include "core/ufrmSelectRecord.h"
#include "core/ufrmVetlanMain.h"
#include "intake/uResource.h"
#include "platform/fb/Transaction.h"
#include "platform/grid/DataView.h"
#include "platform/grid/DbLookupCombo.h"
#include "platform/report/designer/DesignerWindow.h"
#include "platform/report/model/Template.h"
#include "platform/report/preview/PreviewWindow.h"
#include "platform/text/DisplayMask.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <map>

using namespace std::chrono_literals;

namespace {

// These names serve three ends at once: the caption in the window's tree, the argument of
// RunMonitoringReport and the middle of the file names, as in mon_<name>.sql and mon_<name>.fr3.
// Renaming a document means changing all of them together.
const QString kByKbk = QStringLiteral("Поступления по КБК за месяц");
const QString kComparison = QStringLiteral("Сравнение с предыдущим месяцем");
const QString kRating = QStringLiteral("Рейтинг поселений района");

// The pages as pdftotext reads them, line by line.
QStringList PdfLines(const QString& pdf)
{
    QProcess p;
    // The -layout switch keeps the cells of a printed row on one text line, which the checks
    // through LineWith rely on, and the final dash sends the text to standard output instead of a
    // file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
}

// An amount of ten-thousandths as the templates print it.
QString Printed(std::int64_t amount)
{
    // The amount is a whole number scaled by -4: 12345600 stands for 1234.56. Separators come from
    // the system locale, so the expected text follows the machine the test runs on.
    return text::DisplayMask(QStringLiteral("#,##0.00")).formatDecimal(amount, -4, QLocale::system());
}

// Gives the first line that holds the text, or an empty string when there is none; the tests use
// the empty result to prove that something was not printed. The match is by substring, so the text
// sought should be distinctive.
QString LineWith(const QStringList& lines, const QString& text)
{
    for (const QString& line : lines)
        if (line.contains(text))
            return line;
    return {};
}

// Amounts are kept in ten-thousandths, as Printed takes them, and payCount is a plain count. The
// zero defaults matter: a map makes an entry on first access and the sums are added to it at once.
struct TKbkSums
{
    std::int64_t payCount = 0, charged = 0, entered = 0, debt = 0;
};

} // namespace

// Two generated months are loaded once for the whole suite, as loading is the costly part, and the
// tests read them through the static members. Each test then gets its own state, its own copy of
// the shipped documents and an asker that answers parameters from a table and notes what was
// asked.
class MonitoringDocumentsTest : public DemoDbFixture
{
protected:
    static void SetUpTestSuite()
    {
        DemoDbFixture::SetUpTestSuite();
        s_work = std::make_unique<QTemporaryDir>();
        TDbContext ctx;
        // The load uses a program folder inside the suite's temporary folder, apart from the one
        // each test prepares in SetUp.
        ASSERT_TRUE(ConnectInstalled(ctx, s_work->filePath(QStringLiteral("app/")), databasePath()));
        // Months 1 and 2 get the seeds 71 and 72, the base 70 plus the month, so their data differ
        // but are the same on each run.
        TGeneratedMonths loaded =
            GenerateAndLoadMonths(ctx, s_work->path(), {1, 2}, 70);
        s_months = std::move(loaded.months);
        s_resources = std::move(loaded.resources);
    }
    static void TearDownTestSuite()
    {
        // Static members outlive the suite, so the folder is removed and the results are dropped
        // here rather than at the program's exit.
        s_work.reset();
        s_months.clear();
        VetlanDbFixture::TearDownTestSuite();
    }

    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        // The query folder is emptied first, so that what the test runs with are the
        // installation's query files that ConnectInstalled copies next.
        QDir(ctx.queryDir()).removeRecursively();
        ASSERT_TRUE(ConnectInstalled(state.ctx, ctx.appPath, databasePath()));
        // A test's own documents are written plain, marked so.
        state.ctx.sqlDecryptor = [real = state.ctx.sqlDecryptor](const QString& text) {
            return text.startsWith(QLatin1String("plain:")) ? text.mid(6) : real(text);
        };
        QDir().mkpath(reports());
        const QDir installed(QStringLiteral(VETLAN_APP_DIR "/Reports"));
        // The documents are copied, so a test may add to them or rewrite Monitoring.ini without
        // touching the installation's own folder.
        for (const QString& name : installed.entryList(QDir::Files))
            QFile::copy(installed.filePath(name), reports() + name);
        SetLogFileName(ctx.appPath + QStringLiteral("Logs/Log.log"));
        state.books.open(state.ctx);
        // Without this setting documents go to the preview. The tests of the template editor
        // insert it themselves after this point.
        execSql(QStringLiteral("delete from PARAMETERS where CODE = 'OPEN_REP_CONSTR'"));
    }
    // The log's name is set for the whole process, so it is cleared lest a later test write into
    // this one's folder.
    void TearDown() override { SetLogFileName({}); }

    QString reports() const { return ctx.appPath + QStringLiteral("Reports/"); }
    // Takes the document's name without prefix or extension. The SQL has to begin with "plain:"
    // unless the test wants it to pass through the real decryptor. An earlier document of that
    // name is overwritten.
    void writeDocument(const QString& name, const QByteArray& sql)
    {
        QFile f(reports() + QStringLiteral("mon_") + name + QStringLiteral(".sql"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(sql);
    }
    void writeIni(const QString& text)
    {
        QFile f(reports() + QStringLiteral("Monitoring.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The tree's file is written in code page 1251, like the log, since its section names and
        // captions are Cyrillic.
        f.write(text::toCp1251(text));
    }

    // The document printed to PDF and read back; empty when nothing was shown.
    QStringList printed(TdmReports& dm, const QString& name,
                        TMonitoringResult expected = TMonitoringResult::Shown)
    {
        const QString pdf = s_work->filePath(name + QStringLiteral(".pdf"));
        // The folder is shared by the suite, so a PDF of the same document left by another test is
        // removed; otherwise it would pass for the result of a run that showed nothing.
        QFile::remove(pdf);
        // Takes the place of the preview and writes the PDF. The hook refers to the local path, so
        // a test that runs the same dm directly after this method sets a hook of its own first.
        dm.show = [&pdf](report::Report& report, bool design) {
            EXPECT_FALSE(design);
            report.exportToPdf(pdf);
        };
        EXPECT_EQ(dm.RunMonitoringReport(name), expected);
        // Whatever the outcome, the run has to leave the data set closed and the wait cursor taken
        // off.
        EXPECT_FALSE(dm.pFIBDataSet0.isActive());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        return QFileInfo::exists(pdf) ? PdfLines(pdf) : QStringList();
    }

    // Works out the expected sums from the generator's rows, not from the database, so a mistake
    // in the load shows as well as one in the document. Rows with the same KBK are added up
    // whatever their other keys, as the printed document has one line for each KBK.
    static std::map<QString, TKbkSums> byKbk(int month)
    {
        std::map<QString, TKbkSums> sums;
        for (const taxgen::TExpectedRow& row : s_months[month].Rows) {
            TKbkSums& s = sums[QString::fromLatin1(row.Key.Kbk)];
            s.payCount += row.PayCount;
            // The generator keeps a row's sums by slot, and the slot is found from the indicator's
            // code: 30100 for charged, 30200 for entered, 40100 for debt.
            s.charged += row.Sums[IndicatorSlot(QByteArrayView("30100"))];
            s.entered += row.Sums[IndicatorSlot(QByteArrayView("30200"))];
            s.debt += row.Sums[IndicatorSlot(QByteArrayView("40100"))];
        }
        return sums;
    }

    // These are filled in SetUpTestSuite and only read by the tests, so the order of the tests
    // does not matter. The folder is held by pointer so that it can be made and removed at set
    // times.
    static inline std::unique_ptr<QTemporaryDir> s_work;
    static inline std::map<int, taxgen::TResult> s_months;
    static inline std::map<int, QString> s_resources;
    TVetlanState state;
    TTableAsker asker;
};

TEST_F(MonitoringDocumentsTest, AMonthByKbkPrintsTheLoadedSumsToTheKopeck)
{
    asker.answers[QStringLiteral("RESOURCE_ID")] = s_resources[2];
    TdmReports dm(state.ctx, asker, nullptr);
    const QStringList lines = printed(dm, kByKbk);
    EXPECT_EQ(asker.asked, QStringList{QStringLiteral("RESOURCE_ID")});
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_FALSE(LineWith(lines, QStringLiteral("за 2.2024")).isEmpty());
    TKbkSums total;
    const std::map<QString, TKbkSums> sums = byKbk(2);
    // With several codes the lines differ from each other and from the total, so a document that
    // printed one sum everywhere would not pass.
    ASSERT_GT(sums.size(), 2u);
    for (const auto& [kbk, s] : sums) {
        SCOPED_TRACE(kbk.toStdString());
        const QString line = LineWith(lines, kbk);
        // The space after the count ends the number, so an expected 12 is not found in a printed
        // 123.
        EXPECT_TRUE(line.contains(QString::number(s.payCount) + QLatin1Char(' '))) << line.toStdString();
        for (std::int64_t amount : {s.charged, s.entered, s.debt})
            EXPECT_TRUE(line.contains(Printed(amount))) << line.toStdString() << " lacks " << amount;
        total.payCount += s.payCount;
        total.charged += s.charged;
        total.entered += s.entered;
        total.debt += s.debt;
    }
    // The totals are added up from the same expected sums that were just compared line by line,
    // which ties the last line to the ones above it.
    const QString totals = LineWith(lines, QStringLiteral("Итого"));
    for (std::int64_t amount : {total.charged, total.entered, total.debt})
        EXPECT_TRUE(totals.contains(Printed(amount))) << totals.toStdString() << " lacks " << amount;
    EXPECT_TRUE(totals.contains(QString::number(total.payCount)));
}

TEST_F(MonitoringDocumentsTest, AMonthAgainstTheOneBeforePrintsBothAndTheirDifference)
{
    asker.answers[QStringLiteral("RESOURCE_ID")] = s_resources[2];
    asker.answers[QStringLiteral("PREV_RESOURCE_ID")] = s_resources[1];
    TdmReports dm(state.ctx, asker, nullptr);
    const QStringList lines = printed(dm, kComparison);
    EXPECT_EQ(asker.asked, (QStringList{QStringLiteral("RESOURCE_ID"), QStringLiteral("PREV_RESOURCE_ID")}));
    EXPECT_FALSE(LineWith(lines, QStringLiteral("2.2024 против 1.2024")).isEmpty());
    const std::map<QString, TKbkSums> now = byKbk(2), before = byKbk(1);
    // The union of both months' codes. A code met in one month only keeps zero for the other, as a
    // new map entry starts with zeros: with 5.00 in the earlier month and nothing now, the line
    // must show 0.00, 5.00 and the difference of minus 5.00.
    std::map<QString, std::pair<std::int64_t, std::int64_t>> both;
    for (const auto& [kbk, s] : now)
        both[kbk].first = s.entered;
    for (const auto& [kbk, s] : before)
        both[kbk].second = s.entered;
    std::int64_t totalNow = 0, totalBefore = 0;
    for (const auto& [kbk, pair] : both) {
        SCOPED_TRACE(kbk.toStdString());
        const QString line = LineWith(lines, kbk);
        for (std::int64_t amount : {pair.first, pair.second, pair.first - pair.second})
            EXPECT_TRUE(line.contains(Printed(amount))) << line.toStdString() << " lacks " << amount;
        totalNow += pair.first;
        totalBefore += pair.second;
    }
    const QString totals = LineWith(lines, QStringLiteral("Итого"));
    for (std::int64_t amount : {totalNow, totalBefore, totalNow - totalBefore})
        EXPECT_TRUE(totals.contains(Printed(amount))) << totals.toStdString() << " lacks " << amount;
}

TEST_F(MonitoringDocumentsTest, ADistrictsSettlementsAreRankedUpToTheLimit)
{
    asker.answers[QStringLiteral("RESOURCE_ID")] = s_resources[2];
    asker.answers[QStringLiteral("DISTRICT_CODE000")] = QStringLiteral("65 601 000");
    // The blanks around the number are deliberate: the heading checked below must say "первые 2"
    // without them.
    asker.answers[QStringLiteral("LIMIT")] = QStringLiteral(" 2 ");
    TdmReports dm(state.ctx, asker, nullptr);
    const QStringList lines = printed(dm, kRating);
    EXPECT_EQ(asker.asked, (QStringList{QStringLiteral("RESOURCE_ID"), QStringLiteral("DISTRICT_CODE000"),
                                        QStringLiteral("LIMIT")}));
    EXPECT_FALSE(LineWith(lines, QStringLiteral("Район 65 601 000, первые 2")).isEmpty());

    std::map<QString, std::int64_t> entered;
    for (const taxgen::TExpectedRow& row : s_months[2].Rows) {
        const QString oktmo = QString::fromLatin1(row.Key.Oktmo);
        // Keeps the settlements of the district: the code begins with "65 601" but does not end in
        // "000", as "65 601 000" is the district itself.
        if (oktmo.startsWith(QLatin1String("65 601")) && !oktmo.endsWith(QLatin1String("000")))
            entered[oktmo] += row.Sums[IndicatorSlot(QByteArrayView("30200"))];
    }
    // There must be more settlements than the limit of two, or the branch for those beyond it
    // would not be tried.
    ASSERT_GT(entered.size(), 2u);
    std::vector<std::pair<std::int64_t, QString>> ranked;
    // The amount is negated so that a plain ascending sort puts the largest first: 500 and 300
    // become -500 and -300, and -500 leads. Equal amounts fall back to the code in ascending
    // order. The sign is turned again wherever the amount is printed.
    for (const auto& [oktmo, amount] : entered)
        ranked.emplace_back(-amount, oktmo);
    std::sort(ranked.begin(), ranked.end());
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        SCOPED_TRACE(ranked[i].second.toStdString());
        const QString line = LineWith(lines, ranked[i].second);
        if (i < 2) {
            // The line has to begin with its place, counted from 1, so the order is checked as
            // well as the presence.
            EXPECT_TRUE(line.trimmed().startsWith(QString::number(i + 1) + QLatin1Char(' ')))
                << line.toStdString();
            EXPECT_TRUE(line.contains(Printed(-ranked[i].first))) << line.toStdString();
        } else {
            EXPECT_TRUE(line.isEmpty()) << "beyond the limit: " << line.toStdString();
        }
    }
    // The total covers the two printed settlements and not the whole district. Both amounts are
    // stored negated, so taking them from zero gives their sum.
    EXPECT_TRUE(
        LineWith(lines, QStringLiteral("Итого")).contains(Printed(-ranked[0].first - ranked[1].first)));
}

// Every occurrence of a parameter is bound, a longer name is another parameter, and the template sees
// each answer as a variable of its name, quoted.
TEST_F(MonitoringDocumentsTest, EachParameterBindsEveryOccurrenceOfItsWholeName)
{
    // DISTRICT_CODE stands twice and is also the beginning of DISTRICT_CODE000, so replacing by
    // text alone would spoil the longer name. The colon names inside the quoted text and inside
    // the comment are not parameters and have to stay as they are.
    writeDocument(
        QStringLiteral("Параметры"),
        "plain:select cast(:DISTRICT_CODE as varchar(14)) as A, cast(:DISTRICT_CODE000 as varchar(14)) as "
        "B,\n"
        "  cast(:KBK_CODE as varchar(20)) as C, cast(:KBK_INCOME_ITEM_CODE as varchar(20)) as D,\n"
        "  cast(:DISTRICT_CODE as varchar(14)) as E, ':KBK_CODE' as F /* :LIMIT */ from rdb$database\n");
    {
        QFile f(reports() + QStringLiteral("mon_Параметры.fr3"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The template mixes two sources in one line: the first two are variables made from the
        // answers, the third is a field of the data set.
        f.write("<report><page><data height=\"6\"><text "
                "h=\"5\">[DISTRICT_CODE000]|[KBK_CODE]|[frxDBDataset0.\"E\"]"
                "</text></data></page></report>");
    }
    asker.answers = {{QStringLiteral("DISTRICT_CODE"), QStringLiteral("65 601 000")},
                     {QStringLiteral("DISTRICT_CODE000"), QStringLiteral("65 602 000")},
                     {QStringLiteral("KBK_CODE"), QStringLiteral("18'2")},
                     {QStringLiteral("KBK_INCOME_ITEM_CODE"), QStringLiteral("18210102000000000110")}};
    TdmReports dm(state.ctx, asker, nullptr);
    QStringList row;
    const QString pdf = s_work->filePath(QStringLiteral("params.pdf"));
    dm.show = [&](report::Report& report, bool) {
        // The row is read inside the hook because the data set is open while the document is shown
        // and closed when the run returns.
        for (int i = 0; i < dm.pFIBDataSet0.fieldCount(); ++i)
            row << dm.pFIBDataSet0.rowValue(0, i).toString();
        report.exportToPdf(pdf);
    };
    EXPECT_EQ(dm.RunMonitoringReport(QStringLiteral("Параметры")), TMonitoringResult::Shown);
    // Each parameter is asked once however often it occurs, and LIMIT, met only in the comment, is
    // not asked at all. The order is not that of the SQL, where DISTRICT_CODE comes first.
    EXPECT_EQ(asker.asked,
              (QStringList{QStringLiteral("KBK_CODE"), QStringLiteral("KBK_INCOME_ITEM_CODE"),
                           QStringLiteral("DISTRICT_CODE"), QStringLiteral("DISTRICT_CODE000")}));
    // The answer "65 602 000" for DISTRICT_CODE000 reaches the query as "65 602", without its last
    // group, while the same answer for DISTRICT_CODE would stay whole, as "65 601 000" does. The
    // apostrophe in "18'2" arrives single, and the quoted ':KBK_CODE' is still a text.
    EXPECT_EQ(row, (QStringList{QStringLiteral("65 601 000"), QStringLiteral("65 602"),
                                QStringLiteral("18'2"), QStringLiteral("18210102000000000110"),
                                QStringLiteral("65 601 000"), QStringLiteral(":KBK_CODE")}));
    EXPECT_FALSE(LineWith(PdfLines(pdf), QStringLiteral("65 602|18'2|65 601 000")).isEmpty());
}

// No rows: the warning and nothing shown. A document without its template after one with it: the empty
// template named after the missing file, never the previous one. The designer by the setting.
TEST_F(MonitoringDocumentsTest, NoRowsWarnsAndAMissingTemplateGivesAnEmptyOne)
{
    // A resource marked as loaded but with no rows behind it: the parameter gets a valid ID, and
    // the query finds nothing.
    execSql(QStringLiteral("insert into RESOURCE_TBL (STATE_DATE, FOR_YEAR, FOR_MONTH, IS_LOADED) "
                           "values ('2024-04-10', 2024, 3, 1)"));
    const QString empty =
        queryValue(QStringLiteral("select ID from RESOURCE_TBL where FOR_MONTH = 3"), {}).toString();
    asker.answers[QStringLiteral("RESOURCE_ID")] = empty;
    TdmReports dm(state.ctx, asker, nullptr);
    EXPECT_TRUE(printed(dm, kByKbk, TMonitoringResult::NoRows).isEmpty());
    EXPECT_EQ(asker.messages,
              QStringList{QStringLiteral("Внимание: Для формирования отчёта отсутствуют данные.   \r\n"
                                         "Отчёт не сформирован.")});

    asker.answers[QStringLiteral("RESOURCE_ID")] = s_resources[1];
    // A document that has a template runs first on the same dm, so that there is a previous
    // template which the next run could wrongly keep.
    EXPECT_FALSE(printed(dm, kByKbk).isEmpty());
    // Only the SQL is written, with no .fr3 beside it. With the answer 1 the condition holds and
    // the query gives a row, so the run gets past the check for missing data.
    writeDocument(QStringLiteral("Без шаблона"), "plain:select 1 as ONE from rdb$database where 1 = :LIMIT");
    asker.answers[QStringLiteral("LIMIT")] = QStringLiteral("1");
    execSql(QStringLiteral("insert into PARAMETERS (CODE, STRING_VALUE) values ('OPEN_REP_CONSTR', 'TRUE')"));
    bool designed = false;
    dm.show = [&](report::Report& report, bool design) {
        designed = design;
        // The empty template already carries the name of the file that was not found, so saving
        // from the editor has a place to go.
        EXPECT_EQ(report.fileName(), reports() + QStringLiteral("mon_Без шаблона.fr3"));
        EXPECT_TRUE(report.reportTemplate() == report::Template::newEmpty());
    };
    EXPECT_EQ(dm.RunMonitoringReport(QStringLiteral("Без шаблона")), TMonitoringResult::Shown);
    EXPECT_TRUE(designed);
}

namespace {

// The trailing blanks belong to the messages: the texts are compared whole, so trimming them here
// would break the match.
const QString kForm = QStringLiteral("Сформировать выбранный отчёт?      ");
const QString kRepeat = QStringLiteral("Повторить формирование выбранного отчёта?      ");
const QString kDone = QStringLiteral("По выбранным пунктам обработка завершена.      ");

// Finds a child by its object name. A missing one is recorded as a failure under that name and
// returned as null, since a function with a result cannot use ASSERT.
template <class W> W* Child(QWidget& w, const char* name)
{
    auto* c = w.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Searches all levels of the tree for the exact caption and expects it once. value(0) gives null
// for an empty list where an index would stop the program.
QTreeWidgetItem* Item(QTreeWidget& tree, const QString& caption)
{
    const QList<QTreeWidgetItem*> found = tree.findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_EQ(found.size(), 1) << caption.toStdString();
    return found.value(0);
}

bool Checkable(const QTreeWidgetItem* item)
{
    return item->flags() & Qt::ItemIsUserCheckable;
}

} // namespace

TEST_F(MonitoringDocumentsTest, TheMenuShowsTheInstallationsTreeAndTicksEnableContinue)
{
    TfrmVetlanMain main{state};
    main.BindMenu(MonitoringMenuRows(state));
    // Proves that the handler ran: its checks would otherwise be skipped in silence if no dialog
    // came up.
    bool shown = false;
    ModalHands hands(10s);
    // The handler is set before the menu action is triggered, because the modal dialog holds that
    // call until it is closed.
    hands.when<TfrmMonitoring>([&](TfrmMonitoring& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Документы"));
        EXPECT_EQ(Child<QLabel>(dialog, "lblHeading")->text(), QStringLiteral("АНАЛИТИЧЕСКИЕ ОТЧЕТЫ"));
        QTreeWidget& tree = *Child<QTreeWidget>(dialog, "tvReports");
        QPushButton& ok = *Child<QPushButton>(dialog, "btnOK");
        ASSERT_EQ(tree.topLevelItemCount(), 1);
        QTreeWidgetItem* top = tree.topLevelItem(0);
        EXPECT_EQ(top->text(0), QStringLiteral("Мониторинг поступлений"));
        ASSERT_EQ(top->childCount(), 3);
        QTreeWidgetItem* group = top->child(2);
        EXPECT_EQ(group->text(0), QStringLiteral("Поселения"));
        ASSERT_EQ(group->childCount(), 1);
        // The headings cannot be ticked, only the documents under them, so a tick always stands
        // for something that can be run.
        EXPECT_FALSE(Checkable(top));
        EXPECT_FALSE(Checkable(group));
        for (QTreeWidgetItem* item : {top->child(0), top->child(1), group->child(0)})
            EXPECT_TRUE(Checkable(item)) << item->text(0).toStdString();
        EXPECT_EQ(top->child(0)->text(0), kByKbk);
        EXPECT_EQ(group->child(0)->text(0), kRating);
        EXPECT_TRUE(top->isExpanded() && group->isExpanded());
        EXPECT_EQ(tree.currentItem(), top);
        EXPECT_TRUE(tree.hasFocus());
        EXPECT_FALSE(ok.isEnabled());
        // The button is enabled while at least one document is ticked. The second is ticked before
        // the first is cleared, so it must stay enabled then, and it goes off when the last tick
        // is removed.
        group->child(0)->setCheckState(0, Qt::Checked);
        EXPECT_TRUE(ok.isEnabled());
        top->child(0)->setCheckState(0, Qt::Checked);
        group->child(0)->setCheckState(0, Qt::Unchecked);
        EXPECT_TRUE(ok.isEnabled());
        top->child(0)->setCheckState(0, Qt::Unchecked);
        EXPECT_FALSE(ok.isEnabled());
        group->child(0)->setCheckState(0, Qt::Checked);
        SaveScreenshot(dialog, QStringLiteral("monitoring.png"));
        // Closing the dialog lets the trigger call below return.
        Child<QPushButton>(dialog, "btnCancel")->click();
    });
    main.menuAction(QStringLiteral("actDocMonitoring"))->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char(';')).toStdString();
}

TEST_F(MonitoringDocumentsTest, ACyclicFileOpensAtOnceAndNoFileGivesAnEmptyTree)
{
    // The two sections name each other. The tree goes A, B, A and stops: the repeated A is shown
    // as an item but not opened again, which is what keeps the building finite.
    writeIni(QStringLiteral("[A]\n1=B\n[B]\n1=A\n"));
    {
        TfrmMonitoring dialog(state);
        QTreeWidget& tree = *Child<QTreeWidget>(dialog, "tvReports");
        ASSERT_EQ(tree.topLevelItemCount(), 1);
        ASSERT_EQ(tree.topLevelItem(0)->childCount(), 1);
        ASSERT_EQ(tree.topLevelItem(0)->child(0)->childCount(), 1);
        EXPECT_EQ(tree.topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("A"));
        EXPECT_EQ(tree.topLevelItem(0)->child(0)->child(0)->childCount(), 0);
    }
    QFile::remove(reports() + QStringLiteral("Monitoring.ini"));
    TfrmMonitoring dialog(state);
    EXPECT_EQ(Child<QTreeWidget>(dialog, "tvReports")->topLevelItemCount(), 0);
    EXPECT_FALSE(Child<QPushButton>(dialog, "btnOK")->isEnabled());
}

// Two ticked documents: the first at once and again when asked, the second once agreed; the ticks stay.
TEST_F(MonitoringDocumentsTest, TheTickedDocumentsRunInTurnAsTheAnswersSay)
{
    TfrmMonitoring dialog(state);
    auto own = std::make_unique<TTableAsker>();
    // The dialog takes the asker over, so a reference is kept before the move. It is valid as long
    // as the dialog lives and its asker is not replaced.
    TTableAsker& answers = *own;
    dialog.asker = std::move(own);
    answers.answers[QStringLiteral("RESOURCE_ID")] = s_resources[2];
    answers.answers[QStringLiteral("PREV_RESOURCE_ID")] = s_resources[1];
    dialog.show();
    QTreeWidget& tree = *Child<QTreeWidget>(dialog, "tvReports");
    Item(tree, kByKbk)->setCheckState(0, Qt::Checked);
    Item(tree, kComparison)->setCheckState(0, Qt::Checked);

    int repeats = 0;
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    boxes.answerFor = [&](const QString& text) {
        // The first question about repeating gets Yes and the later ones No, so the first document
        // is formed twice and the second once.
        if (text == kRepeat)
            return ++repeats == 1 ? QMessageBox::Yes : QMessageBox::No;
        return text == kForm ? QMessageBox::Yes : QMessageBox::Ok;
    };
    QStringList previews;
    ModalHands hands(10s);
    // One handler for each preview expected. The number is captured by value, as the loop is over
    // before any of them runs, while the rest is captured by reference.
    for (int i = 0; i < 3; ++i)
        hands.when<report::PreviewWindow>([&, i](report::PreviewWindow& preview) {
            // The tree's current item follows the document being formed, so its caption tells
            // which run the preview belongs to.
            previews << tree.currentItem()->text(0);
            EXPECT_FALSE(Child<QPushButton>(dialog, "btnOK")->isVisible());
            if (i != 1)
                SaveScreenshot(preview, QStringLiteral("monitoring-preview-%1.png").arg(i));
            preview.reject();
        });
    // The whole run happens inside this click, with the previews closed by the handlers, so
    // everything below sees the finished state.
    Child<QPushButton>(dialog, "btnOK")->click();

    EXPECT_EQ(previews, (QStringList{kByKbk, kByKbk, kComparison}));
    // In turn: the first document is shown without a question, repeat is answered Yes, it is shown
    // again, repeat gets No, the second is offered and agreed to, shown, repeat gets No, and the
    // end is announced.
    EXPECT_EQ(boxes.texts, (QStringList{kRepeat, kRepeat, kForm, kRepeat, kDone}));
    EXPECT_EQ(boxes.captions,
              (QStringList{QStringLiteral("Вопрос"), QStringLiteral("Вопрос"), QStringLiteral("Вопрос"),
                           QStringLiteral("Вопрос"), QStringLiteral("Сообщение")}));
    EXPECT_TRUE(Child<QPushButton>(dialog, "btnOK")->isVisible());
    EXPECT_TRUE(Child<QPushButton>(dialog, "btnCancel")->isVisible());
    EXPECT_EQ(dialog.tickedItems().size(), 2);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char(';')).toStdString();
}

// A document that fails ends the run with the error, and the window stays usable for another press.
TEST_F(MonitoringDocumentsTest, AFailingDocumentLeavesTheWindowUsable)
{
    const struct
    {
        const char* label;
        QByteArray sql;
    } cases[] = {
        {"bad SQL", "plain:select nonsense from nowhere"},
        {"a server error", "plain:select cast('x' as integer) as N from rdb$database"},
        {"a file that does not decipher", "c29tZXRoaW5nIHRoYXQgaXMgbm8ga2V5J3M="},
    };
    // The failing document stands before the good one, so that the run meets it first and the good
    // one shows whether the run went on.
    writeIni(QStringLiteral("[Документы]\n1=Сбой\n2=") + kByKbk + QLatin1Char('\n'));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeDocument(QStringLiteral("Сбой"), c.sql);
        TfrmMonitoring dialog(state);
        auto own = std::make_unique<TTableAsker>();
        TTableAsker& answers = *own;
        dialog.asker = std::move(own);
        answers.answers[QStringLiteral("RESOURCE_ID")] = s_resources[1];
        dialog.show();
        QTreeWidget& tree = *Child<QTreeWidget>(dialog, "tvReports");
        Item(tree, QStringLiteral("Сбой"))->setCheckState(0, Qt::Checked);
        Item(tree, kByKbk)->setCheckState(0, Qt::Checked);
        // The log grows through all three cases, so its length is noted and only the text added
        // after it is searched; an error of an earlier case cannot count for this one.
        const qint64 logged = ReadCp1251File(LogFileName()).size();
        {
            MessageBoxAnswerer boxes(QMessageBox::Yes);
            Child<QPushButton>(dialog, "btnOK")->click();
            // Neither a question nor the closing message may appear, as the error ends the run.
            // The block also ends this answerer before another with a different answer is made
            // below.
            EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char(';')).toStdString();
        }
        EXPECT_TRUE(ReadCp1251File(LogFileName()).mid(logged).contains(QStringLiteral("Error:")));
        // The good document asks for RESOURCE_ID, so an empty list shows that it was not begun
        // after the failure.
        EXPECT_TRUE(answers.asked.isEmpty());
        EXPECT_TRUE(Child<QPushButton>(dialog, "btnOK")->isVisible());
        EXPECT_TRUE(Child<QPushButton>(dialog, "btnCancel")->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // The second press uses the same window with only the good document left. It runs at once,
        // asks for its parameter and ends with the usual messages.
        Item(tree, QStringLiteral("Сбой"))->setCheckState(0, Qt::Unchecked);
        MessageBoxAnswerer boxes(QMessageBox::No);
        ModalHands hands(10s);
        hands.when<report::PreviewWindow>([](report::PreviewWindow& preview) { preview.reject(); });
        Child<QPushButton>(dialog, "btnOK")->click();
        EXPECT_EQ(boxes.texts, (QStringList{kRepeat, kDone}));
        EXPECT_EQ(answers.asked, QStringList{QStringLiteral("RESOURCE_ID")});
    }
}

// The program's dialogs take each filter as written: they offer exactly the rows in force the database
// selects with it, and give the chosen row's ID or code.
TEST_F(MonitoringDocumentsTest, TheDialogsOfferTheRowsOfEachFilter)
{
    TfrmMonitoring window(state);
    for (const TParameterQuestion& p : ParameterQuestions()) {
        // A question without a filter has no restricted list to compare.
        if (p.Filter.isEmpty())
            continue;
        SCOPED_TRACE(p.Name.toStdString());
        const QString table = p.Choice == TParameterChoice::Kbk ? QStringLiteral("KBK_TBL")
                                                                : QStringLiteral("BUDGET_RECIPIENT_TBL");
        const QString code =
            p.Choice == TParameterChoice::Kbk ? QStringLiteral("CODE") : QStringLiteral("OKTMO_CODE");
        QStringList expected;
        {
            fb::DataSet ds;
            ds.setDatabase(ctx.fibdbVetlan);
            fb::Transaction t(ctx.fibdbVetlan);
            ds.setTransaction(t);
            // The filter goes into the condition exactly as the question holds it, so this select
            // and the dialog are compared on the same text.
            ds.setSelectSql(QStringLiteral("select ID from ") + table +
                            QStringLiteral(" where IS_ACTIVE = 1 and ") + p.Filter);
            ds.open();
            for (int row = 0; row < ds.totalRowCount(); ++row)
                expected << ds.rowValue(row, 0).toString();
        }
        // A filter that selects nothing would agree with an empty dialog and prove nothing.
        ASSERT_FALSE(expected.isEmpty());
        QStringList offered;
        QTimer timer;
        timer.setInterval(10);
        // ask() does not return until the modal dialog is closed, so the dialog is worked from a
        // timer that looks for it every 10 ms and does nothing until it is visible.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<TfrmSelectRecord*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the dialog is touched, so that a further tick cannot gather the rows
            // a second time.
            timer.stop();
            grid::DbLookupCombo* combo = dialog->combo();
            const int id = combo->listView().fieldIndex(QStringLiteral("ID"));
            for (int row = 0; row < combo->count(); ++row)
                offered << combo->listView().value(row, id).toString();
            // Chooses the first row through the combo's key field. Qt emits activated for a user's
            // choice and not for a change made from code, so the signal is sent by hand.
            combo->setKeyValue(combo->listView().value(0, combo->listView().fieldIndex(combo->keyField())));
            emit combo->activated(combo->currentIndex());
            dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        timer.start();
        const QString answer = window.asker->ask(p);
        // Taken before the sort, since the dialog chose its first row in the order it was offered.
        // The lists are then sorted because the select above sets no order.
        const QString firstId = offered.value(0);
        std::sort(offered.begin(), offered.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered, expected);
        // The answer is the row's ID when the question wants one and otherwise its code as the
        // table holds it, read back by the ID of the chosen row.
        EXPECT_EQ(answer, queryValue(QStringLiteral("select ") + (p.WantId ? QStringLiteral("ID") : code) +
                                         QStringLiteral(" from ") + table + QStringLiteral(" where ID = ?"),
                                     {firstId})
                              .toString());
    }
}

// With the setting, a shipped document opens in the template editor on its own template.
TEST_F(MonitoringDocumentsTest, WithTheSettingADocumentOpensInTheTemplateEditor)
{
    // The value is in lower case here and in capitals in the test of the missing template; both
    // open the editor.
    execSql(QStringLiteral("insert into PARAMETERS (CODE, STRING_VALUE) values ('OPEN_REP_CONSTR', 'true')"));
    TfrmMonitoring dialog(state);
    auto own = std::make_unique<TTableAsker>();
    own->answers[QStringLiteral("RESOURCE_ID")] = s_resources[2];
    own->answers[QStringLiteral("DISTRICT_CODE000")] = QStringLiteral("65 601 000");
    own->answers[QStringLiteral("LIMIT")] = QStringLiteral("3");
    dialog.asker = std::move(own);
    dialog.show();
    Item(*Child<QTreeWidget>(dialog, "tvReports"), kRating)->setCheckState(0, Qt::Checked);
    // Stays empty if the editor never opens, and the comparison with the shipped file then fails.
    QString edited;
    MessageBoxAnswerer boxes(QMessageBox::No);
    ModalHands hands(10s);
    hands.when<report::DesignerWindow>([&](report::DesignerWindow& designer) {
        edited = designer.text();
        SaveScreenshot(designer, QStringLiteral("monitoring-designer.png"));
        designer.reject();
    });
    Child<QPushButton>(dialog, "btnOK")->click();
    QFile shipped(reports() + QStringLiteral("mon_") + kRating + QStringLiteral(".fr3"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // The editor has to hold the shipped template's text unchanged, not a rewritten form of it.
    EXPECT_EQ(edited, QString::fromUtf8(shipped.readAll()));
    // Closing the editor counts as the end of showing: the question about repeating follows, just
    // as after a preview.
    EXPECT_EQ(boxes.texts, (QStringList{kRepeat, kDone}));
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char(';')).toStdString();
}
