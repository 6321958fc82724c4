#include "platform/fb/Database.h"
#ifdef VETLAN_TEST_DIALOG_WINDOWS
#include "core/uCommonProcs_DialogWindows.h"
#endif

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Test discovery runs the binary at build time, outside CTest's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef VETLAN_TEST_DIALOG_WINDOWS
    InstallDialogWindows(); // as the program does: the boxes of core show as windows
#endif
    fb::useLockFolderIfUnset(QCoreApplication::applicationDirPath() + QStringLiteral("/fblock"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
