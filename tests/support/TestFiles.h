#pragma once

#include "platform/text/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QString>

// A Windows-1251 text file as text; empty when it cannot be read.
inline QString ReadCp1251File(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? text::fromCp1251(f.readAll()) : QString();
}

// The query files of the installation the build laid out, enciphered ones included, and their
// key, into the program folder appPath (with its "/").
inline void CopyInstalledQueries(const QString& appPath)
{
    QDir().mkpath(appPath + QStringLiteral("query"));
    const QDir installed(QStringLiteral(VETLAN_APP_DIR "/query"));
    for (const QString& name : installed.entryList(QDir::Files))
        QFile::copy(installed.filePath(name), appPath + QStringLiteral("query/") + name);
    QFile::copy(QStringLiteral(VETLAN_APP_DIR "/SqlKey.ini"), appPath + QStringLiteral("SqlKey.ini"));
}
