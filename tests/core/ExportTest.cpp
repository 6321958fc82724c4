/*
 * Checks what the shown rows and columns of a grid become as clipboard text and as .xlsx and .ods
 * workbooks. The fixture fills a sample table, gives the grid two-level titles, a mask and a
 * hidden last column, and points ExportPlace() at a temporary folder with an opener that records
 * paths instead of starting a program. The tests then filter, sort or resize the grid, call an
 * export and read the result back, comparing it with what the grid itself reports. ExportPlace()
 * lives outside the fixture, so it is set before a test and reset after it.
 */
#include "../platform/grid/GridFixture.h"
#include "../platform/sheet/SheetReadBack.h"
#include "MessageBoxAnswerer.h"
#include "core/uCommonProcs_Export.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DataView.h"
#include "platform/grid/GridModel.h"

#include <QClipboard>
#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>
#include <unistd.h>

namespace {

// A list of every kind of field, as a window shows it: a two-level title, masks, the last column hidden.
class ExportTest : public GridFixture
{
protected:
    void SetUp() override
    {
        makeSampleTable();
        // The sample has five rows, so this is the sixth and last. Its NAME holds a TAB and a line
        // break, which would split a clipboard table, and begins with =, which a spreadsheet could
        // take for a formula. Amounts count ten-thousandths: -12345678 is -1234.5678, more
        // decimals than the mask below shows.
        insertRow(QStringLiteral("6"), {{QStringLiteral("CODE"), QStringLiteral("007")},
                                        {QStringLiteral("NAME"), QStringLiteral("=1+1\tдва\nстроки")},
                                        {QStringLiteral("AMOUNT"), fb::Value::amount(-12345678)}});
        view.setDataSet(&ds);
        grid.setView(&view);
        grid.setColumnsFromFields();
        const int amount = grid.columnOfField(QStringLiteral("AMOUNT"));
        // The column is changed as a copy, so nothing reaches the grid until setColumn hands it
        // back.
        grid::GridColumn c = grid.column(amount);
        // The bar separates the levels of a title; AMOUNT and QTY share the upper level.
        c.caption = QStringLiteral("Сумма|всего");
        c.displayFormat = QStringLiteral("#,##0.00");
        grid.setColumn(amount, c);
        grid.setColumnCaption(grid.columnOfField(QStringLiteral("QTY")), QStringLiteral("Сумма|штук"));
        grid.setColumnVisible(grid.columnOfField(QStringLiteral("IS_ACTIVE")), false);
        // The folder and the opener are set together. Returning true tells the export that a
        // program took the file.
        ExportPlace() = {m_dir.path(), [this](const QString& path) {
                             opened << path;
                             return true;
                         }};
    }
    // The opener captures this fixture, so it must not stay in place after the fixture is gone.
    void TearDown() override { ExportPlace() = {}; }

