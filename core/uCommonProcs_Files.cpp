/*
 * Locates the program's own files and reads them as text or for their size. ResolvePathNoCase
 * corrects the letter case of a path against the disk, and its result can then go to ReadTextFile
 * or GetFileSizeSafe, which open the name exactly as they get it.
 */
#include "core/uCommonProcs_Files.h"

#include "core/EVetlan.h"
#include "platform/text/Cp1251.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString AppPath()
{
    // Qt needs the application object to exist before it can tell this folder.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString ResolvePathNoCase(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QStringList parts = QDir::fromNativeSeparators(path).split(QLatin1Char('/'));
    QString resolved = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // A leading or doubled slash yields an empty part.
        if (part.isEmpty())
            continue;
        const QString candidate = resolved + part;
        // An exact spelling wins at each level, and only a missing one costs a folder listing:
        // with "data/list.txt" on disk, "Data/List.txt" first becomes "data/", then "list.txt" is
        // sought there.
        if (!QFileInfo::exists(candidate)) {
            const QDir dir(resolved.isEmpty() ? QStringLiteral(".") : resolved);
            QString match;
            for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System)) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    match = entry;
                    break;
                }
            }
            if (match.isEmpty())
                return path;
            resolved += match;
        } else {
            resolved = candidate;
        }
        if (i + 1 < parts.size())
            resolved += QLatin1Char('/');
    }
    return resolved;
}

QString ReadTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EVetlan(QStringLiteral("Не удалось открыть файл %1: %2").arg(path, file.errorString()));
    return text::fromCp1251(file.readAll());
}

qint64 GetFileSizeSafe(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.size();
}
