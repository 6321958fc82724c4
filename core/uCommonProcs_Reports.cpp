/*
 * Runs, lists and deletes report templates in the reports folder, and fills that folder from zip
 * archives. RunReport opens a named data set, loads the template through LoadReportTemplate and
 * shows the preview or the editor. Listing and deleting share listReports(), so both see the same
 * files in the same order. UnpackReports takes archive names from a query and hands the files to
 * ExtractArchive, which checks where an entry would land before extractEntry writes it. Names from
 * the database and from archives both go through staysInside().
 */
#include "core/uCommonProcs_Reports.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCommonProcs_Text.h"
#include "core/uDbContext.h"
#include "core/ufrmDeleteReport.h"
#include "platform/fb/DataSet.h"
#include "platform/report/Error.h"
#include "platform/report/Report.h"
#include "platform/report/data/FbDataSetSource.h"
#include "platform/report/model/Template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <zip.h>

#include <sys/stat.h>

namespace {

const QString kMessage = QStringLiteral("Сообщение");
const QString kReportSuffix = QStringLiteral(".fr3");

// A name from the database or an archive is a path inside the reports folder only when it
// is relative and never steps up.
bool staysInside(const QString& relative)
{
    // Both separators are made one first, so ..\x is refused just as ../x is.
    const QString path = QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (path.startsWith(QLatin1Char('/')) || drive.match(path).hasMatch())
        return false;
    // Whole path steps are compared, so a name such as a..b.fr3 still passes.
    for (const QString& part : path.split(QLatin1Char('/')))
        if (part == u"..")
            return false;
    return true;
}

// "*.*" is handled apart because as a plain wildcard it would demand a dot and miss a file named
// README.
bool matchesMask(const QString& fileName, const QString& mask)
{
    if (mask.isEmpty() || mask == u"*" || mask == u"*.*")
        return true;
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(fileName).hasMatch();
}

// Closes the archive on every way out of the extraction, exceptions included. Copying is barred
// because two owners would discard the same handle twice.
class Archive
{
public:
    explicit Archive(zip_t* z) : m_z(z) {}
    ~Archive() { zip_discard(m_z); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    zip_t* get() const { return m_z; }

private:
    zip_t* m_z;
};

// Names from Windows archivers are CP866 without the UTF-8 flag.
QString entryName(zip_t* z, zip_uint64_t index)
{
    const char* raw = zip_get_name(z, index, ZIP_FL_ENC_RAW);
    const char* strict = zip_get_name(z, index, ZIP_FL_ENC_STRICT);
    if (!raw)
        return {};
    // The strict name is converted to UTF-8 from CP437 unless the entry is flagged as UTF-8. When
    // it equals the raw bytes nothing was converted, so they are UTF-8 or plain ASCII; a
    // difference means unflagged bytes, which are read as CP866 below.
    if (strict && qstrcmp(raw, strict) == 0)
        return QString::fromUtf8(raw);
    QStringDecoder cp866("IBM866");
    // Where Qt has no IBM866 decoder, the strict name stands in, readable as text though its
    // letters may be wrong.
    return cp866.isValid() ? cp866.decode(QByteArray(raw)) : QString::fromUtf8(strict ? strict : raw);
}

bool isLink(zip_t* z, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, index, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX)
        return false;
    // Entries made on Unix keep the file mode in the upper 16 bits: 0xA1FF0000 shifted gives
    // 0xA1FF, octal 120777, whose type bits mark a symbolic link.
    return ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

QString unpackError(const QString& archive, const QString& why)
{
    return QStringLiteral("Ошибка распаковки файла ") + QFileInfo(archive).fileName() +
           QStringLiteral(" => ") + why;
}

void extractEntry(zip_t* z, zip_uint64_t index, const QString& archive, const QString& target)
{
    zip_file_t* entry = zip_fopen_index(z, index, 0);
    if (!entry)
        throw EVetlan(unpackError(archive, QString::fromLocal8Bit(zip_strerror(z))));
    // An archive need not hold entries for its folders, so the parents are made here.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target on commit. When a fault throws
    // below, the unfinished data is dropped and a file already at the target stays as it was.
    QSaveFile out(target);
    bool ok = out.open(QIODevice::WriteOnly);
    // Taken right after open(), so a failed open, which skips the loop, still has its reason for
    // the exception.
    QString why = out.errorString();
    char buffer[65536];
    qint64 written = 0;
    while (ok) {
        const zip_int64_t n = zip_fread(entry, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            why = QString::fromLocal8Bit(zip_file_strerror(entry));
        } else if (n == 0) {
            break;
        } else if (out.write(buffer, n) != n) {
            ok = false;
            why = out.errorString();
        }
        written += n > 0 ? n : 0;
    }
    zip_fclose(entry);
    // commit() alone would take a short write for success: the bytes on disk are counted first.
    if (ok && (!out.flush() || out.size() != written || !out.commit())) {
        ok = false;
        why = out.errorString();
    }
    if (!ok)
        throw EVetlan(unpackError(archive, why));
}

} // namespace

QString ReportsPath(const TDbContext& ctx)
{
    return ResolvePathNoCase(ctx.appPath + QStringLiteral("Reports")) + QLatin1Char('/');
}

bool RunReport(TDbContext& ctx, QWidget* parent, const QString& file, const QString& name,
               const TParamValues& values, bool decipher)
{
    // The setting decides early, because in designer mode a missing template is allowed and starts
    // as a new one.
    const bool designer = SettingIsTrue(GetParameter(ctx, QStringLiteral("OPEN_REP_CONSTR")));
    const QString path = ResolvePathNoCase(file);
    if (!designer && !QFileInfo(path).isFile()) {
        ShowMessageBox(QStringLiteral("Не найден файл отчета ") + file, kMessage);
        return false;
    }
    // Declared before the report and so destroyed after it: the report's data source is built over
    // this data set.
    fb::DataSet dataSet;
    OpenNamedDataSet(ctx, dataSet, name, values, decipher);
    // A missing query file was reported already; an empty report would pass for a result.
    if (!dataSet.isActive())
        return false;
    report::Report report;
    LoadReportTemplate(report, path, designer);
    // A template without data sets, such as the empty one of a new file, gets "DataSet" here, the
    // name the source is bound to next.
    if (report.dataSetNames().isEmpty())
        report.addDataSet(QStringLiteral("DataSet"));
    report.setDataSource(QStringLiteral("DataSet"), std::make_shared<report::FbDataSetSource>(dataSet));
    if (designer)
        report.design(parent);
    else
        report.showPreview(parent);
    return true;
}

void LoadReportTemplate(report::Report& report, const QString& path, bool designer)
{
    // Set before the file is tried, so the editor has a template to show when the file is missing.
    report.setTemplate(report::Template::newEmpty());
    if (QFileInfo(path).isFile()) {
        if (designer) {
            // The editor opens a template that does not read, to be mended there.
            try {
                report.loadFromFile(path);
            } catch (const report::Error&) {
            }
        } else {
            report.loadFromFile(path);
        }
    }
    report.setFileName(path);
}

namespace {

struct ListReport
{
    QString name, path;
};

// Matched without regard to case, as Windows matches "<caption> - *.fr3".
std::vector<ListReport> listReports(const TDbContext& ctx, const QString& caption)
{
    const QString prefix = caption + QStringLiteral(" - ");
    std::vector<ListReport> reports;
    const QDir dir(ReportsPath(ctx));
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
        const QString fileName = f.fileName();
        // The name between prefix and suffix must have at least one character. For the caption A,
        // "A - B.fr3" has 9 characters against 4 + 4, and mid(4, 1) gives "B"; "A - .fr3" has just
        // 8 and is left out.
        if (fileName.size() > prefix.size() + kReportSuffix.size() &&
            fileName.startsWith(prefix, Qt::CaseInsensitive) &&
            fileName.endsWith(kReportSuffix, Qt::CaseInsensitive))
            reports.push_back(
                {fileName.mid(prefix.size(), fileName.size() - prefix.size() - kReportSuffix.size()),
                 f.absoluteFilePath()});
    }
    return reports;
}

} // namespace

