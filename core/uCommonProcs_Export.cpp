/*
 * Copies the shown rows of a grid to the clipboard as text, or writes them to an xlsx or ods file
 * and opens it. The spreadsheet path goes from ExportGridToSpreadsheet, which builds the sheet,
 * through WriteExportWorkbook, which chooses the file, prepares the folder, calls back to write
 * and reports failures. ExportTypeCode decides column types both for the sheet's columns and for
 * the cells, so the two agree. ExportPlace is shared state that can redirect the folder and the
 * way the file is opened.
 */
#include "core/uCommonProcs_Export.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Text.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DataView.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/ValueText.h"
#include "platform/sheet/Error.h"
#include "platform/sheet/OdsWriter.h"
#include "platform/sheet/XlsxWriter.h"
#include "platform/text/DisplayMask.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <unistd.h>

namespace {

const QString kMessage = QStringLiteral("Сообщение");
const QString kNoData = QStringLiteral("Нет данных!");
constexpr int kMaxNameLength = 100;
// A cut caption keeps its end, where a summary's caption has its date and time.
constexpr int kKeptEnd = 40;
// Below this many rows an export is over before a progress window would be seen.
constexpr int kProgressFromRows = 2000;

// A font set in pixels has no point size (Qt gives -1), so it is converted at 96 dots per inch: 16
// pixels become 12 points. The mask drops the colour's alpha byte.
sheet::Font sheetFont(const QFont& f, const QColor& color)
{
    sheet::Font s;
    s.family = f.family();
    s.size = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
    s.bold = f.bold();
    s.italic = f.italic();
    s.underline = f.underline();
    s.strikeOut = f.strikeOut();
    s.color = color.rgb() & 0xFFFFFF;
    return s;
}

// Dates, times and logical values are not counted here, so TGridRows writes them as the text the
// grid shows.
bool isNumberType(sheet::TypeCode t)
{
    return t == sheet::TypeCode::I || t == sheet::TypeCode::F || t == sheet::TypeCode::Money;
}

// The shown rows of a grid, typed: numbers of number columns as numbers, every other value as the
// grid shows it.
class TGridRows : public sheet::RowSource
{
public:
    // Keeps a reference to the view, which must outlive this object, but copies what it needs from
    // the picture.
    TGridRows(const grid::DataView& view, const grid::ColumnPicture& picture)
        : m_view(view), m_locale(QLocale::system())
    {
        for (const grid::ShownColumn& c : picture.columns)
            m_columns.push_back({c.field, isNumberType(ExportTypeCode(c)), text::DisplayMask(c.displayMask)});
    }
    int rowCount() const override { return m_view.rowCount(); }
    // Fills cells by index, so the caller must pass a vector with at least one element per column.
    // Cells without a value are reset explicitly, since the same vector may still hold an earlier
    // row.
    void row(int index, std::vector<sheet::CellValue>& cells) override
    {
        for (size_t k = 0; k < m_columns.size(); ++k) {
            const Column& c = m_columns[k];
            // A column bound to no field has nothing to read from the view.
            if (c.field < 0) {
                cells[k] = {};
                continue;
            }
            const fb::Value& v = m_view.value(index, c.field);
            if (v.isNull())
                cells[k] = {};
            else if (c.number && v.type() == fb::Value::Type::Integer) {
                // Exact numbers go out twice: as a double, and as the decimal digits from the
                // database, which the double may not hold exactly.
                const fb::Value::Scaled s = v.asScaled();
                cells[k] = sheet::CellValue::ofDecimal(number(s), decimalText(v));
            } else if (c.number && v.type() == fb::Value::Type::Double)
                cells[k] = sheet::CellValue::of(v.toDouble());
            else
                cells[k] = sheet::CellValue::of(grid::displayText(v, c.mask, m_locale));
        }
    }

private:
    struct Column
    {
        int field;
        bool number;
        text::DisplayMask mask;
    };
    // The digits the database holds, without the zeros after the last one: "87777.4".
    static QString decimalText(const fb::Value& v)
    {
        QString text = v.toString();
        // Zeros are cut only after a decimal point: "5.00" becomes "5", while "100" must stay
        // "100".
        if (text.contains(u'.')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
        return text;
    }
    // One division, so that 1234.5678 is the double nearest to it.
    static double number(const fb::Value::Scaled& s)
    {
        // The scale is a negative power of ten: digits 12345678 with scale -4 are divided by
        // 10000. Multiplying by 0.1 four times would gather rounding errors.
        double p = 1;
        for (int i = 0; i < -s.scale; ++i)
            p *= 10;
        return static_cast<double>(s.digits) / p;
    }
    const grid::DataView& m_view;
    QLocale m_locale;
    std::vector<Column> m_columns;
};

// A modal window with a bar: painted by hand as the rows go, so that no event runs meanwhile.
class TExportProgress
{
public:
    // Shows the window and lets events run until it is on the screen. Those events can change or
    // even destroy the grid, so the caller checks the grid afterwards and reads its columns only
    // then.
    TExportProgress(QWidget* owner, int rows)
    {
        m_dialog.setParent(owner ? owner->window() : nullptr, Qt::Dialog);
        m_dialog.setWindowTitle(QStringLiteral("Экспорт списка"));
        m_dialog.setWindowModality(Qt::ApplicationModal);
        // Nothing listens for a close during the export, so the button is not offered.
        m_dialog.setWindowFlag(Qt::WindowCloseButtonHint, false);
        auto* layout = new QVBoxLayout(&m_dialog);
        m_label = new QLabel(QStringLiteral("Выгрузка строк списка..."), &m_dialog);
        m_bar = new QProgressBar(&m_dialog);
        m_bar->setRange(0, rows);
        m_bar->setMinimumWidth(360);
        layout->addWidget(m_label);
        layout->addWidget(m_bar);
        m_dialog.show();
        // Only before the first row is read: until the window is shown, or a second at most.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 1000 && !(m_dialog.windowHandle() && m_dialog.windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void step(int rows)
    {
        // Once the last row is counted the bar has nothing more to show, and the label tells that
        // the file is still being written.
        if (rows >= m_bar->maximum())
            m_label->setText(QStringLiteral("Запись файла..."));
        m_bar->setValue(rows);
        // repaint draws at once; update would wait for an event loop that does not run during the
        // export.
        m_dialog.repaint();
    }

private:
    QDialog m_dialog;
    QLabel* m_label;
    QProgressBar* m_bar;
};

// The folder made, and private to the user who runs the program; the reason when it cannot be.
QString makePrivateFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return QStringLiteral("не удалось создать папку ") + folder;
    // mkpath also succeeds for a folder that already exists, so its owner has to be checked
    // separately.
    const QFileInfo info(folder);
    if (info.ownerId() != ::getuid())
        return QStringLiteral("папка ") + folder + QStringLiteral(" принадлежит другому пользователю");
    if (!QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return QStringLiteral("не удалось закрыть папку ") + folder +
               QStringLiteral(" от других пользователей");
    return {};
}

// Tries the name itself, then numbers from 2 until one is free: "a.b.xlsx" gives "a.b (2).xlsx",
// since completeBaseName keeps the inner dots. Nothing is reserved; the file appears only when it
// is written.
QString uniquePath(const QString& folder, const QString& name)
{
    const QFileInfo info(name);
    QString path = QDir(folder).filePath(name);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(
            QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
    return path;
}

} // namespace

// The settings every export reads: an empty folder means the cache folder of the user, and an
// unset open function means the desktop's program.
TExportPlace& ExportPlace()
{
    static TExportPlace place;
    return place;
}

QString ExportFolder()
{
    const TExportPlace& place = ExportPlace();
    return place.folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                                        QStringLiteral("/pVetlan/export")
                                  : place.folder;
}

// Goes by the time of last change and does not enter subfolders. A file that cannot be removed is
// only logged, so the others are still tried.
void RemoveOldExports()
{
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    const QDir folder(ExportFolder());
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden))
        if (file.lastModified() < dayAgo && !QFile::remove(file.filePath()))
            WriteLog(QStringLiteral("Не удалось удалить старый файл выгрузки ") + file.filePath());
}

// Gives 0 for a missing or inactive view as well as an empty one. Callers stop at 0, and that is
// what lets them use the grid's view without a check of their own.
int CountRecords(const grid::DataGrid& grid)
{
    const grid::DataView* view = grid.view();
    return view && view->isActive() ? view->rowCount() : 0;
}

QString GridClipboardText(const grid::DataGrid& grid)
{
    const grid::ColumnPicture picture = grid.columnPicture();
    const int rows = CountRecords(grid);
    const grid::GridModel& model = *grid.gridModel();
    QString text;
    for (int r = 0; r < rows; ++r) {
        for (const grid::ShownColumn& c : picture.columns) {
            QString value = model.cellText(r, c.column);
            // A tab or line break inside a value would be taken for the next cell or row when
            // pasted, so each becomes a space.
            for (QChar& ch : value)
                if (ch == u'\t' || ch == u'\r' || ch == u'\n')
                    ch = u' ';
            text += value;
            if (!c.last)
                text += u'\t';
        }
        // Rows are separated, not ended, by a line break: three rows have two. A single row gets
        // one after it all the same.
        if (r + 1 < rows || rows == 1)
            text += u'\n';
    }
    return text;
}

bool CopyGridToClipboard(grid::DataGrid& grid, bool announce)
{
    if (CountRecords(grid) == 0) {
        ShowMessageBox(kNoData, kMessage);
        return false;
    }
    {
        // The block ends the hourglass before the message box below opens.
        TWaitCursor wait;
        QGuiApplication::clipboard()->setText(GridClipboardText(grid));
    }
    if (announce)
        ShowMessageBox(QStringLiteral("Твблица успешно скопирована в буфер обмена"), kMessage);
    return true;
}

// Maps the field's kind to the type of its sheet column. The scale here is a positive count of
// decimals, unlike the negative scale of a database value: 2 gives F, 0 gives I. Columns without a
// field and all other kinds are text.
sheet::TypeCode ExportTypeCode(const grid::ShownColumn& column)
{
    if (column.field < 0)
        return sheet::TypeCode::T;
    switch (column.kind) {
    case grid::FieldKind::Exact:
        return column.scale > 0 ? sheet::TypeCode::F : sheet::TypeCode::I;
    case grid::FieldKind::Float:
        return sheet::TypeCode::F;
    case grid::FieldKind::Date:
        return sheet::TypeCode::D;
    case grid::FieldKind::Time:
        return sheet::TypeCode::Time;
    case grid::FieldKind::Timestamp:
        return sheet::TypeCode::DT;
    case grid::FieldKind::Bool:
        return sheet::TypeCode::Bool;
    default:
        return sheet::TypeCode::T;
    }
}

// Describes the list without its rows; those come from TGridRows, which must be built from the
// same picture so that cells and columns match. The filter lines are passed on as given, so an
// absent list stays distinct from an empty one.
sheet::ListExport GridExportModel(const grid::ColumnPicture& picture, const QString& caption,
                                  const std::optional<QStringList>& filterLines)
{
    sheet::ListExport list;
    for (const grid::ShownColumn& shown : picture.columns) {
        sheet::ExportColumn c;
        c.width = sheet::sheetChars(shown.width, picture.dpi);
        c.type = ExportTypeCode(shown);
        const Qt::Alignment a = shown.alignment;
        // The alignment is a set of flags, so each is tested in turn; with none set, a cell goes
        // left and to the vertical centre.
        c.hAlign = a & Qt::AlignRight     ? sheet::HAlign::Right
                   : a & Qt::AlignHCenter ? sheet::HAlign::Center
                                          : sheet::HAlign::Left;
        c.vAlign = a & Qt::AlignTop      ? sheet::VAlign::Top
                   : a & Qt::AlignBottom ? sheet::VAlign::Bottom
                                         : sheet::VAlign::Center;
        // A bar in the caption separates the levels of a stacked heading: "A|B" has the two levels
        // A and B.
        SplitText(shown.caption, u'|', c.levels);
        c.mask = shown.displayMask;
        list.columns.push_back(c);
    }
    list.titleFont = sheetFont(picture.titleFont, picture.titleColor);
    list.dataFont = sheetFont(picture.gridFont, picture.textColor);
    list.caption = caption;
    list.filterLines = filterLines;
    return list;
}

// Builds a name from the caption and the time. Characters that file systems reject, and control
// characters, become underscores: "a/b" gives "a_b". The time is written with hyphens for the same
// reason, as a colon is among those characters.
QString ExportFileName(const QString& caption, const QDateTime& at, const QString& extension)
{
    QString name;
    for (QChar c : caption.trimmed())
        name +=
            c.unicode() < 32 || c.unicode() == 127 || QStringLiteral("/\\:*?\"<>|").contains(c) ? u'_' : c;
    name = name.trimmed();
    // A caption of 130 characters keeps its first 59 and last 40 with the ellipsis between, 100 in
    // all; trimming at the cut may make it shorter.
    if (name.size() > kMaxNameLength)
        name = name.left(kMaxNameLength - kKeptEnd - 1).trimmed() + u'…' + name.right(kKeptEnd).trimmed();
    // A leading dot would make the file hidden.
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("Список");
    return name + at.toString(QStringLiteral(" yyyy-MM-dd hh-mm-ss.")) + extension;
}

// Refuses an empty grid before any file or folder is touched. The result is false when nothing was
// written, and true once the file exists, even if no program could open it.
bool ExportGridToSpreadsheet(grid::DataGrid& grid, TExportTarget target, const QString& caption,
                             const std::optional<QStringList>& filterLines)
{
    const int rows = CountRecords(grid);
    if (rows == 0) {
        ShowMessageBox(kNoData, kMessage);
        return false;
    }
    const QString extension = target == TExportTarget::Excel ? QStringLiteral("xlsx") : QStringLiteral("ods");
    return WriteExportWorkbook(caption, extension, [&](const QString& path) {
        // Gone before a message or the opened file shows, whatever happens.
        std::unique_ptr<TExportProgress> shown;
        if (rows >= kProgressFromRows) {
            // Building the progress window runs events, and the grid may be deleted by one of
            // them. The pointer then becomes null and the export ends without a message.
            const QPointer<grid::DataGrid> alive(&grid);
            shown = std::make_unique<TExportProgress>(&grid, rows);
            if (!alive)
                return false;
        }
        TWaitCursor wait;
        // Taken after the progress window's events have run, so a column moved or hidden by them
        // is exported as it now stands.
        const grid::ColumnPicture picture = grid.columnPicture();
        TGridRows source(*grid.view(), picture);
        const sheet::Sheet s = sheet::buildGridSheet(GridExportModel(picture, caption, filterLines), source,
                                                     target == TExportTarget::Excel ? sheet::Flavour::Excel
                                                                                    : sheet::Flavour::Calc);
        const sheet::Progress step = [&](int done) {
            if (shown)
                shown->step(done);
        };
        if (target == TExportTarget::Excel)
            sheet::writeXlsx(s, path, step);
        else
            sheet::writeOds(s, path, step);
        return true;
    });
}

// The write function returns false to give up silently and throws sheet::Error to have the failure
// logged and shown. Other exceptions pass through to the caller.
bool WriteExportWorkbook(const QString& caption, const QString& extension,
                         const std::function<bool(const QString& path)>& write)
{
    const TExportPlace& place = ExportPlace();
    const QString folder = ExportFolder();
    const QString path = uniquePath(folder, ExportFileName(caption, QDateTime::currentDateTime(), extension));
    try {
        // A refused folder is thrown as a sheet::Error so that it reaches the user through the
        // same message as a failed write.
        if (const QString refused = makePrivateFolder(folder); !refused.isEmpty())
            throw sheet::Error(path, refused);
        if (!write(path))
            return false;
        // The file is complete by now, so a failure here is logged and the export goes on.
        if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
            WriteLog(QStringLiteral("Не удалось закрыть файл от других пользователей: ") + path);
    } catch (const sheet::Error& e) {
        WriteLog(QStringLiteral("Error: ") + ErrorMessage(e));
        ShowMessageBox(QStringLiteral("Ошибка при записи файла ") + e.path() + QLatin1Char('\n') + e.reason(),
                       QStringLiteral("Ошибка"));
        return false;
    }
    // The installed function, if there is one, replaces the desktop's program altogether; its
    // false brings up the same message.
    const bool opened = place.open ? place.open(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!opened)
        ShowMessageBox(
            QStringLiteral("Файл ") + path +
                QStringLiteral(" записан, но открыть его нечем: нет программы для файлов этого типа."),
            kMessage);
    return true;
}

bool ExportGridToExcel(grid::DataGrid& grid, const QString& caption,
                       const std::optional<QStringList>& filterLines)
{
    return ExportGridToSpreadsheet(grid, TExportTarget::Excel, caption, filterLines);
}

bool ExportGridToCalc(grid::DataGrid& grid, const QString& caption,
                      const std::optional<QStringList>& filterLines)
{
    return ExportGridToSpreadsheet(grid, TExportTarget::Calc, caption, filterLines);
}
