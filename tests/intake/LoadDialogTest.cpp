// The load dialog and its progress window as the user drives them, on a real database, offscreen.
#include "ContentsLines.h"
#include "ErrorBoxCloser.h"
#include "MessageBoxAnswerer.h"
#include "Screenshot.h"
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Crc.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Settings.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uOktmoRecoding.h"
#include "intake/udmLoadResourceProtocol.h"
#include "intake/ufrmLoadData.h"
#include "intake/ufrmLoadProgress.h"
#include "intake/ufrmResources.h"
#include "intake/ufrmSimpleLoading.h"
#include "platform/fb/Value.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Finds a widget by object name and type at any depth under w. A wrong name or type is reported as
// a failure with the name, and the null pointer is still returned to the caller.
template <class T> T* child(QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Only a visible window counts, so the result is null before the window is shown and again once it
// is closed, even if the object still exists. Callers have to ask anew at each look.
TfrmLoadProgress* progressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TfrmLoadProgress*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// The same search for the window of the simple load, under the same rule: null while it is not on
// screen.
TfrmSimpleLoading* simpleWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TfrmSimpleLoading*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// Empty parts are dropped, so an empty memo gives an empty list and not a list with one empty
// line.
QStringList memoLines(TfrmSimpleLoading& w)
{
    return w.findChild<QPlainTextEdit*>(QStringLiteral("memLoadingProgress"))
        ->toPlainText()
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(LoadDialogTexts, PeriodClockAndChoiceOfTheLoad)
{
    struct TCase
    {
        const char* files;
        QDate stateDate;
        int year, month;
    };
    // The state date is the first day of the month of the files' date, and the period is the month
    // before it. So 05.01.2024 gives 1 January 2024 and steps back over the year to December 2023.
    // An empty text gives an invalid date and zeros.
    const TCase periods[] = {{"10.03.2024", {2024, 3, 1}, 2024, 2},
                             {"05.01.2024", {2024, 1, 1}, 2023, 12},
                             {"28.02.2025", {2025, 2, 1}, 2025, 1},
                             {"", {}, 0, 0}};
    for (const TCase& c : periods) {
        const TLoadPeriod p = LoadPeriodOf(QString::fromLatin1(c.files));
        EXPECT_EQ(p.stateDate, c.stateDate) << c.files;
        EXPECT_EQ(p.year, c.year) << c.files;
        EXPECT_EQ(p.month, c.month) << c.files;
    }
    // The word counts in any letter case but has to be exact: a trailing space or a "1" leaves the
    // simple load off.
    for (const char* on : {"true", "True", "TRUE"})
        EXPECT_TRUE(SimpleLoadingChosen(QString::fromLatin1(on))) << on;
    for (const char* off : {"", "1", "yes", "true "})
        EXPECT_FALSE(SimpleLoadingChosen(QString::fromLatin1(off))) << off;

    EXPECT_EQ(ClockText(0), QStringLiteral("00:00:00"));
    // 3725 seconds and 999 ms: the part of a second is cut off, not rounded up to 01:02:06.
    EXPECT_EQ(ClockText((3600 + 2 * 60 + 5) * 1000 + 999), QStringLiteral("01:02:05"));
    EXPECT_EQ(ClockText(qint64(99 * 3600 + 59 * 60 + 59) * 1000), QStringLiteral("99:59:59"));
    // From 100 hours on the clock stays at its highest value, so the text keeps its eight
    // characters.
    EXPECT_EQ(ClockText(qint64(100) * 3600 * 1000), QStringLiteral("99:59:59"));
    EXPECT_EQ(ClockText(qint64(1000) * 3600 * 1000), QStringLiteral("99:59:59"));
    EXPECT_EQ(DurationText((2 * 3600 + 5) * 1000), QStringLiteral("2 ч. 0 мин. 5 сек."));
    // A quarter read in a minute: three minutes to go.
    EXPECT_EQ(RemainingMs(400, 100, 60000), 180000);
    // With nothing read there is no speed to reckon with, and a negative result stands for "not
    // known" in place of a division by zero.
    EXPECT_LT(RemainingMs(400, 0, 60000), 0);
}

// The usual path is generate(), registerFolder(), dialogOn() and then load() or loadSimply(),
// after which contentsLines() is compared with the generator's rows. Clicking Load blocks the test
// until the load's window has closed, so whatever has to happen meanwhile runs from a polling
// timer that the window's event loop serves.
class LoadDialogTest : public DemoDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        // The base class comes first, since it sets up ctx. Its query folder is then removed whole
        // and filled with the installed queries, so that the dialog runs those and no file of the
        // earlier set stays among them.
        QDir(ctx.queryDir()).removeRecursively();
        CopyInstalledQueries(ctx.appPath);
        ASSERT_TRUE(InstallSqlDecryptor(ctx));
        SetLogFileName(ctx.appPath + QStringLiteral("Logs/Log.log"));
        // The dialog refuses a period or state date that is already loaded, so months left in the
        // database would stop the loads of these tests.
        emptyLoadedMonths();
    }
    // The log path is global and was pointed under ctx.appPath by SetUp, so it is taken back after
    // each test.
    void TearDown() override { SetLogFileName({}); }

    // A month of the generator in a folder of its own, with the rows it should load to.
    QString generate(const QString& name, int documents, int seed, QStringList* expected = nullptr)
    {
        const QString folder = m_work.filePath(name);
        QProcess generator;
        QStringList args = {QStringLiteral("--files"),     QStringLiteral("2"),
                            QStringLiteral("--documents"), QString::number(documents),
                            QStringLiteral("--seed"),      QString::number(seed)};
        // The expected rows are worked out with a fixed ОКВЭД grouping. It has to agree with the
        // one dialogOn() selects, or a correct load would still differ from them.
        if (expected)
            args << QStringLiteral("--expected") << m_work.filePath(name + QStringLiteral(".csv"))
                 << QStringLiteral("--grouping") << QStringLiteral("4");
        generator.start(QStringLiteral(VETLAN_TAXGEN_TOOL), args << folder);
        // The generator is a separate program, given a minute. Its error output becomes the
        // message when it returns anything but 0.
        EXPECT_TRUE(generator.waitForFinished(60000));
        EXPECT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
        if (expected) {
            QFile csv(m_work.filePath(name + QStringLiteral(".csv")));
            EXPECT_TRUE(csv.open(QIODevice::ReadOnly));
            *expected = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // The header has to go before the sort, which would otherwise move it in among the
            // rows. Sorting makes the comparison independent of the order in which the generator
            // wrote them.
            expected->removeFirst(); // the column names
            expected->sort();
        }
        return folder;
    }
    // The format check's registration.
    void registerFolder(const QString& folder)
    {
        // Name and CRC are enough for the load to take a file as checked. The CRC is that of the
        // present bytes, so a test that alters a file has to do so before this call.
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            execSql(QStringLiteral("insert into VETLAN_FILE_TBL (NAME, CRC32) values (?, ?)"),
                    {name, CRC32Text(FileCRC32(QDir(folder).filePath(name)))});
    }

    // The dialog on the folder, with the generator's ОКВЭД grouping ("группа (ХХ.ХХ)").
    std::unique_ptr<TfrmLoadData> dialogOn(const QString& folder)
    {
        auto dialog = std::make_unique<TfrmLoadData>(ctx, recoding);
        dialog->show();
        // Choosing the folder also fills in the month, year and state date from the files. A test
        // that wants other values sets them on the returned dialog.
        dialog->selectDirectory(folder);
        child<QComboBox>(*dialog, "cbbGroupOKVED")->setCurrentIndex(2);
        return dialog;
    }

    // Clicks Load; `during` runs every few milliseconds while the progress window is up, which is closed
    // with "Закрыть" once the load has ended.
    void load(TfrmLoadData& dialog, const std::function<void(TfrmLoadProgress&)>& during = {})
    {
        // The timer has to run before the click, because the click returns only when the windows
        // it opens are done. It is a local, so polling ends together with the call.
        QTimer poll;
        poll.setInterval(2);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TfrmLoadProgress* p = progressWindow();
            if (p && during)
                during(*p);
            // The last condition holds the click back while a message box, such as the question at
            // the end of the load, stands over the window. The button is pressed once the window
            // itself is the active modal one again.
            if (p && p->loadEnd() && QApplication::activeModalWidget() == p)
                child<QPushButton>(*p, "btnCancel")->click();
        });
        poll.start();
        child<QPushButton>(dialog, "btnLoad")->click();
    }

    // What a refusal must leave as it was.
    QString databaseState()
    {
        // Four parts: resources/loaded ones, contents rows, work rows, files/linked files. One
        // loaded month of two files reads "1/1 N 0 2/2", N being its contents rows.
        // count(RESOURCE_ID) leaves out nulls, and coalesce gives 0 for an empty table, where the
        // sum is null and would make the whole text null.
        return QStringList{
            queryValue(QStringLiteral("select count(*) || '/' || coalesce(sum(IS_LOADED), 0) from "
                                      "RESOURCE_TBL"))
                .toString(),
            queryValue(QStringLiteral("select count(*) from CONTENTS_TBL")).toString(),
            queryValue(QStringLiteral("select count(*) from CONTENTS_TMP_TBL")).toString(),
            queryValue(QStringLiteral("select count(*) || '/' || count(RESOURCE_ID) from "
                                      "VETLAN_FILE_TBL"))
                .toString()}
            .join(QLatin1Char(' '));
    }
    std::int64_t count(const QString& sql) { return queryValue(sql).toInt64(); }
    // Neither a resource nor a work row of a load that did not end loaded.
    void expectNoTraceOfALoad()
    {
        // The files themselves may stay registered, but none may be linked. The first check covers
        // every resource, so a test that keeps one of its own, like the debtor test, has to look
        // at its rows separately.
        EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TBL")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TMP_TBL")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is not null")),
                  0);
    }

    QStringList contentsLines() { return ContentsLines(ctx); }

    void chooseSimpleLoading()
    {
        // The choice is a stored parameter and not a control of the dialog. The tests set it
        // before they open the dialog.
        SetParameters(ctx, {{QStringLiteral("SIMPLE_LOADING"),
                             QStringLiteral("Использовать упрощённую процедуру загрузки файлов"),
                             QStringLiteral("string"), QStringLiteral("true")}});
    }
    // Clicks Load with the simple load chosen and "Начать" once its window shows; `during` runs every few
    // milliseconds while the window is up; "Закрыть" is clicked once the load has ended. What the memo
    // held last is kept in `memo`.
    void loadSimply(TfrmLoadData& dialog, const std::function<void(TfrmSimpleLoading&)>& during = {})
    {
        bool started = false;
        QTimer poll;
        poll.setInterval(2);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TfrmSimpleLoading* w = simpleWindow();
            // Once the window is gone the slot leaves before touching memo, so the last lines seen
            // stay there for the checks after the call.
            if (!w)
                return;
            memo = memoLines(*w);
            // The flag is set before the click is posted, so later looks do not press the button
            // again.
            if (!started) {
                // Not inside this slot: the load serves the events, this timer's among them.
                started = true;
                // Qt does not fire a timer again while its slot is still running, so a load
                // started from here directly would go unwatched. The posted click runs after the
                // slot has returned, and with w as its context it is dropped if the window is gone
                // by then.
                QTimer::singleShot(0, w, [w] { child<QPushButton>(*w, "btnStart")->click(); });
                return;
            }
            if (during)
                during(*w);
            // Closing has to wait until the load has both ended and returned, and until no message
            // box stands over the window.
            if (w->loadEnd() && !w->loading() && QApplication::activeModalWidget() == w) {
                if (!endShot.isEmpty())
                    SaveScreenshot(*w, endShot);
                // Tells a window that waited for "Закрыть" from one that closed by itself. The
                // count runs on over several loads, so a test that reads it sets it to 0 first.
                ++closeClicks;
                child<QPushButton>(*w, "btnCancel")->click();
            }
        });
        poll.start();
        child<QPushButton>(dialog, "btnLoad")->click();
    }
    // A resource of the period the debtor load made: no contents, no files, a debtor row.
    QString debtorResource()
    {
        // The ids are fixed, so only one such resource can exist at a time. Its period is that of
        // the generated months, February 2024, while its dates and receiver differ from what the
        // load will write, so that a rewrite can be seen.
        const QString id = QStringLiteral("DEB0000000000000000000000000RES1");
        execSql(QStringLiteral(
                    "insert into RESOURCE_TBL (ID, STATE_DATE, ADM_FORMING_TIME, FOR_YEAR, FOR_MONTH, "
                    "IS_LOADED, RECEIVER_FIO) values (?, '2024-02-01', '2024-02-20 10:00:00', 2024, 2, 0, "
                    "'Иванов И. И.')"),
                {id});
        execSql(
            QStringLiteral(
                "insert into DEB_URF_TBL (ID, RESOURCE_ID) values ('DEB0000000000000000000000000URF1', ?)"),
            {id});
        return id;
    }
    QString logText() { return ReadCp1251File(ctx.appPath + QStringLiteral("Logs/Log.log")); }

    QStringList memo;
    int closeClicks = 0; // "Закрыть" clicked after a load
    QString endShot;     // the screenshot of the window once its load has ended

    QTemporaryDir m_work;
    TOktmoRecodingTable recoding;
};