    // The grid's text of each shown cell beside what the workbook holds there.
    void expectCellsAsTheGridShows(const QMap<QString, readback::CellText>& cells, int firstRow,
                                   const char* numberType)
    {
        const std::vector<grid::ShownColumn> columns = grid.columnPicture().columns;
        for (int r = 0; r < view.rowCount(); ++r)
            for (int k = 0; k < static_cast<int>(columns.size()); ++k) {
                // k counts the shown columns from the left and is the column of the sheet; column
                // is the grid's own index, which differs once a column before it is hidden or
                // moved.
                const int column = columns[k].column;
                // Both numbers count from zero: cellName(3, 0) is A4.
                const readback::CellText cell = cells.value(readback::cellName(firstRow + r, k));
                const fb::Value v = view.value(r, grid.columnField(column));
                const sheet::TypeCode type = ExportTypeCode(columns[k]);
                if (v.isNull()) {
                    // A null has to leave its cell empty, not zero, whatever the type of the
                    // column.
                    EXPECT_TRUE(cell.text.isEmpty()) << r << " " << k;
                } else if (type == sheet::TypeCode::I || type == sheet::TypeCode::F) {
                    EXPECT_EQ(cell.type, QString::fromLatin1(numberType)) << r << " " << k;
                    // Numbers are compared by value, not by the grid's text: under the mask
                    // #,##0.00 the grid shows two decimals while the cell keeps -1234.5678.
                    EXPECT_DOUBLE_EQ(cell.text.toDouble(), v.toDouble()) << r << " " << k;
                } else {
                    EXPECT_EQ(cell.text, grid.gridModel()->cellText(r, column)) << r << " " << k;
                }
            }
    }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files); }

    grid::DataView view;
    grid::DataGrid grid;
    QStringList opened;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ExportTest, TheClipboardTextIsATableWhoseCellsNeverMove)
{
    const QStringList lines = GridClipboardText(grid).split(u'\n');
    // Six rows and no line of titles: lines[0] is already the first row.
    ASSERT_EQ(lines.size(), 6); // no break after the last line
    const int shown = static_cast<int>(grid.visibleColumns().size());
    for (const QString& line : lines) {
        const QStringList cells = line.split(u'\t');
        ASSERT_EQ(cells.size(), shown + 1) << line.toStdString(); // the hidden last column leaves a TAB
        EXPECT_EQ(cells.last(), QString());
    }
    // The TAB and the line break inside the value have each become a space; left as they were,
    // they would start a new cell and a new line.
    EXPECT_EQ(lines[5].split(u'\t')[2], QStringLiteral("=1+1 два строки"));
    EXPECT_EQ(lines[0].split(u'\t')[3], grid.gridModel()->cellText(0, 3));

    view.setFilterText(QStringLiteral("ID = '1'"));
    EXPECT_TRUE(GridClipboardText(grid).endsWith(u'\n')); // the only line keeps its break
    // With the last column shown the trailing TAB is gone: one row of n columns has n - 1 of them.
    grid.setColumnVisible(grid.columnOfField(QStringLiteral("IS_ACTIVE")), true);
    EXPECT_EQ(GridClipboardText(grid).count(u'\t'), grid.columnCount() - 1);

    // It has to exist before the copy, which shows its message before it returns.
    MessageBoxAnswerer answer(QMessageBox::Ok);
    ASSERT_TRUE(CopyGridToClipboard(grid, true));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), GridClipboardText(grid));
    EXPECT_EQ(answer.texts, QStringList{QStringLiteral("Твблица успешно скопирована в буфер обмена")});
}

