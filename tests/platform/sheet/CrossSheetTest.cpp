/*
 * Checks cross tables from source records to the finished workbook. Records feeds string rows to
 * computeCrossTable, whose result is compared as text or, through CrossBodyRows and
 * buildCrossSheet, as a sheet with headings, merges and totals. One test writes that sheet as
 * xlsx, reads the cells and raw XML back and, where LibreOffice is installed, converts it to CSV
 * as well. Others cover exact sums, the size limits and the refusal of formulas in ods. Cell
 * positions in the sheet tests count from zero, while references such as C4 count rows from one.
 */
#include "platform/sheet/CrossSheet.h"

#include "SheetReadBack.h"
#include "platform/sheet/Error.h"
#include "platform/sheet/OdsWriter.h"
#include "platform/sheet/XlsxWriter.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>

using namespace sheet;

namespace {

// Records of texts (key fields) and amounts (calculated fields), each a string: "" a null, "r:…" a
// double, otherwise a decimal.
class Records : public CrossRows
{
public:
    explicit Records(std::vector<QStringList> rows) : m_rows(std::move(rows)) {}
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    QString keyText(int row, int field) const override { return m_rows[row][field]; }
    // Decimals become whole ten-thousandths: "10.5" gives 10 * 10000 + 5000 = 105000. A decimal
    // may have at most four digits after the point, since a longer fraction is not cut and would
    // be scaled wrongly.
    CrossNumber number(int row, int field) const override
    {
        const QString& t = m_rows[row][field];
        // An empty string yields a default CrossNumber, which the expectations below treat as a
        // null: it adds nothing to a sum but is still counted.
        if (t.isEmpty())
            return {};
        if (t.startsWith(QStringLiteral("r:")))
            return {CrossNumber::Kind::Real, 0, t.mid(2).toDouble()};
        const QStringList parts = t.split(u'.');
        const qint64 whole = parts[0].toLongLong();
        // Padding on the right gives the digits their place value: "5" becomes 5000 and "01"
        // becomes 0100, that is 100.
        const qint64 fraction = parts.size() > 1 ? parts[1].leftJustified(4, u'0').toLongLong() : 0;
        // The sign comes from the text, not from the whole part, because "-0.5" has a whole part
        // of 0 that has lost its minus. Its fraction is subtracted, giving -5000.
        return {CrossNumber::Kind::Exact, whole * 10000 + (t.startsWith(u'-') ? -fraction : fraction), 0};
    }

private:
    std::vector<QStringList> m_rows;
};

// The index is both the field's position in a Records row and part of its caption, so field 2 is
// headed "Поле 2". The real flag applies to all the fields of one call.
std::vector<CrossField> fields(std::initializer_list<int> indices, bool real = false)
{
    std::vector<CrossField> f;
    for (int i : indices)
        f.push_back({i, QStringLiteral("Поле %1").arg(i), real});
    return f;
}

// The table as text: each row key and its values, "key|…: v v …".
QStringList shown(const CrossTable& t)
{
    // The first line holds the column keys, the parts of a key joined by a slash. It is empty when
    // the query has no column field. Values are shown with two decimals, so this form cannot
    // reveal smaller differences.
    QStringList lines;
    QStringList heads;
    for (const QStringList& k : t.columnKeys)
        heads << k.join(u'/');
    lines << heads.join(u' ');
    for (int r = 0; r < static_cast<int>(t.rowKeys.size()); ++r) {
        QStringList values;
        for (int i = 0; i < t.valueColumns(); ++i)
            values << QString::number(t.value(r, i), 'f', 2);
        lines << t.rowKeys[r].join(u'/') + QStringLiteral(": ") + values.join(u' ');
    }
    return lines;
}

} // namespace

