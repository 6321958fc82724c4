/*
 * Exercises report archives and report files on disk, from unpacking to running. Zip files are
 * built with libzip, then extracted directly or through the REPORT_ARCHIVES setting, and the
 * results are read back from the folder and the log. The deletion, preview and designer tests call
 * functions that show windows; a timer-driven watcher, created before the call, acts on such a
 * window and closes it so that the call can return. The fixture gives each test a Reports folder
 * and a log file under ctx.appPath.
 */
#include "MessageBoxAnswerer.h"
#include "Screenshot.h"
#include "VetlanDbFixture.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Reports.h"
#include "core/uCommonProcs_Settings.h"
#include "core/ufrmDeleteReport.h"
#include "platform/report/designer/DesignerWindow.h"
#include "platform/report/preview/PageView.h"
#include "platform/report/preview/PreviewWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStringEncoder>

#include <zip.h>

#include <functional>
#include <sys/stat.h>

namespace {

// One archive member to be written. For a Link the content is the path it points to, and for a
// Folder the content is not used.
struct ZipEntry
{
    enum Kind
    {
        File,
        Folder,
        Link,
        Cp866 // a name as a Russian Windows archiver writes it
    };
    QString name;
    QByteArray content;
    Kind kind = File;
};

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function, so
// the calling test still goes on, already marked as failed.
void writeZip(const QString& path, const std::vector<ZipEntry>& entries, const char* password = nullptr)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const ZipEntry& e : entries) {
        // A folder has no data to add, mark or encrypt, so the remaining steps are skipped.
        if (e.kind == ZipEntry::Folder) {
            ASSERT_GE(zip_dir_add(z, e.name.toUtf8().constData(), ZIP_FL_ENC_UTF_8), 0);
            continue;
        }
        // The final 0 tells libzip not to free the buffer. The bytes are read only when the
        // archive is closed, so the entries must live until then.
        zip_source_t* source = zip_source_buffer(z, e.content.constData(), zip_uint64_t(e.content.size()), 0);
        // A Cp866 name is stored as raw bytes without the UTF-8 mark, so the extracting code has
        // to work out the encoding itself.
        const QByteArray name =
            e.kind == ZipEntry::Cp866 ? QStringEncoder("IBM866").encode(e.name) : e.name.toUtf8();
        const zip_int64_t index = zip_file_add(
            z, name.constData(), source, e.kind == ZipEntry::Cp866 ? ZIP_FL_ENC_CP437 : ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << zip_strerror(z);
        // In a Unix entry the upper 16 bits of the external attributes hold the file mode, hence
        // the shift; the link type there turns a plain member into a symbolic link.
        if (e.kind == ZipEntry::Link)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             (S_IFLNK | 0777u) << 16);
        if (password) {
            ASSERT_EQ(zip_file_set_encryption(z, zip_uint64_t(index), ZIP_EM_AES_256, password), 0);
        }
    }
    // libzip writes the archive at this point, so errors in the data or the encryption show up
    // here.
    ASSERT_EQ(zip_close(z), 0);
}

// A file that cannot be opened gives an empty string, so a comparison with non-empty text also
// checks that the file is there.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Deals with the first visible top-level window of the class that opens while it lives, then
// closes it.
template <typename W> class WindowWatcher
{
public:
    // The handler may be null; the window is then only counted and closed. The timer keeps firing
    // inside the event loop of a modal window, which is how the watcher acts while the test's own
    // call has not returned.
    explicit WindowWatcher(std::function<void(W&)> handle) : m_handle(std::move(handle))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<W*>(w);
                if (!window || !window->isVisible() || window->property("handled").toBool())
                    continue;
                // Marked before the handler runs, so a tick that arrives while the handler is
                // processing events does not deal with the same window twice.
                window->setProperty("handled", true);
                ++seen;
                if (m_handle)
                    m_handle(*window);
                // The handler may have closed the window already by pressing one of its buttons. W
                // needs a done() method, as QDialog has.
                if (window->isVisible())
                    window->done(QDialog::Rejected);
            }
        });
        m_timer.start();
    }
    int seen = 0;