QStringList ListReportNames(const TDbContext& ctx, const QString& caption)
{
    QStringList names;
    for (const ListReport& r : listReports(ctx, caption))
        names << r.name;
    return names;
}

bool DeleteReportFile(const TDbContext& ctx, const QString& caption)
{
    // The list is kept until the dialog closes, because the selected index is used to find the
    // path in it. The names must therefore go to the dialog in the same order.
    const std::vector<ListReport> reports = listReports(ctx, caption);
    QStringList names;
    for (const ListReport& r : reports)
        names << r.name;
    TfrmDeleteReport dialog;
    dialog.setReports(names);
    // Accepting with nothing selected gives a negative index, which must not reach the lookup
    // below.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedIndex() < 0)
        return false;
    return QFile::remove(reports[std::size_t(dialog.selectedIndex())].path);
}

bool ExtractArchive(const QString& archive, const QString& referenceFile, const QString& password,
                    const QString& mask, QStringList* messages, const QString& folder)
{
    int code = 0;
    // ZIP_CHECKCONS adds consistency checks, so an archive with contradictory headers fails here,
    // before a file is written.
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = unpackError(archive, QString::fromLocal8Bit(zip_error_strerror(&error)));
        zip_error_fini(&error);
        if (messages)
            messages->append(text);
        else
            ShowMessageBox(text, kMessage);
        return false;
    }
    Archive owner(z);
    // cleanPath drops a trailing slash, and the prefix check below adds exactly one. With the
    // target /app/Reports, a path in /app/Reports2 therefore does not pass as inside.
    const QString target =
        QDir::cleanPath(folder.trimmed().isEmpty() ? QFileInfo(referenceFile).absolutePath() : folder);
    // Trimming serves the test for blank alone; the password itself is used with its spaces.
    if (!password.trimmed().isEmpty())
        zip_set_default_password(z, password.toUtf8().constData());
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = entryName(z, zip_uint64_t(i));
        const QString relative = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString path = QDir::cleanPath(target + QLatin1Char('/') + relative);
        // The last test works on the cleaned full path and also drops an entry such as "./", which
        // resolves to the target folder itself. A refused entry does not stop the rest.
        if (name.isEmpty() || !staysInside(relative) || isLink(z, zip_uint64_t(i)) ||
            !path.startsWith(target + QLatin1Char('/'))) {
            WriteLog(QStringLiteral("Архив %1: пропущен элемент «%2», он вне папки распаковки")
                         .arg(QFileInfo(archive).fileName(), name));
            continue;
        }
        // A name ending in a slash is a folder; it is made whatever the mask says, so empty
        // folders are kept.
        if (relative.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(path);
            continue;
        }
        // The mask sees the last part of the name, while the path keeps the subfolders: with *.fr3
        // the entry a/b.fr3 goes to a/b.fr3 under the target. A fault thrown here leaves the files
        // already extracted in place.
        if (matchesMask(QFileInfo(relative).fileName(), mask))
            extractEntry(z, zip_uint64_t(i), archive, path);
    }
    return true;
}

