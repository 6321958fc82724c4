#include "core/uCommonProcs_Log.h"
#include "core/ufrmErrorBox.h"
#include "platform/text/Cp1251.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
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

// A batch writes the bytes WriteLog would have written, entry by entry, in their order.
TEST(LogFailureTest, ABatchWritesWhatWriteLogWould)
{
    QTemporaryDir dir;
    const QStringList texts = {QStringLiteral("Пропущена запись: ИДДОК= 1; ОКТМО=; КБК=182"),
                               QStringLiteral("две\r\nстроки\nи ещё"), QString(), QStringLiteral("\r")};
    const auto written = [&dir](const QString& name, const std::function<void()>& write) {
        SetLogFileName(dir.filePath(name));
        write();
        SetLogFileName({});
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The stamps may differ by a second.
        return QString::fromLatin1(file.readAll().toHex())
            .replace(
                QRegularExpression(QStringLiteral("(3[0-9]){2}2e(3[0-9]){2}2e(3[0-9]){4}20(3[0-9]){2}3a(3["
                                                  "0-9]){2}3a(3[0-9]){2}")),
                QStringLiteral("stamp"));
    };
    const QString plain = written(QStringLiteral("plain.log"), [&texts] {
        for (const QString& text : texts)
            WriteLog(text);
    });
    const QString batched = written(QStringLiteral("batch.log"), [&texts] {
        TLogBatch batch;
        for (const QString& text : texts)
            batch.add(text);
        batch.addCp1251(QByteArrayView("\xCF\xF0\xEE"));
    });
    EXPECT_EQ(plain.count(QStringLiteral("stamp")), texts.size());
    EXPECT_EQ(batched, plain + QStringLiteral("stamp3a20cff0ee0d0a0d0a"));
    // In parts, split where a line end would be taken apart: CR and LF in two parts are still one end.
    const QString parts = written(QStringLiteral("parts.log"), [&texts] {
        TLogBatch batch;
        for (const QString& text : texts) {
            const QByteArray bytes = text::toCp1251(text);
            const qsizetype cut = bytes.contains('\r') ? bytes.indexOf('\r') + 1 : bytes.size() / 2;
            batch.addCp1251({QByteArrayView(bytes).first(cut), QByteArrayView(bytes).sliced(cut)});
        }
    });
    EXPECT_EQ(parts, plain);
}
