#include "core/uCommonProcs_Log.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Files.h"
#include "platform/text/AppendParts.h"
#include "platform/text/Cp1251.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <atomic>
#include <mutex>
#include <utility>

namespace {

std::mutex& logMutex()
{
    static std::mutex m;
    return m;
}

QString& logPath()
{
    static QString path;
    return path;
}

// A log that cannot be written is told once, not at every entry; the telling itself may log.
std::atomic<bool>& failureTold()
{
    static std::atomic<bool> told{false};
    return told;
}

} // namespace

QString LogFileName()
{
    std::lock_guard lock(logMutex());
    return logPath().isEmpty() ? AppPath() + QStringLiteral("Logs/Log.log") : logPath();
}

void SetLogFileName(const QString& path)
{
    std::lock_guard lock(logMutex());
    logPath() = path;
    failureTold() = false;
}

namespace {

// The stamp of a second, made once a second: a batch of a load may add many entries in one.
const QByteArray& stampOf(qint64 second)
{
    thread_local qint64 stamped = -1;
    thread_local QByteArray stamp;
    if (second != stamped) {
        stamped = second;
        stamp =
            QDateTime::fromSecsSinceEpoch(second).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")).toLatin1();
    }
    return stamp;
}

// The entry of a Windows-1251 text given in parts: one stamp whatever the locale, and CR LF inside an
// entry as between entries.
void appendEntry(QByteArray& entries, QByteArrayView stamp, std::initializer_list<QByteArrayView> parts)
{
    bool lines = false;
    for (const QByteArrayView part : parts)
        lines = lines || part.contains('\n');
    if (!lines) {
        QVarLengthArray<QByteArrayView, 16> all;
        all.append(stamp);
        all.append(": ");
        all.append(parts.begin(), qsizetype(parts.size()));
        all.append("\r\n\r\n");
        text::appendParts(entries, all);
        return;
    }
    QByteArray body;
    text::appendParts(body, parts);
    body.replace("\r\n", "\n").replace("\n", "\r\n");
    text::appendParts(entries, {stamp, ": ", body, "\r\n\r\n"});
}

void appendToLog(const QByteArray& entries)
{
    const QString path = LogFileName();
    QString failure;
    {
        std::lock_guard lock(logMutex());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(entries) < 0 || !file.flush())
            failure = file.errorString();
    }
    // The log never stops its caller: the entry is lost and the user told.
    if (!failure.isEmpty() && !failureTold().exchange(true))
        ShowErrorText(
            QStringLiteral("Произошла ошибка при попытке записи данных в файл.\r\n"
                           "Убедитесь, что у Вас имеются все необходимые права для выполнения операций "
                           "записи на диск.\r\nТекущая директория: ") +
            AppPath() + QStringLiteral("\r\n\r\n") + failure);
}

} // namespace

void WriteLog(const QString& text)
{
    QByteArray entry;
    appendEntry(entry, stampOf(QDateTime::currentSecsSinceEpoch()), {text::toCp1251(text)});
    appendToLog(entry);
}

TLogBatch::~TLogBatch()
{
    flush();
}

void TLogBatch::add(const QString& text)
{
    addCp1251(text::toCp1251(text));
}

void TLogBatch::addCp1251(QByteArrayView text)
{
    addCp1251({text});
}

void TLogBatch::addCp1251(std::initializer_list<QByteArrayView> parts)
{
    constexpr qsizetype kBatchBytes = qsizetype(1) << 16;
    const auto now = std::chrono::system_clock::now();
    if (m_entries.isEmpty())
        m_first = now;
    appendEntry(m_entries, stampOf(std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count()),
                parts);
    // A clock set back flushes too, or the batch would wait for its size.
    if (m_entries.size() >= kBatchBytes || now - m_first >= std::chrono::seconds(1) || now < m_first)
        flush();
}

void TLogBatch::flush()
{
    if (m_entries.isEmpty())
        return;
    const QByteArray entries = std::exchange(m_entries, QByteArray());
    appendToLog(entries);
}
