#pragma once

#include "intake/uLoadPipeline.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TfrmLoadProgress;
}
class TLoadDataThread;

// "HH:MM:SS" of a span, "99:59:59" from 100 hours on.
QString ClockText(qint64 ms);
// "<h> ч. <m> мин. <s> сек." of a span.
QString DurationText(qint64 ms);
// The time still to go when bytesRead of totalBytes took elapsedMs; negative when nothing can be said.
qint64 RemainingMs(qint64 totalBytes, qint64 bytesRead, qint64 elapsedMs);
// The sum of the declared documents (КОЛДОК) of the files; a file that cannot be read adds nothing and
// is logged.
qint64 GetTotalDocumentCount(const QString& folder, const QStringList& names);

// The window that runs one load on its worker and follows it: counters, pause, cancel, the end.
class TfrmLoadProgress : public QDialog
{
    Q_OBJECT
public:
    // The order and the recoding are used until the window has closed; the context must be left alone
    // by everyone else meanwhile.
    TfrmLoadProgress(TDbContext& ctx, const TLoadOrder& order, IOktmoRecoding& recoding,
                     QWidget* parent = nullptr);
    ~TfrmLoadProgress() override;

    // Starts the load; the window is then shown by exec(). The result is Accepted only for a load that
    // ended with its resource loaded.
    int exec() override;
    // What the end notice brought; empty before it.
    const std::optional<TLoadEnd>& loadEnd() const { return m_end; }
    // The worker's counters while it lives; null once it has been freed.
    const TLoadProgress* progress() const;
    // The ID of the resource this load made, once it is loaded.
    QString loadedResourceId() const;
    // Shows the protocol of the resource; the caller installs it (the end's question offers it).
    std::function<void(const QString& resourceId)> showProtocol;

    // The timer's refresh, also run at once by the tests.
    void tmTimerTimer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    enum class TState
    {
        Running,
        Held,      // paused by the user
        Asking,    // the cancel question is shown
        Finishing, // the finishing steps run: nothing can stop them
        Cancelling,
        Ended,
    };

    void btnPauseClick();
    // The close box, Esc and "Отмена" while the load runs.
    void cancelQuery();
    void loadFinished(const TLoadEnd& end);
    void ended(const TLoadEnd& end);
    // Serves the events until the worker has ended: it may wait for this thread.
    void waitForWorker();

    std::unique_ptr<Ui::TfrmLoadProgress> ui;
    TDbContext& m_ctx;
    std::unique_ptr<TLoadDataThread> m_thread;
    QTimer m_timer;
    QElapsedTimer m_started;
    qint64 m_totalDocuments = 0;
    TState m_state = TState::Running;
    std::optional<TLoadEnd> m_end;
    std::optional<TLoadEnd> m_deferredEnd; // an end that came while the cancel question was shown
};
