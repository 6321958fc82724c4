#include "platform/fb/Database.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The main of the tests of widget-free code: no QApplication, so a message box goes where a runner's
// goes (the standard error and the log).
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fb::useLockFolderIfUnset(QCoreApplication::applicationDirPath() + QStringLiteral("/fblock"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