TEST(CrossTableTest, KeysAndCrossingsAsTheUserMeansThem)
{
    // Fields: 0 column key, 1 row key, 2 amount, 3 second amount.
    const Records rows({{"abc", "0101", "10.5", "1"},
                        {"ABC", "Абв", "", "2"},
                        {"=HYPERLINK(\"x\")", "0101", "0.1", "3"},
                        {"z|^*%=c", "Абв", "0.2", ""},
                        {"abc", "абв", "1.25", "4"}});
    // The expected lists follow the form of shown(): column keys first, then one line per row key.
    // In the first case "ABC" falls under "abc" and "абв" under "Абв", so that crossing adds a
    // null and 1.25 to give 1.25. With several calculated fields the values alternate within each
    // column key.
    struct Case
    {
        const char* name;
        CrossQuery query;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"sums by column key; case makes no new key, the first spelling shows",
         {fields({0}), fields({1}), fields({2}), CrossKind::Sum},
         {"=HYPERLINK(\"x\") abc z|^*%=c", "0101: 0.10 10.50 0.00", "Абв: 0.00 1.25 0.20"}},
        {"no column field: one value column per calculated field",
         {{}, fields({1}), fields({2, 3}), CrossKind::Sum},
         {"", "0101: 10.60 4.00", "Абв: 1.45 6.00"}},
        {"a count counts every record, null or not; a crossing with none is 0",
         {fields({0}), fields({1}), fields({2, 3}), CrossKind::Count},
         {"=HYPERLINK(\"x\") abc z|^*%=c", "0101: 1.00 1.00 1.00 1.00 0.00 0.00",
          "Абв: 0.00 0.00 2.00 2.00 1.00 1.00"}},
    };
    for (const Case& c : cases) {
        const CrossTable t = computeCrossTable(rows, c.query);
        // Joining the lines with a mark that no key contains turns the comparison into one string,
        // which a failure prints whole.
        EXPECT_EQ(shown(t).join(u'#').toStdString(), c.expected.join(u'#').toStdString()) << c.name;
    }
}

TEST(CrossTableTest, SumsAreExactToTheKopeckWhereDoublesDrift)
{
    // All records share one row key and there is no column field, so the table has a single row
    // with two values: the exact sum at index 0 and the double sum at index 1.
    std::vector<QStringList> many;
    for (int i = 0; i < 100000; ++i)
        many.push_back({"x", "123456789.01", "r:0.1"});
    CrossQuery q{{}, fields({0}), {{1, "exact", false}, {2, "real", true}}, CrossKind::Sum};
    const CrossTable t = computeCrossTable(Records(many), q);
    // 123456789.01 is 1234567890100 ten-thousandths, and 100000 of them make about 1.2e17, which
    // still fits in 64 bits. The comparison is on integers and allows no tolerance.
    EXPECT_EQ(t.values[0].tenThousandths, 1234567890100LL * 100000);
    double drift = 0;
    for (int i = 0; i < 100000; ++i)
        drift += 123456789.01;
    // Guards the test itself: if plain doubles reached the exact sum with these numbers, the check
    // above would prove nothing.
    EXPECT_NE(drift, 12345678901000.0) << "the case must be one where doubles drift";
    EXPECT_NEAR(t.value(0, 1), 10000.0, 1e-6);
}

TEST(CrossTableTest, TheLimitsRefuseWithTheirMessagesAndBuildUpToThem)
{
    struct Case
    {
        int columnKeys, rowKeys;
        // Empty when the table must be built, otherwise the full message expected. The cases come
        // in pairs, the largest size accepted and the next one up: one row field and 255 column
        // keys make 256 columns, 256 keys make 257.
        std::optional<QString> refused;
    };
    const std::vector<Case> cases = {
        {255, 1, std::nullopt}, // R + V = 256
        {256, 1,
         QStringLiteral("Количество столбцов в генерируемой таблице: 257\nМаксимально допустимое количество "
                        "столбцов: 256.\nФормирование таблицы невозможно.")},
        {1, 65534, std::nullopt}, // C + K + 1 = 65536
        {1, 65535,
         QStringLiteral("Количество строк в генерируемой таблице: 65537\nМаксимально допустимое количество "
                        "строк: 65536.\nФормирование таблицы невозможно.")},
    };
    for (const Case& c : cases) {
        std::vector<QStringList> rows;
        // As many records as the larger count, with both keys wrapped by the remainder, so each
        // key occurs at least once. For 255 by 1 the column keys run from 0 to 254 and the row key
        // is always 0.
        for (int i = 0; i < std::max(c.columnKeys, c.rowKeys); ++i)
            rows.push_back({QString::number(i % c.columnKeys), QString::number(i % c.rowKeys), "1"});
        const CrossQuery q{fields({0}), fields({1}), fields({2}), CrossKind::Sum};
        try {
            const CrossTable t = computeCrossTable(Records(rows), q);
            // Also catches a limit that failed to refuse: arriving here with a message expected is
            // a failure.
            EXPECT_FALSE(c.refused) << c.columnKeys << "x" << c.rowKeys;
            EXPECT_EQ(static_cast<int>(t.rowKeys.size()), c.rowKeys);
            EXPECT_EQ(t.valueColumns(), c.columnKeys);
        } catch (const CrossLimitError& e) {
            // Must be an ASSERT, since the next line dereferences the optional, which is undefined
            // when it is empty.
            ASSERT_TRUE(c.refused) << c.columnKeys << "x" << c.rowKeys;
            EXPECT_EQ(e.message(), *c.refused);
        }
    }
}

