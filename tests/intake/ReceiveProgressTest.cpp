// The reception check's dialog, its protocol's details and its protocol on generated months and the demo
// database.
#include "MessageBoxAnswerer.h"
#include "ModalHands.h"
#include "Screenshot.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uVetlanState.h"
#include "intake/uIntakeMenu.h"
#include "intake/udmReceiveProtocol.h"
#include "intake/ufrmFileErrors.h"
#include "intake/ufrmReceiveProgress.h"
#include "intake/ufrmReceiverSender.h"
#include "intake/ufrmSelectFiles.h"
#include "platform/os/BalloonTip.h"
#include "platform/report/preview/PreviewWindow.h"
#include "platform/text/Cp1251.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>

using namespace std::chrono_literals;

// Gives each test a state connected to the demo database, an application folder with the
// protocol's template, and two temporary folders: one for the month's files and one for the error
// files the generator expects. A run writes its own error files into "Error Files" beside the
// month, and the tests compare that folder with the expected one.
class ReceiveProgressTest : public DemoDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        // Rows about files from the demo data would otherwise be there before the test's own run.
        execSql(QStringLiteral("delete from VETLAN_FILE_TBL"));
        SetLogFileName(ctx.appPath + QStringLiteral("Log.log"));
        // The folder has to exist before the copy. QFile::copy does not overwrite, so a template
        // already there would fail the set-up.
        QDir(ctx.appPath).mkpath(QStringLiteral("Reports"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VETLAN_SOURCE_DIR "/Reports/ReceiveProtocol.fr3"),
                                ctx.appPath + QStringLiteral("Reports/ReceiveProtocol.fr3")));
        // The dialogs work with the context in state, not with the fixture's ctx. Both need the
        // same folder, and state gets a connection of its own to the same database file.
        state.ctx.appPath = ctx.appPath;
        state.ctx.fibdbVetlan.connect({databasePath(), QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
    }

    // A month as the users make one: by the generator's tool, with the error files it expects.
    QStringList generate(const QString& faults, const QString& period = QStringLiteral("02.2024"))
    {
        QProcess tool;
        tool.start(QStringLiteral(VETLAN_TAXGEN_TOOL),
                   {QStringLiteral("--files"), QStringLiteral("3"), QStringLiteral("--documents"),
                    QStringLiteral("300"), QStringLiteral("--period"), period, QStringLiteral("--faults"),
                    faults, QStringLiteral("--expected-errors"), m_expected.path(), m_files.path()});
        // EXPECT and not ASSERT, because an ASSERT returns without a value and this method has to
        // return the list.
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        QStringList files;
        // Sorted by name, so that the first and the last file are the same ones on every run;
        // tests pick files by position.
        for (const QString& name :
             QDir(m_files.path()).entryList({QStringLiteral("TAX*.txt")}, QDir::Files, QDir::Name))
            files << m_files.filePath(name);
        return files;
    }
    // The name must be the object name of a label in the window: the result of findChild is used
    // without a check, here and where button() is called.
    QString label(QWidget& d, const char* name)
    {
        return d.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    QPushButton* button(QWidget& d, const char* name)
    {
        return d.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Empty if the log file is not there yet. The file is in cp1251, so it has to be decoded
    // before Russian text can be looked for.
    QString log()
    {
        QFile f(ctx.appPath + QStringLiteral("Log.log"));
        return f.open(QIODevice::ReadOnly) ? text::fromCp1251(f.readAll()) : QString();
    }
    // allWidgets lists hidden widgets too, so an empty result means that the balloons are deleted
    // and not just out of sight.
    static std::vector<os::BalloonTip*> balloons()
    {
        std::vector<os::BalloonTip*> shown;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* tip = qobject_cast<os::BalloonTip*>(w))
                shown.push_back(tip);
        return shown;
    }
    bool errorFilesLeft() const { return QFileInfo::exists(m_files.filePath(QStringLiteral("Error Files"))); }

    QTemporaryDir m_files, m_expected;
    // Handed to the dialogs, which are locals of the tests, so it outlives them.
    TVetlanState state;
};

// A month with every seeded fault: the failed file is said, the error files are those the generator
// expects, and "No" at the question shows the bad money with the books the reception did not look in.
TEST_F(ReceiveProgressTest, AFaultyMonthLeavesItsErrorFilesAndShowsTheBadMoney)
{
    const QStringList files =
        generate(QStringLiteral("bad-amount,missing-end,cut-off,unknown-okved,missing-date,unknown-attribute,"
                                "two-bad-amounts"));
    TfrmReceiveProgress dialog(state, nullptr);
    dialog.SelectedFiles = files;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Прием файлов ФНС"));
    // The state before a run: a prompt instead of a file name, no errors, and no button for a
    // protocol that does not exist yet.
    EXPECT_EQ(label(dialog, "lblFile"), QStringLiteral("Для начала приема нажмите \"Начать\""));
    EXPECT_EQ(label(dialog, "lblErrorCount"), QStringLiteral("Количество ошибок: 0"));
    EXPECT_FALSE(button(dialog, "btnProtocol")->isVisible());
    SaveScreenshot(dialog, QStringLiteral("receive-progress-idle.png"));

    QStringList notChecked, money;
    QString oktmoCount;
    // btnStartClick opens modal windows and returns only after they are closed. The handlers for
    // the error window and for the message boxes must therefore be in place before the call, and
    // the locals they write to are read after it.
    ModalHands hands(20s);
    hands.when<TfrmFileErrors>([&](TfrmFileErrors& w) {
        for (const char* name :
             {"lblOKATOCount", "lblOKVEDCount", "lblKBKCount", "lblCategoryCount", "lblStatusCount"})
            notChecked << label(w, name);
        oktmoCount = label(w, "lblOKTMOCount");
        const QTreeWidget* lv = w.list(TResultTab::Money);
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            money << lv->topLevelItem(i)->text(2) + QLatin1Char('=') + lv->topLevelItem(i)->text(3);
        SaveScreenshot(w, QStringLiteral("receive-file-errors.png"));
        // Closes the error window; without this the run would stay inside it.
        w.reject();
    });
    MessageBoxAnswerer answers(QMessageBox::No);
    dialog.btnStartClick();
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(u'\n').toStdString();

    // Two boxes: the first reports the file that broke off, the second ends the run and asks the
    // question answered with "No".
    ASSERT_EQ(answers.texts.size(), 2) << answers.texts.join(u'\n').toStdString();
    EXPECT_TRUE(answers.texts[0].startsWith(QStringLiteral("Во время проверки файла произошла ошибка:\r\n"
                                                           "Неожиданный конец файла")));
    EXPECT_EQ(answers.icons[0], QMessageBox::NoIcon);
    EXPECT_EQ(answers.captions[1], QStringLiteral("Завершено"));
    EXPECT_TRUE(answers.texts[1].startsWith(QStringLiteral("Прием файлов завершен, обнаружены ошибки.")));
    EXPECT_TRUE(
        answers.texts[1].contains(QLatin1Char('"') + QFileInfo(files.last()).fileName() + QLatin1Char('"')));
    // This is the opening of the message for a month without critical errors; the two outcomes
    // must not be mixed.
    EXPECT_FALSE(answers.texts[1].contains(QStringLiteral("Критичных ошибок")));

    // Five lists say that no check was made, although the month has an unknown ОКВЭД. A plain 0
    // would claim that the codes were looked up and found. Only the ОКТМО list, checked on the
    // next line, shows a real count.
    EXPECT_EQ(notChecked, QStringList(5, QStringLiteral("Ошибок в списке: проверка не проводилась")));
    EXPECT_EQ(oktmoCount, QStringLiteral("Ошибок в списке: 0"));
    EXPECT_EQ(money.size(), 3) << money.join(u' ').toStdString();

    QProcess diff;
    // Compares the folders with everything below them. The exit code is 0 only if both hold the
    // same names with the same bytes; a missing "Error Files" folder also gives another code.
    diff.start(QStringLiteral("diff"),
               {QStringLiteral("-r"), m_expected.path(), m_files.filePath(QStringLiteral("Error Files"))});
    ASSERT_TRUE(diff.waitForFinished(30000));
    EXPECT_EQ(diff.exitCode(), 0) << diff.readAllStandardOutput().toStdString();
    // Two empty folders would compare as equal, so the expected one must hold something for the
    // comparison to mean anything.
    EXPECT_FALSE(QDir(m_expected.path()).isEmpty());

    EXPECT_EQ(button(dialog, "btnStart")->text(), QStringLiteral("Повторить"));
    EXPECT_TRUE(button(dialog, "btnStart")->isEnabled());
    EXPECT_EQ(button(dialog, "btnCancel")->text(), QStringLiteral("Закрыть"));
    EXPECT_TRUE(button(dialog, "btnProtocol")->isVisible());
    EXPECT_EQ(label(dialog, "lblFile"), QStringLiteral("Прием завершен..."));
    // Fewer than the 300 documents asked of the generator, as one of the files failed in this run.
    EXPECT_EQ(label(dialog, "lblRecProcessed"), QStringLiteral("Всего обработано документов: 200"));
    EXPECT_TRUE(log().contains(QStringLiteral("Количество платежей в принятых данных: ")));
    SaveScreenshot(dialog, QStringLiteral("receive-progress-done.png"));
    // The balloon urging to save the protocol stands over "Протокол" until the dialog is clicked.
    ASSERT_EQ(balloons().size(), 1u);
    SaveScreenshot(*balloons()[0], QStringLiteral("receive-balloon.png"));
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The press goes to a label inside the dialog, not to the dialog itself: a click anywhere on
    // it has to count. sendEvent delivers at once and no event loop runs before the next line, so
    // the balloon must be deleted directly, not later.
    QApplication::sendEvent(dialog.findChild<QLabel*>(QStringLiteral("lblFile")), &click);
    EXPECT_TRUE(balloons().empty());

    // "Повторить": the lists hold the second run's files alone.
    const std::size_t rows = dialog.lastRun()->protocolRows().size();
    EXPECT_EQ(rows, 3u);
    {
        // The second run opens the same windows again and needs handlers of its own, which end
        // with this block.
        ModalHands again(20s);
        again.when<TfrmFileErrors>([](TfrmFileErrors& w) { w.reject(); });
        MessageBoxAnswerer no(QMessageBox::No);
        dialog.btnStartClick();
    }
    // Still three rows and three bad amounts. Lists that were not emptied between the runs would
    // show six.
    EXPECT_EQ(dialog.lastRun()->protocolRows().size(), rows);
    EXPECT_EQ(dialog.lastRun()->badMoney().size(), 3u);
}

// An unknown ОКВЭД is no critical error for this check, so such a month counts as clean. The first
// half cancels a run on the same files that the second half then takes to the end.
TEST_F(ReceiveProgressTest, ACleanMonthSaysSoAndACancelledRunLeavesNothing)
{
    const QStringList files = generate(QStringLiteral("unknown-okved"));
    {
        TfrmReceiveProgress dialog(state, nullptr);
        dialog.SelectedFiles = files;
        dialog.show();
        MessageBoxAnswerer ok(QMessageBox::No);
        // Queued, not called: it fires when btnStartClick first lets events through, so the cancel
        // arrives in the middle of the run. A direct call would close the dialog before the run
        // began.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
        // Remembers the length of the log, so that only what this run adds is searched below.
        const qsizetype logBefore = log().size();
        dialog.btnStartClick();
        // A cancelled run ends silently: no box, no line with the number of payments, and the
        // dialog is closed.
        EXPECT_TRUE(ok.texts.isEmpty()) << ok.texts.join(u'\n').toStdString();
        EXPECT_FALSE(log().mid(logBefore).contains(QStringLiteral("Количество платежей")));
        EXPECT_FALSE(dialog.isVisible());
    }
    TfrmReceiveProgress dialog(state, nullptr);
    dialog.SelectedFiles = files;
    dialog.show();
    MessageBoxAnswerer no(QMessageBox::No);
    dialog.btnStartClick();
    ASSERT_EQ(no.texts.size(), 1);
    EXPECT_TRUE(no.texts[0].startsWith(QStringLiteral("Критичных ошибок в файлах не обнаружено!\r\n")));
    EXPECT_EQ(no.icons[0], QMessageBox::Question);
    // Holds for both runs, as they shared the folder.
    EXPECT_FALSE(errorFilesLeft());
}

// The protocol's details preset the month before the state date's, January giving December of the year
// before; they are saved as settings and the protocol prints every file with them.
TEST_F(ReceiveProgressTest, TheProtocolNamesEveryFileWithTheDetailsEntered)
{
    const QStringList files = generate(QStringLiteral("bad-amount"), QStringLiteral("12.2023"));
    TfrmReceiveProgress dialog(state, nullptr);
    dialog.SelectedFiles = files;
    dialog.show();
    {
        // The block ends the answers and handlers of the run before the protocol gets its own.
        MessageBoxAnswerer no(QMessageBox::No);
        ModalHands hands(20s);
        hands.when<TfrmFileErrors>([](TfrmFileErrors& w) { w.reject(); });
        dialog.btnStartClick();
    }
    // Field names with the values typed into them; the same values are later searched for in the
    // printed text. Double and single quotes are among them because they have to survive both the
    // settings in the database and the report.
    const std::vector<std::pair<const char*, QString>> details = {
        {"edtReceiverName", QStringLiteral("Финансовое управление \"Север\"")},
        {"edtReceiverFIO", QStringLiteral("Петрова И. С.")},
        {"edtReceiverJobtitle", QStringLiteral("Главный специалист")},
        {"edtReceiverPhone", QStringLiteral("8-812-000-11-22")},
        {"edtReceiverEmail", QStringLiteral("fu@example.org")},
        {"edtSenderName", QStringLiteral("УФНС 'Заречье'")},
        {"edtSenderFIO", QStringLiteral("Соколова А. П.")},
        {"edtSenderJobTitle", QStringLiteral("Начальник отдела")},
        {"edtSenderPhone", QStringLiteral("8-800-000-00-65")},
        {"edtSenderEmail", QStringLiteral("ufns@example.org")},
    };
    QString presetMonth, presetYear, previewTitle;
    ModalHands hands(30s);
    hands.when<TfrmReceiverSender>([&](TfrmReceiverSender& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Данные протокола приема"));
        // The presets are read before anything is entered, and btnOKClick comes last because it
        // closes the window and lets the protocol go on.
        presetMonth = w.findChild<QComboBox*>(QStringLiteral("cbbMonth"))->currentText();
        presetYear = w.findChild<QLineEdit*>(QStringLiteral("edtYear"))->text();
        for (const auto& [edit, value] : details)
            w.findChild<QLineEdit*>(QString::fromLatin1(edit))->setText(value);
        // Kept out of the table above, as the number is expected within the heading, "№ 17/2", and
        // not as a value by itself.
        w.findChild<QLineEdit*>(QStringLiteral("edtProtocolNum"))->setText(QStringLiteral("17/2"));
        SaveScreenshot(w, QStringLiteral("receiver-sender.png"));
        w.btnOKClick();
    });
    // The preview is modal as well; closing it lets btnProtocolClick return.
    hands.when<report::PreviewWindow>([&](report::PreviewWindow& w) {
        previewTitle = w.windowTitle();
        SaveScreenshot(w, QStringLiteral("receive-protocol-preview.png"));
        w.reject();
    });
    dialog.btnProtocolClick();
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(u'\n').toStdString();
    EXPECT_EQ(presetMonth, QStringLiteral("12 декабрь"));
    EXPECT_EQ(presetYear, QStringLiteral("2023"));
    EXPECT_EQ(previewTitle, QStringLiteral("Просмотр отчёта — Протокол приема файлов ФНС"));
    // Read through the fixture's context and not the one the dialog used, so the value must really
    // have reached the database, with its single quotes unharmed.
    EXPECT_EQ(GetParameter(ctx, QStringLiteral("SENDER_NAME")).toString(), QStringLiteral("УФНС 'Заречье'"));
    EXPECT_EQ(GetParameter(ctx, QStringLiteral("RECEIVER_EMAIL")).toString(),
              QStringLiteral("fu@example.org"));

    TdmReceiveProtocol protocol(ctx);
    // Given just the rows, the period and the number. The names, phones and addresses found in the
    // text below can thus come only from the settings saved by the dialog.
    protocol.prepare(dialog.lastRun()->protocolRows(), {12, QStringLiteral("2023"), QStringLiteral("17/2")});
    const QString pdf = m_files.filePath(QStringLiteral("receive-protocol.pdf"));
    protocol.report().exportToPdf(pdf);
    // The PDF is kept for a look only if the variable names a folder that exists or can be made;
    // otherwise it goes with the temporary folder.
    if (const QString dir = qEnvironmentVariable("VETLAN_SCREENSHOTS"); !dir.isEmpty() && QDir().mkpath(dir))
        QFile::copy(pdf, QDir(dir).filePath(QStringLiteral("receive-protocol.pdf")));
    QProcess reader;
    // The "-" sends the text to standard output, where the next lines pick it up.
    reader.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(30000));
    // simplified turns each run of blanks, line ends and page breaks into one blank, so a phrase
    // that the report wraps is still found.
    const QString text = QString::fromUtf8(reader.readAllStandardOutput()).simplified();
    QStringList expected{QStringLiteral("Протокол приема файлов ФНС № 17/2"),
                         QStringLiteral("за декабрь 2023 года"),
                         QStringLiteral("Ошибка в денежном выражении 12,3a4.")};
    for (const auto& [edit, value] : details)
        expected << value;
    for (const QString& path : files)
        expected << QFileInfo(path).fileName();
    for (const QString& value : expected)
        EXPECT_TRUE(text.contains(value)) << value.toStdString() << "\n" << text.toStdString();
    // Every warning of every file is printed, however many pages they take.
    qsizetype warnings = 0;
    for (const TReceiveProtocolRow& r : dialog.lastRun()->protocolRows())
        warnings += r.Errors.count(QStringLiteral("(Предупреждение)"));
    // Makes the comparison below worth something: with no warnings at all, 0 would equal 0. More
    // than 30 also means there is plenty to print.
    EXPECT_GT(warnings, 30);
    EXPECT_EQ(text.count(QStringLiteral("(Предупреждение)")), warnings);
}