TEST_F(LoadDialogTest, LoadsAMonthThroughTheWindowsToTheGeneratorsRows)
{
    QStringList expected;
    const QString folder = generate(QStringLiteral("march"), 600, 7, &expected);
    registerFolder(folder);
    auto dialog = dialogOn(folder);
    // The files are dated in March 2024, so the dialog offers February as the period and the first
    // of March as the state date, with nothing typed in.
    EXPECT_EQ(child<QComboBox>(*dialog, "cbbMonth")->currentText(), QStringLiteral("02 февраль"));
    EXPECT_EQ(child<QLineEdit>(*dialog, "edtYear")->text(), QStringLiteral("2024"));
    EXPECT_EQ(child<QDateEdit>(*dialog, "dtStateDate")->date(), QDate(2024, 3, 1));
    EXPECT_TRUE(child<QPushButton>(*dialog, "btnLoad")->isEnabled());
    child<QLineEdit>(*dialog, "edtFIO")->setText(QStringLiteral("Петрова А. В."));
    SaveScreenshot(*dialog, QStringLiteral("load-dialog.png"));

    // A viewer open meanwhile, with no month to choose yet, lists the month once the load has ended.
    TfrmResources viewer(ctx);
    // The viewer is made before the load and starts empty. The month it shows at the end of the
    // test can therefore come only from being told of the load.
    EXPECT_EQ(viewer.tvResources()->topLevelItemCount(), 0);
    EXPECT_TRUE(viewer.action(QStringLiteral("actRefresh"))->isEnabled());

    // No to the question about the protocol, so no report opens at the end.
    MessageBoxAnswerer answerer(QMessageBox::No);
    bool shot = false;
    QStringList blocks;
    load(*dialog, [&](TfrmLoadProgress& p) {
        // Runs the window's timer step by hand, so that the labels are up to date at each look and
        // do not depend on when its own timer last fired.
        p.tmTimerTimer();
        blocks << child<QLabel>(p, "lblCurBlock")->text();
        if (!shot && child<QLabel>(p, "lblFile")->text().startsWith(QStringLiteral("Файл"))) {
            shot = true;
            SaveScreenshot(p, QStringLiteral("load-progress.png"));
        }
    });
    // One box in the whole load, the end question. The count is asserted first because front()
    // needs an entry.
    ASSERT_EQ(answerer.texts.size(), 1) << answerer.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(answerer.captions.front(), QStringLiteral("Завершено"));
    EXPECT_TRUE(answerer.texts.front().startsWith(QStringLiteral(
        "Загрузка данных завершена. Общее время выполнения загрузки даннных составило 0 ч. 0 мин. ")))
        << answerer.texts.front().toStdString();
    EXPECT_TRUE(answerer.texts.front().endsWith(QStringLiteral(" сек.\r\n\r\nОткрыть протокол загрузки?")))
        << answerer.texts.front().toStdString();
    // At least one look has to have seen a document number above 0. The pattern refuses 0, so a
    // label that stayed at its start value would not do.
    EXPECT_TRUE(
        blocks.filter(QRegularExpression(QStringLiteral("^Обработка [1-9]\\d* документа из \\d+$"))).size() >
        0);

    EXPECT_EQ(contentsLines(), expected);
    EXPECT_FALSE(dialog->lastResourceId().isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where IS_LOADED = 1")), 1);
    // The receiver goes to two places: the resource row, and the parameter under which the name is
    // stored.
    EXPECT_EQ(queryValue(QStringLiteral("select RECEIVER_FIO from RESOURCE_TBL")).toString(),
              QStringLiteral("Петрова А. В."));
    EXPECT_EQ(queryValue(QStringLiteral("select STRING_VALUE from PARAMETERS where CODE = 'RECEIVER_FIO'"))
                  .toString(),
              QStringLiteral("Петрова А. В."));
    EXPECT_EQ(child<QPushButton>(*dialog, "btnCancel")->text(), QStringLiteral("Закрыть"));
    EXPECT_TRUE(child<QPushButton>(*dialog, "btnProtocol")->isVisible());
    // The counts are asserted level by level, since the next lines take the item at index 0.
    ASSERT_EQ(viewer.tvResources()->topLevelItemCount(), 1);
    EXPECT_EQ(viewer.tvResources()->topLevelItem(0)->text(0), QStringLiteral("2024"));
    ASSERT_EQ(viewer.tvResources()->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(viewer.tvResources()->topLevelItem(0)->child(0)->text(0), QStringLiteral("02/2024"));
}

// Each refusal keeps the dialog and the database as they were, and opens no progress window.
TEST_F(LoadDialogTest, RefusesWhatItCannotLoadAndLeavesTheDatabaseAsItWas)
{
    const QString first = generate(QStringLiteral("first"), 200, 7);
    registerFolder(first);
    {
        auto dialog = dialogOn(first);
        MessageBoxAnswerer answerer(QMessageBox::No);
        load(*dialog);
        // The first month has to be really loaded, because four of the five cases below are
        // refused on account of it or of files beside it.
        ASSERT_FALSE(dialog->lastResourceId().isEmpty());
    }
    // The same period again, from other files.
    const QString second = generate(QStringLiteral("second"), 200, 8);
    const QString emptied = generate(QStringLiteral("emptied"), 200, 9);

    // An unchecked file and an already loaded one get the same text, so two cases share it.
    const QString files =
        QStringLiteral("Все либо часть файлов из указанной директории не были отконтролированы на "
                       "формат\r\nили уже были загружены. Загрузка невозможна.");
    struct TCase
    {
        const char* name;
        QString folder;
        std::function<void(TfrmLoadData&)> prepare;
        QString refusal;
    };
    // The order of the cases matters. The first needs the second folder unregistered, the third
    // registers it, and the fourth relies on that. In the fourth the state date moves to 2 March,
    // which is not loaded, so the check of the date lets it through and the check of the period
    // answers.
    const TCase cases[] = {
        {"an unchecked file", second, {}, files},
        {"a loaded file", first, {}, files},
        {"a loaded state date", second, [&](TfrmLoadData&) { registerFolder(second); },
         QStringLiteral("Данные по состоянию на указанную дату уже загружены.\r\nВыберите другую дату или "
                        "отмените загрузку ресурса.")},
        {"a loaded period", second,
         [](TfrmLoadData& d) { child<QDateEdit>(d, "dtStateDate")->setDate(QDate(2024, 3, 2)); },
         QStringLiteral("Данные за указанный отчетный период уже загружены.\r\nВыберите другой период или "
                        "отмените загрузку ресурса.")},
        {"a folder emptied after its choice", emptied,
         [&](TfrmLoadData&) {
             // The folder still has its files when the dialog reads it, so Load is enabled. They
             // go only afterwards, and the refusal has to come from a new look at the folder when
             // the button is clicked.
             for (const QString& name : QDir(emptied).entryList(QDir::Files))
                 QFile::remove(QDir(emptied).filePath(name));
         },
         QStringLiteral("В указанной директории нет файлов из ФНС. Загрузка невозможна.")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = dialogOn(c.folder);
        ASSERT_TRUE(child<QPushButton>(*dialog, "btnLoad")->isEnabled());
        if (c.prepare)
            c.prepare(*dialog);
        // Taken after prepare, which may register files itself: only what the click on Load does
        // is compared.
        const QString before = databaseState();
        MessageBoxAnswerer answerer(QMessageBox::Ok);
        bool progressShown = false;
        load(*dialog, [&](TfrmLoadProgress&) { progressShown = true; });
        EXPECT_FALSE(progressShown);
        // The whole lists are compared, so a second box after the refusal would fail the case too.
        EXPECT_EQ(answerer.texts, QStringList{c.refusal});
        EXPECT_EQ(answerer.captions, QStringList{QStringLiteral("Внимание")});
        EXPECT_EQ(databaseState(), before);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->lastResourceId().isEmpty());
    }

    // A folder without files gives no period to load.
    QDir(m_work.path()).mkdir(QStringLiteral("none"));
    // Here the refusal comes at the choice itself: the button stays disabled, and the empty folder
    // is not taken into the directory field.
    auto dialog = dialogOn(m_work.filePath(QStringLiteral("none")));
    EXPECT_FALSE(child<QPushButton>(*dialog, "btnLoad")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(*dialog, "edtDirectory")->text().isEmpty());
}

// "Отмена" answered Yes at each stage: the window closes, and nothing of the load stays.
TEST_F(LoadDialogTest, CancelAtEachStageLeavesNoResourceAndNoWorkRows)
{
    const QString folder = generate(QStringLiteral("cancel"), 4000, 7);
    registerFolder(folder);
    struct TCase
    {
        const char* stage;
        std::int64_t documentsRead; // at least, in the stage
    };
    // The stage is matched by the beginning of its text, since the text for a file goes on after
    // "Файл". The counts make the cancel land inside the stage with work already done, not at its
    // first moment.
    const TCase cases[] = {{"Загрузка справочников...", 0}, {"Файл", 10}, {"Сохранение данных в базу...", 5}};
    const QString cancelQuestion = QStringLiteral("Вы уверены, что хотите отменить процесс загрузки данных?");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.stage);
        // A short stage can pass between two looks of a busy machine: the load then ends whole, its end
        // question is answered No, its month removed, and the stage tried again.
        bool asked = false, closedByCancel = false;
        std::unique_ptr<TfrmLoadData> dialog;
        QStringList texts;
        for (int attempt = 0; attempt < 5 && !asked; ++attempt) {
            dialog = dialogOn(folder);
            MessageBoxAnswerer answerer(QMessageBox::Yes);
            // Yes goes to the cancel question alone. If the load ends before it was caught, its
            // end question gets No and no protocol opens.
            answerer.answerFor = [&](const QString& text) {
                return text == cancelQuestion ? QMessageBox::Yes : QMessageBox::No;
            };
            load(*dialog, [&](TfrmLoadProgress& p) {
                const TLoadProgress* progress = p.progress();
                // The progress object can be missing at a look, and after one cancel nothing more
                // is to be done.
                if (asked || !progress)
                    return;
                if (progress->stageText().startsWith(QString::fromUtf8(c.stage)) &&
                    progress->DocumentsRead.load() >= c.documentsRead) {
                    asked = true;
                    p.close(); // the close box
                    // Read straight after close(): the window is already hidden, and the load had
                    // not come to its end by itself.
                    closedByCancel = !p.isVisible() && !p.loadEnd();
                }
            });
            texts = answerer.texts;
            // The load went through whole. Its month is deleted so that the next attempt is not
            // refused for a loaded period.
            if (!asked && !dialog->lastResourceId().isEmpty())
                DeleteLoadedResource(ctx, dialog->lastResourceId());
        }
        ASSERT_TRUE(asked);
        EXPECT_TRUE(closedByCancel);
        // Only the cancel question may have been shown: neither an end question nor an error
        // follows a cancelled load.
        EXPECT_EQ(texts, QStringList{cancelQuestion});
        EXPECT_TRUE(dialog->lastResourceId().isEmpty());
        EXPECT_FALSE(child<QPushButton>(*dialog, "btnProtocol")->isVisible());
        // The button would read "Закрыть" after a finished load, so the dialog is still as it was
        // before the click.
        EXPECT_EQ(child<QPushButton>(*dialog, "btnCancel")->text(), QStringLiteral("Отмена"));
        // Also what the next case needs: its files have to be registered and unlinked to be loaded
        // again.
        expectNoTraceOfALoad();
    }
}