private:
    std::function<void(W&)> m_handle;
    // Its slot captures this. The timer dies with the watcher, so no tick can reach a watcher that
    // is gone.
    QTimer m_timer;
};

} // namespace

class ReportFilesTest : public VetlanDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        // writeZip and touch do not create folders, so Reports must exist before a test uses them.
        QDir().mkpath(reports());
        // Hands the text back as it is, so query files can be written as plain SQL even where a
        // decryptor is called.
        ctx.sqlDecryptor = [](const QString& text) {
            return text;
        };
        SetLogFileName(ctx.appPath + QStringLiteral("Logs/Log.log"));
    }
    // The log file name is not part of the fixture object, so it is reset here and later tests do
    // not go on writing to this folder.
    void TearDown() override { SetLogFileName({}); }

    QString reports() const { return ctx.appPath + QStringLiteral("Reports/"); }
    // The log is decoded from code page 1251. If there is no log yet, the result is empty.
    QString log() const
    {
        QFile f(ctx.appPath + QStringLiteral("Logs/Log.log"));
        return f.open(QIODevice::ReadOnly) ? text::fromCp1251(f.readAll()) : QString();
    }
    void setArchives(const QString& names)
    {
        SetParameter(ctx, QStringLiteral("REPORT_ARCHIVES"), QStringLiteral("Архивы отчётов"),
                     QStringLiteral("string"), names);
    }
    void setDesigner(bool on)
    {
        SetParameter(ctx, QStringLiteral("OPEN_REP_CONSTR"),
                     QStringLiteral("Открывать отчет в режиме конструктора"), QStringLiteral("boolean"),
                     on ? QStringLiteral("True") : QStringLiteral("False"));
    }
    // The path starts from ctx.appPath, so callers include "Reports/" themselves.
    void touch(const QString& relative)
    {
        QFile f(ctx.appPath + relative);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<report/>");
    }
};

TEST_F(ReportFilesTest, ExtractionWritesInsideTheFolderOnlyAndByMask)
{
    const QString zip = reports() + QStringLiteral("Lists.zip");
    // Four members may come out: a file, a folder, a file in it and one with a Cp866 name. The
    // other five try to leave the target by a parent path, an absolute path, a drive letter or a
    // link.
    writeZip(zip, {{QStringLiteral("КБК.fr3"), "kbk"},
                   {QStringLiteral("mon/"), {}, ZipEntry::Folder},
                   {QStringLiteral("mon/mon_Свод.sql"), "select 1"},
                   {QStringLiteral("Отчёт №1.fr3"), "cp866", ZipEntry::Cp866},
                   {QStringLiteral("../escaped.fr3"), "up"},
                   {QStringLiteral("mon/../../escaped2.fr3"), "up"},
                   {QStringLiteral("/tmp/absolute.fr3"), "absolute"},
                   {QStringLiteral("C:\\Windows\\drive.fr3"), "drive"},
                   {QStringLiteral("link.fr3"), "/etc/passwd", ZipEntry::Link}});
    const QString target = reports() + QStringLiteral("out");
    EXPECT_TRUE(ExtractArchive(zip, {}, {}, QStringLiteral("*.*"), nullptr, target));
    EXPECT_EQ(readAll(target + QStringLiteral("/КБК.fr3")), QStringLiteral("kbk"));
    EXPECT_EQ(readAll(target + QStringLiteral("/mon/mon_Свод.sql")), QStringLiteral("select 1"));
    EXPECT_EQ(readAll(target + QStringLiteral("/Отчёт №1.fr3")), QStringLiteral("cp866"));
    EXPECT_FALSE(QFileInfo::exists(reports() + QStringLiteral("escaped.fr3")));
    EXPECT_FALSE(QFileInfo::exists(ctx.appPath + QStringLiteral("escaped2.fr3")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/absolute.fr3")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/link.fr3")));
    // КБК.fr3, mon and Отчёт №1.fr3 make three. The count also covers the drive-letter name, which
    // has no check of its own.
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3);
    const QString logged = log();
    for (const char* name : {"../escaped.fr3", "mon/../../escaped2.fr3", "/tmp/absolute.fr3", "link.fr3"})
        EXPECT_TRUE(logged.contains(QString::fromUtf8(name))) << name;

    // Without a folder the reference file's folder is the target; the mask picks by file name.
    const QString other = ctx.appPath + QStringLiteral("other");
    QDir().mkpath(other);
    EXPECT_TRUE(ExtractArchive(zip, other + QStringLiteral("/reference.txt"), {}, QStringLiteral("*.sql"),
                               nullptr, {}));
    // The mask is compared with mon_Свод.sql without its folder, yet the folder is still created;
    // no .fr3 file comes out beside it.
    EXPECT_EQ(QDir(other).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("mon")});
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/mon/mon_Свод.sql")));
}

