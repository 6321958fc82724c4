/*
 * Turns a flat list of records into a cross table and lays that table out as a sheet.
 * computeCrossTable gives each record a row key id and a column key id, checks the size limits,
 * then sorts the keys and adds the amounts into one flat array. buildCrossSheet makes the
 * headings, merges, widths and total row from the result, while CrossBodyRows hands out the body
 * rows one at a time. All of them rely on the same layout: the calcs vary fastest inside a column
 * key, so value column i belongs to key i / nCalc and calc i % nCalc.
 */
#include "platform/sheet/CrossSheet.h"

#include "platform/sheet/GridSheet.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>

namespace sheet {

namespace {

// In characters, the widest column a workbook takes; fitted widths are cut to it.
constexpr double kMaxWidth = 255;
const QString kNumberMask = QStringLiteral("#,##0.00");

// Compared, not through sort keys: in the C locale a collator's sort keys keep the case.
struct KeyLess
{
    // Not owned: the collator must outlive every set ordered by it, so computeCrossTable declares
    // it before its two KeySets.
    const QCollator* collator;
    bool operator()(const QStringList& a, const QStringList& b) const
    {
        // The first level that differs decides. Keys equal at every level compare false both ways,
        // which is what makes the map treat them as one key.
        for (qsizetype i = 0; i < a.size() && i < b.size(); ++i)
            if (const int c = collator->compare(a[i], b[i]); c != 0)
                return c < 0;
        return a.size() < b.size();
    }
};

// The distinct keys of one side: spellings equal to the collator make one key, shown as first seen.
class KeySet
{
public:
    explicit KeySet(const QCollator& collator) : m_byCollator(KeyLess{&collator}) {}

