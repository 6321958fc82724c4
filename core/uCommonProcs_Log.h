#pragma once

#include <QString>

// Appends an entry to Logs/Log.log beside the program. Thread-safe: entries never interleave.
void WriteLog(const QString& text);

// The log's path; a test may point the log elsewhere.
QString LogFileName();
void SetLogFileName(const QString& path);
