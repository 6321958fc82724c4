/*
 * Checks the path from a list's columns and rows to a workbook on disk: the title block's layout,
 * the sheet built from a list, and the xlsx and ods files written from that sheet. Most file tests
 * build a Sheet with buildGridSheet(), write it into the fixture's temporary folder and read it
 * back through the readback functions or as raw XML. Sheets take their data rows from a RowSource,
 * so the source has to live until the writing is done. Tests of size limits and memory write in a
 * forked child, since those are measured or set for a whole process.
 */
#include "SheetReadBack.h"
#include "platform/sheet/Error.h"
#include "platform/sheet/GridSheet.h"
#include "platform/sheet/OdsWriter.h"
#include "platform/sheet/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

using namespace sheet;

namespace {

// Splits each caption at "|" into its levels, top first. An empty caption becomes an empty list,
// because split() would give one empty level instead.
std::vector<QStringList> titles(std::initializer_list<const char*> captions)
{
    std::vector<QStringList> levels;
    for (const char* c : captions)
        levels.push_back(QString::fromUtf8(c).isEmpty() ? QStringList() : QString::fromUtf8(c).split(u'|'));
    return levels;
}

class TableRows : public RowSource
{
public:
    explicit TableRows(std::vector<std::vector<CellValue>> rows) : m_rows(std::move(rows)) {}
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    // Hands out a copy, so the same rows can be written again by the next writer in a test.
    void row(int index, std::vector<CellValue>& cells) override { cells = m_rows[index]; }

private:
    std::vector<std::vector<CellValue>> m_rows;
};

ExportColumn column(const char* title, TypeCode type, int width = 10, const char* mask = "")
{
    ExportColumn c;
    c.levels = QString::fromUtf8(title).split(u'|');
    c.type = type;
    c.width = width;
    c.mask = QString::fromUtf8(mask);
    return c;
}

} // namespace

TEST(TitleBlockTest, LevelsStandWhereTheyBelongAndMergeWithoutSwallowingANeighbour)
{
    const struct
    {
        const char* name;
        std::vector<QStringList> levels;
        int depth;
        // A merge is first row, first column, last row, last column, both ends included and
        // counted from zero: {0, 0, 1, 0} is the first column over two rows.
        std::vector<Merge> merges;
        // Just the positions that matter to the case; a text of "" states that the cell is left
        // blank, for instance where a merge covers it or where a short title leaves a gap above
        // its bottom row.
        std::vector<std::pair<std::pair<int, int>, const char*>> texts; // (row, column) -> text
    } cases[] = {
        {"shared upper level",
         titles({"Начислено|всего", "Начислено|налога"}),
         2,
         {{0, 0, 0, 1}},
         {{{0, 0}, "Начислено"}, {{0, 1}, ""}, {{1, 0}, "всего"}, {{1, 1}, "налога"}}},
        {"last level on the bottom row",
         titles({"Поступило|всего|30200", "Поступило|пени"}),
         3,
         {{0, 0, 0, 1}},
         {{{1, 0}, "всего"}, {{2, 0}, "30200"}, {{1, 1}, ""}, {{2, 1}, "пени"}}},
        {"one level over the block",
         titles({"КБК", "Начислено|всего"}),
         2,
         {{0, 0, 1, 0}},
         {{{0, 0}, "КБК"}, {{1, 1}, "всего"}}},
        {"equal texts merge under different parents",
         titles({"А|всего|1", "Б|всего|2"}),
         3,
         {{1, 0, 1, 1}},
         {{{1, 0}, "всего"}, {{1, 1}, ""}}},
        {"a merge keeps its neighbour's lower title",
         titles({"A|1", "A|x|2"}),
         3,
         {{0, 0, 0, 1}},
         {{{1, 1}, "x"}, {{2, 0}, "1"}}},
        {"a one-level title beside a deeper one", titles({"A", "A|b"}), 2, {{0, 0, 0, 1}}, {{{1, 1}, "b"}}},
        {"an empty title is passed over", titles({"", "КБК", "Начислено|всего"}), 2, {{0, 1, 1, 1}}, {}},
        {"no levels, no block", titles({"", ""}), 0, {}, {}},
    };
    // Depth is the number of levels of the longest title. In "Поступило|пени" beside a title of
    // three levels, "пени" drops to row 2 and row 1 stays blank above it.
    for (const auto& c : cases) {
        const TitleBlock b = layoutTitleBlock(c.levels);
        EXPECT_EQ(b.depth, c.depth) << c.name;
        EXPECT_EQ(b.merges, c.merges) << c.name;
        for (const auto& [at, text] : c.texts)
            EXPECT_EQ(b.texts[at.first][at.second], QString::fromUtf8(text)) << c.name;
    }
}

