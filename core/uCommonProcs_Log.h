#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <initializer_list>

// Appends an entry to Logs/Log.log beside the program. Thread-safe: entries never interleave.
void WriteLog(const QString& text);

// Entries of one thread written to the log together, each stamped when it was added: a loop that logs
// per record opens the log once per batch, not per entry. A batch is written when it has grown or aged a
// second, at flush() and at its end; the caller flushes it before logging anything else itself.
class TLogBatch
{
public:
    TLogBatch() = default;
    ~TLogBatch();
    TLogBatch(const TLogBatch&) = delete;
    TLogBatch& operator=(const TLogBatch&) = delete;

    void add(const QString& text);
    // A text already in Windows-1251, as WriteLog would write it encoded; in parts, the parts joined.
    void addCp1251(QByteArrayView text);
    void addCp1251(std::initializer_list<QByteArrayView> parts);
    void flush();

private:
    QByteArray m_entries; // Windows-1251, as written
    // The stamps' clock: one reading an entry serves its stamp and the batch's age.
    std::chrono::system_clock::time_point m_first;
};

// The log's path; a test may point the log elsewhere.
QString LogFileName();
void SetLogFileName(const QString& path);
