#include "core/uCommonProcs_Log.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Files.h"
#include "platform/text/Cp1251.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <mutex>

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

void WriteLog(const QString& text)
{
    const QString path = LogFileName();
    // One stamp whatever the locale, and CR LF inside an entry as between entries.
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QString entry = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) +
                          QStringLiteral(": ") + body + QStringLiteral("\r\n\r\n");
    QString failure;
    {
        std::lock_guard lock(logMutex());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(text::toCp1251(entry)) < 0 ||
            !file.flush())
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