TEST_F(ExportTest, BothWorkbooksHoldTheGridsTextAndTypedNumbersAndLeaveTheClipboardAlone)
{
    // A text put there beforehand shows whether an export passes its data through the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("мой текст"));
    // The helper walks the view row by row, so the files have to follow this sort order too.
    view.setSortKeys({{QStringLiteral("CODE"), false}});
    ASSERT_TRUE(ExportGridToExcel(grid, QStringLiteral("Список: T/1")));
    ASSERT_TRUE(
        ExportGridToCalc(grid, QStringLiteral("Список: T/1"), QStringList{QStringLiteral("КБК=1 2")}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("мой текст"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral(".xlsx")));
    // The colon and the slash become _ in the file name, while A1 below keeps the caption as it
    // was given.
    EXPECT_TRUE(QFileInfo(opened[0]).fileName().startsWith(QStringLiteral("Список_ T_1 ")));

    const auto xlsx = readback::xlsxCells(opened[0]);
    EXPECT_EQ(xlsx["A1"].text, QStringLiteral("Список: T/1"));
    // The caption takes row 1 and the two title levels rows 2 and 3, so the data start in row 4,
    // which is index 3 for the helper.
    EXPECT_EQ(xlsx["D2"].text, QStringLiteral("Сумма"));
    EXPECT_EQ(xlsx["D3"].text, QStringLiteral("всего"));
    EXPECT_EQ(xlsx["A2"].text, QStringLiteral("ID")); // one level down both rows
    expectCellsAsTheGridShows(xlsx, 3, "n");

    const auto ods = readback::odsCells(opened[1]);
    // The extra line is split at its equals sign, the name into A and the value into C. It takes
    // row 2 and pushes the titles to rows 3 and 4, hence the data start at index 4 here and not 3.
    EXPECT_EQ(ods["A2"].text, QStringLiteral("КБК"));
    EXPECT_EQ(ods["C2"].text, QStringLiteral("1 2"));
    expectCellsAsTheGridShows(ods, 4, "float");
}

TEST_F(ExportTest, AnEmptyListExportsNothingAndAFileNoProgramOpensIsNamed)
{
    view.setFilterText(QStringLiteral("ID = 'none'"));
    {
        MessageBoxAnswerer answer(QMessageBox::Ok);
        EXPECT_FALSE(ExportGridToExcel(grid, QStringLiteral("T")));
        EXPECT_FALSE(CopyGridToClipboard(grid, true));
        // Each of the two refused calls shows the message once.
        EXPECT_EQ(answer.texts, (QStringList{QStringLiteral("Нет данных!"), QStringLiteral("Нет данных!")}));
        EXPECT_EQ(answer.captions.value(0), QStringLiteral("Сообщение"));
    }
    EXPECT_TRUE(files().isEmpty());

    view.setFilterText({});
    // The folder stays the test's own; the opener alone is replaced, and SetUp puts a new one in
    // for the next test.
    ExportPlace().open = [](const QString&) {
        return false;
    };
    MessageBoxAnswerer answer(QMessageBox::Ok);
    // A file that no program opened still counts as exported: the call returns true, the file
    // stays, and the single message carries its full path so that the user can find it.
    EXPECT_TRUE(ExportGridToCalc(grid, QStringLiteral("T")));
    ASSERT_EQ(files().size(), 1);
    ASSERT_EQ(answer.texts.size(), 1);
    EXPECT_TRUE(answer.texts[0].contains(QDir(m_dir.path()).filePath(files()[0])));
}

namespace {

// The cell formats of an .xlsx in their order, as "wrap" or "" by whether their text wraps.
QStringList xlsxWraps(const QString& path)
{
    QStringList wraps;
    QXmlStreamReader x(readback::entry(path, "xl/styles.xml"));
    bool inCellXfs = false;
    // An xf adds an empty entry, and the alignment nested inside it is read afterwards and marks
    // that same entry, so the positions in the list stay those of the formats.
    while (!x.atEnd()) {
        x.readNext();
        // Other parts of styles.xml have xf elements as well. A cell's style number is an index
        // into cellXfs, so counting the others would shift it.
        if (x.isStartElement() && x.name() == u"cellXfs")
            inCellXfs = true;
        else if (x.isEndElement() && x.name() == u"cellXfs")
            inCellXfs = false;
        else if (inCellXfs && x.isStartElement() && x.name() == u"xf")
            wraps << QString();
        else if (inCellXfs && x.isStartElement() && x.name() == u"alignment" &&
                 x.attributes().value(QStringLiteral("wrapText")) == u"1")
            wraps.last() = QStringLiteral("wrap");
    }
    return wraps;
}

} // namespace

// A list with a 20-digit code and a long name, its columns as wide as their texts, read back: each
// column as wide as the grid's, rows of one line, wrap only in the titles, the amount as the database
// holds it.
TEST_F(ExportTest, AWorkbookReadsAsTheGridShowsIt)
{
    // Doubles of this size lie 2048 apart, so a code written as a number would come back with
    // other last digits.
    const QString code = QStringLiteral("18210102010011000110");
    insertRow(QStringLiteral("7"),
              {{QStringLiteral("CODE"), code},
               {QStringLiteral("NAME"), QStringLiteral("Налог на доходы физических лиц с доходов, источником "
                                                       "которых является налоговый агент")},
               {QStringLiteral("AMOUNT"), fb::Value::amount(877774000)}});
    // One row is left, so the sheet has a single data row and the columns are fitted to its texts.
    view.setFilterText(QStringLiteral("ID = '7'"));
    for (const char* field : {"CODE", "NAME"})
        grid.resizeColumnToContents(grid.columnOfField(QString::fromLatin1(field)));
    ASSERT_TRUE(ExportGridToExcel(grid, QStringLiteral("Список")));
    ASSERT_TRUE(ExportGridToCalc(grid, QStringLiteral("Список")));
    ASSERT_EQ(opened.size(), 2);

    const grid::ColumnPicture picture = grid.columnPicture();
    // Gives the place of a field among the shown columns, which is its column in the sheet, or -1
    // when it is not shown.
    const auto shownAt = [&](const char* field) {
        for (int k = 0; k < static_cast<int>(picture.columns.size()); ++k)
            if (picture.columns[k].fieldName == QLatin1String(field))
                return k;
        return -1;
    };
    const int codeAt = shownAt("CODE"), amountAt = shownAt("AMOUNT");
    const auto xlsx = readback::xlsxCells(opened[0]);
    const QString dataRow = QStringLiteral("4"); // caption, two title rows
    EXPECT_EQ(xlsx[readback::cellName(3, codeAt)].text, code);
    // 877774000 ten-thousandths are 87777.4; the mask of the column adds neither a group separator
    // nor a second decimal to the stored number.
    EXPECT_EQ(xlsx[readback::cellName(3, amountAt)].text, QStringLiteral("87777.4"));
    const auto ods = readback::odsCells(opened[1]);
    EXPECT_EQ(ods[readback::cellName(3, amountAt)].text, QStringLiteral("87777.4"));

    const QByteArray xml = readback::entry(opened[0], "xl/worksheets/sheet1.xml");
    QXmlStreamReader x(xml);
    std::map<int, double> widths;
    QString dataHeight;
    while (!x.atEnd()) {
        x.readNext();
        // The min attribute counts columns from 1, the map from 0.
        if (x.isStartElement() && x.name() == u"col")
            widths[x.attributes().value(QStringLiteral("min")).toInt() - 1] =
                x.attributes().value(QStringLiteral("width")).toDouble();
        if (x.isStartElement() && x.name() == u"row" && x.attributes().value(QStringLiteral("r")) == dataRow)
            dataHeight = x.attributes().value(QStringLiteral("ht")).toString();
    }
    // The file holds the width with the column's margin: 7 pixels of 96 dpi a character.
    const auto points = [&](int shown) {
        // A width of 20 is 140 pixels, or 105 points. A column that the file does not describe
        // reads as 0 and fails the checks below.
        return widths[shown] * 7 * 72 / 96;
    };
    // The code whole in its column, in the grid's font.
    const QFontMetricsF metrics(grid.gridFont());
    // Font metrics are in screen pixels, so they are turned into points by the grid's own dpi
    // before the two are compared.
    EXPECT_GE(points(codeAt), metrics.horizontalAdvance(code) * 72 / grid.logicalDpiX());
    for (int k = 0; k < static_cast<int>(picture.columns.size()); ++k)
        EXPECT_NEAR(points(k), picture.columns[k].width * 72.0 / grid.logicalDpiX(), 1)
            << picture.columns[k].fieldName.toStdString();
    const double line = dataHeight.toDouble();
    // With a 10-point font one line has to lie between 11 and 20 points; two lines at the same
    // lower bound would need 22. A missing height reads as 0 and fails here.
    EXPECT_GE(line, picture.gridFont.pointSizeF() * 1.1);
    EXPECT_LE(line, picture.gridFont.pointSizeF() * 2);

    const QStringList wraps = xlsxWraps(opened[0]);
    // Index 3 is the data row and index 1 the upper title row.
    EXPECT_EQ(wraps.value(xlsx[readback::cellName(3, codeAt)].style.toInt()), QString());
    EXPECT_EQ(wraps.value(xlsx[readback::cellName(3, shownAt("NAME"))].style.toInt()), QString());
    EXPECT_EQ(wraps.value(xlsx[readback::cellName(1, codeAt)].style.toInt()), QStringLiteral("wrap"));
}

// The workbooks are the user's alone: their folder 0700 in the user's cache, each file 0600; what is left
// from more than a day ago goes at start, and a folder another user holds is not written into.
TEST_F(ExportTest, WorkbooksLieInAFolderOfTheirUsersOwn)
{
    // Kept so that the variable can be put back at the end; other tests of the process read the
    // same environment.
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
    // With no folder set, ExportFolder() falls back to the user's cache, which the variable has
    // just moved into the test's folder.
    ExportPlace().folder.clear();
    const QString folder = ExportFolder();
    EXPECT_EQ(folder, m_dir.filePath(QStringLiteral("cache/pVetlan/export")));
    QDir().mkpath(folder);
    // Qt writes permissions as one hex digit each for owner, user, group and other, so 0x7055 is
    // 0755. The folder exists before the export, which therefore has to narrow it and not just
    // create it.
    QFile::setPermissions(folder, QFile::Permissions(0x7055)); // as an older export folder was made
    ASSERT_TRUE(ExportGridToExcel(grid, QStringLiteral("Список")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0]).absolutePath(), folder);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Qt also reports what the running user may do, in separate bits. The mask leaves those out
    // and compares owner, group and other.
    EXPECT_EQ(QFileInfo(folder).permissions() &
                  (others | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QFileInfo(opened[0]).permissions() & (others | QFile::ExeOwner), QFile::Permissions());

    QFile old(QDir(folder).filePath(QStringLiteral("old.xlsx")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // 25 hours is just past the limit of a day. The time can be set while the file is open, so
    // close() comes after it.
    old.setFileTime(QDateTime::currentDateTime().addSecs(-25 * 3600), QFileDevice::FileModificationTime);
    old.close();
    RemoveOldExports();
    EXPECT_FALSE(QFileInfo::exists(old.fileName()));
    EXPECT_TRUE(QFileInfo::exists(opened[0]));

    // Giving a folder to another user takes root, so this part is skipped for an ordinary user.
    // Root could write there anyway, which means the refusal has to come from a check of the
    // owner.
    if (::getuid() == 0) { // a folder of another user's: nothing is written there
        const QString theirs = m_dir.filePath(QStringLiteral("theirs"));
        QDir().mkpath(theirs);
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        ExportPlace().folder = theirs;
        MessageBoxAnswerer answer(QMessageBox::Ok);
        EXPECT_FALSE(ExportGridToCalc(grid, QStringLiteral("Список")));
        EXPECT_TRUE(answer.texts.value(0).contains(QStringLiteral("принадлежит другому пользователю")));
        EXPECT_TRUE(QDir(theirs).isEmpty());
    }
    // A null value means that the variable was not set at all, which differs from set but empty,
    // so it is removed and not set to an empty text.
    if (cache.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", cache);
}

TEST(ExportFileNameTest, ACaptionBecomesASafeShortName)
{
    // A fixed time makes the whole name predictable, as each name ends in it.
    const QDateTime at(QDate(2024, 3, 15), QTime(10, 20, 30));
    const struct
    {
        const char* caption;
        const char* name;
    } cases[] = {
        {"Справочник КБК", "Справочник КБК 2024-03-15 10-20-30.xlsx"},
        {"Свод - 01.02.2024 10:20", "Свод - 01.02.2024 10_20 2024-03-15 10-20-30.xlsx"},
        {"a/b\\c*?\"<>|\t", "a_b_c______ 2024-03-15 10-20-30.xlsx"},
        {"../..", "_.. 2024-03-15 10-20-30.xlsx"},
        {"   ", "Список 2024-03-15 10-20-30.xlsx"},
        {"Бюджетная классификация - выборка по КБК в разрезе ОКВЭД (по классу ОКВЭД) - Ресурс за март 2024 "
         "года - 03.01.2027 13:44",
         "Бюджетная классификация - выборка по КБК в разрезе ОКВЭД (п…урс за март 2024 года - 03.01.2027 "
         "13_44 "
         "2024-03-15 10-20-30.xlsx"},
    };
    // In the third case the six characters from * to | become six underscores and the TAB at the
    // end leaves nothing. "../.." turns into ".._.." and loses its leading dots, a blank caption
    // is replaced by a default word, and a long one is cut in the middle so that its end stays
    // readable.
    for (const auto& c : cases)
        EXPECT_EQ(ExportFileName(QString::fromUtf8(c.caption), at, QStringLiteral("xlsx")),
                  QString::fromUtf8(c.name))
            << c.caption;
    // The caption is cut to 100 characters; the other 24 are a space, 19 for the date and time,
    // and 4 for ".ods". In UTF-8 this stays below the 255 bytes that Linux file systems commonly
    // allow for a name.
    EXPECT_EQ(ExportFileName(QString(300, u'я'), at, QStringLiteral("ods")).size(), 100 + 24);
}
