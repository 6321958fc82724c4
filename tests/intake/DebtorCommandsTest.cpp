// The debtor commands from the main menu, as the user answers their windows, offscreen.
#include "DebtorRows.h"
#include "MessageBoxAnswerer.h"
#include "ModalHands.h"
#include "Screenshot.h"
#include "TestFiles.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCreateDatabase.h"
#include "core/uVetlanState.h"
#include "core/ufrmSelectResource.h"
#include "core/ufrmVetlanMain.h"
#include "intake/uIntakeMenu.h"
#include "intake/ufrmLogWindow.h"
#include "intake/ufrmSelectFiles.h"
#include "platform/grid/DataView.h"
#include "platform/grid/DbLookupCombo.h"
#include "platform/text/IniFile.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Chooses the folder in the next folder dialog that opens, as a user types it.
class FolderDialogAnswerer
{
public:
    // A modal dialog runs its own event loop inside the call that opened it, so the answer has to
    // come from a timer. It looks every 20 ms and must be started before the command is triggered.
    explicit FolderDialogAnswerer(const QString& folder)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, folder] {
            // Modal windows of other kinds fail the cast and are left to the other helpers.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            captions << dialog->windowTitle();
            // This is the object name of the name field in Qt's own file dialog, so a native
            // system dialog could not be answered this way.
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(folder);
            // QFileDialog makes accept() protected, but as a slot it can still be invoked by name.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        m_timer.start();
    }
    QStringList captions;

private:
    QTimer m_timer;
};

// The whole screen beside the window's own drawing: under a window manager it shows the window's frame and
// its place on the screen.
void saveScreenshots(QWidget& w, const QString& fileName)
{
    SaveScreenshot(w, fileName);
    const QString dir = qEnvironmentVariable("VETLAN_SCREENSHOTS");
    // Grabbing window 0 takes the whole X11 screen, so it is done on the xcb platform alone, and
    // just when a screenshot folder is set.
    if (!dir.isEmpty() && QGuiApplication::platformName() == QLatin1String("xcb"))
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(QStringLiteral("screen-") + fileName));
}

// Finds the window by its object name and returns null when none is visible, which the tests use
// as the sign that it was closed.
QWidget* logWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmLogWindow") && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

// Sets up a whole program folder in a temporary place, with queries, database and DB.ini, and runs
// the main window on it. The commands are triggered through the menu, and helpers answer the
// windows they open.
class DebtorCommandsTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the folder declared first is removed last, after
    // the window and the state that use the database in it.
    QTemporaryDir app;
    QString appPath() const { return app.path() + QLatin1Char('/'); }
    QString db() const { return appPath() + QStringLiteral("DB/Vetlan.fdb"); }
    TVetlanState state;
    std::unique_ptr<TfrmVetlanMain> window;
    taxgen::TResult month;

    void SetUp() override
    {
        CopyInstalledQueries(appPath());
        SetLogFileName(appPath() + QStringLiteral("Logs/Log.log"));
        CreateVetlanDatabase(db(), QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
        // The database exists and DB.ini names its path before FormCreate runs below.
        ASSERT_TRUE(text::IniFile(appPath() + QStringLiteral("DB.ini")).writeString(u"DB", u"Path", db()));
        window = std::make_unique<TfrmVetlanMain>(state);
        state.ctx.appPath = appPath();
        window->splashMilliseconds = 0;
        ASSERT_TRUE(window->FormCreate());
        // The intake commands have to be bound to the menu before action() can be used to trigger
        // them.
        window->BindMenu(IntakeMenuRows(state));

        taxgen::TOptions options;
        options.Folder = appPath() + QStringLiteral("files");
        QDir().mkpath(options.Folder);
        options.Files = 2;
        options.Documents = 2000;
        options.Seed = 5;
        month = taxgen::GenerateMonth(options);
    }
    void TearDown() override
    {
        // The window goes first, while the state it refers to and the log file are still there.
        window->close();
        window.reset();
        SetLogFileName({});
    }
    QAction* action(const char* name) { return window->menuAction(QString::fromLatin1(name)); }

    // Runs the load of a kind from the menu, choosing the generated folder, all its files and Yes.
    QStringList load(const char* actionName, const QString& screenshot)
    {
        // The three helpers stand ready before the trigger, because the windows open inside that
        // call. When it returns, the boxes have been answered and their texts can be read.
        FolderDialogAnswerer folder(appPath() + QStringLiteral("files"));
        ModalHands hands(std::chrono::seconds(30));
        hands.when<TfrmSelectFiles>([](TfrmSelectFiles& d) { d.accept(); });
        MessageBoxAnswerer boxes(QMessageBox::Yes);
        boxes.beforeAnswer = [&] {
            if (QWidget* w = logWindow())
                saveScreenshots(*w, screenshot);
        };
        action(actionName)->trigger();
        EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(folder.captions.value(0), QStringLiteral("Выберите папку с файлами из ФНС"));
        return boxes.texts;
    }
};

