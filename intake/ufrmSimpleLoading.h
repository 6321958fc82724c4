#pragma once

#include "intake/uLoadPipeline.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

namespace Ui {
class TfrmSimpleLoading;
}

// The window that runs one load on the GUI thread and lists its steps: it serves its events at the
// load's check points, so "Отменить" takes effect at the next one. Its result is Rejected however it ends.
class TfrmSimpleLoading : public QDialog, private ILoadHost
{
    Q_OBJECT
public:
    // The skip questions are owned by the owner of the parent (the main window), the file-error
    // question by this window.
    TfrmSimpleLoading(TDbContext& ctx, const TLoadOrder& order, IOktmoRecoding& recoding,
                      QWidget* parent = nullptr);
    ~TfrmSimpleLoading() override;

    // "Начать": runs the load and returns once it has ended.
    void btnStartClick();
    // What the load's end brought; empty before it.
    const std::optional<TLoadEnd>& loadEnd() const { return m_end; }
    bool loading() const { return m_state == TState::Running; }
    // The longest span between two rounds of served events, and the stage it fell in.
    qint64 longestStallMs() const { return m_longestStallMs; }
    const QString& longestStallStage() const { return m_longestStallStage; }
    // The pipeline's stage times of the last load.
    const TLoadTimes& times() const { return m_times; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    enum class TState
    {
        Before,
        Running,
        Ended,
    };

    void tmTimer();
    // The question before "Начать"; true when the window may close.
    bool cancelQuery();
    void appendPending();
    // A question of the load, shown unless the load was asked to stop; true for `go`.
    bool ask(QWidget* owner, QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButton go,
             QMessageBox::StandardButton stop);

    // ILoadHost
    bool askSkipFile(const QString& text) override;
    bool askFileError(const QString& text) override;
    void showError(const QString& text) override;
    void idle() override;
    bool notesWanted() const override { return true; }
    void note(const QString& line) override;
    void loadEnded(const TLoadEnd& end) override;

    std::unique_ptr<Ui::TfrmSimpleLoading> ui;
    TDbContext& m_ctx;
    TLoadOrder m_order;
    IOktmoRecoding& m_recoding;
    QPointer<QWidget> m_questionsOwner;
    TLoadPipeline* m_pipeline = nullptr; // while the load runs
    TState m_state = TState::Before;
    bool m_closeWanted = false;
    std::optional<TLoadEnd> m_end;
    TLoadTimes m_times;
    QTimer m_tm;
    QStringList m_pending; // memo lines not shown yet
    bool m_clearStatus = false;
    QString m_stage; // the last line that was no document's
    QElapsedTimer m_sinceServed;
    qint64 m_longestStallMs = 0;
    QString m_longestStallStage;
};
