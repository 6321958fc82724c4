/*
 * Opens a real file in a temporary folder in the editor window and compares the bytes on disk
 * after a save, a cancelled or declined close and a failed write. The fixture writes the file with
 * bare LF ends, so a rewrite shows even where the text is unchanged. The close question is
 * answered by a MessageBoxAnswerer that lives only in the block around reject(). A failure comes
 * as EVetlan from the constructor or Save(), but as an error box when the save was asked for while
 * closing.
 */
#include "MessageBoxAnswerer.h"
#include "TaxFixtures.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Log.h"
#include "intake/ufrmFileEditor.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// A file that cannot be opened gives empty bytes, so the comparison with the expected text fails
// instead of the helper.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FileEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLogFileName(m_dir.filePath(QStringLiteral("Log.log")));
        // LF line ends, Cyrillic, a no-break space (0xA0) and no line end at the end.
        m_original = taxBytes(QStringLiteral("ИдФайл:7701**20240301\nКОЛДОК:1\n@@@\nИДДОК:1\n"
                                             "ДАТАДОК:01.03.2024\n20300:18210102010011000110\n30100:12,3a4\n"
                                             "60500:ООО\u00A0Ромашка\n@@@"),
                              "\n");
        m_path = writeTaxFile(m_dir.path(), QStringLiteral("TAX0000460000000224001.txt"), m_original);
    }

    QPlainTextEdit* memo(TfrmFileEditor& editor)
    {
        return editor.findChild<QPlainTextEdit*>(QStringLiteral("memFile"));
    }

    QTemporaryDir m_dir;
    QByteArray m_original;
    QString m_path;
};

TEST_F(FileEditorTest, SaveRewritesEveryLineWithCrLf)
{
    TfrmFileEditor editor(nullptr, m_path);
    EXPECT_FALSE(editor.isModified());
    editor.Save();
    // An unmodified text is written all the same: the LF ends become CR LF and the last line,
    // which had no end, gets one.
    EXPECT_EQ(fileBytes(m_path), taxBytes(text::fromCp1251(m_original)) + "\r\n");

    memo(editor)->appendPlainText(QStringLiteral("===")); // a change differs from the file
    EXPECT_TRUE(editor.isModified());
    editor.Save();
    EXPECT_FALSE(editor.isModified());
    EXPECT_TRUE(fileBytes(m_path).endsWith("@@@\r\n===\r\n"));
}

TEST_F(FileEditorTest, CloseQuestionCancelKeepsTheEditsAndNoClosesWithout)
{
    TfrmFileEditor editor(nullptr, m_path);
    // КОЛДОК:1 stands earlier with the same value, but only the ИДДОК line may be selected.
    EXPECT_TRUE(editor.LocateDocument(QStringLiteral("1")));
    EXPECT_EQ(memo(editor)->textCursor().selectedText(), QStringLiteral("ИДДОК:1"));
    editor.show();
    memo(editor)->appendPlainText(QStringLiteral("30100:12.34"));
    {
        MessageBoxAnswerer cancel(QMessageBox::Cancel);
        editor.reject();
        EXPECT_EQ(cancel.captions, QStringList{QStringLiteral("Внимание")});
        EXPECT_EQ(cancel.texts, QStringList{QStringLiteral("Файл был изменен. Сохранить изменения?")});
    }
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(memo(editor)->toPlainText().endsWith(QStringLiteral("30100:12.34")));
    EXPECT_EQ(fileBytes(m_path), m_original);
    {
        MessageBoxAnswerer no(QMessageBox::No);
        editor.reject();
    }
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(fileBytes(m_path), m_original);
}

TEST_F(FileEditorTest, FailedSaveLeavesTheFileAndKeepsTheWindowOpen)
{
    TfrmFileEditor editor(nullptr, m_path);
    editor.show();
    memo(editor)->appendPlainText(QStringLiteral("30100:12.34"));

    // Writes past a small file-size limit fail, even for root.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process can raise it again; 64 bytes is less than the
    // text.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    EXPECT_THROW(editor.Save(), EVetlan);
    EXPECT_TRUE(editor.isModified());

    // The close question's Yes fails the same way: the error box is shown and the window stays.
    QTimer closeErrorBoxes;
    QStringList errorBoxes;
    QObject::connect(&closeErrorBoxes, &QTimer::timeout, [&errorBoxes] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->inherits("TfrmErrorBox") && w->isVisible()) {
                errorBoxes << w->metaObject()->className();
                static_cast<QDialog*>(w)->reject();
            }
        }
    });
    closeErrorBoxes.start(10);
    {
        MessageBoxAnswerer yes(QMessageBox::Yes);
        editor.reject();
    }
    closeErrorBoxes.stop();
    // Restored before the checks, since the limit holds for every file the process writes.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(errorBoxes.isEmpty());
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.isModified());
    // The old content is whole after two failed saves, and the folder holds no second TAX file.
    EXPECT_EQ(fileBytes(m_path), m_original);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QStringList{QStringLiteral("TAX*")}, QDir::Files).size(), 1);
}

TEST_F(FileEditorTest, AMissingFileIsAnErrorOfTheConstruction)
{
    EXPECT_THROW(TfrmFileEditor(nullptr, m_dir.filePath(QStringLiteral("absent.txt"))), EVetlan);
}

} // namespace