TEST_F(DebtorCommandsTest, BothKindsLoadFromTheMenuAndTheDeletionTakesOneKindOfTheMonth)
{
    const QStringList legal = load("Act_LoadDolgniiki_UR", QStringLiteral("debtors-log-legal.png"));
    ASSERT_EQ(legal.size(), 2) << legal.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(legal[0], QStringLiteral("Данные будут загружены за отчётный период  2.2024\rЗагрузить?"));
    EXPECT_TRUE(legal[1].contains(QStringLiteral("Загрузка должников - Юридические лица и ИП завершена!")));
    const QStringList persons = load("Act_LoadDolgniiki_FI", QStringLiteral("debtors-log-persons.png"));
    ASSERT_EQ(persons.size(), 2);
    EXPECT_TRUE(persons[1].contains(QStringLiteral("Загрузка должников - Физические лица завершена!")));
    // Compared after both loads, so the second kind must also have left the rows of the first
    // untouched.
    EXPECT_EQ(StoredDebtorLines(state.ctx),
              ExpectedDebtorLines(QString::fromUtf8(taxgen::ExpectedDebtorsText(month.Debtors))));
    EXPECT_EQ(logWindow(), nullptr); // closed after the last box

    // The debtor choice lists the month, which holds debtors only.
    ModalHands hands(std::chrono::seconds(30));
    QString chosenCaption;
    QStringList offered;
    hands.when<TfrmSelectResource>([&](TfrmSelectResource& d) {
        chosenCaption = d.windowTitle();
        grid::DbLookupCombo* combo = d.combo();
        const int keyField = combo->listView().fieldIndex(combo->keyField());
        for (int p = 0; p < combo->count(); ++p)
            offered << combo->listView().value(p, keyField).toString();
        combo->setKeyValue(offered.value(0));
        // Qt sends activated for a choice made by the user, not for one set from code, so it is
        // emitted by hand.
        emit combo->activated(combo->currentIndex());
        saveScreenshots(d, QStringLiteral("debtors-choice.png"));
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    MessageBoxAnswerer boxes(QMessageBox::Yes);
    QStringList lines;
    boxes.beforeAnswer = [&] {
        // The log has to be read while a box is still open, since its window is closed after the
        // last one. Each box overwrites the lines, which leaves the fullest reading.
        if (QWidget* w = logWindow()) {
            lines = w->findChild<QPlainTextEdit*>(QStringLiteral("M"))->toPlainText().split(QLatin1Char('\n'));
            saveScreenshots(*w, QStringLiteral("debtors-log-deletion.png"));
        }
    };
    action("Act_DeleteDolgniiki_UR")->trigger();
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(chosenCaption, QStringLiteral("Выбор информационного ресурса"));
    // Both kinds were loaded for the same month, yet it is offered once.
    EXPECT_EQ(offered.size(), 1);
    ASSERT_EQ(boxes.texts.size(), 2) << boxes.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(boxes.texts[0], QStringLiteral("Вы действительно хотите удалить\rДолжники - Юридические лица и ИП\r"
                                             "За отчётный период  2.2024?"));
    EXPECT_TRUE(boxes.texts[1].endsWith(QStringLiteral("За отчётный период  2.2024 завершено!")));
    ASSERT_FALSE(lines.isEmpty());
    // Just the end is compared, because the line has a varying part before the colon.
    EXPECT_TRUE(lines.front().endsWith(QStringLiteral(": Находим год и месяц"))) << lines.front().toStdString();
    const QStringList left = StoredDebtorLines(state.ctx);
    // all_of is true for an empty list, so this check is what proves that the persons' rows
    // survived.
    EXPECT_FALSE(left.isEmpty());
    EXPECT_TRUE(std::all_of(left.cbegin(), left.cend(), [](const QString& l) { return l.startsWith(QLatin1String("FIF")); }));
}

TEST(LogWindowTest, TheLogWindowIsASmallFixedModalFrameWithItsDisabledMemo)
{
    const std::unique_ptr<QWidget> w = CreateLogWindow(QStringLiteral("Загрузка должников - Физические лица"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(475, 336));
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    // Without a close button the user has no such way to dismiss the window during a load.
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    auto* memo = w->findChild<QPlainTextEdit*>(QStringLiteral("M"));
    ASSERT_NE(memo, nullptr);
    EXPECT_FALSE(memo->isEnabled());
    EXPECT_TRUE(memo->font().bold());
    for (const char* line : {"Загружаем в память справочник КБК", "Загружаем в память справочник ОКТMО",
                             "Проверено записей: 2731     Ошибок: 0"})
        LogToWindow(w.get(), QString::fromUtf8(line));
    StepLogWindow(w.get(), -1);
    // Three lines were logged, so the step of -1 must not have added a line of its own.
    EXPECT_EQ(memo->toPlainText().split(QLatin1Char('\n')).size(), 3);
    SaveScreenshot(*w, QStringLiteral("debtors-log-window.png"));
}
