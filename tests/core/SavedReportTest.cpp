// "Открыть..." of the main menu: a report saved as prepared pages shows again in the preview; a damaged
// file gives the error box naming it.
#include "core/uVetlanState.h"
#include "core/ufrmErrorBox.h"
#include "core/ufrmVetlanMain.h"
#include "platform/report/preview/PreviewWindow.h"
#include "platform/report/storage/PreparedFile.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

namespace {

// Closes the preview and the error box "Открыть..." opens, remembering what they showed.
class OpenAnswerer
{
public:
    // The timer ticks only while an event loop runs, here the one of the modal window, so the
    // object must exist before the call that opens a window.
    OpenAnswerer()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* preview = qobject_cast<report::PreviewWindow*>(modal)) {
                // The report is copied out before the window is closed, so the test can compare it
                // afterwards.
                shown = preview->report();
                preview->reject();
            } else if (auto* box = qobject_cast<TfrmErrorBox*>(modal)) {
                errors << box->incomingText();
                box->reject();
            }
        });
        m_timer.start();
    }
    std::optional<report::PreparedReport> shown;
    QStringList errors;

private:
    QTimer m_timer;
};

} // namespace

TEST(SavedReportTest, ASavedReportReopensWithItsPagesAndADamagedOneIsNamed)
{
    TVetlanState state;
    TfrmVetlanMain window(state);
    QTemporaryDir dir;
    report::PreparedReport saved;
    saved.title = QStringLiteral("Свод по КБК");
    saved.pages.push_back(report::PreparedPage{QSizeF(210, 297), {}});
    // One portrait and one landscape page, so pages in the wrong order would not equal the saved
    // ones.
    saved.pages.push_back(report::PreparedPage{QSizeF(297, 210), {}});
    const QString good = dir.filePath(QStringLiteral("Свод.fp3"));
    report::savePrepared(saved, good);
    {
        // The inner scope ends this answerer and its timer before the second one starts; with both
        // alive, the error could land in the wrong list.
        OpenAnswerer answer;
        window.OpenSavedReport(good);
        ASSERT_TRUE(answer.shown.has_value());
        EXPECT_EQ(*answer.shown, saved);
        EXPECT_TRUE(answer.errors.isEmpty());
    }

    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const QString cut = dir.filePath(QStringLiteral("Обрезанный.fp3"));
    QFile damaged(cut);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The first half of a valid file: it begins correctly and breaks off early, and 101 bytes
    // would leave 50.
    damaged.write(bytes.left(bytes.size() / 2));
    damaged.close();
    OpenAnswerer answer;
    window.OpenSavedReport(cut);
    EXPECT_FALSE(answer.shown.has_value());
    // Exactly one box is expected, and the assertion also keeps front() from being called on an
    // empty list.
    ASSERT_EQ(answer.errors.size(), 1);
    EXPECT_TRUE(answer.errors.front().contains(cut)) << answer.errors.front().toStdString();
}