TEST(GridSheetTest, ColumnsAreAsWideAsTheGridsAndRowsAsTallAsTheirLines)
{
    // The width in characters does not depend on the screen: 150 pixels at 192 dpi are the 75
    // pixels at 96 dpi. Three pixels are too narrow for a character and still give 1.
    for (const auto& [pixels, dpi, chars] : {std::tuple{75, 96, 10.0}, {150, 192, 10.0}, {3, 96, 1.0}})
        EXPECT_DOUBLE_EQ(sheetChars(pixels, dpi), chars) << pixels << " " << dpi;
    // Ten characters are 75 pixels at 96 dpi, and 75 * 72 / 96 = 56.25 points.
    EXPECT_DOUBLE_EQ(sheetPoints(10), 56.25);

    const Font data{QStringLiteral("DejaVu Sans"), 8}, title{QStringLiteral("DejaVu Sans"), 9, true};
    // An empty text still has the height of one line. The bounds leave room for the metrics of
    // whatever font the machine puts in: between 8.8 and 16 points for a size of 8.
    const double line = cellHeight(data, {});
    EXPECT_GE(line, 8 * 1.1);
    EXPECT_LT(line, 8 * 2.0);
    const QString longTitle = QStringLiteral("Поступило налога по всем видам платежей за отчётный месяц");
    // The third argument is the width to wrap in, in points; without it the title is measured as a
    // single line.
    EXPECT_GT(cellHeight(title, longTitle, 60), 2 * cellHeight(title, longTitle));

    ListExport l;
    l.columns = {column("Код дохода по бюджетной классификации", TypeCode::T, 8),
                 column("Начислено|всего", TypeCode::F, 30), column("Начислено|налога", TypeCode::F, 30)};
    l.columns[0].levels = QStringList{l.columns[0].levels.first()};
    l.titleFont = title;
    l.dataFont = data;
    // No rows at all: the height and the styles of the data block checked below come from the list
    // alone.
    TableRows rows{{}};
    const Sheet s = buildGridSheet(l, rows, Flavour::Excel);
    EXPECT_DOUBLE_EQ(*s.data.rowHeight, line);
    // Data rows are one line high, so a wrapping style would hide the rest of a long text below
    // the row's edge.
    for (int style : s.data.columnStyles)
        EXPECT_FALSE(s.styles[style].wrap);
    EXPECT_TRUE(s.styles[s.cells.front().style].wrap); // the titles wrap
    // The long one-level title stands over both title rows: together they hold its lines.
    const double both = s.rowHeights.at(0) + s.rowHeights.at(1);
    EXPECT_GE(both, cellHeight(title, l.columns[0].levels.first(), sheetPoints(8)));
    // With the first row held to one line, whatever more the long title needs has to go to the
    // second row.
    EXPECT_DOUBLE_EQ(s.rowHeights.at(0), cellHeight(title, {})); // "Начислено" fits one line
}

