// The opening of a summary on a worker behind the wait window, on a real database and real widgets.
#include "ErrorBoxCloser.h"
#include "MessageBoxAnswerer.h"
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "analysis/uSvodOpening.h"
#include "analysis/ufrmPleaseWait.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Log.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/DataView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <optional>

TEST(PleaseWait, TheClockCountsHoursMinutesAndSeconds)
{
    const std::vector<std::pair<qint64, const char*>> cases = {
        {0, "00:00:00"}, {67000, "00:01:07"}, {3725000, "01:02:05"}, {(123LL * 3600 + 4) * 1000, "23:00:04"}};
    for (const auto& [ms, clock] : cases)
        EXPECT_EQ(ElapsedTimeText(ms), QStringLiteral("Прошло времени: ") + QString::fromLatin1(clock)) << ms;
}

class SvodOpeningTest : public DemoDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        QDir(ctx.queryDir()).removeRecursively();
        CopyInstalledQueries(ctx.appPath);
        ASSERT_TRUE(InstallSqlDecryptor(ctx));
        SetLogFileName(ctx.appPath + QStringLiteral("Logs/Log.log"));
        execSql(QStringLiteral("delete from CONTENTS_TBL"));
        execSql(QStringLiteral("delete from RESOURCE_TBL"));
        execSql(QStringLiteral("insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH, IS_LOADED) "
                               "values ('%1', '10.03.2024', 2024, 2, 1)")
                    .arg(kResource));
        execSql(
            QStringLiteral("insert into CONTENTS_TBL (RESOURCE_ID, KBK_ID, BUDGET_RECIPIENT_ID, PAY_COUNT, "
                           "C30100) select '%1', k.ID, r.ID, 1, 10.5 from KBK_TBL k, BUDGET_RECIPIENT_TBL r "
                           "where k.CODE = '18210102010010000110' and r.OKTMO_CODE = '65 601 404'")
                .arg(kResource));
    }
    void TearDown() override { SetLogFileName({}); }

    qint64 open(const QString& query)
    {
        return OpenSvodDataSet(ctx, &owner, view, svod, query,
                               {fb::Value(kResource), fb::Value(), fb::Value(), fb::Value()}, opening);
    }
    QStringList logLines() const
    {
        return ReadCp1251File(LogFileName()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static inline const QString kResource = QStringLiteral("A0000000000000000000000000000001");
    QWidget owner;
    fb::DataSet svod;
    grid::DataView view{svod};
    bool opening = false;
};

// A query that waits (here on the named-query lock the test holds) keeps the wait window up, which
// neither Esc nor a close request ends; once it goes on, the window closes by itself and the rows show.
TEST_F(SvodOpeningTest, TheWaitWindowStaysUntilTheWorkerEnds)
{
    auto held = std::make_unique<TNamedQueryLock::Guard>(ctx.NamedQueryBusy);
    bool seen = false, stayed = false, openingMarked = false, viewLeft = false;
    QString caption;
    QTimer::singleShot(300, [&] {
        seen = frmPleaseWait && frmPleaseWait->isVisible();
        if (!seen)
            return;
        caption = frmPleaseWait->windowTitle();
        openingMarked = opening;
        viewLeft = view.dataSet() == nullptr;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(frmPleaseWait, &esc);
        frmPleaseWait->close();
        stayed = frmPleaseWait->isVisible();
        held.reset();
    });
    const qint64 elapsed = open(QStringLiteral("SvodChargeEnterKBK"));
    EXPECT_TRUE(seen);
    EXPECT_EQ(caption, QStringLiteral("Пожалуйста, подождите..."));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(openingMarked);
    EXPECT_TRUE(viewLeft);
    EXPECT_GE(elapsed, 300);
    EXPECT_FALSE(opening);
    EXPECT_EQ(frmPleaseWait, nullptr);
    EXPECT_EQ(view.dataSet(), &svod);
    ASSERT_EQ(view.rowCount(), 1);
    EXPECT_EQ(view.value(0, view.fieldIndex(QStringLiteral("30100"))).toAmount(), 105000);
}

// A query that ends at once, before the wait window can come on screen, still ends the wait.
TEST_F(SvodOpeningTest, AnOpeningThatEndsAtOnceStillClosesTheWaitWindow)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_GE(open(QStringLiteral("SvodChargeEnterKBK")), 0);
    EXPECT_EQ(view.rowCount(), 1);
}

// A failed opening is no empty result: the error box and one line of the log say what failed, and the
// next opening shows its rows.
TEST_F(SvodOpeningTest, AFailedOpeningShowsTheErrorAndLogsOneLine)
{
    writeQuery(QStringLiteral("SvodBroken_s.sql"), QStringLiteral("select 1 from RDB$DATABASE"));
    const QString text =
        QStringLiteral("Во время открытия запроса \"SvodBroken\" произошла ошибка: Файл запроса "
                       "SvodBroken_s.sql не расшифровывается в текст SQL.");
    {
        ErrorBoxCloser boxes;
        EXPECT_EQ(open(QStringLiteral("SvodBroken")), -1);
        EXPECT_EQ(boxes.shown, QStringList{text});
    }
    EXPECT_EQ(logLines().filter(text).size(), 1);
    EXPECT_EQ(view.rowCount(), 0);
    EXPECT_GE(open(QStringLiteral("SvodChargeEnterKBK")), 0);
    EXPECT_EQ(view.rowCount(), 1);
}

// A missing query file is told in its box, from the GUI thread, and logs nothing.
TEST_F(SvodOpeningTest, AMissingQueryFileIsToldInItsBox)
{
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    EXPECT_EQ(open(QStringLiteral("SvodNone")), -1);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Не найден файл SvodNone_s.sql")});
    EXPECT_TRUE(logLines().filter(QStringLiteral("SvodNone")).isEmpty());
}

// The consolidation question is put before the worker starts, and its answer chooses the file.
TEST_F(SvodOpeningTest, TheConsolidationQuestionIsAskedOnTheGuiThreadBeforeTheWorker)
{
    QFile::copy(ctx.queryDir() + QStringLiteral("SvodChargeEnterKBK_s.sql"),
                ctx.queryDir() + QStringLiteral("SvodChargeEnterKBK_s.nok"));
    MessageBoxAnswerer answers(QMessageBox::Yes);
    bool waitWindowYet = true;
    answers.beforeAnswer = [&] {
        waitWindowYet = frmPleaseWait && frmPleaseWait->isVisible();
    };
    EXPECT_GE(open(QStringLiteral("SvodChargeEnterKBK")), 0);
    EXPECT_EQ(answers.texts.size(), 1);
    EXPECT_FALSE(waitWindowYet);
    EXPECT_EQ(view.rowCount(), 1);
}
