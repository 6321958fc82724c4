#include "platform/os/MailTo.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace os {

namespace {

// Whether the desktop names a program for mail links; true when it cannot be asked.
bool mailProgramRegistered()
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return true;
    QProcess p;
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit)
        return true;
    return !p.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool openMailTo(const QUrl& mailto)
{
    return mailProgramRegistered() && QDesktopServices::openUrl(mailto);
}

} // namespace os