// The protocol's period is read from the files once per run: every print of the run proposes it, a
// disagreement of the files' dates is told once, and the next run reads its own files.
TEST_F(ReceiveProgressTest, EachPrintOfARunProposesTheRunsPeriod)
{
    QStringList files = generate(QStringLiteral("unknown-okved"), QStringLiteral("12.2023"));
    // The first file named for November, its ИДФАЙЛ dated in January: the name decides.
    const auto renameTo = [&](const char* monthYear) {
        QString name = QFileInfo(files[0]).fileName();
        // Characters 15 to 18, counted from 0, hold month and year: "1223" becomes "1123" for
        // November 2023. The list is updated along with the file, so a second rename starts from
        // the current name.
        name.replace(15, 4, QLatin1String(monthYear));
        const QString path = m_files.filePath(name);
        ASSERT_TRUE(QFile::rename(files[0], path));
        files[0] = path;
    };
    TfrmReceiveProgress dialog(state, nullptr);
    MessageBoxAnswerer no(QMessageBox::No);
    // Counts over the whole test, since the answerer lives to its end: a 1 after the second run
    // means that this run added nothing.
    const auto disagreements = [&] {
        return no.texts.filter(QStringLiteral("не коррелируют")).size();
    };
    // Opens the details window, reads the period it proposes and cancels, so nothing is printed
    // and no details are entered. It can be called repeatedly for the same run.
    const auto proposed = [&] {
        QString period;
        ModalHands hands(20s);
        hands.when<TfrmReceiverSender>([&](TfrmReceiverSender& w) {
            period = w.findChild<QComboBox*>(QStringLiteral("cbbMonth"))->currentText() + QLatin1Char(' ') +
                     w.findChild<QLineEdit*>(QStringLiteral("edtYear"))->text();
            w.reject();
        });
        dialog.btnProtocolClick();
        EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(u'\n').toStdString();
        return period;
    };

    renameTo("1123");
    dialog.SelectedFiles = files;
    dialog.show();
    dialog.btnStartClick();
    // The first print reads the period from the files and reports the disagreement. The second
    // proposes the same month without asking again, so the count stays at 1.
    EXPECT_EQ(proposed(), QStringLiteral("11 ноябрь 2023"));
    EXPECT_EQ(proposed(), QStringLiteral("11 ноябрь 2023"));
    EXPECT_EQ(disagreements(), 1);

    // Back to December, in line with the other files. The list in the dialog must be set again
    // because the path has changed; a period kept from the first run would still say November.
    renameTo("1223");
    dialog.SelectedFiles = files;
    dialog.btnStartClick();
    EXPECT_EQ(proposed(), QStringLiteral("12 декабрь 2023"));
    EXPECT_EQ(disagreements(), 1);
}