// Pause holds the worker after its document, and Cancel then No leaves it held; "Продолжить" lets it go
// on to a whole load; Cancel then No loses nothing; the close box in the finishing steps asks nothing.
TEST_F(LoadDialogTest, PauseHoldsAndReleasesAndTheFinishingStepsCannotBeStopped)
{
    QStringList expected;
    const QString folder = generate(QStringLiteral("pause"), 3000, 7, &expected);
    registerFolder(folder);
    auto dialog = dialogOn(folder);
    MessageBoxAnswerer answerer(QMessageBox::No);
    // The steps follow one another in this order, and each look moves on by at most one. Since the
    // last can be reached only through all the others, the check of step after the load proves
    // that every one of them took place.
    enum
    {
        kWaiting,
        kHeld,
        kHeldAskedNo,
        kResumed,
        kAskedNo,
        kClosedInFinishing
    } step = kWaiting;
    // -1 means that the count of the held worker has not been taken yet; no real count is below 0.
    std::int64_t heldAt = -1;
    QElapsedTimer heldFor;
    bool stayedHeld = false;
    load(*dialog, [&](TfrmLoadProgress& p) {
        const TLoadProgress* progress = p.progress();
        if (!progress)
            return;
        auto* pause = child<QPushButton>(p, "btnPause");
        const QString stage = progress->stageText();
        switch (step) {
        case kWaiting:
            // More than five documents in a file stage: the worker is busy with documents when it
            // is paused.
            if (stage.startsWith(QStringLiteral("Файл")) && progress->DocumentsRead.load() > 5) {
                pause->click();
                EXPECT_EQ(pause->text(), QStringLiteral("Продолжить"));
                heldFor.start();
                step = kHeld;
            }
            break;
        case kHeld:
            // The pause takes hold at the end of a document, so the count is not trusted for the
            // first 100 ms.
            if (heldFor.elapsed() < 100)
                break;
            if (heldAt < 0) {
                heldAt = progress->DocumentsRead.load(); // the worker has ended its document by now
                heldFor.start();
            } else if (heldFor.elapsed() > 300) {
                // After 300 ms more of holding, the cancel question is put to the paused load. Its
                // No must not let the worker go, which the unchanged button text shows here and
                // the count at the next step.
                step = kHeldAskedNo;
                p.close(); // answered No
                EXPECT_EQ(pause->text(), QStringLiteral("Продолжить"));
                heldFor.start();
            }
            break;
        case kHeldAskedNo:
            if (heldFor.elapsed() > 300) {
                // Compared with the count taken before the question, so one comparison covers the
                // wait before it and the 300 ms after it.
                stayedHeld = progress->DocumentsRead.load() == heldAt;
                pause->click();
                EXPECT_EQ(pause->text(), QStringLiteral("Пауза"));
                step = kResumed;
            }
            break;
        case kResumed:
            // With heldAt at 12 this waits for 18: the worker has to be reading on, not just
            // ending the document it was held after.
            if (progress->DocumentsRead.load() > heldAt + 5) {
                p.close(); // answered No
                step = kAskedNo;
            }
            break;
        case kAskedNo:
            // In this stage the close box leaves the window open and asks nothing. That no
            // question came is proved by the count of boxes after the load.
            if (stage == QStringLiteral("Завершение загрузки данных...")) {
                p.close();
                EXPECT_TRUE(p.isVisible());
                step = kClosedInFinishing;
            }
            break;
        case kClosedInFinishing:
            break;
        }
    });
    EXPECT_TRUE(stayedHeld);
    EXPECT_EQ(step, kClosedInFinishing);
    // Two cancel questions, one while held and one after resuming, and the end question. A
    // question in the finishing steps would make four.
    ASSERT_EQ(answerer.texts.size(), 3) << answerer.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(answerer.texts[0], QStringLiteral("Вы уверены, что хотите отменить процесс загрузки данных?"));
    EXPECT_EQ(answerer.texts[1], answerer.texts[0]);
    EXPECT_TRUE(answerer.texts[2].startsWith(QStringLiteral("Загрузка данных завершена.")));
    EXPECT_FALSE(dialog->lastResourceId().isEmpty());
    // Neither the pause nor the two refused cancels may lose or double a document.
    EXPECT_EQ(contentsLines(), expected);
}

