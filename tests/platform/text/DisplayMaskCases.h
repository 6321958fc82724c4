#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

// One table of display masks for every place that shows a value: the grid, the reports and the
// workbooks. Texts in the Russian locale with its digit groups written as blanks; code: the mask as a
// workbook's number format.
namespace mask_cases {

struct MaskValue
{
    enum Kind
    {
        Decimal,
        Real,
        Date,
        DateTime,
        Time
    } kind;
    long long digits = 0;
    int scale = 0;
    double real = 0;
    QDate date;
    QTime time;
};

inline MaskValue dec(long long digits, int scale = 0)
{
    return {MaskValue::Decimal, digits, scale, 0, {}, {}};
}
inline MaskValue real(double v)
{
    return {MaskValue::Real, 0, 0, v, {}, {}};
}
inline MaskValue date(int y, int m, int d)
{
    return {MaskValue::Date, 0, 0, 0, QDate(y, m, d), {}};
}
inline MaskValue stamp(int y, int m, int d, int h, int n, int s)
{
    return {MaskValue::DateTime, 0, 0, 0, QDate(y, m, d), QTime(h, n, s)};
}
inline MaskValue time(int h, int n, int s)
{
    return {MaskValue::Time, 0, 0, 0, {}, QTime(h, n, s)};
}

struct Case
{
    MaskValue value;
    const char* mask;
    const char* text;
    const char* code;
};

inline const Case kCases[] = {
    {dec(3), "#,##0.##", "3", "#,##0.##"},
    {dec(125, -2), "#,##0.##", "1,25", "#,##0.##"},
    {dec(3), "000", "003", "000"},
    {dec(12345678, -4), "#,##0.00", "1 234,57", "#,##0.00"},
    {dec(-12345678, -4), "#,##0.00", "-1 234,57", "#,##0.00"},
    {dec(-40, -4), "#,##0.00", "0,00", "#,##0.00"}, // no "-0,00"
    {dec(5, -1), "0", "1", "0"},                    // half away from zero
    {dec(-5, -1), "0", "-1", "0"},
    {real(2.5), "0", "3", "0"},
    {real(-1234.565), "#,##0.00", "-1 234,57", "#,##0.00"},
    {dec(1000), "#,##0.## руб.", "1 000 руб.", "#,##0.##\" руб.\""},
    {dec(1234500, -4), "", "123,45", ""}, // no mask: the value's own digits
    {real(1234.5), "", "1234,5", ""},
    {dec(12345), "00 000", "12 345", "00\" \"000"},
    {dec(5), "00 000", "00 005", "00\" \"000"},
    {dec(5), "# ##0", "5", "#\" \"##0"},
    {dec(12345), "# ##0", "12 345", "#\" \"##0"},
    {dec(12345, -4), ",0.####", "1,2345", "#,##0.####"},
    {dec(12345678), ",0.####", "12 345 678", "#,##0.####"},
    {dec(7), "#.##", "7", "#.##"},
    {dec(0), "#.##", "0", "#.##"},
    {dec(-5), "0.00;(0.00)", "(5,00)", "0.00;\"(\"0.00\")\""},
    {dec(0), "0.00;-0.00;'нет'", "нет", "0.00;\"-\"0.00;\"нет\""},
    {real(0.5), "0%", "1%", "0\"%\""}, // "%" is text, the value is not scaled
    {date(2024, 3, 15), "dd.mm.yyyy", "15.03.2024", ""},
    {date(2024, 3, 5), "d.m.yy", "5.3.24", ""},
    {date(2024, 3, 15), "", "15.03.2024", ""},
    {date(2024, 3, 15), "mmmm yyyy", "март 2024", ""},
    {date(2024, 3, 15), "#,##0.00", "15.03.2024", "#,##0.00"}, // a number mask leaves a date alone
    {stamp(2024, 3, 15, 10, 20, 30), "dd.mm.yyyy hh:nn", "15.03.2024 10:20", ""},
    {stamp(2024, 3, 15, 10, 20, 30), "hh:mm", "10:20", ""}, // m after h: minutes
    {stamp(2024, 3, 15, 10, 20, 30), "", "15.03.2024 10:20:30", ""},
    {time(9, 5, 7), "h:nn:ss", "9:05:07", ""},
};

inline QLocale russian()
{
    return QLocale(QLocale::Russian, QLocale::Russia);
}

inline QString groups(QString text)
{
    return text.replace(QChar(0x00a0), QLatin1Char(' '));
}

} // namespace mask_cases
