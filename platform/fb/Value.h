#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <variant>

namespace fb {

// A value crossing the database boundary. Exact numerics are an integer of digits with a
// decimal scale (NUMERIC(18,4) amounts are ten-thousandths, scale -4): never floating point.
class Value
{
public:
    enum class Type
    {
        Null,
        Integer,
        Double,
        Text,
        Bytes,
        Date,
        Time,
        Timestamp,
        Bool
    };

    struct Scaled
    {
        std::int64_t digits = 0;
        int scale = 0; // value = digits * 10^scale; scale <= 0
        bool operator==(const Scaled&) const = default;
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : m_data(Scaled{v, 0}) {}
    Value(std::int64_t v) : m_data(Scaled{v, 0}) {}
    Value(long long v) : m_data(Scaled{static_cast<std::int64_t>(v), 0}) {}
    Value(double v) : m_data(v) {}
    Value(bool v) : m_data(v) {}
    Value(const QString& v) : m_data(v) {}
    Value(const char* utf8) : m_data(QString::fromUtf8(utf8)) {}
    Value(QDate v);
    Value(QTime v);
    Value(QDateTime v);

    static Value scaled(std::int64_t digits, int scale);
    // An amount in ten-thousandths, as NUMERIC(18,4) keeps it.
    static Value amount(std::int64_t tenThousandths) { return scaled(tenThousandths, -4); }
    static Value bytes(QByteArray v);

    // Inline: filters and sorts ask it of every row.
    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Exact conversion to the given scale; a finer value is rounded half away from zero.
    // Throws fb::Error (misuse) for a value that is not a number or does not fit.
    std::int64_t toScaled(int scale) const;
    std::int64_t toInt64() const { return toScaled(0); }
    std::int64_t toAmount() const { return toScaled(-4); }
    Scaled asScaled() const // Integer values only
    {
        if (const Scaled* s = std::get_if<Scaled>(&m_data))
            return *s;
        notScaled();
    }
    double toDouble() const;
    bool toBool() const;
    // Plain text: numbers with "." and all digits of their scale, dates as dd.MM.yyyy,
    // timestamps as dd.MM.yyyy hh:mm:ss; null is empty.
    QString toString() const;
    // The text itself, read in place; null when the value is not a text.
    const QString* textIf() const { return std::get_if<QString>(&m_data); }
    QByteArray toBytes() const;
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;

    // Numbers compare by value whatever their scale; other types compare exactly.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    [[noreturn]] static void notScaled();

    using Data =
        std::variant<std::monostate, Scaled, double, QString, QByteArray, QDate, QTime, QDateTime, bool>;
    Data m_data;
};

} // namespace fb