// A load that fails shows its error alone: no end question, no protocol, nothing left behind.
TEST_F(LoadDialogTest, FailedLoadShowsItsErrorAndOffersNoProtocol)
{
    const QString folder = generate(QStringLiteral("failing"), 300, 7);
    registerFolder(folder);
    // A query the load needs is removed after the files are registered, so the dialog accepts the
    // folder and the failure comes in the load itself.
    QFile::remove(ctx.queryDir() + QStringLiteral("NhiOKVED_s.sql"));
    auto dialog = dialogOn(folder);
    MessageBoxAnswerer answerer(QMessageBox::Yes);
    ErrorBoxCloser errors;
    load(*dialog);
    EXPECT_EQ(errors.shown, QStringList{QStringLiteral("Не найден файл NhiOKVED_s.sql")});
    // The answerer would say Yes to an end question, and its text would be kept here.
    EXPECT_TRUE(answerer.texts.filter(QStringLiteral("Загрузка данных завершена")).isEmpty());
    EXPECT_TRUE(dialog->lastResourceId().isEmpty());
    EXPECT_FALSE(child<QPushButton>(*dialog, "btnProtocol")->isVisible());
    expectNoTraceOfALoad();
}

// The protocol of a loaded month names each of its files with its counts; the receiver falls back to
// the territory's name, quoted as a text.
TEST_F(LoadDialogTest, ProtocolNamesEachFileWithItsCounts)
{
    const QString folder = generate(QStringLiteral("protocol"), 300, 7);
    registerFolder(folder);
    // With no stored receiver the dialog starts with the field empty, so the report has to fall
    // back to the territory's name.
    execSql(QStringLiteral("delete from PARAMETERS where CODE starting with 'RECEIVER_'"));
    // The doubled quotes put single quotes into the stored name. They have to survive on their way
    // into the report as plain text. The statement updates the row with this code if there is one
    // and adds it otherwise.
    execSql(QStringLiteral("update or insert into PARAMETERS (ID, CODE, NAME, DATATYPE, STRING_VALUE) values "
                           "(gen_uuid(), 'OKTMO_NAME', 'Наименование', 'string', 'Район ''Северный''') "
                           "matching (CODE)"));
    QString resourceId;
    {
        auto dialog = dialogOn(folder);
        QStringList shown;
        // The dialog calls this in place of opening the report, so the test sees which resource it
        // was asked to show, and how often.
        dialog->showProtocol = [&](const QString& id) {
            shown << id;
        };
        MessageBoxAnswerer answerer(QMessageBox::Yes); // "Открыть протокол загрузки?"
        load(*dialog);
        // Kept outside the block, because the report below is made from the id alone, after the
        // dialog has been destroyed.
        resourceId = dialog->lastResourceId();
        ASSERT_FALSE(resourceId.isEmpty());
        EXPECT_EQ(shown, QStringList{resourceId});
    }
    // The receiver's name, left empty in the dialog, was saved empty: the territory's name stands for it.
    QDir(ctx.appPath).mkpath(QStringLiteral("Reports"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VETLAN_SOURCE_DIR "/Reports/Protocol.fr3"),
                            ctx.appPath + QStringLiteral("Reports/Protocol.fr3")));
    TdmLoadResourceProtocol protocol(ctx);
    protocol.prepare(resourceId);
    const QString pdf = m_work.filePath(QStringLiteral("protocol.pdf"));
    protocol.report().exportToPdf(pdf);
    QProcess reader;
    // Reads the text back out of the PDF with an outside tool, which has to be installed. The
    // layout option keeps the cells of a table row on one line, and the pattern for each file
    // depends on that.
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(30000));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Район 'Северный'"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Отчетный период: 2.2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Всего файлов: 2"))) << text.toStdString();
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        const QString counts =
            queryValue(QStringLiteral(
                           "select DOC_COUNT || ' ' || LOADED_DOC_COUNT from VETLAN_FILE_TBL where NAME = ?"),
                       {name})
                .toString();
        const QStringList parts = counts.split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 2) << name.toStdString();
        // A row is the file name, one more column, the documents in the file and the documents
        // loaded. The name is escaped because its dot would otherwise match any character.
        const QRegularExpression row(QRegularExpression::escape(name) + QStringLiteral("\\s+\\S+\\s+") +
                                     parts[0] + QStringLiteral("\\s+") + parts[1]);
        EXPECT_TRUE(text.contains(row)) << name.toStdString() << "\n" << text.toStdString();
    }
    // When the variable names a folder, the PDF is kept there for a person to look at; it plays no
    // part in the result.
    if (const QString dir = qEnvironmentVariable("VETLAN_SCREENSHOTS"); !dir.isEmpty())
        QFile::copy(pdf, QDir(dir).filePath(QStringLiteral("protocol.pdf")));
}