// Blocks of three rows, each with a title merged over four columns, a title merged down two rows, a merge
// whose top left cell is a number, one without a top left cell, a cell a merge covers and a top left cell
// given twice (the later one stands); the cells in reverse order. Below them the data block, with a merge
// beside its rows.
namespace {

Sheet mergedSheet(int blocks, RowSource& rows)
{
    Sheet s;
    Style title;
    title.font = {QStringLiteral("DejaVu Sans"), 9, true};
    title.hAlign = HAlign::Center;
    title.border = true;
    const int titleStyle = s.addStyle(title);
    // Copied from the title, so the number keeps its centring and border and differs in weight and
    // format.
    Style number = title;
    number.font.bold = false;
    number.format = {NumberFormat::Kind::Mask, QStringLiteral("#,##0.00")};
    const int numberStyle = s.addStyle(number);
    const int plainStyle = s.addStyle(Style{});
    std::vector<Cell> cells;
    for (int b = 0; b < blocks; ++b) {
        // Block b takes rows 3b to 3b + 2; with five blocks the last starts at row 12 and the data
        // at row 15.
        const int r = 3 * b;
        // The same position as the next cell. The reversal further down puts this one after its
        // twin in s.cells, which makes it the later of the two.
        cells.push_back({r, 0, CellValue::of(QStringLiteral("Заголовок %1").arg(b)), plainStyle});
        cells.push_back({r, 0, CellValue::of(QStringLiteral("Раздел %1").arg(b)), titleStyle});
        // Column 2 lies inside the merge over columns 0 to 3, so its text is hidden by the merge.
        cells.push_back({r, 2, CellValue::of(QStringLiteral("под слиянием")), plainStyle});
        cells.push_back({r + 1, 0, CellValue::of(QStringLiteral("Код")), titleStyle});
        cells.push_back({r + 1, 1, CellValue::of(double(b) + 0.25), numberStyle});
        cells.push_back({r + 2, 1, CellValue::of(QStringLiteral("всего")), titleStyle});
        s.merges.push_back({r, 0, r, 3});
        s.merges.push_back({r + 1, 0, r + 2, 0});
        s.merges.push_back({r + 1, 1, r + 1, 2});
        // No cell is given at row r + 1, column 4, so this merge has nothing at its head.
        s.merges.push_back({r + 1, 4, r + 2, 5});
        s.rowHeights[r] = 15.75;
    }
    // Reversed on purpose: a writer has to put the cells in row and column order itself, as both
    // formats store them that way.
    s.cells.assign(cells.rbegin(), cells.rend());
    s.columnWidths = {12, 14, 14, 10, 8, 8};
    s.data.firstRow = 3 * blocks;
    s.data.columnStyles = {plainStyle, numberStyle};
    s.data.rowHeight = 12.0;
    // The sheet keeps a pointer, so the caller's rows have to outlive it.
    s.data.source = &rows;
    // The data fills columns 0 and 1; this merge stands in columns 3 and 4 of its first two rows,
    // so it has to be written along with rows that come from the source.
    s.merges.push_back({s.data.firstRow, 3, s.data.firstRow + 1, 4});
    s.activeRow = s.data.firstRow;
    return s;
}

} // namespace

class SheetFileTest : public ::testing::Test
{
protected:
    // Gives a sheet with the caption in row 1, the filter in row 2, two title rows and the data
    // from row 5. Tests that count from zero therefore find data row i at 4 + i. The width of 300
    // is there to meet the limit of 125 characters.
    ListExport list()
    {
        ListExport l;
        l.columns = {column("КБК", TypeCode::T, 300), column("Начислено|всего", TypeCode::F, 12, "#,##0.00"),
                     column("Начислено|налога", TypeCode::I)};
        l.titleFont = {QStringLiteral("DejaVu Sans"), 9, true};
        l.dataFont = {QStringLiteral("DejaVu Sans"), 8};
        l.caption = QStringLiteral("Справочник КБК");
        l.filterLines = QStringList{QStringLiteral("КБК=182 налог")};
        return l;
    }
    // Values that are easily spoiled: a code whose leading zeros a number would lose, a text that
    // looks like a formula, and an empty cell.
    TableRows rows{{{CellValue::of(QStringLiteral("00012")), CellValue::of(1234.5), CellValue::of(3.0)},
                    {CellValue::of(QStringLiteral("=SUM(A1)")), CellValue::of(-2.0), CellValue{}}}};
    // Each test has its own fixture and so its own folder, removed with its files when the test
    // ends.
    QTemporaryDir dir;
};

