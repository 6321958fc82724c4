#include "core/uCommonProcs_Log.h"
#include "core/ufrmErrorBox.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

// In the window, a log that cannot be written is told in one error box per run, not one per entry.
TEST(LogFailureTest, ALogThatCannotBeWrittenIsToldOnce)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("Logs/Log.log"));
    ASSERT_TRUE(QDir().mkpath(log)); // a folder where the log belongs: no user can write it
    SetLogFileName(log);
    int boxes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<TfrmErrorBox*>(w); box && box->isVisible()) {
                ++boxes;
                box->accept();
            }
    });
    closer.start(10);
    for (int i = 0; i < 3; ++i)
        WriteLog(QStringLiteral("Запись %1").arg(i));
    closer.stop();
    SetLogFileName({});
    EXPECT_EQ(boxes, 1);
}