// The simple load: the window lists the load's steps and loads the generator's month; the dialog offers
// no protocol after it, and the log no longer says the simple load is missing.
TEST_F(LoadDialogTest, SimpleLoadListsItsStepsAndLoadsTheGeneratorsRows)
{
    QStringList expected;
    const QString folder = generate(QStringLiteral("simple"), 600, 7, &expected);
    registerFolder(folder);
    chooseSimpleLoading();
    // The log is checked at the end both for lines it must hold and for lines it must not, so
    // those of earlier work have to go.
    QFile::remove(ctx.appPath + QStringLiteral("Logs/Log.log"));
    auto dialog = dialogOn(folder);
    MessageBoxAnswerer answerer(QMessageBox::No);
    bool shot = false;
    endShot = QStringLiteral("simple-loading-ended.png");
    loadSimply(*dialog, [&](TfrmSimpleLoading& w) {
        // Waits until the memo has more than 20 lines, so that the picture shows documents as well
        // as the opening steps.
        if (!shot && memo.size() > 20) {
            shot = true;
            SaveScreenshot(w, QStringLiteral("simple-loading.png"));
        }
    });
    // Unlike the load with the progress window, this one ends without a question.
    EXPECT_TRUE(answerer.texts.isEmpty()) << answerer.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(contentsLines(), expected);
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where IS_LOADED = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TMP_TBL")), 0);
    // The month is loaded, yet the dialog has no resource id to offer a protocol for, and its
    // button keeps the text of a dialog that has loaded nothing.
    EXPECT_TRUE(dialog->lastResourceId().isEmpty());
    EXPECT_FALSE(child<QPushButton>(*dialog, "btnProtocol")->isVisible());
    EXPECT_EQ(child<QPushButton>(*dialog, "btnCancel")->text(), QStringLiteral("Отмена"));

    // Sorted by name, the order in which the memo has to list the files.
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2);
    const qsizetype save = memo.indexOf(QStringLiteral("Сохранение данных в базу..."));
    // Both bounds are asserted because the lines just before and just after the save are read
    // next.
    ASSERT_GT(save, 0) << memo.join(QLatin1Char('\n')).toStdString();
    ASSERT_LT(save + 1, memo.size());
    EXPECT_EQ(memo[save + 1], memo[save - 1]); // the line before the save, again after it
    EXPECT_TRUE(memo[save - 1].startsWith(QStringLiteral("Обработка документа ")));
    struct TLine
    {
        QString text;
        bool inMemo;
    };
    // The flag says whether the memo shows the step. The two false ones must be missing from it
    // and are looked for in the log further down.
    const TLine lines[] = {{QStringLiteral("Обновление статистики индексов для ОКАТО..."), true},
                           {QStringLiteral("Загрузка справочников..."), true},
                           {QStringLiteral("Загрузка данных..."), true},
                           {QStringLiteral("Файл \"") + files[0] + QStringLiteral("\"..."), true},
                           {QStringLiteral("Файл \"") + files[1] + QStringLiteral("\"..."), true},
                           {QStringLiteral("Завершение загрузки данных..."), true},
                           {QStringLiteral("Создание ресурса в БД..."), false},
                           {QStringLiteral("Перенос данных..."), false}};
    // Each line found has to stand below the one before it, so the loop checks the order of the
    // steps and not just their presence.
    qsizetype last = -1;
    for (const TLine& line : lines) {
        const qsizetype at = memo.indexOf(line.text);
        EXPECT_EQ(at >= 0, line.inMemo) << line.text.toStdString();
        if (line.inMemo) {
            EXPECT_GT(at, last) << line.text.toStdString();
            last = at;
        }
    }
    EXPECT_EQ(memo.back(), QStringLiteral("Завершено!"));
    // Every document's line, and the one written again after the save.
    EXPECT_EQ(memo.filter(QRegularExpression(QStringLiteral("^Обработка документа \\S+\\.\\.\\.$"))).size(),
              count(QStringLiteral("select sum(LOADED_DOC_COUNT) from VETLAN_FILE_TBL")) + 1);

    // The log keeps steps that the memo leaves out. It must also show that the ОКВЭД book was
    // loaded and the ОКАТО one was not.
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Создание ресурса в БД...")));
    EXPECT_TRUE(log.contains(QStringLiteral("Перенос данных...")));
    EXPECT_TRUE(log.contains(QStringLiteral("Загрузка справочника ОКВЭД...")));
    EXPECT_FALSE(log.contains(QStringLiteral("Загрузка справочника ОКАТО...")));
    EXPECT_FALSE(log.contains(QStringLiteral("SIMPLE_LOADING")));
}