TEST_F(SheetFileTest, AnXlsxKeepsTheLayoutTypedCellsAndFormats)
{
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    int last = -1;
    // The last progress report has to be the number of data rows, 2. Starting from -1 tells a
    // callback that was not called from one that reported 0.
    writeXlsx(buildGridSheet(list(), rows, Flavour::Excel), path, [&](int done) { last = done; });
    EXPECT_EQ(last, 2);
    const auto cells = readback::xlsxCells(path);
    EXPECT_EQ(cells["A1"].text, QStringLiteral("Справочник КБК"));
    EXPECT_EQ(cells["A2"].text, QStringLiteral("КБК"));
    // The filter line is split at its "=": the name stands in A2, merged with B2, and the value in
    // C2.
    EXPECT_EQ(cells["C2"].text, QStringLiteral("182 налог"));
    EXPECT_EQ(cells["A3"].text, QStringLiteral("КБК"));
    EXPECT_EQ(cells["B3"].text, QStringLiteral("Начислено"));
    EXPECT_EQ(cells["C4"].text, QStringLiteral("налога"));
    EXPECT_EQ(cells["A5"].type, QStringLiteral("s"));
    EXPECT_EQ(cells["A5"].text, QStringLiteral("00012"));
    EXPECT_EQ(cells["B5"].type, QStringLiteral("n"));
    EXPECT_EQ(cells["B5"].text, QStringLiteral("1234.5"));
    EXPECT_EQ(cells["A6"].text, QStringLiteral("=SUM(A1)"));
    const QByteArray xml = readback::entry(path, "xl/worksheets/sheet1.xml");
    EXPECT_FALSE(xml.contains("<f>")); // a text beginning with "=" is no formula
    for (const char* merge : {"A1:E1", "A2:B2", "A3:A4", "B3:C3"})
        EXPECT_TRUE(xml.contains(QByteArray("<mergeCell ref=\"") + merge + "\"/>")) << merge;
    // The pattern stops after the point, so the cap is checked without fixing the fraction that
    // follows it.
    EXPECT_TRUE(xml.contains("<col min=\"1\" max=\"1\" width=\"125.")) << "capped at 125";
    EXPECT_TRUE(xml.contains(QByteArray("<row r=\"5\" ht=\"") +
                             QByteArray::number(cellHeight(list().dataFont, {})) + "\""));
    // The selection starts on the first data row, below the titles.
    EXPECT_TRUE(xml.contains("<selection activeCell=\"A5\"")) << xml.toStdString();
    const QByteArray styles = readback::entry(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("formatCode=\"#,##0.00\""));
    EXPECT_TRUE(styles.contains("<xf numFmtId=\"49\"")); // "@" on the text column
    EXPECT_TRUE(styles.contains("rgb=\"FFD3D3D3\""));
}

