#include "core/uCommonProcs_Text.h"

#include <QRegularExpression>

QString KeyOfLine(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : line.left(colon).trimmed();
}

QString ValueOfLine(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    return colon < 0 ? line.trimmed() : line.mid(colon + 1).trimmed();
}

QString MonthName(int month)
{
    static const char* const names[] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                        "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    if (month < 1 || month > 12)
        return QStringLiteral("неизвестный месяц");
    return QString::fromUtf8(names[month - 1]);
}

bool RegexMatch(const QString& pattern, const QString& text)
{
    const QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
    return re.isValid() && re.match(text).hasMatch();
}

bool IsInteger(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok, 10);
    return ok && !text.trimmed().isEmpty();
}

QString ElapsedClockText(qint64 ms)
{
    const qint64 hours = ms / 3600000;
    const qint64 minutes = ms / 60000 - hours * 60;
    const qint64 seconds = ms / 1000 - hours * 3600 - minutes * 60;
    auto two = [](qint64 n) {
        return (QStringLiteral("0") + QString::number(n)).right(2);
    };
    return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(seconds);
}

QString ElapsedTimeText(const QString& separator, const QDateTime& start)
{
    const qint64 s = std::abs(start.secsTo(QDateTime::currentDateTime()));
    auto two = [](qint64 v) {
        return QString::number(v).rightJustified(2, QLatin1Char('0'));
    };
    return two(s / 3600) + separator + two((s / 60) % 60) + separator + two(s % 60);
}

bool SplitText(const QString& text, QChar delimiter, QStringList& list)
{
    list.clear();
    if (text.isEmpty())
        return true;
    QStringList parts = text.split(delimiter);
    const QString rest = parts.takeLast();
    list = parts;
    if (!rest.trimmed().isEmpty())
        list << rest;
    return true;
}

void IncCounter(QStringList* list, const QString& name)
{
    if (!list)
        return;
    const QString prefix = name + QLatin1Char('=');
    for (QString& line : *list) {
        if (line.startsWith(prefix)) {
            line = prefix + QString::number(line.mid(prefix.size()).toLongLong() + 1);
            return;
        }
    }
    list->append(prefix + QLatin1Char('1'));
}

QString ReportQuoted(const QString& value)
{
    QString text = value;
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString OktmoCodeLaidOut(const QString& text)
{
    static const QRegularExpression laidOut(QStringLiteral("^[0-9]{2} [0-9]{3} [0-9]{3}$"));
    static const QRegularExpression digits(QStringLiteral("^([0-9]{2})([0-9]{3})([0-9]{3})([0-9]{3})?$"));
    if (laidOut.match(text).hasMatch())
        return text;
    const QRegularExpressionMatch m = digits.match(text);
    if (!m.hasMatch())
        return {};
    return m.captured(1) + QLatin1Char(' ') + m.captured(2) + QLatin1Char(' ') + m.captured(3);
}
