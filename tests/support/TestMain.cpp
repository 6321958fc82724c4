#include "platform/fb/Database.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Test discovery runs the binary at build time, outside CTest's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fb::useLockFolderIfUnset(QCoreApplication::applicationDirPath() + QStringLiteral("/fblock"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