namespace {

// Maps (row, column) to the cell's text. A formula is shown with its stored result, as in
// "=SUM(C4:C6) -> 1.5", so one comparison covers both. The result is printed with six significant
// digits, enough for the small sums used here.
std::map<std::pair<int, int>, QString> cellTexts(const Sheet& s)
{
    std::map<std::pair<int, int>, QString> m;
    for (const Cell& c : s.cells)
        m[{c.row, c.column}] = c.value.kind == CellValue::Kind::Formula
                                   ? c.value.text + QStringLiteral(" -> ") + QString::number(c.value.number)
                                   : c.value.text;
    return m;
}

} // namespace

TEST(CrossSheetTest, HeadingsMergeInsideTheValueColumnsAndTotalsCarryTheirValues)
{
    // Two column fields: "2024"/"01", "2024"/"02", "2025"/"02", "2026"/"" (a null last).
    const Records rows({{"2024", "01", "A", "x", "1.5", "2"},
                        {"2024", "02", "A", "y", "2", "3"},
                        {"2025", "02", "B", "x", "4", "5"},
                        {"2026", "", "B", "x", "8", "1"}});
    const CrossQuery q{fields({0, 1}), fields({2, 3}), fields({4, 5}), CrossKind::Sum};
    const CrossTable t = computeCrossTable(rows, q);
    CrossBodyRows body(t);
    const Sheet s = buildCrossSheet(t, body, {QStringLiteral("DejaVu Sans"), 9});
    // R = 2, C = 2, K = 3 (A/x, A/y, B/x), V = 4 keys × 2 fields = 8.
    const std::vector<Merge> expected = {
        {0, 0, 0, 1},               // column-field captions over the row-field columns
        {0, 2, 0, 5},               // "2024" over two keys × two fields
        {0, 6, 0, 7},               // "2025"
        {0, 8, 0, 9},               // "2026"
        {1, 0, 1, 1}, {1, 2, 1, 3}, // "01" over its two calculated fields
        {1, 4, 1, 7},               // "02" under "2024" and under "2025": equal neighbours merge
        {1, 8, 1, 9},               // the empty last heading stays inside, never past the table
    };
    // Compares the order too: merges are listed row by row and from left to right, each as top,
    // left, bottom, right.
    EXPECT_EQ(s.merges, expected);
    // Not const, because operator[] inserts an empty text for a position without a cell. A missing
    // cell therefore shows up as a failed comparison.
    auto cells = cellTexts(s);
    EXPECT_EQ((cells[{0, 0}]), QStringLiteral("Поле 0"));
    EXPECT_EQ((cells[{0, 2}]), QStringLiteral("2024"));
    EXPECT_EQ((cells[{1, 2}]), QStringLiteral("01"));
    EXPECT_EQ((cells[{1, 4}]), QStringLiteral("02"));
    EXPECT_EQ((cells[{2, 0}]), QStringLiteral("Поле 2"));
    EXPECT_EQ((cells[{2, 9}]), QStringLiteral("Поле 5"));
    EXPECT_EQ((cells[{6, 1}]), QStringLiteral("ИТОГО"));
    // The three body rows have indices 3 to 5, so the formula spans rows 4 to 6 of the sheet, and
    // the totals stand at index 6. Column index 2 is C, the first amount of "2024"/"01", where
    // only the A/x record contributes: 1.5.
    EXPECT_EQ((cells[{6, 2}]), QStringLiteral("=SUM(C4:C6) -> 1.5"));
    EXPECT_EQ((cells[{6, 8}]), QStringLiteral("=SUM(I4:I6) -> 8"));
    // Two row-field columns and eight value columns make ten, so 9 is the last index that a merge
    // or a cell may reach.
    for (const Merge& m : s.merges)
        EXPECT_LE(m.right, 9);
    for (const Cell& c : s.cells)
        EXPECT_LE(c.column, 9);
    // Every heading cell centred, whatever its column.
    for (const Cell& c : s.cells)
        if (c.row <= 2) {
            // Rows 0 and 1 hold the column keys and row 2 the field captions. The text format
            // matters for keys such as "01", which would lose their zero if taken as numbers.
            EXPECT_EQ(s.styles[c.style].hAlign, HAlign::Center) << c.row << "," << c.column;
            EXPECT_EQ(s.styles[c.style].format.kind, NumberFormat::Kind::Text);
        }
    // The body begins after the two column-key rows and the caption row. Its formats are given per
    // column: the last one has the amount mask, the first wraps long keys.
    EXPECT_EQ(s.data.firstRow, 3);
    EXPECT_EQ(s.data.columnStyles.size(), 10u);
    EXPECT_EQ(s.styles[s.data.columnStyles[9]].format.mask, QStringLiteral("#,##0.00"));
    EXPECT_EQ(s.styles[s.data.columnStyles[9]].vAlign, VAlign::Top);
    EXPECT_TRUE(s.styles[s.data.columnStyles[0]].wrap);
    EXPECT_EQ(s.columnWidths.size(), 10u);
    EXPECT_GT(s.columnWidths[0], 1);
}

