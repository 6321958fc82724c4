#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <variant>

namespace report {

// A value seen by report expressions. Exact numbers are digits with a decimal scale, as the
// database gives them (amounts are ten-thousandths, scale -4), so that totals stay exact;
// Real is for what is not exact anyway (averages, quotients).
class Value
{
public:
    enum class Type
    {
        Null,
        Number,
        Real,
        Text,
        Date,
        DateTime,
        Time,
        Bool
    };

    struct Decimal
    {
        std::int64_t digits = 0;
        int scale = 0; // value = digits * 10^scale; scale <= 0
    };

    Value() = default;
    Value(const QString& text) : m_data(text) {}
    Value(const char* utf8) : m_data(QString::fromUtf8(utf8)) {}
    Value(double real) : m_data(real) {}
    Value(bool flag) : m_data(flag) {}
    Value(int number) : m_data(Decimal{number, 0}) {}
    Value(long number) : m_data(Decimal{number, 0}) {}
    Value(long long number) : m_data(Decimal{static_cast<std::int64_t>(number), 0}) {}
    Value(QDate date) : m_data(date) {}
    Value(QDateTime dateTime) : m_data(dateTime) {}
    Value(QTime time) : m_data(time) {}
    static Value number(std::int64_t digits, int scale) { return Value(Decimal{digits, scale}); }

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumeric() const { return type() == Type::Number || type() == Type::Real; }

    Decimal decimal() const; // Number only
    double toReal() const;   // numbers; 0 otherwise
    bool toBool() const;
    QDate toDate() const;
    QDateTime toDateTime() const;
    QTime toTime() const;
    // Plain text: numbers with "." and no trailing zeros of the fraction, dates as dd.MM.yyyy.
    QString toText() const;

    bool operator==(const Value& other) const { return compare(*this, other) == 0; }

    // Numbers by value whatever their scale, texts by code points, dates by time; null sorts
    // first; values of kinds that do not compare sort by kind.
    static int compare(const Value& a, const Value& b);

private:
    explicit Value(Decimal decimal) : m_data(decimal) {}
    std::variant<std::monostate, Decimal, double, QString, QDate, QDateTime, QTime, bool> m_data;
};

// Exact decimal arithmetic; false when the result does not fit 64 bits.
bool addDecimal(Value::Decimal a, Value::Decimal b, Value::Decimal& sum);
bool multiplyDecimal(Value::Decimal a, Value::Decimal b, Value::Decimal& product);
// Rounds half away from zero to the given number of decimals (scale -decimals).
Value::Decimal roundDecimal(Value::Decimal value, int decimals);

} // namespace report
