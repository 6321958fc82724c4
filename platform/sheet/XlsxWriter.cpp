#include "platform/sheet/XlsxWriter.h"

#include "platform/sheet/Error.h"
#include "platform/sheet/ZipFile.h"
#include "platform/text/DisplayMask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <locale.h>
#include <map>
#include <set>
#include <utility>

namespace sheet {

namespace {

// The longest text a cell holds.
constexpr int kMaxText = 32767;
constexpr int kProgressStep = 1000;

const char* const kSheetEntry = "xl/worksheets/sheet1.xml";

class Workbook
{
public:
    // The library's temporary files go beside the workbook: a full temporary folder elsewhere would
    // cut them without a word. It holds one row, the one being written; the others are in those files.
    Workbook(const QString& path, const QByteArray& tmpdir) : m_tmpdir(tmpdir)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = m_tmpdir.data();
        m_wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    }
    ~Workbook()
    {
        // Not closed: the error path. Closing writes the file, which is removed after.
        if (m_wb)
            workbook_close(m_wb);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    lxw_workbook* get() const { return m_wb; }
    lxw_error close()
    {
        lxw_workbook* wb = std::exchange(m_wb, nullptr);
        return workbook_close(wb);
    }

private:
    QByteArray m_tmpdir;
    lxw_workbook* m_wb;
};

// The library prints its numbers (values, widths, heights, sizes) with the C library's printf, in the
// numeric locale of the thread; Qt takes the user's from the environment at start, and a Russian one
// would write "87777,5" into the file. In this thread, while the workbook is written, they are C's.
class CNumbers
{
public:
    CNumbers()
    {
        // The thread's other categories stay as they are.
        locale_t base = duplocale(uselocale(nullptr));
        m_c = base ? newlocale(LC_NUMERIC_MASK, "C", base) : nullptr;
        if (!m_c && base)
            freelocale(base);
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~CNumbers()
    {
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t m_c = nullptr;
    locale_t m_previous = nullptr;
};

// The numbers whose exact decimals the library would print otherwise ("%.16G": 87777.39999999999), in the
// sheet's order, their digits kept in one buffer.
class ExactNumbers
{
public:
    struct Number
    {
        int row, column;
        qsizetype end; // of its digits in the buffer
    };
    void add(int row, int column, const QByteArray& digits)
    {
        m_digits += digits;
        m_numbers.push_back({row, column, m_digits.size()});
    }
    bool empty() const { return m_numbers.empty(); }
    std::size_t size() const { return m_numbers.size(); }
    const Number& at(std::size_t i) const { return m_numbers[i]; }
    QByteArrayView digits(std::size_t i) const
    {
        const qsizetype start = i == 0 ? 0 : m_numbers[i - 1].end;
        return QByteArrayView(m_digits).sliced(start, m_numbers[i].end - start);
    }

private:
    std::vector<Number> m_numbers;
    QByteArray m_digits;
};

QByteArray cellName(int row, int column)
{
    QByteArray letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(static_cast<char>('A' + (c - 1) % 26));
    return letters + QByteArray::number(row + 1);
}

// Reads the written sheet back as it streams out of the archive, which finds a file cut short, and
// puts the exact decimals in place of the library's through a file beside the workbook. The library
// writes its cells in the sheet's order.
void checkAndMend(const QString& path, const ExactNumbers& exact)
{
    ZipFile z(path, ZipFile::Mode::Mend);
    QTemporaryFile out(QFileInfo(path).dir().filePath(QStringLiteral(".sheet-XXXXXX.xml")));
    if (!exact.empty() && !out.open())
        throw Error(path, out.errorString());
    const auto write = [&](QByteArrayView bytes) {
        if (out.write(bytes.data(), bytes.size()) != bytes.size())
            throw Error(path, out.errorString());
    };
    QByteArray pending, tail;
    std::size_t next = 0;
    z.readChunks(kSheetEntry, [&](QByteArrayView chunk) {
        tail.append(chunk);
        tail = tail.right(32);
        if (exact.empty())
            return;
        pending += chunk;
        // What is before `at` is written; the buffer is cut once per chunk.
        qsizetype at = 0;
        while (next < exact.size()) {
            const ExactNumbers::Number& n = exact.at(next);
            const QByteArray key = "<c r=\"" + cellName(n.row, n.column) + "\"";
            const qsizetype cell = pending.indexOf(key, at);
            const qsizetype open = cell < 0 ? -1 : pending.indexOf("<v>", cell);
            const qsizetype close = open < 0 ? -1 : pending.indexOf("</v>", open);
            if (close < 0) {
                // The cell may begin in this chunk and end in the next.
                const qsizetype keep =
                    cell >= 0 ? cell : std::max(at, pending.size() - static_cast<qsizetype>(key.size()));
                write(QByteArrayView(pending).sliced(at, keep - at));
                pending.remove(0, keep);
                return;
            }
            write(QByteArrayView(pending).sliced(at, open + 3 - at));
            write(exact.digits(next));
            at = close;
            ++next;
        }
        write(QByteArrayView(pending).sliced(at));
        pending.clear();
    });
    if (!tail.trimmed().endsWith("</worksheet>"))
        throw Error(path, QStringLiteral("лист записан не полностью"));
    if (exact.empty())
        return;
    if (next < exact.size())
        throw Error(path, QStringLiteral("в листе нет ячейки ") +
                              QString::fromLatin1(cellName(exact.at(next).row, exact.at(next).column)));
    write(pending);
    if (!out.flush())
        throw Error(path, out.errorString());
    z.addFile(kSheetEntry, out.fileName());
    z.close();
}

lxw_color_t color(QRgb rgb)
{
    rgb &= 0xFFFFFF;
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;
}

lxw_format* makeFormat(lxw_workbook* wb, const Style& st, const QString& path)
{
    lxw_format* f = workbook_add_format(wb);
    if (!f)
        throw Error(path, QStringLiteral("не удалось добавить формат"));
    if (!st.font.family.isEmpty())
        format_set_font_name(f, st.font.family.toUtf8().constData());
    format_set_font_size(f, st.font.size);
    if (st.font.bold)
        format_set_bold(f);
    if (st.font.italic)
        format_set_italic(f);
    if (st.font.underline)
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (st.font.strikeOut)
        format_set_font_strikeout(f);
    format_set_font_color(f, color(st.font.color));
    switch (st.hAlign) {
    case HAlign::General:
        break;
    case HAlign::Left:
        format_set_align(f, LXW_ALIGN_LEFT);
        break;
    case HAlign::Center:
        format_set_align(f, LXW_ALIGN_CENTER);
        break;
    case HAlign::Right:
        format_set_align(f, LXW_ALIGN_RIGHT);
        break;
    }
    format_set_align(f, st.vAlign == VAlign::Top      ? LXW_ALIGN_VERTICAL_TOP
                        : st.vAlign == VAlign::Center ? LXW_ALIGN_VERTICAL_CENTER
                                                      : LXW_ALIGN_VERTICAL_BOTTOM);
    if (st.wrap)
        format_set_text_wrap(f);
    if (st.border)
        format_set_border(f, LXW_BORDER_THIN);
    if (st.fill) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, color(*st.fill));
    }
    if (st.format.kind == NumberFormat::Kind::Text) {
        format_set_num_format_index(f, 49); // "@"
    } else if (st.format.kind == NumberFormat::Kind::Mask) {
        const QString code = text::DisplayMask(st.format.mask).sheetCode();
        if (!code.isEmpty())
            format_set_num_format(f, code.toUtf8().constData());
    }
    return f;
}

lxw_error writeCell(lxw_worksheet* ws, int row, int column, const CellValue& v, lxw_format* f)
{
    switch (v.kind) {
    case CellValue::Kind::Number:
        return worksheet_write_number(ws, row, column, v.number, f);
    case CellValue::Kind::Text:
        return worksheet_write_string(ws, row, column, v.text.left(kMaxText).toUtf8().constData(), f);
    case CellValue::Kind::Formula:
        return worksheet_write_formula_num(ws, row, column, v.text.toUtf8().constData(), f, v.number);
    case CellValue::Kind::Empty:
        break;
    }
    return worksheet_write_blank(ws, row, column, f);
}

void check(lxw_error e, const QString& path)
{
    if (e != LXW_NO_ERROR)
        throw Error(path, QString::fromUtf8(lxw_strerror(e)));
}

} // namespace

void writeXlsx(const Sheet& sheet, const QString& path, const Progress& progress)
{
    QFile::remove(path);
    const CNumbers numbers;
    try {
        Workbook wb(path, QFile::encodeName(QFileInfo(path).absolutePath()));
        if (!wb.get())
            throw Error(path, QStringLiteral("не удалось начать книгу"));
        lxw_worksheet* ws = workbook_add_worksheet(wb.get(), sheet.name.toUtf8().constData());
        if (!ws)
            throw Error(path, QStringLiteral("не удалось добавить лист"));
        std::vector<lxw_format*> formats;
        for (const Style& st : sheet.styles)
            formats.push_back(makeFormat(wb.get(), st, path));
        for (size_t c = 0; c < sheet.columnWidths.size(); ++c)
            check(worksheet_set_column(ws, c, c, sheet.columnWidths[c], nullptr), path);

        // The library keeps one row: everything is written in the sheet's order, row by row.
        std::vector<const Cell*> cells;
        for (const Cell& cell : sheet.cells)
            cells.push_back(&cell);
        std::stable_sort(cells.begin(), cells.end(), [](const Cell* a, const Cell* b) {
            return std::pair(a->row, a->column) < std::pair(b->row, b->column);
        });
        // The merges over each row, and each merge's top left cell: of two cells in one place, the later,
        // the last of its place in the stable order.
        std::map<int, std::vector<const Merge*>> mergesOf;
        std::vector<const Cell*> firstOf(sheet.merges.size()); // by the merge's index
        std::set<std::pair<int, int>> covered;
        for (const Merge& m : sheet.merges) {
            for (int r = m.top; r <= m.bottom; ++r) {
                mergesOf[r].push_back(&m);
                for (int c = m.left; c <= m.right; ++c)
                    covered.insert({r, c});
            }
            const auto after = std::upper_bound(cells.begin(), cells.end(), std::pair(m.top, m.left),
                                                [](const std::pair<int, int>& at, const Cell* cell) {
                                                    return at < std::pair(cell->row, cell->column);
                                                });
            const Cell* last = after == cells.begin() ? nullptr : *std::prev(after);
            if (last && last->row == m.top && last->column == m.left)
                firstOf[std::size_t(&m - sheet.merges.data())] = last;
        }
        // The rows outside the data block that hold anything, in order.
        std::set<int> otherRows;
        for (const Cell* cell : cells)
            otherRows.insert(cell->row);
        for (const auto& [row, merges] : mergesOf)
            otherRows.insert(row);
        for (const auto& [row, height] : sheet.rowHeights)
            otherRows.insert(row);

        const DataBlock& data = sheet.data;
        const int rows = data.source ? data.source->rowCount() : 0;
        ExactNumbers exact;
        std::vector<CellValue> values(data.columnStyles.size());
        std::vector<lxw_format*> columnFormats;
        for (int style : data.columnStyles)
            columnFormats.push_back(formats.at(style));
        std::size_t nextCell = 0;
        // A row's height, its own cells, the merges over it and its data. A merge's area is its top left
        // cell's value and blanks in that cell's style; the merge itself is told on its last row, the one
        // the library still holds.
        const auto writeRow = [&](int r, bool dataRow) {
            const auto height = sheet.rowHeights.find(r);
            if (dataRow && data.rowHeight)
                check(worksheet_set_row(ws, r, *data.rowHeight, nullptr), path);
            else if (height != sheet.rowHeights.end())
                check(worksheet_set_row(ws, r, height->second, nullptr), path);
            for (; nextCell < cells.size() && cells[nextCell]->row == r; ++nextCell) {
                const Cell& cell = *cells[nextCell];
                if (!covered.count({cell.row, cell.column}))
                    check(writeCell(ws, cell.row, cell.column, cell.value, formats.at(cell.style)), path);
            }
            if (const auto merges = mergesOf.find(r); merges != mergesOf.end()) {
                for (const Merge* m : merges->second) {
                    const Cell* first = firstOf[std::size_t(m - sheet.merges.data())];
                    lxw_format* f = first ? formats.at(first->style) : nullptr;
                    const bool text = first && first->value.kind == CellValue::Kind::Text;
                    const QByteArray range = text ? first->value.text.left(kMaxText).toUtf8() : QByteArray();
                    const bool topLeftHere = first && r == m->top;
                    for (int c = m->left; c <= m->right; ++c)
                        check(topLeftHere && c == m->left ? writeCell(ws, r, c, first->value, f)
                                                          : worksheet_write_blank(ws, r, c, f),
                              path);
                    // On an earlier row the library leaves the cells alone; the area is recorded.
                    if (m->bottom == r) {
                        check(worksheet_merge_range(ws, m->top, m->left, m->bottom, m->right, range.constData(), f),
                              path);
                        // The range writes a text into its top left cell: a number there goes back over it.
                        if (topLeftHere && !text)
                            check(writeCell(ws, r, m->left, first->value, f), path);
                    }
                }
            }
            if (!dataRow)
                return;
            for (size_t c = 0; c < values.size(); ++c) {
                const CellValue& v = values[c];
                check(writeCell(ws, r, static_cast<int>(c), v, columnFormats[c]), path);
                if (v.kind == CellValue::Kind::Number && !v.text.isEmpty()) {
                    const QByteArray digits = v.text.toLatin1();
                    if (QByteArray::number(v.number, 'G', 16) != digits)
                        exact.add(r, static_cast<int>(c), digits);
                }
            }
        };
        auto other = otherRows.begin();
        const auto writeOthersBefore = [&](int end) {
            for (; other != otherRows.end() && *other < end; ++other)
                writeRow(*other, false);
        };
        for (int i = 0; i < rows; ++i) {
            const int r = data.firstRow + i;
            writeOthersBefore(r);
            data.source->row(i, values);
            writeRow(r, true);
            if (other != otherRows.end() && *other == r)
                ++other;
            if (progress && (i + 1) % kProgressStep == 0)
                progress(i + 1);
        }
        writeOthersBefore(std::numeric_limits<int>::max());
        worksheet_set_selection(ws, sheet.activeRow, sheet.activeColumn, sheet.activeRow, sheet.activeColumn);
        if (progress)
            progress(rows);
        check(wb.close(), path);
        checkAndMend(path, exact);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

} // namespace sheet
