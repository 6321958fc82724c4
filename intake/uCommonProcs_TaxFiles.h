#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The prefix the names of a territory's files carry from their 8th character: the ОКТМО code
// without blanks, cut to 2 characters for the region (level 0), 5 for a municipal district
// (level 1), whole for a city district or settlement (level 2).
QString TerritoryPrefix(const QString& oktmoCode, int level);
// The names of the folder's tax-service files: TAX*.txt in any case, 26 characters long, the
// prefix from the 8th character; sorted, so every reader takes them in one order.
QStringList TaxFileNames(const QString& folder, const QString& prefix);
// Archives that the checks refuse (".arj", ".rar" or ".zip" in the name).
bool IsArchiveName(const QString& name);

// The state date of a file: its name's month and year against the date of its ИДФАЙЛ. The
// file's date falls in the month after the name's; when it does not, the name decides the
// month and the text warns of it. The day is kept, or the last day of a shorter month.
struct TStateDate
{
    QDate date;
    QString warning; // empty when the dates agree
};
// nameMonthYear: characters 16-19 of the name (MMYY); idFileValue: the ИДФАЙЛ value.
// Throws EVetlan when a part is not a number.
TStateDate StateDateOf(const QString& nameMonthYear, const QString& idFileValue);
// The state date of the first file of the folder that gives one, "DD.MM.YYYY"; empty when
// none does. A disagreement is shown in a message box; a file that cannot be read is logged.
QString GetTaxFilesStateDate(const QString& folder, const QString& prefix);
// The reporting period: the month before the state date's month.
struct TPeriod
{
    int year = 0, month = 0;
};
TPeriod PeriodOfStateDate(const QDate& stateDate);