TEST(CrossSheetTest, TheWrittenWorkbookReadsBackAsTheTable)
{
    // The keys begin with "=", "-", "+" and "@", characters a spreadsheet may take for the start
    // of a formula. They must come out as plain strings.
    const Records rows({{"=HYPERLINK(\"http://x\")", "-5", "87777.4"},
                        {"=HYPERLINK(\"http://x\")", "+7", "0.01"},
                        {"0101", "-5", "0.02"},
                        {"0101", "@x", "12345678901.99"}});
    const CrossQuery q{fields({0}), fields({1}), fields({2}), CrossKind::Sum};
    const CrossTable t = computeCrossTable(rows, q);
    CrossBodyRows body(t);
    const Sheet s = buildCrossSheet(t, body, {QStringLiteral("DejaVu Sans"), 9});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cross.xlsx"));
    writeXlsx(s, path);
    auto cells = readback::xlsxCells(path);
    // Keys and captions are strings as they were; values numbers of the table, exact.
    for (int j = 0; j < 2; ++j) {
        const QString ref = readback::cellName(0, 1 + j);
        // The type is checked as well as the text, because a key stored as a number or a formula
        // could still show similar text.
        EXPECT_EQ(cells[ref].type, QStringLiteral("s")) << ref.toStdString();
        EXPECT_EQ(cells[ref].text, t.columnKeys[j].first()) << ref.toStdString();
    }
    EXPECT_EQ(cells["A2"].text, QStringLiteral("Поле 1"));
    for (int r = 0; r < 3; ++r) {
        const QString key = readback::cellName(2 + r, 0);
        EXPECT_EQ(cells[key].type, QStringLiteral("s")) << key.toStdString();
        EXPECT_EQ(cells[key].text, t.rowKeys[r].first());
        for (int j = 0; j < 2; ++j) {
            const QString ref = readback::cellName(2 + r, 1 + j);
            EXPECT_EQ(cells[ref].type, QStringLiteral("n")) << ref.toStdString();
            // Compared without tolerance: the number as written must parse back to the very same
            // double.
            EXPECT_EQ(cells[ref].text.toDouble(), t.value(r, j)) << ref.toStdString();
        }
    }
    // The text itself must be short. A longer spelling of the same double, with its rounding
    // digits, would pass the numeric comparison above but not this one.
    EXPECT_TRUE(readback::entry(path, "xl/worksheets/sheet1.xml").contains("<v>87777.4</v>"));
    EXPECT_EQ(cells["A6"].text, QStringLiteral("ИТОГО"));
    const QByteArray xml = readback::entry(path, "xl/worksheets/sheet1.xml");
    // The column order is taken from the table rather than assumed. If the link text is the second
    // key, its total is in column C and that of "0101" in column B, otherwise the reverse.
    const int hyperlink = t.columnKeys[0].first() == QStringLiteral("0101") ? 1 : 0;
    // The stored result must follow its formula: 0.02 + 12345678901.99 = 12345678902.01 for this
    // key, and 87777.4 + 0.01 = 87777.41 for the other.
    const QByteArray sumOf0101 =
        hyperlink == 1 ? "<f>SUM(B3:B5)</f><v>12345678902.01" : "<f>SUM(C3:C5)</f><v>12345678902.01";
    const QByteArray sumOfLink =
        hyperlink == 1 ? "<f>SUM(C3:C5)</f><v>87777.41" : "<f>SUM(B3:B5)</f><v>87777.41";
    EXPECT_TRUE(xml.contains(sumOf0101)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(sumOfLink)) << xml.toStdString();
    // One formula for each of the two value columns and no more, which also shows that the key
    // starting with "=" did not become one.
    EXPECT_EQ(xml.count("<f>"), 2);
    EXPECT_TRUE(xml.contains("<selection activeCell=\"A1\"") || !xml.contains("<selection"));
    const QByteArray styles = readback::entry(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("formatCode=\"#,##0.00\""));
    EXPECT_TRUE(styles.contains("<left style=\"thin\">"));
    EXPECT_FALSE(styles.contains("diagonal style"));

    // An office program that does not recalculate on opening shows the same.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    // The checks above need no office program and have run by now; only the conversion is skipped.
    if (office.isEmpty())
        GTEST_SKIP() << "no office converter installed";
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // The profile lies in the temporary directory, so the conversion neither depends on the user's
    // own office settings nor collides with an instance already running on them.
    p.start(office,
            {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"),
             QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
             dir.path(), path});
    // Allows two minutes, as a first start has to create the profile. Without the conversion there
    // would be no CSV to open, so a failure ends the test.
    ASSERT_TRUE(p.waitForFinished(120000));
    QFile csv(dir.filePath(QStringLiteral("cross.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    // CSV doubles the quotes inside a quoted field, hence the two pairs around the address.
    EXPECT_TRUE(text.contains(QStringLiteral("=HYPERLINK(\"\"http://x\"\")"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ИТОГО"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("0101"))) << text.toStdString();
    // The totals as the office shows them, in whatever separators its locale has.
    QString digits = text;
    // Strips separators and decimal marks, so 87777.41 is found as 8777741 however it was grouped.
    // Line breaks are kept so that digits of neighbouring rows cannot run together into a false
    // match.
    digits.remove(QRegularExpression(QStringLiteral("[^0-9\n]")));
    EXPECT_TRUE(digits.contains(QStringLiteral("8777741"))) << text.toStdString();
    EXPECT_TRUE(digits.contains(QStringLiteral("1234567890201"))) << text.toStdString();
}

TEST(CrossSheetTest, AnOdsRefusesAFormulaRatherThanDroppingIt)
{
    Sheet s;
    // The cell refers to its style by index 0, so one style has to exist.
    s.addStyle({});
    s.cells.push_back({0, 0, CellValue::ofFormula(QStringLiteral("=SUM(A2:A3)"), 5), 0});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.ods"));
    EXPECT_THROW(writeOds(s, path), Error);
    // The temporary directory starts empty, so a file here could only come from the refused write;
    // not even a partial one may remain.
    EXPECT_FALSE(QFile::exists(path));
}