// Cancel in a file and in the save leaves nothing of the load and closes the window once the load has
// returned; the close box only marks the window, which closes by itself after a whole load.
TEST_F(LoadDialogTest, SimpleLoadCancelStopsAtTheNextServedPointAndTheCloseBoxWaits)
{
    QStringList expected;
    const QString folder = generate(QStringLiteral("simple-cancel"), 20000, 7, &expected);
    registerFolder(folder);
    chooseSimpleLoading();
    struct TCase
    {
        const char* name;
        std::function<bool(const QStringList& memo)> when;
        bool closeBox;
    };
    // At least ten document lines and no line of the save yet: the load is inside the files with
    // rows already made.
    const auto inFile = [](const QStringList& m) {
        return m.filter(QStringLiteral("Обработка документа ")).size() >= 10 &&
               !m.contains(QStringLiteral("Сохранение данных в базу..."));
    };
    const TCase cases[] = {
        {"Отменить in a file", inFile, false},
        {"Отменить in the save",
         [](const QStringList& m) {
             // The save writes the last document's line again when it is done, so its own line is
             // the last one only while it is running.
             return !m.isEmpty() && m.back() == QStringLiteral("Сохранение данных в базу...");
         },
         false},
        {"the close box in a file", inFile, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A short stage can pass between two looks of a busy machine: the month is then removed and the
        // stage tried again.
        bool acted = false, stillShown = false;
        for (int attempt = 0; attempt < 5 && !acted; ++attempt) {
            auto dialog = dialogOn(folder);
            MessageBoxAnswerer answerer(QMessageBox::No);
            closeClicks = 0;
            loadSimply(*dialog, [&](TfrmSimpleLoading& w) {
                // Before the start the window asks its question on closing, so a click has to wait
                // for loading() to reach a running load.
                if (!acted && w.loading() && c.when(memo)) {
                    acted = true;
                    if (c.closeBox)
                        w.close();
                    else
                        child<QPushButton>(w, "btnCancel")->click();
                    // Read straight after the click or the close: neither may take the window away
                    // while the load is still at work beneath it.
                    stillShown = w.isVisible();
                }
            });
            // Neither "Отменить" nor the close box asks anything once the load is running.
            EXPECT_TRUE(answerer.texts.isEmpty()) << answerer.texts.join(QLatin1Char('\n')).toStdString();
            // The stage was missed and the month loaded whole. It is removed, or the next attempt
            // would be refused.
            if (!acted) {
                const QString id =
                    queryValue(QStringLiteral("select first 1 ID from RESOURCE_TBL")).toString();
                if (!id.isEmpty())
                    DeleteLoadedResource(ctx, id);
            }
        }
        ASSERT_TRUE(acted);
        EXPECT_TRUE(stillShown);   // the load runs on until its next served point at least
        EXPECT_EQ(closeClicks, 0); // the window closed by itself
        // The close box does not cancel: every row has to be there. The month is then deleted
        // here, so that the common check below holds for this case as well.
        if (c.closeBox) {
            EXPECT_EQ(contentsLines(), expected);
            EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where IS_LOADED = 1")), 1);
            DeleteLoadedResource(ctx, queryValue(QStringLiteral("select ID from RESOURCE_TBL")).toString());
        } else {
            EXPECT_FALSE(memo.contains(QStringLiteral("Завершено!")));
        }
        expectNoTraceOfALoad();
    }
}

// Before "Начать" closing asks; No keeps the window, Yes closes it and deletes nothing: not the work rows
// of a load another client runs.
TEST_F(LoadDialogTest, SimpleLoadClosedBeforeStartAsksAndDeletesNothing)
{
    // Stands for the load of another client: a resource not yet marked as loaded and one work row
    // of it. The window under test must not take them for its own.
    const QString running = QStringLiteral("RUN0000000000000000000000000RES1");
    execSql(
        QStringLiteral("insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH, IS_LOADED) values (?, "
                       "'2024-05-01', 2024, 4, 0)"),
        {running});
    // The row takes its two references from whatever first pair the books give, so the insert adds
    // nothing if either book is empty.
    execSql(QStringLiteral(
                "insert into CONTENTS_TMP_TBL (ID, RESOURCE_ID, KBK_ID, BUDGET_RECIPIENT_ID) select first 1 "
                "'TMP00000000000000000000000000001', ?, k.ID, b.ID from KBK_TBL k, BUDGET_RECIPIENT_TBL b"),
            {running});
    const QString before = databaseState();
    const QString question = QStringLiteral("Вы уверены, что хотите отменить процесс загрузки данных?");
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "Отменить" : "the close box");
        // Made without the dialog and with an empty order, since nothing is ever started here. It
        // is shown and not run, so control comes straight back to the test.
        TfrmSimpleLoading w(ctx, TLoadOrder{}, recoding);
        w.show();
        const auto close = [&] {
            if (byButton)
                child<QPushButton>(w, "btnCancel")->click();
            else
                w.close();
        };
        {
            // The block ends this answerer's life before the next one is made, so the No and the
            // Yes cannot both be waiting for a box.
            MessageBoxAnswerer answerer(QMessageBox::No);
            close();
            EXPECT_EQ(answerer.texts, QStringList{question});
            EXPECT_EQ(answerer.captions, QStringList{QStringLiteral("Внимание")});
            EXPECT_EQ(answerer.icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(memoLines(w).isEmpty());
        }
        MessageBoxAnswerer answerer(QMessageBox::Yes);
        close();
        EXPECT_EQ(answerer.texts, QStringList{question});
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Rejected);
        // The memo announces the deletion, but the state read next has to be the same as before
        // the window was opened.
        EXPECT_EQ(memoLines(w), QStringList{QStringLiteral("Удаление загруженных данных...")});
        EXPECT_EQ(databaseState(), before);
    }
}

