/*
 * Splits a CSV line into fields, dropping the enclosing quotes and keeping the commas between
 * them.
 */
#pragma once

#include <QString>
#include <QStringList>

// One line of CSV as the runner writes it.
inline QStringList CsvFields(const QString& line)
{
    // Starting with one empty field makes an empty line give one field and "a," two.
    QStringList fields{QString()};
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        // Tested before the single quote, so that "a""b" gives a"b.
        if (quoted && ch == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"'))
            fields.back() += line[++i];
        else if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (ch == QLatin1Char(',') && !quoted)
            fields << QString();
        else
            fields.back() += ch;
    }
    return fields;
}