TEST_F(ReportFilesTest, APasswordOpensAnEncryptedArchiveAndAWrongOneFails)
{
    const QString zip = reports() + QStringLiteral("Secret.zip");
    writeZip(zip, {{QStringLiteral("Протокол.fr3"), "secret"}}, "пароль");
    EXPECT_TRUE(ExtractArchive(zip, {}, QStringLiteral("пароль"), QStringLiteral("*.*"), nullptr, reports()));
    EXPECT_EQ(readAll(reports() + QStringLiteral("Протокол.fr3")), QStringLiteral("secret"));
    // A wrong password throws, unlike a broken archive, which gives false and a message.
    EXPECT_THROW(
        (void)ExtractArchive(zip, {}, QStringLiteral("другой"), QStringLiteral("*.*"), nullptr, reports()),
        EVetlan);
}

TEST_F(ReportFilesTest, ABrokenArchiveIsReportedToTheListOrInABox)
{
    writeFile(QStringLiteral("Reports/Broken.zip"), QStringLiteral("not a zip at all"));
    const QString zip = reports() + QStringLiteral("Broken.zip");
    QStringList messages;
    // With a list the message is added to it and no box is expected, so no answerer exists yet.
    // The second call passes null and must show the same text in a box.
    EXPECT_FALSE(ExtractArchive(zip, {}, {}, QStringLiteral("*.*"), &messages, reports()));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Ошибка распаковки файла Broken.zip => ")))
        << messages[0].toStdString();

    MessageBoxAnswerer answerer(QMessageBox::Ok);
    EXPECT_FALSE(ExtractArchive(zip, {}, {}, QStringLiteral("*.*"), nullptr, reports()));
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_EQ(answerer.texts[0], messages[0]);
    EXPECT_EQ(answerer.captions[0], QStringLiteral("Сообщение"));
}

TEST_F(ReportFilesTest, UnpackingExtractsTheNamedArchivesUntilTheTreeFileIsThere)
{
    // Monitoring.ini is the tree file whose presence stops later unpacking.
    writeZip(reports() + QStringLiteral("Mon.zip"),
             {{QStringLiteral("Monitoring.ini"), "[Налоги]\r\n1=Свод по району\r\n"},
              {QStringLiteral("mon_Свод по району.fr3"), "<report/>"}});
    writeZip(reports() + QStringLiteral("Lists.zip"), {{QStringLiteral("КБК.fr3"), "<report/>"}});

    // The space after the comma stays in the name, so " Lists.zip" is not found and КБК.fr3 does
    // not appear.
    setArchives(QStringLiteral("Mon.zip, Lists.zip"));
    EXPECT_TRUE(UnpackReports(ctx)); // the last extraction was Mon.zip's
    EXPECT_TRUE(QFileInfo::exists(reports() + QStringLiteral("mon_Свод по району.fr3")));
    EXPECT_FALSE(QFileInfo::exists(reports() + QStringLiteral("КБК.fr3")));
    EXPECT_TRUE(
        log().contains(QStringLiteral("Не найден файл: ") + reports() + QStringLiteral(" Lists.zip")));

    // With the tree file still in place the next call would unpack nothing, and the corrected list
    // would go untested.
    QFile::remove(reports() + QStringLiteral("Monitoring.ini"));
    setArchives(QStringLiteral("Mon.zip,Lists.zip"));
    EXPECT_TRUE(UnpackReports(ctx));
    EXPECT_TRUE(QFileInfo::exists(reports() + QStringLiteral("Monitoring.ini")));
    EXPECT_TRUE(QFileInfo::exists(reports() + QStringLiteral("КБК.fr3")));
    EXPECT_TRUE(
        log().contains(QStringLiteral("Распаковыааем файл: ") + reports() + QStringLiteral("Lists.zip")));

    // Next start: the tree file is there, nothing is read.
    QFile::remove(reports() + QStringLiteral("КБК.fr3"));
    // An unchanged log length shows that the call wrote no line at all, not even the opening one.
    const qsizetype logged = log().size();
    EXPECT_TRUE(UnpackReports(ctx));
    EXPECT_FALSE(QFileInfo::exists(reports() + QStringLiteral("КБК.fr3")));
    EXPECT_EQ(log().size(), logged);
}

