#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <utility>
#include <vector>

namespace text {

// A display mask, read by the classic rules, so that a value reads the same on screen, in print and in a
// workbook.
//
// A number mask has "0" (a digit always shown), "#" (a digit shown when needed), "," anywhere in the
// integer part (digit groups), "." (the decimal point) and literal text, plain or in quotes, around or
// between the digits ("00 000"); up to three sections "positive;negative;zero", a negative section
// showing the value without its sign. Numbers round half away from zero; the separators are the
// locale's. A mask with no digit is a date pattern: d dd ddd dddd, m mm mmm mmmm (m after h: minutes),
// yy yyyy, h hh, n nn (minutes), s ss, z zzz, quoted literals; letters in any case.
// Without a mask a number shows its own digits (no trailing zeros of the fraction, no groups) and a
// date dd.mm.yyyy, a timestamp dd.mm.yyyy hh:nn:ss.
class DisplayMask
{
public:
    // One section of a number mask, as a spreadsheet's number style needs it.
    struct Section
    {
        QString prefix, suffix; // literal text before and after the digits
        bool grouping = false;
        int minInt = 0;  // integer digits always shown
        int minFrac = 0; // fraction digits always shown
        int maxFrac = 0; // fraction digits shown at most
        // Literal text between integer digits, by the count of integer digit places to its right.
        std::vector<std::pair<int, QString>> embedded;
    };

    DisplayMask() = default;
    explicit DisplayMask(const QString& mask);

    const QString& mask() const { return m_mask; }
    bool isEmpty() const { return m_mask.isEmpty(); }
    bool isNumber() const { return !m_sections.empty(); }
    const std::vector<Section>& sections() const { return m_sections; }

    // digits * 10^scale
    QString formatDecimal(__int128 digits, int scale, const QLocale& locale) const;
    QString formatReal(double value, const QLocale& locale) const;
    QString formatDate(QDate date, const QLocale& locale) const;
    QString formatDateTime(const QDateTime& value, const QLocale& locale) const;
    QString formatTime(QTime time, const QLocale& locale) const;

    // The number mask as a spreadsheet number format code ("," groups and "." the point whatever the
    // locale, literals quoted); empty for a mask that is not a number mask.
    QString sheetCode() const;

private:
    QString formatDigits(bool negative, bool zero, const QString& integer, const QString& fraction,
                         const Section& section, const QLocale& locale) const;
    const Section& sectionFor(bool negative, bool zero, bool& signShown) const;
    QString formatMoment(QDate date, QTime time, const QLocale& locale) const;

    QString m_mask;
    std::vector<Section> m_sections;
};

} // namespace text