bool UnpackReports(TDbContext& ctx)
{
    const QString reports = ReportsPath(ctx);
    // Monitoring.ini serves as the mark that the reports are unpacked; while it exists, the query
    // is not run.
    if (QFileInfo::exists(ResolvePathNoCase(reports + QStringLiteral("Monitoring.ini"))))
        return true;
    WriteLog(QStringLiteral("Распаковываем отчёты в папке Reports"));
    QString names;
    {
        // The block ends the data set's life before the archives are extracted; the names are
        // copied out first.
        fb::DataSet dataSet;
        OpenNamedDataSet(ctx, dataSet, QStringLiteral("GetFilesReports"), {}, true);
        if (!dataSet.isActive())
            return false;
        if (!dataSet.isEmpty()) {
            dataSet.first();
            names = dataSet.value(QStringLiteral("FilesNames")).toString();
        }
        dataSet.close();
    }
    if (names.trimmed().isEmpty())
        return false;
    bool result = false;
    QStringList parts;
    SplitText(names, QLatin1Char(','), parts);
    for (const QString& part : parts) {
        // The names come from the database: one that leaves the reports folder is not read.
        if (!staysInside(part)) {
            WriteLog(QStringLiteral("Архив вне папки Reports пропущен: ") + part);
            continue;
        }
        const QString archive = ResolvePathNoCase(reports + part);
        if (QFileInfo(archive).isFile()) {
            WriteLog(QStringLiteral("Распаковыааем файл: ") + archive);
            // Without a message list, an archive that does not open brings up a message box, and
            // the loop goes on. An EVetlan from extraction leaves the loop and reaches the caller.
            // A name whose file is not found does not change the result of the archive before it.
            result = ExtractArchive(archive, {}, {}, QStringLiteral("*.*"), nullptr, reports);
        } else {
            WriteLog(QStringLiteral("Не найден файл: ") + archive);
        }
    }
    return result;
}
