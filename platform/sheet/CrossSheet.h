#pragma once

#include "platform/sheet/Sheet.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace sheet {

// A calculated field's value in one record.
struct CrossNumber
{
    enum class Kind
    {
        Null,
        Exact, // ten-thousandths
        Real
    } kind = Kind::Null;
    std::int64_t tenThousandths = 0;
    double real = 0;
};

// The records a cross table is computed over, in the order they are shown.
class CrossRows
{
public:
    virtual ~CrossRows() = default;
    virtual int rowCount() const = 0;
    // The field's value as the key text it makes.
    virtual QString keyText(int row, int field) const = 0;
    virtual CrossNumber number(int row, int field) const = 0;
};

struct CrossField
{
    int field = -1; // as CrossRows knows it
    QString caption;
    bool real = false; // a calculated field of floating type: summed in double, not exactly
};

enum class CrossKind
{
    Sum,
    Count
};

struct CrossQuery
{
    std::vector<CrossField> columns, rows, calcs;
    CrossKind kind = CrossKind::Sum;
};

// One crossing's accumulated value: exact ten-thousandths, or a double for a floating field.
struct CrossAmount
{
    std::int64_t tenThousandths = 0;
    double real = 0;
};

// The computed table: keys sorted without regard to case in the user's locale, each shown in its first
// spelling; V = columnKeys × calcs value columns, the crossing of row key r and value column i at
// values[r * V + i]. Without a column field there is one empty column key.
struct CrossTable
{
    QStringList columnCaptions, rowCaptions;
    std::vector<CrossField> calcs;
    std::vector<QStringList> columnKeys, rowKeys;
    std::vector<CrossAmount> values;

    int valueColumns() const { return static_cast<int>(columnKeys.size() * calcs.size()); }
    double value(int row, int column) const;
};

// A table wider or longer than a workbook of the old format takes; the message says by how much.
class CrossLimitError : public std::runtime_error
{
public:
    explicit CrossLimitError(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

constexpr int kCrossMaxColumns = 256;
constexpr int kCrossMaxRows = 65536;

// Throws CrossLimitError when R + V or C + K + 1 exceeds the limits (the columns first), before anything
// is accumulated.
CrossTable computeCrossTable(const CrossRows& rows, const CrossQuery& query);

// The sheet of a cross table: the column-field captions over the row-field columns, the column keys a
// level per row with equal neighbours merged inside the value columns, the captions row, the rows, the
// bold total row of SUM formulas with their values; thin borders, widths fitted to the texts in the font,
// A1 active. Key values and captions are texts whatever they begin with.
// The body (row keys and values) is the sheet's data block, read from `body`, which must outlive it.
class CrossBodyRows : public RowSource
{
public:
    explicit CrossBodyRows(const CrossTable& table) : m_table(table) {}
    int rowCount() const override { return static_cast<int>(m_table.rowKeys.size()); }
    void row(int index, std::vector<CellValue>& cells) override;

private:
    const CrossTable& m_table;
};
Sheet buildCrossSheet(const CrossTable& table, CrossBodyRows& body, const Font& font);

} // namespace sheet
