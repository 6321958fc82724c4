#pragma once

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

// Saves the widget as drawn into the folder VETLAN_SCREENSHOTS names (made if missing), to be
// looked at by hand. Unset, nothing is written: a test run leaves no files and two runs share none.
inline void SaveScreenshot(QWidget& w, const QString& fileName)
{
    const QString dir = qEnvironmentVariable("VETLAN_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w.grab().save(QDir(dir).filePath(fileName));
}