// A period with a debtor-only resource is loaded into it: its dates and receiver are rewritten, its flag
// stays 0 until the end; a stopped load leaves the row and its debtors.
TEST_F(LoadDialogTest, SimpleLoadGoesIntoThePeriodsDebtorResource)
{
    QStringList expected;
    const QString folder = generate(QStringLiteral("simple-debtors"), 2000, 7, &expected);
    registerFolder(folder);
    chooseSimpleLoading();
    // Both rounds use the same fixed resource id, which is why each one ends by deleting its rows.
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "loaded");
        const QString id = debtorResource();
        auto dialog = dialogOn(folder);
        child<QLineEdit>(*dialog, "edtFIO")->setText(QStringLiteral("Петрова А. В."));
        MessageBoxAnswerer answerer(QMessageBox::No);
        std::vector<std::int64_t> flags; // of the resource once its first file is linked
        bool cancelled = false;
        loadSimply(*dialog, [&](TfrmSimpleLoading& w) {
            if (!w.loading())
                return;
            // 1500 document lines put the cancel well into the load, with files linked and work
            // rows written that it then has to undo.
            if (cancel && !cancelled && memo.filter(QStringLiteral("Обработка документа ")).size() >= 1500) {
                cancelled = true;
                child<QPushButton>(w, "btnCancel")->click();
            }
            // Two file lines mean that the second file has begun and the first is done. The flag
            // is read at every look from then on.
            if (memo.filter(QStringLiteral("Файл \"")).size() == 2)
                flags.push_back(count(QStringLiteral("select IS_LOADED from RESOURCE_TBL where ID = '") + id +
                                      QStringLiteral("'")));
        });
        // Still one resource: the load took over the debtors' row and made none beside it, and the
        // debtor row still points to it.
        EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from DEB_URF_TBL where RESOURCE_ID = '") + id +
                        QStringLiteral("'")),
                  1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TMP_TBL")), 0);
        // The load's own rows and links are gone, but the resource was there before the load, so
        // it stays, with its flag at 0.
        if (cancel) {
            EXPECT_TRUE(cancelled);
            EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TBL")), 0);
            EXPECT_EQ(
                count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is not null")),
                0);
            EXPECT_EQ(count(QStringLiteral("select IS_LOADED from RESOURCE_TBL")), 0);
        } else {
            // Without a single sample the comparison below would be 0 with 0 and prove nothing.
            EXPECT_FALSE(flags.empty());
            EXPECT_EQ(std::count(flags.begin(), flags.end(), 0), std::ssize(flags));
            EXPECT_EQ(contentsLines(), expected);
            // Every row of the load has to belong to the debtors' resource.
            EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TBL where RESOURCE_ID <> '") + id +
                            QStringLiteral("'")),
                      0);
            // All four values differ from those debtorResource() wrote: the flag 0, the first of
            // February, the forming date of 20 February and the other receiver.
            EXPECT_EQ(queryValue(QStringLiteral("select IS_LOADED || ' ' || STATE_DATE || ' ' || "
                                                "cast(ADM_FORMING_TIME as date) || ' ' || RECEIVER_FIO from "
                                                "RESOURCE_TBL"))
                          .toString(),
                      QStringLiteral("1 2024-03-01 ") + QDate::currentDate().toString(Qt::ISODate) +
                          QStringLiteral(" Петрова А. В."));
        }
        // The contents go first, then the debtor row and whatever is left of the resource, so the
        // next round can insert the same ids.
        DeleteLoadedResource(ctx, id);
        execSql(QStringLiteral("delete from DEB_URF_TBL"));
        execSql(QStringLiteral("delete from RESOURCE_TBL"));
    }
}

