#include "core/uCommonProcs_System.h"

#include "platform/os/BalloonTip.h"
#include "platform/os/SystemFacts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QStringList>

#include <atomic>

#ifndef VETLAN_VERSION
#define VETLAN_VERSION "0.0.0.0"
#endif

bool GetFileVersion(const QString& fileName, TFileVersion& version)
{
    if (QFileInfo(fileName).canonicalFilePath() !=
        QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
        return false;
    const QStringList parts = QStringLiteral(VETLAN_VERSION).split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    version = {parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()};
    return true;
}

QString GetAppVersion()
{
    TFileVersion v;
    if (!GetFileVersion(QCoreApplication::applicationFilePath(), v))
        return QStringLiteral("0.0.0.0");
    return QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
}

QString GetOsCaption()
{
    return os::osCaption();
}

QString GetWindowsVersionName()
{
    return GetOsCaption();
}

QString GetFileSystemName(const QString& path)
{
    return os::fileSystemName(path);
}

QWidget* ShowBalloonHint(QWidget* control, const QString& title, const QString& text, TBalloonIcon icon)
{
    QString shown = text;
    shown.replace(QStringLiteral("##"), QStringLiteral("\r\n"));
    auto* tip = new os::BalloonTip(control, title, shown, static_cast<os::BalloonTip::Icon>(icon));
    tip->show();
    return tip;
}

namespace {
std::atomic<bool> terminateRequested{false};
std::atomic<bool> systemCloseRequested{false};
} // namespace

void RequestTerminate()
{
    terminateRequested = true;
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TerminateRequested()
{
    return terminateRequested;
}

void RequestSystemClose()
{
    systemCloseRequested = true;
}

bool SystemCloseRequested()
{
    return systemCloseRequested;
}