TEST_F(SheetFileTest, AnOdsStoresItsMimetypeFirstAndCoversMergedCells)
{
    const QString path = dir.filePath(QStringLiteral("list.ods"));
    writeOds(buildGridSheet(list(), rows, Flavour::Calc), path);
    const auto files = readback::entries(path);
    ASSERT_FALSE(files.isEmpty());
    // The OpenDocument packaging rules want this entry first and uncompressed, so that a program
    // can tell the file's type from its opening bytes.
    EXPECT_EQ(files.first().name, QStringLiteral("mimetype"));
    EXPECT_TRUE(files.first().stored);
    EXPECT_EQ(readback::entry(path, "mimetype"),
              QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
    EXPECT_FALSE(readback::entry(path, "META-INF/manifest.xml").isEmpty());
    auto cells = readback::odsCells(path);
    EXPECT_EQ(cells["A1"].text, QStringLiteral("Справочник КБК"));
    EXPECT_EQ(cells["B3"].text, QStringLiteral("Начислено"));
    EXPECT_EQ(cells["C4"].text, QStringLiteral("налога"));
    // The style is taken from the cell itself, so the comparison is about type and text alone.
    EXPECT_EQ(cells["A5"],
              (readback::CellText{QStringLiteral("string"), QStringLiteral("00012"), cells["A5"].style}));
    EXPECT_EQ(cells["B5"].type, QStringLiteral("float"));
    EXPECT_EQ(cells["B5"].text, QStringLiteral("1234.5"));
    EXPECT_EQ(cells["A6"].type, QStringLiteral("string"));
    const QByteArray xml = readback::entry(path, "content.xml");
    EXPECT_TRUE(xml.contains("table:number-columns-spanned=\"5\" table:number-rows-spanned=\"1\""));
    EXPECT_TRUE(xml.contains("table:number-columns-spanned=\"1\" table:number-rows-spanned=\"2\"")); // КБК
    EXPECT_TRUE(xml.contains("<table:covered-table-cell"));
    // 125 characters at 7 pixels and 5 pixels more are 880 pixels, and 880 * 25.4 / 96 = 232.833
    // mm. The same rule gives the 75 pixels for ten characters.
    EXPECT_TRUE(xml.contains("style:column-width=\"232.833mm\"")); // 125 characters
    // a data row of one line, in millimetres
    EXPECT_TRUE(xml.contains("style:row-height=\"" +
                             QByteArray::number(cellHeight(list().dataFont, {}) * 25.4 / 72, 'f', 3) +
                             "mm\""));
    EXPECT_TRUE(xml.contains("number:grouping=\"true\""));
    EXPECT_TRUE(xml.contains("<number:text-content/>"));
    // The shown text is looked for in the raw XML because odsCells() returns a number's stored
    // value. The digit group may be set off by a plain or a no-break space.
    EXPECT_TRUE(xml.contains("<text:p>1 234,50</text:p>") || xml.contains("<text:p>1\u00a0234,50</text:p>"));
}

TEST_F(SheetFileTest, AFileThatCannotBeWrittenIsAnErrorNamingIt)
{
    const QString path = dir.filePath(QStringLiteral("no/such/folder/list.xlsx"));
    // Through a function pointer default arguments are lost, hence the explicit {} for the
    // progress callback. The list also needs both writers to have one signature.
    for (auto write : {&writeXlsx, &writeOds}) {
        try {
            write(buildGridSheet(list(), rows, Flavour::Excel), path, {});
            // Not a fatal failure, so the second writer is still tried.
            ADD_FAILURE() << "written";
        } catch (const Error& e) {
            EXPECT_EQ(e.path(), path);
        }
    }
}

// A disk that fills while a workbook is written (here the process's own limit on a file's size): the
// write is an error, and no cut file stays behind to be taken for the list.
TEST_F(SheetFileTest, AWorkbookCutShortIsAnErrorAndLeavesNoFile)
{
    // The codes and numbers differ from row to row, so that even compressed the workbook outgrows
    // the 64 KB allowed below.
    std::vector<std::vector<CellValue>> many;
    for (int i = 0; i < 20000; ++i)
        many.push_back({CellValue::of(QStringLiteral("182101020100110001%1").arg(i)), CellValue::of(i + 0.5),
                        CellValue::of(double(i))});
    TableRows big(std::move(many));
    for (auto [write, name] : {std::pair{&writeXlsx, "big.xlsx"}, std::pair{&writeOds, "big.ods"}}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        const Sheet s = buildGridSheet(list(), big, Flavour::Excel);
        // The size limit holds for a whole process, and a lowered hard limit cannot be raised
        // again without privilege, so it is set in a child.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // By default this signal kills the process at the limit. Ignored, it lets the write
            // fail with an error code, which is what a full disk looks like to the writer.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            int code = 3;
            try {
                write(s, path, {});
                code = 1;
            } catch (const Error& e) {
                code = e.path() == path ? 0 : 2;
            }
            // Ends the child on the spot. Returning from the test would destroy its copy of the
            // fixture and delete the folder the parent is about to check, and a normal exit would
            // flush buffers inherited from the parent a second time.
            _exit(code);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // False if a signal killed the child, a crash in the writer among them.
        ASSERT_TRUE(WIFEXITED(status)) << name;
        EXPECT_EQ(WEXITSTATUS(status), 0) << name << ": 1 written whole, 2 another path, 3 another error";
        EXPECT_FALSE(QFileInfo::exists(path)) << name;
        // Matches any name containing "big", hidden ones too, so a temporary file left under a
        // longer name is found as well.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("big")),
                  QStringList())
            << name;
    }
}

namespace {

// Kilobytes of a line of the process's status ("VmRSS:", "VmHWM:").
long statusKb(const char* key)
{
    // A line reads like "VmRSS:    1234 kB": the key is cut off, the blanks trimmed, and the first
    // word, 1234, is the result. It is -1 if the file does not open or has no such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').front().toLong();
    return -1;
}

} // namespace

