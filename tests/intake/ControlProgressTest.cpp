// The format check's dialog on a generated month and the demo database.
#include "MessageBoxAnswerer.h"
#include "Screenshot.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Log.h"
#include "core/uVetlanState.h"
#include "intake/uOktmoRecoding.h"
#include "intake/ufrmControlProgress.h"
#include "intake/ufrmFileErrors.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

// Gives the dialog a freshly generated three-file month and a state connected to the same database
// as the fixture. The dialog writes through the state's connection, while the tests count the
// registered files through the fixture's own, so they see what was really committed.
class ControlProgressTest : public DemoDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        // The tests assert exact counts of registered files, so the table has to start empty.
        execSql(QStringLiteral("delete from VETLAN_FILE_TBL"));
        SetLogFileName(ctx.appPath + QStringLiteral("Log.log"));
        taxgen::TOptions options;
        options.Folder = m_files.path();
        options.Files = 3;
        options.Documents = 300;
        // The fault spoils one file of the three. The first file stays good, and the tests that
        // need a clean run choose that one.
        options.Faults.UnknownCode = true;
        m_month = taxgen::GenerateMonth(options);
        state.ctx.appPath = ctx.appPath;
        state.ctx.fibdbVetlan.connect({databasePath(), QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
    }

    QString label(TfrmControlProgress& d, const char* name)
    {
        return d.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    QPushButton* button(TfrmControlProgress& d, const char* name)
    {
        return d.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Counts the files the check accepted. A file with findings gets no row, so the faulty month
    // gives 2, not 3.
    std::int64_t registered()
    {
        return queryValue(QStringLiteral("select count(*) from VETLAN_FILE_TBL")).toInt64();
    }

    QTemporaryDir m_files;
    taxgen::TResult m_month;
    TOktmoRecodingTable recoding;
    // The program's state the dialog is given, on the suite's database.
    TVetlanState state;
};

TEST_F(ControlProgressTest, ARunShowsItsFindingsAndARepeatAsksAboutTheFilesItRegistered)
{
    TfrmControlProgress dialog(state, recoding, nullptr);
    dialog.SelectedFiles = m_month.Files;
    QStringList kbk;
    // Replacing the callback keeps a results window from opening and copies the codes out while
    // the findings are still at hand.
    dialog.showFindings = [&](TfrmControlProgress&, const TCheckFindings& f) { kbk = f.UnknownKbk; };
    dialog.show();
    EXPECT_EQ(label(dialog, "lblFile"), QStringLiteral("Для начала контроля нажмите \"Начать\""));
    SaveScreenshot(dialog, QStringLiteral("control-progress-idle.png"));
    {
        // The block ends this answerer before the one that presses another button is created
        // further down.
        MessageBoxAnswerer ok(QMessageBox::Ok);
        dialog.btnStartClick();
        // A run with errors ends in two boxes: first the number of failed files, then the advice
        // on what to do after correcting them.
        EXPECT_EQ(ok.texts.size(), 2) << ok.texts.join(u'\n').toStdString();
        EXPECT_EQ(ok.texts.value(0), QStringLiteral("Файлов не прошли контроль: 1 из 3."));
        EXPECT_TRUE(ok.texts.value(1).startsWith(QStringLiteral("После исправления всех ошибок")));
    }
    EXPECT_EQ(kbk, QStringList{QStringLiteral("18210999999990000110")});
    EXPECT_EQ(button(dialog, "btnStart")->text(), QStringLiteral("Повторить"));
    EXPECT_TRUE(button(dialog, "btnStart")->isEnabled());
    EXPECT_EQ(button(dialog, "btnCancel")->text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(label(dialog, "lblFile"), QStringLiteral("Контроль завершен..."));
    EXPECT_EQ(label(dialog, "lblRecProcessed"), QStringLiteral("Всего обработано документов: 300"));
    EXPECT_EQ(label(dialog, "lblErrorCount"), QStringLiteral("Количество ошибок в файлах: 1"));
    EXPECT_EQ(registered(), 2);
    SaveScreenshot(dialog, QStringLiteral("control-progress-done.png"));

    // The registered files are asked about; "Нет для всех" passes over both at one question.
    MessageBoxAnswerer noToAll(QMessageBox::NoToAll);
    dialog.btnStartClick();
    EXPECT_EQ(noToAll.texts.count(QStringLiteral("Файл \"") + QDir::toNativeSeparators(m_month.Files[0]) +
                                  QStringLiteral("\" уже успешно проходил контроль формата. Желаете "
                                                 "повторить контроль?")),
              1);
    // The file with the unknown code is still not registered, and the two passed over keep their
    // single rows.
    EXPECT_EQ(registered(), 2);
}

TEST_F(ControlProgressTest, ACleanRunSaysSoAndACancelledOneLeavesNothing)
{
    // Cancelled at its first look at the events: no file is checked, nothing is shown.
    {
        TfrmControlProgress dialog(state, recoding, nullptr);
        dialog.SelectedFiles = {m_month.Files[0]};
        bool shown = false;
        dialog.showFindings = [&](TfrmControlProgress&, const TCheckFindings&) { shown = true; };
        dialog.show();
        MessageBoxAnswerer ok(QMessageBox::Ok);
        // Queued before the click because btnStartClick returns only when the run is over. The
        // timer fires when the run first processes events, and having the dialog as its context it
        // cannot outlive it.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
        dialog.btnStartClick();
        EXPECT_FALSE(shown);
        EXPECT_TRUE(ok.texts.isEmpty());
        EXPECT_EQ(registered(), 0);
    }
    TfrmControlProgress dialog(state, recoding, nullptr);
    dialog.SelectedFiles = {m_month.Files[0]};
    dialog.show();
    MessageBoxAnswerer ok(QMessageBox::Ok);
    dialog.btnStartClick();
    // The whole lists are compared, so a clean run must show exactly one box. No question about a
    // repeat comes either, since the cancelled run registered nothing.
    EXPECT_EQ(ok.captions, QStringList{QStringLiteral("Завершено")});
    EXPECT_EQ(ok.texts, QStringList{QStringLiteral("Ошибок в файлах не обнаружено!")});
    EXPECT_EQ(registered(), 1);
}

TEST_F(ControlProgressTest, ArchivesAmongTheFilesStopTheRun)
{
    TfrmControlProgress dialog(state, recoding, nullptr);
    // The test creates no archive at this path: naming one is enough to stop the run.
    dialog.SelectedFiles = {m_month.Files[0], m_files.filePath(QStringLiteral("month.zip"))};
    dialog.show();
    MessageBoxAnswerer ok(QMessageBox::Ok);
    dialog.btnStartClick();
    ASSERT_EQ(ok.texts.size(), 1);
    EXPECT_TRUE(ok.texts[0].startsWith(QStringLiteral("Среди выбранных файлов имеются архивные файлы.")));
    // The whole selection is dropped, the ordinary file beside the archive included, so the user
    // has to choose again.
    EXPECT_TRUE(dialog.SelectedFiles.isEmpty());
    EXPECT_EQ(registered(), 0);
}

TEST_F(ControlProgressTest, AKbkNamedInTheResultsLetsTheRepeatRegisterEveryFile)
{
    TfrmControlProgress dialog(state, recoding, nullptr);
    dialog.SelectedFiles = m_month.Files;
    // Opens the real results window over the findings, names the code as a user would and saves
    // it, all before the first run returns.
    dialog.showFindings = [this](TfrmControlProgress& owner, const TCheckFindings& f) {
        TfrmFileErrors results(ctx, &state.books, &owner);
        results.fill(f);
        QTreeWidgetItem* row = results.list(TResultTab::Kbk)->topLevelItem(0);
        // A failed ASSERT leaves just this lambda, not the test, but it does keep the null row
        // from being used.
        ASSERT_NE(row, nullptr);
        row->setText(1, QStringLiteral("Прочие доходы"));
        // A QAction that has been disabled ignores trigger(), so the actions are brought up to
        // date with the edited row first.
        results.updateActions();
        results.action(QStringLiteral("actSaveAll"))->trigger();
        EXPECT_EQ(results.list(TResultTab::Kbk)->topLevelItemCount(), 0);
    };
    dialog.show();
    MessageBoxAnswerer answer(QMessageBox::No); // the boxes have OK; the files registered are asked again
    dialog.btnStartClick();
    // The name is saved after the files were checked, so the first run still leaves the third file
    // out. The repeat finds the code known and raises the count to 3.
    EXPECT_EQ(registered(), 2);
    dialog.btnStartClick();
    EXPECT_EQ(registered(), 3);
    EXPECT_EQ(answer.texts.last(), QStringLiteral("Ошибок в файлах не обнаружено!"));
}

// The clock counts the check's own time: a question left waiting for the user adds nothing to it.
TEST_F(ControlProgressTest, TheElapsedTimeStandsStillWhileAQuestionWaits)
{
    TfrmControlProgress dialog(state, recoding, nullptr);
    dialog.SelectedFiles = m_month.Files;
    dialog.showFindings = [](TfrmControlProgress&, const TCheckFindings&) {
    };
    dialog.show();
    {
        MessageBoxAnswerer ok(QMessageBox::Ok);
        dialog.btnStartClick();
    }
    MessageBoxAnswerer noToAll(QMessageBox::NoToAll);
    QString whileAsked;
    noToAll.beforeAnswer = [&] {
        // The handler runs at each question, but the first one alone waits, and its reading is
        // kept.
        if (!whileAsked.isEmpty())
            return;
        QEventLoop wait;
        // Waiting 2.5 seconds in a nested event loop lets the dialog's timers run, so a clock that
        // went on counting would show at least two seconds.
        QTimer::singleShot(2500, &wait, &QEventLoop::quit);
        wait.exec();
        whileAsked = label(dialog, "lblTimeElapsed");
    };
    dialog.btnStartClick();
    ASSERT_FALSE(noToAll.texts.isEmpty());
    EXPECT_EQ(whileAsked, QStringLiteral("Прошло времени: 00:00:00"));
    // Read again after the run, in case the wait was added once the question was answered. The
    // check itself has to take under a second for this to hold.
    EXPECT_EQ(label(dialog, "lblTimeElapsed"), QStringLiteral("Прошло времени: 00:00:00"));
}
