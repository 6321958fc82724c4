/*
 * Drives the parameters dialog of the T02 the way a user would: it reads the opening values, fills
 * in fields, presses the save button and answers the windows that follow. The choice of folder and
 * territory is replaced by callbacks, and message boxes and the error list are answered by helpers
 * set up before each click. The first click is refused because the name is missing; the second, on
 * the same dialog, writes the file, shows the errors and saves the parameters.
 */
#include "MessageBoxAnswerer.h"
#include "ModalHands.h"
#include "ProgramDbFixture.h"
#include "Screenshot.h"
#include "analysis/ufrmOKTMOUnloadingParams.h"
#include "analysis/ufrmUnloadingErrors.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>

namespace {

using namespace std::chrono_literals;

class UnloadingDialogsTest : public ProgramDbFixture
{
protected:
    static void SetUpTestSuite() { CreateSuiteDatabase(true); }
    void SetUp() override
    {
        ProgramDbFixture::SetUp();
        // Without saved parameters the dialog opens on its defaults, whatever an earlier test has
        // stored.
        execSql(QStringLiteral("delete from PARAMETERS where CODE starting with 'UNLOAD_'"));
    }
    // Finds a widget by class and object name, so both must match the form. A miss is reported
    // with the name that was looked for.
    template <class W> static W* child(QWidget& w, const char* name)
    {
        auto* c = w.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void type(QWidget& w, const char* name, const QString& text)
    {
        child<QLineEdit>(w, name)->setText(text);
    }
};

// The dialog opens on the defaults and the month before this one; a refused check keeps it open with
// what was typed; the T02 of a district lists its problems, each followed by an empty line.
TEST_F(UnloadingDialogsTest, T02DialogKeepsARefusedInputAndShowsTheErrors)
{
    TfrmOKTMOUnloadingParams dialog(state);
    dialog.show();
    EXPECT_EQ(child<QLineEdit>(dialog, "edtYear")->text(), QStringLiteral("2008"));
    EXPECT_EQ(child<QLineEdit>(dialog, "edtNum")->text(), QStringLiteral("001"));
    // QDate counts months from 1 and the combo box from 0, so the previous month is two less:
    // March, 3, gives index 1. January wraps to 11.
    const int month = QDate::currentDate().month();
    EXPECT_EQ(child<QComboBox>(dialog, "cbbMonth")->currentIndex(), month == 1 ? 11 : month - 2);
    EXPECT_EQ(child<QLineEdit>(dialog, "edtName")->maxLength(), 160);

    type(dialog, "edtINN", QStringLiteral("6501000001"));
    type(dialog, "edtKPP", QStringLiteral("650101001"));
    type(dialog, "edtSONO", QStringLiteral("6501"));
    QTemporaryDir folder;
    int folderAsked = 0;
    // The counter shows whether the dialog got as far as asking for a folder; after a refused
    // check it must still be 0.
    dialog.askFolder = [&] {
        ++folderAsked;
        return folder.path();
    };
    dialog.askTerritory = [] {
        return QStringLiteral("65 601 000");
    };
    {
        // Must exist before the click, which doesn't return until the modal box is closed. The
        // inner scope ends it before the next answerer, which gives another answer, is created.
        MessageBoxAnswerer boxes(QMessageBox::Ok);
        child<QPushButton>(dialog, "btnSave")->click();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Необходимо заполнить все обязательные поля.")});
        EXPECT_EQ(boxes.captions, QStringList{QStringLiteral("Внимание")});
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(folderAsked, 0);
    EXPECT_EQ(child<QLineEdit>(dialog, "edtINN")->text(), QStringLiteral("6501000001"));

    type(dialog, "edtName", QStringLiteral("Финансовое управление"));
    SaveScreenshot(dialog, QStringLiteral("oktmo-unloading.png"));
    QString shown;
    {
        ModalHands hands(5s);
        // Registered before the click for the same reason. The text is copied while the window is
        // open, because only its handler can reach it; reject() then closes the window and lets
        // the click return.
        hands.when<TfrmUnloadingErrors>([&](TfrmUnloadingErrors& errors) {
            shown = errors.text();
            SaveScreenshot(errors, QStringLiteral("unloading-errors.png"));
            errors.reject();
        });
        MessageBoxAnswerer boxes(QMessageBox::Yes);
        child<QPushButton>(dialog, "btnSave")->click();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Данные выгружены, однако в процессе выгрузки было "
                                                          "обнаружены ошибки.\r\nОткрыть список ошибок?")});
    }
    // Errors in the data don't undo the unloading: the dialog is accepted and the file stays.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The groups of settlements have neither ОКАТО nor address.
    EXPECT_TRUE(
        shown.startsWith(QStringLiteral("65 601 100 Городские поселения Озёрского муниципального района: "
                                        "Отсутствует код ОКАТО.\n\n")))
        << shown.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    // A successful unloading also stores what was typed, as the defaults for next time.
    EXPECT_EQ(queryValue(QStringLiteral("select STRING_VALUE from PARAMETERS where CODE = 'UNLOAD_SONO'"))
                  .toString(),
              QStringLiteral("6501"));
}

} // namespace