TEST_F(ReportFilesTest, UnpackingWithoutArchivesOrOutsideTheFolderGivesFalse)
{
    EXPECT_FALSE(UnpackReports(ctx)); // the setting is not there
    EXPECT_TRUE(log().contains(QStringLiteral("Распаковываем отчёты в папке Reports")));

    // This archive does exist and holds a tree file, so the false result comes from its place
    // outside Reports and not from a missing file.
    writeZip(ctx.appPath + QStringLiteral("Outside.zip"), {{QStringLiteral("Monitoring.ini"), "[A]"}});
    setArchives(QStringLiteral("../Outside.zip,Absent.zip"));
    EXPECT_FALSE(UnpackReports(ctx));
    EXPECT_FALSE(QFileInfo::exists(reports() + QStringLiteral("Monitoring.ini")));
    EXPECT_TRUE(log().contains(QStringLiteral("../Outside.zip")));
    EXPECT_TRUE(
        log().contains(QStringLiteral("Не найден файл: ") + reports() + QStringLiteral("Absent.zip")));
}

TEST_F(ReportFilesTest, DeletingOffersTheListsOwnReportsAndDeletesTheChosenOne)
{
    // Only the first two match "КБК - name.fr3". The list's own КБК.fr3, the longer prefix КБКX,
    // another list's report and the .bak copy must be left out, as must the folder made below with
    // a fitting name.
    for (const char* name :
         {"Reports/КБК - Итоги.fr3", "Reports/КБК - По районам.fr3", "Reports/КБК.fr3",
          "Reports/КБКX - Итоги.fr3", "Reports/Свод - Итоги.fr3", "Reports/КБК - Итоги.fr3.bak"})
        touch(QString::fromUtf8(name));
    QDir().mkpath(reports() + QStringLiteral("КБК - Папка.fr3"));
    const QStringList offered = {QStringLiteral("Итоги"), QStringLiteral("По районам")};
    EXPECT_EQ(ListReportNames(ctx, QStringLiteral("КБК")), offered);

    QStringList shown;
    bool deleteEnabledAtStart = true;
    {
        // Has to be alive before DeleteReportFile is called, since that call does not return until
        // the dialog is closed.
        WindowWatcher<TfrmDeleteReport> cancel([&](TfrmDeleteReport& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Удаление отчета"));
            auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("cbbReports"));
            for (int i = 0; i < combo->count(); ++i)
                shown << combo->itemText(i);
            // Read before anything is chosen, because the button becomes available only with a
            // choice.
            deleteEnabledAtStart = dialog.findChild<QPushButton*>(QStringLiteral("btnDelete"))->isEnabled();
            // A report is chosen and then cancelled, so the unchanged list shows that choosing
            // alone deletes nothing.
            combo->setCurrentIndex(1);
            dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        });
        EXPECT_FALSE(DeleteReportFile(ctx, QStringLiteral("КБК")));
        EXPECT_EQ(cancel.seen, 1);
    }
    EXPECT_EQ(shown, offered);
    EXPECT_FALSE(deleteEnabledAtStart);
    EXPECT_EQ(ListReportNames(ctx, QStringLiteral("КБК")), offered);

    // The cancelling watcher ended with its block; otherwise both would compete for this dialog.
    // Index 1 is "По районам", so "Итоги" is what remains.
    WindowWatcher<TfrmDeleteReport> remove([&](TfrmDeleteReport& dialog) {
        dialog.findChild<QComboBox*>(QStringLiteral("cbbReports"))->setCurrentIndex(1);
        auto* button = dialog.findChild<QPushButton*>(QStringLiteral("btnDelete"));
        EXPECT_TRUE(button->isEnabled());
        button->click();
    });
    EXPECT_TRUE(DeleteReportFile(ctx, QStringLiteral("КБК")));
    EXPECT_EQ(ListReportNames(ctx, QStringLiteral("КБК")), QStringList{QStringLiteral("Итоги")});
    EXPECT_TRUE(QFileInfo::exists(reports() + QStringLiteral("КБК.fr3")));
}

