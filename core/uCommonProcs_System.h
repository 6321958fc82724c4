#pragma once

#include <QString>

class QWidget;

struct TFileVersion
{
    int major = 0, minor = 0, release = 0, build = 0;
};

// The program's version as major.minor.release.build. Linux files carry no version
// resources, so only the program's own file has one (set by the build).
bool GetFileVersion(const QString& fileName, TFileVersion& version);
QString GetAppVersion();
QString GetOsCaption();
QString GetWindowsVersionName();
QString GetFileSystemName(const QString& path);

enum class TBalloonIcon
{
    None,
    Info,
    Warning,
    Error
};
// A balloon over the control with the title and the text ("##" is a line break). The caller
// deletes the returned window.
QWidget* ShowBalloonHint(QWidget* control, const QString& title, const QString& text, TBalloonIcon icon);

// Asks the application to end once its event loop runs; the splash and long loops watch it.
void RequestTerminate();
bool TerminateRequested();

// The system asks the program to end (a logout, a kill): windows close without asking anything, and a
// running job stops as its cancel button would stop it.
void RequestSystemClose();
bool SystemCloseRequested();