// The menu's command: the folder and its files are chosen when the dialog shows, and the run leaves the
// error files the generator expects.
TEST_F(ReceiveProgressTest, TheMenuCommandChecksTheChosenFolder)
{
    // The returned list is not needed: the files reach the check through the windows, as a user
    // would choose them.
    generate(QStringLiteral("bad-amount,missing-end,cut-off,unknown-okved,missing-date,unknown-attribute,"
                            "two-bad-amounts"));
    const TMenuRows rows = IntakeMenuRows(state);
    const auto row = std::find_if(rows.begin(), rows.end(), [](const TMenuRow& r) {
        return r.name == QStringLiteral("actReceiveFiles");
    });
    // ASSERT, because row is dereferenced below.
    ASSERT_NE(row, rows.end());

    QStringList chosen;
    ModalHands hands(30s);
    MessageBoxAnswerer no(QMessageBox::No);
    // Each window opens only after the one before it is accepted, so each handler registers the
    // next. row->open returns when the last window has closed, so the locals captured by reference
    // are alive throughout.
    hands.when<QFileDialog>([&](QFileDialog& d) {
        d.setDirectory(m_files.path());
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(&d, "accept");
        hands.when<TfrmSelectFiles>([&](TfrmSelectFiles& files) {
            // Accepting only ends the loop of this window; the progress dialog appears after the
            // handler has returned, so registering its handler on the next line is early enough.
            files.accept();
            hands.when<TfrmReceiveProgress>([&](TfrmReceiveProgress& dialog) {
                // Registered before the start, because the error window opens while btnStartClick
                // is still running.
                hands.when<TfrmFileErrors>([](TfrmFileErrors& w) { w.reject(); });
                chosen = dialog.SelectedFiles;
                dialog.btnStartClick();
                // Closes the progress dialog, which stays open after a run, so that the menu
                // command can return.
                dialog.reject();
            });
        });
    });
    row->open(nullptr);
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(u'\n').toStdString();
    EXPECT_EQ(chosen.size(), 3);
    QProcess diff;
    // The same comparison as for the dialog opened directly: the way through the menu must leave
    // the same error files.
    diff.start(QStringLiteral("diff"),
               {QStringLiteral("-r"), m_expected.path(), m_files.filePath(QStringLiteral("Error Files"))});
    ASSERT_TRUE(diff.waitForFinished(30000));
    EXPECT_EQ(diff.exitCode(), 0) << diff.readAllStandardOutput().toStdString();
}
