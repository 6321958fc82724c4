/*
 * Finds tax files by name and works out which state date and reporting period they stand for.
 * GetTaxFilesStateDate walks the names from TaxFileNames, reads each file up to its ИДФАЙЛ line
 * and lets StateDateOf weigh that date against the name; PeriodOfStateDate then steps back one
 * month.
 */
#include "intake/uCommonProcs_TaxFiles.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "intake/uTaxFastPaths.h"
#include "intake/uTaxFileReader.h"
#include "intake/uTaxRules.h"
#include "platform/text/Cp1251.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Empty text fails the conversion too, so a date cut short raises an error and does not turn into
// zeros.
int number(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw EVetlan(QStringLiteral("\"%1\" не является числом").arg(text));
    return n;
}

// A day that the month does not have becomes its last day.
QDate dayOfMonth(int year, int month, int day)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        throw EVetlan(QStringLiteral("Неверная дата %1.%2.%3").arg(day).arg(month).arg(year));
    return QDate(year, month, std::clamp(day, 1, first.daysInMonth()));
}

} // namespace

QString TerritoryPrefix(const QString& oktmoCode, int level)
{
    QString code = oktmoCode;
    code.remove(QLatin1Char(' '));
    // For "46 701 000" the result is "46" at level 0, "46701" at level 1 and "46701000" at any
    // other level.
    return level == 0 ? code.left(2) : level == 1 ? code.left(5) : code;
}

QStringList TaxFileNames(const QString& folder, const QString& prefix)
{
    const QDir dir(folder);
    QStringList names;
    for (const QFileInfo& entry : dir.entryInfoList({QStringLiteral("TAX*.txt")}, QDir::Files | QDir::Hidden,
                                                    QDir::Name | QDir::IgnoreCase)) {
        const QString name = entry.fileName();
        // The length counts the extension. It also guarantees that the month and year taken later
        // from positions 16-19 exist.
        if (name.size() == 26 && name.mid(7, prefix.size()) == prefix)
            names << name;
    }
    return names;
}

bool IsArchiveName(const QString& name)
{
    // The extension may stand anywhere in the text, so "data.zip.001" is an archive as well.
    const QString lower = name.toLower();
    return lower.contains(QLatin1String(".arj")) || lower.contains(QLatin1String(".rar")) ||
           lower.contains(QLatin1String(".zip"));
}

TStateDate StateDateOf(const QString& nameMonthYear, const QString& idFileValue)
{
    const QString MM = nameMonthYear.left(2);
    const QString YYYY = QStringLiteral("20") + nameMonthYear.mid(2, 2);
    const QString dateText = IdFileDateText(idFileValue);
    const QString Y = dateText.left(4), M = dateText.mid(4, 2), D = dateText.mid(6, 2);
    const int nameMonth = number(MM), nameYear = number(YYYY);
    const int year = number(Y), month = number(M), day = number(D);
    // Name 0324 with file date 20240415 agrees, as 4 - 3 = 1. The second case is the turn of the
    // year: name 1223 with 20240110.
    const bool agree = (year == nameYear && month - nameMonth == 1) ||
                       (year - nameYear == 1 && M == QLatin1String("01") && MM == QLatin1String("12"));
    if (agree)
        return {dayOfMonth(year, month, day), {}};
    // The name wins: 0124 with file date 20240531 gives February 2024, and day 31 is cut to
    // 29.02.2024. December rolls over to January of the next year.
    const int stateMonth = nameMonth == 12 ? 1 : nameMonth + 1;
    const int stateYear = nameMonth == 12 ? nameYear + 1 : nameYear;
    const QString warning =
        QStringLiteral("Даты внутри файла и в названии файла не коррелируют:\n\r") +
        QStringLiteral("Дата внутри файла ") + D + QLatin1Char('.') + M + QLatin1Char('.') + Y +
        QStringLiteral("\n\r") + QStringLiteral("Дата в названии файла ") + D + QLatin1Char('.') + MM +
        QLatin1Char('.') + YYYY + QStringLiteral("ВНИМАНИЕ. Отчетный период будет переопределен на ") + MM +
        QLatin1Char('.') + YYYY;
    return {dayOfMonth(stateYear, stateMonth, day), warning};
}

QString GetTaxFilesStateDate(const QString& folder, const QString& prefix)
{
    for (const QString& name : TaxFileNames(folder, prefix)) {
        try {
            TTaxFileReader reader(QDir(folder).filePath(name));
            QString idFile;
            bool found = false;
            while (!found && reader.readLine()) {
                if (TTaxFileReader::keyIs(reader.line().Key, text::toCp1251(u"ИДФАЙЛ"))) {
                    idFile = text::fromCp1251(reader.line().Value);
                    found = true;
                }
            }
            if (!found)
                continue;
            const TStateDate state = StateDateOf(name.mid(15, 4), idFile);
            if (!state.warning.isEmpty())
                ShowMessageBox(state.warning, QStringLiteral("Сообщение"));
            return state.date.toString(QStringLiteral("dd.MM.yyyy"));
        } catch (const EVetlan& e) {
            // An EVetlan error costs only this file; the loop goes on to the next name.
            WriteLog(QStringLiteral("Во время получения даты файла произошла ошибка: ") + e.message());
        }
    }
    return {};
}

TPeriod PeriodOfStateDate(const QDate& stateDate)
{
    // January belongs to December of the year before: 15.01.2024 gives 12.2023. An invalid date
    // has month 0 and would also land here, so it must be checked beforehand.
    if (stateDate.month() < 2)
        return {stateDate.year() - 1, 12};
    return {stateDate.year(), stateDate.month() - 1};
}