// A month of a real region exported: however many rows, a writer holds a few of them at a time, not
// every cell until the file is closed.
TEST_F(SheetFileTest, AWorkbookOfManyRowsIsWrittenInLittleMemory)
{
    // Makes each row when asked, so the source itself adds next to nothing to the memory measured.
    class Generated : public RowSource
    {
    public:
        int rowCount() const override { return 200000; }
        void row(int index, std::vector<CellValue>& cells) override
        {
            cells = {CellValue::of(QStringLiteral("182101020100110001%1").arg(index)), CellValue::of(index + 0.5),
                     CellValue::of(double(index))};
        }
    } rows;
    constexpr long kMaxAddedKb = 24 * 1024; // every cell held would take some 60 MB
    for (auto [write, name] : {std::pair{&writeXlsx, "long.xlsx"}, std::pair{&writeOds, "long.ods"}}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // Built before the fork, so that what the sheet itself takes is already part of the
        // child's starting level.
        const Sheet s = buildGridSheet(list(), rows, Flavour::Excel);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child's peak from what it holds now.
            QFile clear(QStringLiteral("/proc/self/clear_refs"));
            // Writing 5 here sets the kernel's peak mark, VmHWM, back to the present VmRSS.
            if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
                _exit(3);
            // QFile buffers the byte; closing sends it to the kernel, which has to happen before
            // the starting level is read.
            clear.close();
            const long before = statusKb("VmRSS:");
            try {
                write(s, path, {});
            } catch (const Error&) {
                _exit(2);
            }
            // VmHWM is a peak and does not fall when memory is freed, so a brief bulge inside the
            // writer counts too.
            _exit(statusKb("VmHWM:") - before <= kMaxAddedKb ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << name;
        if (WEXITSTATUS(status) == 3)
            GTEST_SKIP() << "the process's peak cannot be reset here";
        EXPECT_EQ(WEXITSTATUS(status), 0) << name << ": 1 more memory, 2 not written";
        if (QString::fromLatin1(name).endsWith(u"xlsx")) {
            const auto cells = readback::xlsxCells(path);
            // Data row 199999 is sheet row 200003 from zero, cell A200004. Finding it shows that
            // the small footprint did not come from dropping rows.
            EXPECT_EQ(cells[readback::cellName(4 + 199999, 0)].text, QStringLiteral("182101020100110001199999"));
            EXPECT_EQ(cells[readback::cellName(4 + 199999, 1)].text, QStringLiteral("199999.5"));
        }
    }
}

// On a desktop whose numbers read "1 234,5" the workbook still holds "1234.5": the library's numbers
// are written in C's form. The user's locale is made for this test in a folder of its own.
TEST_F(SheetFileTest, AnXlsxHoldsItsNumbersInTheFilesFormWhateverTheUsersLocale)
{
    const QString sources = QStringLiteral("/usr/share/i18n/locales/ru_RU");
    if (!QFileInfo::exists(sources) || QStandardPaths::findExecutable(QStringLiteral("localedef")).isEmpty())
        GTEST_SKIP() << "no Russian locale source to make one from";
    const QString locales = dir.filePath(QStringLiteral("locales"));
    QDir().mkpath(locales);
    QProcess make;
    make.start(QStringLiteral("localedef"),
               {QStringLiteral("-i"), QStringLiteral("ru_RU"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                locales + QStringLiteral("/ru_RU.UTF-8")});
    ASSERT_TRUE(make.waitForFinished(60000));
    const QByteArray before = qgetenv("LOCPATH");
    // The C library looks for compiled locales in this folder, so it is set before newlocale()
    // asks for one.
    qputenv("LOCPATH", QFile::encodeName(locales));
    const locale_t russian = newlocale(LC_ALL_MASK, "ru_RU.UTF-8", nullptr);
    ASSERT_NE(russian, nullptr);
    // Changes the locale of this thread alone; the process-wide one stays as it was.
    const locale_t previous = uselocale(russian);
    char probe[32];
    // Shows whether the locale really took effect. Without this check the test would also pass
    // where numbers are still written with a point.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    const QString path = dir.filePath(QStringLiteral("ru.xlsx"));
    writeXlsx(buildGridSheet(list(), rows, Flavour::Excel), path, {});
    // The old locale is put back before the new one is freed, since freeing a locale in use is
    // undefined.
    uselocale(previous);
    freelocale(russian);
    // Null means the variable was not set, which differs from set but empty, so it is removed
    // rather than set to "".
    if (before.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", before);
    EXPECT_STREQ(probe, "1,5"); // the thread's numbers were Russian
    const auto cells = readback::xlsxCells(path);
    EXPECT_EQ(cells["B5"].text, QStringLiteral("1234.5"));
    EXPECT_EQ(cells["B6"].text, QStringLiteral("-2"));
    const QByteArray xml = readback::entry(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(xml.contains("width=\"125.")) << xml.left(600).toStdString();
    // The whole entry can be searched for a comma: these rows have none in their texts, and the
    // format masks, which do, are kept in xl/styles.xml.
    EXPECT_FALSE(xml.contains(",")) << "no number written with a comma";
}

// Amounts as the database holds them, in a sheet long enough to stream out of the archive in many pieces.
TEST_F(SheetFileTest, AnXlsxHoldsEachAmountAsItsExactDecimal)
{
    std::vector<std::vector<CellValue>> many;
    QStringList digits;
    for (int i = 0; i < 40000; ++i) {
        // Gives "87777.4" up to "127776.4". No double is exactly .4 off a whole number: printed
        // with 17 digits the first would read 87777.399999999994, so the decimal is handed over
        // beside the double.
        digits << QStringLiteral("%1.4").arg(87777 + i);
        many.push_back({CellValue::of(QStringLiteral("код")),
                        CellValue::ofDecimal(digits.last().toDouble(), digits.last()), CellValue::of(1.0)});
    }
    TableRows amounts(std::move(many));
    const QString path = dir.filePath(QStringLiteral("exact.xlsx"));
    writeXlsx(buildGridSheet(list(), amounts, Flavour::Excel), path, {});
    // 3 << 20 is 3 MB, many times the 64 KB that entry() reads in one go. Fatal, because on a
    // shorter sheet the rest would prove little.
    ASSERT_GT(readback::entry(path, "xl/worksheets/sheet1.xml").size(), 3 << 20);
    const auto cells = readback::xlsxCells(path);
    int wrong = 0;
    // Counted rather than checked one by one, so that a general mistake gives one failure and not
    // 40000.
    for (int i = 0; i < digits.size(); ++i)
        wrong += cells[readback::cellName(4 + i, 1)].text != digits[i];
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(cells[readback::cellName(4, 1)].text, QStringLiteral("87777.4"));
}

// Merges of every kind, byte for byte as the stored sheet holds them: which cell heads each, what it covers
// and leaves unwritten, and where each is told.
TEST_F(SheetFileTest, MergesOfEveryKindAreWrittenAsTheStoredSheet)
{
    // Two rows, as many as the merge beside the data block spans.
    TableRows data{{{CellValue::of(QStringLiteral("182")), CellValue::of(1.5)},
                    {CellValue::of(QStringLiteral("000")), CellValue::of(-2.0)}}};
    const QString path = dir.filePath(QStringLiteral("merges.xlsx"));
    writeXlsx(mergedSheet(5, data), path, {});
    // The comparison is byte for byte, so any change in the writer's output, even in the order of
    // attributes, calls for a new stored sheet.
    QFile expected(QStringLiteral(VETLAN_SOURCE_DIR "/tests/platform/sheet/merges-sheet1.xml"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    const QByteArray xml = readback::entry(path, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(xml.toStdString(), expected.readAll().toStdString());
    // A number at a merge's top left is the merged area's value, not a blank.
    EXPECT_TRUE(xml.contains(R"(<c r="B2" s="3"><v>0.25</v></c>)")) << xml.toStdString();
}

// Every merge of a sheet of many, each with its top left cell's text.
TEST_F(SheetFileTest, AnXlsxOfHundredsOfThousandsOfMergesKeepsEachOne)
{
    // Searching all the merges for each cell would take 300000 * 300000, or 9 * 10^10, steps; the
    // writer has to find a cell's merge without that.
    constexpr int kRows = 300000;
    Sheet s;
    s.cells.reserve(kRows);
    s.merges.reserve(kRows);
    for (int r = 0; r < kRows; ++r) {
        s.cells.push_back({r, 0, CellValue::of(QStringLiteral("итог")), 0});
        s.merges.push_back({r, 0, r, 1});
    }
    // The cells above name style 0, so it has to be in the list before the sheet is written.
    s.styles.push_back(Style{});
    const QString path = dir.filePath(QStringLiteral("many-merges.xlsx"));
    writeXlsx(s, path, {});
    const QByteArray xml = readback::entry(path, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(xml.count("<mergeCell ref="), kRows);
    // One text for each row shows that the writer puts texts into the cells themselves; a shared
    // string would stand once, in another entry.
    EXPECT_EQ(xml.count(QStringLiteral("<t>итог</t>").toUtf8()), kRows);
    const QByteArray last = QByteArray::number(kRows);
    // The last row is 299999 from zero, so its merge reads A300000:B300000.
    EXPECT_TRUE(xml.contains("<mergeCell ref=\"A" + last + ":B" + last + "\"/>"));
}
