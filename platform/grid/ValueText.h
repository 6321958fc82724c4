#pragma once

#include "platform/fb/Statement.h"
#include "platform/fb/Value.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

class QCollator;
namespace text {
class DisplayMask;
}
class QLocale;

namespace grid {

// The kind of a data-set field as the grid treats it.
enum class FieldKind
{
    Text,  // CHAR, VARCHAR, text blobs
    Exact, // SMALLINT, INTEGER, BIGINT, NUMERIC, DECIMAL
    Float,
    Date,
    Time,
    Timestamp,
    Bool,
    Bytes
};
FieldKind fieldKind(const fb::Column& column);
// A field of the plain string kind (CHAR or VARCHAR, not a blob).
bool isStringField(const fb::Column& column);
// The characters a string field holds at most; 0 when not a string field.
int fieldCharLength(const fb::Column& column);

// Text typed by a user or written in a filter. Numbers may hold blanks and "," or "." as the decimal
// separator; dates are dd.MM.yyyy (also d.M.yyyy and yyyy-MM-dd); times hh:mm[:ss].
std::optional<fb::Value::Scaled> parseDecimal(QStringView text);
// A decimal as a value of an exact field of that scale (0 or less), widened to it; none when it has more
// decimals than the field keeps (never rounded away) or does not fit 64 bits.
std::optional<fb::Value> exactFieldValue(const fb::Value::Scaled& number, int fieldScale);
// Why a number typed for an exact field is refused: "В поле можно ввести только целое число: «…»" or
// "… не больше N знаков после запятой: «…»".
QString exactFieldProblem(const fb::Column& field, const QString& text);
std::optional<double> parseDouble(QStringView text);
std::optional<QDate> parseDate(QStringView text);
std::optional<QTime> parseTime(QStringView text);
std::optional<QDateTime> parseTimestamp(QStringView text); // a date, then optionally a blank and a time
std::optional<bool> parseBool(QStringView text);           // 1/0, true/false, да/нет

// A value's text as a filter literal that reads back to the same value: its plain text, and the
// milliseconds of a time when it has any.
QString literalText(const fb::Value& value);

// Exact order of decimals whatever their scales.
int compareScaled(fb::Value::Scaled a, fb::Value::Scaled b);
// Row order: nulls first, numbers by value, dates and times in time, booleans false first, texts by
// textCollator; values of different kinds by their text.
int compareValues(const fb::Value& a, const fb::Value& b);
// Locale-aware, case-sensitive order of texts: lower case first, Latin before Cyrillic.
const QCollator& textCollator();

// A cell's text: the value shown by the column's display mask (text::DisplayMask) in the locale; texts
// and other values as their plain text.
QString displayText(const fb::Value& value, const QString& displayFormat, const QLocale& locale);
QString displayText(const fb::Value& value, const text::DisplayMask& mask, const QLocale& locale);

} // namespace grid