TEST_F(ReportFilesTest, RunningAReportShowsItsPreviewOverTheNamedDataSet)
{
    // Uses the template from the source tree, so the run covers a real report layout.
    QFile::copy(QStringLiteral(VETLAN_SOURCE_DIR "/Reports/Список.fr3"),
                reports() + QStringLiteral("Список.fr3"));
    // Selecting from RDB$DATABASE gives exactly one row, which the report's footer must show as
    // "Всего записей: 1".
    writeQuery(QStringLiteral("ReportRows_s.sql"),
               QStringLiteral("select cast('18210102010011000110' as varchar(20)) as CODE, "
                              "cast('Налог на доходы физических лиц' as varchar(100)) as NAME, "
                              "cast(1234.5 as numeric(18,4)) as AMOUNT from RDB$DATABASE"));
    QStringList texts;
    // The texts are gathered inside the handler because the watcher closes the preview right after
    // it. Lines of one item are joined with spaces, so a wrapped name still compares as a whole.
    WindowWatcher<report::PreviewWindow> preview([&](report::PreviewWindow& w) {
        for (const report::PreparedItem& it : w.report().pages.at(0).items)
            texts << it.lines.join(QLatin1Char(' '));
        SaveScreenshot(w, QStringLiteral("vetlan-report-run.png"));
    });
    EXPECT_TRUE(RunReport(ctx, nullptr, reports() + QStringLiteral("Список.fr3"),
                          QStringLiteral("ReportRows"), {}, false));
    EXPECT_EQ(preview.seen, 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("Налог на доходы физических лиц")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Список")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Всего записей: 1")));
}

TEST_F(ReportFilesTest, RunningShowsNothingWithoutItsTemplateOrItsData)
{
    MessageBoxAnswerer answerer(QMessageBox::Ok);
    // A preview that opened by mistake would be counted and closed here instead of holding up the
    // test.
    WindowWatcher<report::PreviewWindow> preview(nullptr);
    const QString missing = reports() + QStringLiteral("Нет такого.fr3");
    EXPECT_FALSE(RunReport(ctx, nullptr, missing, QStringLiteral("NhiKBK"), {}, false));
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_EQ(answerer.texts[0], QStringLiteral("Не найден файл отчета ") + missing);
    EXPECT_EQ(answerer.captions[0], QStringLiteral("Сообщение"));

    // The template now exists, so the run gets past the first check and stops at the query, adding
    // a second message.
    touch(QStringLiteral("Reports/Есть.fr3"));
    EXPECT_FALSE(RunReport(ctx, nullptr, reports() + QStringLiteral("Есть.fr3"),
                           QStringLiteral("NoSuchQuery"), {}, false));
    EXPECT_EQ(answerer.texts.size(), 2); // the missing query file's own message
    // Gives a timer tick that is due the chance to find a window before the count is checked.
    QApplication::processEvents();
    EXPECT_EQ(preview.seen, 0);
}

TEST_F(ReportFilesTest, DesignerModeOpensTheEditorAlsoForATemplateNotYetThere)
{
    // The stored setting, not an argument of RunReport, switches the run from the preview to the
    // editor.
    setDesigner(true);
    QString text;
    WindowWatcher<report::DesignerWindow> designer([&](report::DesignerWindow& w) { text = w.text(); });
    // No such file is created beforehand, so the data set and the A4 page found in the text come
    // from a new template made for the editor.
    EXPECT_TRUE(RunReport(ctx, nullptr, reports() + QStringLiteral("КБК - Новый.fr3"),
                          QStringLiteral("NhiKBK"), {}, false));
    EXPECT_EQ(designer.seen, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("<dataSet name=\"DataSet\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("paper=\"A4\"")));
}
