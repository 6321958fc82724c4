#pragma once

#include "platform/text/Cp1251.h"

#include <QFile>
#include <QString>

// A Windows-1251 text file as text; empty when it cannot be read.
inline QString ReadCp1251File(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? text::fromCp1251(f.readAll()) : QString();
}
