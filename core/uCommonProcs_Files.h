#pragma once

#include <QString>

// The program's folder, with a trailing "/".
QString AppPath();

// The path of a file of the program's own, found without regard to case (files and folders
// spelled "Reports" or "reports" alike); the path as given when nothing matches.
QString ResolvePathNoCase(const QString& path);

// The size of a file, -1 when it cannot be opened for reading.
qint64 GetFileSizeSafe(const QString& fileName);

// A Windows-1251 text file; throws EVetlan when it cannot be read.
QString ReadTextFile(const QString& path);