    // The key's id, in the order keys were first seen.
    int add(const QStringList& spelling)
    {
        // An exact spelling seen before is found by hash, without running the collator through the
        // map again.
        if (const auto it = m_bySpelling.constFind(spelling); it != m_bySpelling.constEnd())
            return *it;
        // The new id is the current size of m_first, so ids are dense and index it. If the
        // collator already knows the key, nothing is inserted and the old id comes back: "Abc"
        // then "ABC" both give 0, and only "Abc" is kept.
        const auto [it, added] = m_byCollator.try_emplace(spelling, static_cast<int>(m_first.size()));
        if (added)
            m_first.push_back(spelling);
        // Remembers this spelling as well, even when it shares an older id, so its next record
        // takes the short way.
        m_bySpelling.insert(spelling, it->second);
        return it->second;
    }
    int size() const { return static_cast<int>(m_first.size()); }
    // The sorted keys, and the place of each id among them.
    std::vector<QStringList> sorted(std::vector<int>& placeOfId) const
    {
        // The map walks in collator order while ids follow first appearance. With "b" seen first
        // (id 0) and "a" second (id 1), the result is {a, b} and placeOfId is {1, 0}.
        std::vector<QStringList> keys;
        placeOfId.assign(m_first.size(), 0);
        for (const auto& [key, id] : m_byCollator) {
            placeOfId[id] = static_cast<int>(keys.size());
            keys.push_back(m_first[id]);
        }
        return keys;
    }

private:
    QHash<QStringList, int> m_bySpelling;
    std::map<QStringList, int, KeyLess> m_byCollator;
    std::vector<QStringList> m_first;
};

QString limitMessage(const QString& what, int count, int limit)
{
    return QStringLiteral("Количество %1 в генерируемой таблице: %2\n"
                          "Максимально допустимое количество %1: %3.\n"
                          "Формирование таблицы невозможно.")
        .arg(what)
        .arg(count)
        .arg(limit);
}

QStringList keyOf(const CrossRows& rows, int row, const std::vector<CrossField>& fields)
{
    QStringList key;
    key.reserve(static_cast<qsizetype>(fields.size()));
    for (const CrossField& f : fields)
        key << rows.keyText(row, f.field);
    return key;
}

// "87777.4": the digits of so many ten-thousandths, without trailing zeros.
QString decimalText(std::int64_t tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // Negated as unsigned, because the lowest 64-bit value has no positive counterpart in the
    // signed type.
    const std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                     : static_cast<std::uint64_t>(tenThousandths);
    QString text = QString::number(a / 10000);
    if (std::uint64_t fraction = a % 10000; fraction != 0) {
        // The padding keeps the zeros after the point: 1234050 leaves 4050 and gives "123.405",
        // while 5 becomes "0005" and gives "0.0005". The fraction is not zero here, so the
        // trimming stops at a digit.
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

// Zero-based column to letters. There is no zero digit in this notation, hence the c - 1 in both
// places: 25 gives Z, and 26 starts at c = 27, gives A, goes on with c = 1 and gives AA.
QString columnLetters(int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

} // namespace

CrossLimitError::CrossLimitError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

double CrossTable::value(int row, int column) const
{
    const CrossAmount& a = values[static_cast<std::size_t>(row) * valueColumns() + column];
    return calcs[column % calcs.size()].real ? a.real : static_cast<double>(a.tenThousandths) / 10000;
}

CrossTable computeCrossTable(const CrossRows& rows, const CrossQuery& query)
{
    QCollator collator(QLocale::system());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    KeySet columnKeys(collator), rowKeys(collator);
    const int records = rows.rowCount();
    std::vector<int> columnOf(records), rowOf(records);
    // The first pass only collects keys, so the limits can be checked before the value array is
    // allocated.
    for (int i = 0; i < records; ++i) {
        columnOf[i] = columnKeys.add(keyOf(rows, i, query.columns));
        rowOf[i] = rowKeys.add(keyOf(rows, i, query.rows));
    }
    const int r = static_cast<int>(query.rows.size());
    const int c = static_cast<int>(query.columns.size());
    const int nCalc = static_cast<int>(query.calcs.size());
    // Without a column field every record has the one empty key; without records there is still one.
    const int nColumnKeys = std::max(1, columnKeys.size());
    // Multiplied in 64 bits, so that many keys times several calcs cannot overflow before the
    // comparison.
    const long long v = static_cast<long long>(nColumnKeys) * nCalc;
    if (r + v > kCrossMaxColumns)
        throw CrossLimitError(
            limitMessage(QStringLiteral("столбцов"), static_cast<int>(r + v), kCrossMaxColumns));
    if (c + rowKeys.size() + 1 > kCrossMaxRows)
        throw CrossLimitError(limitMessage(QStringLiteral("строк"), c + rowKeys.size() + 1, kCrossMaxRows));

    CrossTable t;
    for (const CrossField& f : query.columns)
        t.columnCaptions << f.caption;
    for (const CrossField& f : query.rows)
        t.rowCaptions << f.caption;
    t.calcs = query.calcs;
    // Counts are kept in tenThousandths, so the flag is cleared; otherwise value() would read the
    // untouched double.
    if (query.kind == CrossKind::Count)
        for (CrossField& f : t.calcs)
            f.real = false;
    std::vector<int> columnPlace, rowPlace;
    t.columnKeys = columnKeys.sorted(columnPlace);
    // Happens when there are no records: one key of c empty texts, matching the one column key
    // already counted in nColumnKeys.
    if (t.columnKeys.empty())
        t.columnKeys.push_back(QStringList(QList<QString>(c)));
    t.rowKeys = rowKeys.sorted(rowPlace);
    t.values.assign(t.rowKeys.size() * static_cast<std::size_t>(v), {});
    for (int i = 0; i < records; ++i) {
        // The first of the nCalc amounts of this record's crossing. With 3 column keys and 2 calcs
        // v is 6, so row place 2 and column place 1 start at 2 * 6 + 1 * 2 = 14.
        CrossAmount* line = &t.values[static_cast<std::size_t>(rowPlace[rowOf[i]]) * v +
                                      static_cast<std::size_t>(columnPlace[columnOf[i]]) * nCalc];
        for (int k = 0; k < nCalc; ++k) {
            CrossAmount& a = line[k];
            if (query.kind == CrossKind::Count) {
                // One record is 1.0000. The field is not read, so a record with a null value
                // counts too.
                a.tenThousandths += 10000;
                continue;
            }
            const CrossNumber n = rows.number(i, t.calcs[k].field);
            if (n.kind == CrossNumber::Kind::Null)
                continue;
            // The field's type picks the accumulator, not the kind of this one value, and the
            // value is converted to suit. A real 1.23456 in an exact field is rounded to 12346
            // ten-thousandths before it is added.
            if (t.calcs[k].real)
                a.real += n.kind == CrossNumber::Kind::Real ? n.real
                                                            : static_cast<double>(n.tenThousandths) / 10000;
            else
                a.tenThousandths +=
                    n.kind == CrossNumber::Kind::Exact ? n.tenThousandths : std::llround(n.real * 10000);
        }
    }
    return t;
}

// Cells are assigned by index, so the vector must already hold a cell for each row field and value
// column.
void CrossBodyRows::row(int index, std::vector<CellValue>& cells)
{
    const QStringList& key = m_table.rowKeys[index];
    const int r = static_cast<int>(key.size());
    for (int j = 0; j < r; ++j)
        cells[j] = CellValue::of(key[j]);
    const int v = m_table.valueColumns();
    const int nCalc = static_cast<int>(m_table.calcs.size());
    for (int i = 0; i < v; ++i) {
        const CrossAmount& a = m_table.values[static_cast<std::size_t>(index) * v + i];
        // An exact amount goes out with its digits as text beside the double, so the digits come
        // from the integer.
        cells[r + i] = m_table.calcs[i % nCalc].real
                           ? CellValue::of(a.real)
                           : CellValue::ofDecimal(static_cast<double>(a.tenThousandths) / 10000,
                                                  decimalText(a.tenThousandths));
    }
}

Sheet buildCrossSheet(const CrossTable& table, CrossBodyRows& body, const Font& font)
{
    Sheet s;
    const int r = static_cast<int>(table.rowCaptions.size());
    const int c = static_cast<int>(table.columnCaptions.size());
    const int k = static_cast<int>(table.rowKeys.size());
    const int v = table.valueColumns();
    const int nCalc = static_cast<int>(table.calcs.size());
    // Zero-based: c rows of column keys, the captions row, k body rows, then the total. With c = 1
    // and k = 3 these are rows 0, 1, 2 to 4, and 5.
    const int totalRow = c + k + 1;

    Style base;
    base.font = font;
    base.border = true;
    Style heading = base;
    heading.wrap = true;
    heading.hAlign = HAlign::Center;
    heading.vAlign = VAlign::Center;
    heading.format = {NumberFormat::Kind::Text, {}};
    Style key = base;
    key.wrap = true;
    key.vAlign = VAlign::Top;
    key.format = {NumberFormat::Kind::Text, {}};
    Style value = base;
    value.vAlign = VAlign::Top;
    value.format = {NumberFormat::Kind::Mask, kNumberMask};
    // Copied after value is complete, so the total row differs from the body only in its bold
    // font.
    Style total = value;
    total.font.bold = true;
    const int headingStyle = s.addStyle(heading);
    const int keyStyle = s.addStyle(key);
    const int valueStyle = s.addStyle(value);
    const int totalStyle = s.addStyle(total);

    const QLocale locale = QLocale::system();
    const CellWidths plain(font), bold(total.font);
    std::vector<double> widths(r + v, 0);
    // Widths are measured on the text shown, which for a formula is its formatted sum. Merged
    // cells are left out, since their text has more than one column to spread over.
    const auto put = [&](int row, int column, const CellValue& cv, int style, const QString& shown,
                         bool merged) {
        s.cells.push_back({row, column, cv, style});
        if (!merged)
            widths[column] = std::max(widths[column], (style == totalStyle ? bold : plain).of(shown));
    };
    const auto text = [&](int row, int column, const QString& t, int style, bool merged = false) {
        put(row, column, CellValue::of(t), style, t, merged);
    };

    // Column-field captions over the row-field columns, then the column keys a level per row.
    for (int f = 0; f < c; ++f) {
        text(f, 0, table.columnCaptions[f], headingStyle, r >= 2);
        for (int j = 1; j < r; ++j)
            text(f, j, {}, headingStyle, true);
        if (r >= 2)
            s.merges.push_back({f, 0, f, r - 1});
        std::vector<QString> level(v);
        for (int i = 0; i < v; ++i)
            level[i] = table.columnKeys[i / nCalc].value(f);
        // Equal neighbours merge, whatever the level above says; only inside the value columns.
        for (int from = 0; from < v;) {
            int to = from;
            while (to + 1 < v && level[to + 1] == level[from])
                ++to;
            const bool merged = to > from;
            text(f, r + from, level[from], headingStyle, merged);
            // The covered cells are written empty but styled, so the whole merged range carries
            // the heading's border.
            for (int i = from + 1; i <= to; ++i)
                text(f, r + i, {}, headingStyle, true);
            if (merged)
                s.merges.push_back({f, r + from, f, r + to});
            from = to + 1;
        }
    }
    for (int j = 0; j < r; ++j)
        text(c, j, table.rowCaptions[j], headingStyle);
    for (int i = 0; i < v; ++i)
        text(c, r + i, table.calcs[i % nCalc].caption, headingStyle);

    // The body's widths; its cells come from the data block.
    for (int row = 0; row < k; ++row) {
        for (int j = 0; j < r; ++j)
            widths[j] = std::max(widths[j], plain.of(table.rowKeys[row].value(j)));
        // Measured with two decimals, like the number mask, and not with the digits the cell
        // itself holds.
        for (int i = 0; i < v; ++i)
            widths[r + i] = std::max(widths[r + i], plain.of(locale.toString(table.value(row, i), 'f', 2)));
    }
    s.data.firstRow = c + 1;
    s.data.columnStyles.assign(r, keyStyle);
    // Resizing after the assign leaves the first r styles alone and appends v value styles.
    s.data.columnStyles.resize(r + v, valueStyle);
    s.data.source = &body;

    for (int j = 0; j + 1 < r; ++j)
        text(totalRow, j, {}, totalStyle);
    if (r > 0)
        text(totalRow, r - 1, QStringLiteral("ИТОГО"), totalStyle);
    for (int i = 0; i < v; ++i) {
        double sum = 0;
        if (table.calcs[i % nCalc].real) {
            for (int row = 0; row < k; ++row)
                sum += table.value(row, i);
        } else {
            // Added as integers and divided once, so 0.1 and 0.2 are 1000 + 2000 = 3000 and no
            // rounding error builds up over the rows.
            std::int64_t exact = 0;
            for (int row = 0; row < k; ++row)
                exact += table.values[static_cast<std::size_t>(row) * v + i].tenThousandths;
            sum = static_cast<double>(exact) / 10000;
        }
        const QString letters = columnLetters(r + i);
        // Formula rows count from 1, so the body spans c + 2 to c + k + 1: with r = 1, c = 1 and k
        // = 3 the first value column gets =SUM(B3:B5). With no body rows the range would run
        // backwards and take in the total cell itself.
        const QString formula = k > 0
                                    ? QStringLiteral("=SUM(%1%2:%1%3)").arg(letters).arg(c + 2).arg(c + k + 1)
                                    : QStringLiteral("=0");
        put(totalRow, r + i, CellValue::ofFormula(formula, sum), totalStyle, locale.toString(sum, 'f', 2),
            false);
    }

    // Turns measured widths into characters, taking sheetPoints as linear: its value at 0 is the
    // fixed part and the step to 1 is one character. One spare character is added before clamping.
    const double perChar = sheetPoints(1) - sheetPoints(0);
    for (double w : widths)
        s.columnWidths.push_back(std::clamp((w - sheetPoints(0)) / perChar + 1, 1.0, kMaxWidth));
    s.activeRow = 0;
    s.activeColumn = 0;
    return s;
}

} // namespace sheet