// A file that fails: Yes goes on with the next file, the memo keeping every line; No stops the load.
// A load that fails outside the files shows its error and says so in the memo.
TEST_F(LoadDialogTest, SimpleLoadFileErrorsAndAFailedLoad)
{
    const QString folder = generate(QStringLiteral("simple-errors"), 600, 7);
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2);
    {
        // The first file cut in the middle of its documents, and checked so.
        QFile file(QDir(folder).filePath(files[0]));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Half the file remains, so it breaks off among its documents. It is registered after the
        // cut, with the CRC of what is left; otherwise the dialog would refuse the folder as
        // unchecked.
        ASSERT_TRUE(file.resize(file.size() / 2));
    }
    registerFolder(folder);
    chooseSimpleLoading();
    const QString errorQuestion = QStringLiteral("Во время загрузки файла произошла ошибка:");
    for (const bool goOn : {true, false}) {
        SCOPED_TRACE(goOn ? "Yes" : "No");
        auto dialog = dialogOn(folder);
        MessageBoxAnswerer answerer(goOn ? QMessageBox::Yes : QMessageBox::No);
        closeClicks = 0;
        loadSimply(*dialog);
        // One question in either round: the second file is whole, and after No it is not even
        // tried.
        ASSERT_EQ(answerer.texts.size(), 1);
        EXPECT_TRUE(answerer.texts.front().startsWith(errorQuestion)) << answerer.texts.front().toStdString();
        const qsizetype first = memo.indexOf(QStringLiteral("Файл \"") + files[0] + QStringLiteral("\"..."));
        const qsizetype second = memo.indexOf(QStringLiteral("Файл \"") + files[1] + QStringLiteral("\"..."));
        ASSERT_GE(first, 0);
        // The lines of the failed file stay in the memo, though its documents do not stay in the
        // database.
        EXPECT_GT(memo.mid(first).filter(QStringLiteral("Обработка документа ")).size(), 0);
        EXPECT_EQ(closeClicks, 1); // the window waits for "Закрыть"
        if (goOn) {
            ASSERT_GT(second, first);
            EXPECT_GT(memo.mid(first, second - first).filter(QStringLiteral("Обработка документа ")).size(),
                      0);
            EXPECT_EQ(memo.back(), QStringLiteral("Завершено!"));
            // One of the two files is linked: the month counts as loaded without the file that
            // failed.
            EXPECT_EQ(
                count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is not null")),
                1);
            EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where IS_LOADED = 1")), 1);
            // Removed so that the second round finds the period free and the files unlinked.
            DeleteLoadedResource(ctx, queryValue(QStringLiteral("select ID from RESOURCE_TBL")).toString());
        } else {
            // indexOf gives -1, so the second file was never begun after No.
            EXPECT_LT(second, 0);
            EXPECT_FALSE(memo.contains(QStringLiteral("Завершено!")));
        }
        expectNoTraceOfALoad();
    }

    // The failure now comes from a missing query and not from a file, so there is no choice of
    // going on: an error box takes the place of the question.
    QFile::remove(ctx.queryDir() + QStringLiteral("NhiOKVED_s.sql"));
    auto dialog = dialogOn(folder);
    MessageBoxAnswerer answerer(QMessageBox::Yes);
    ErrorBoxCloser errors;
    loadSimply(*dialog);
    EXPECT_EQ(errors.shown, QStringList{QStringLiteral("Не найден файл NhiOKVED_s.sql")});
    EXPECT_EQ(memo.back(), QStringLiteral("Загрузка данных прервана из-за ошибки."));
    EXPECT_FALSE(memo.contains(QStringLiteral("Завершено!")));
    expectNoTraceOfALoad();
}
