#pragma once

#include "intake/uFormatCheck.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IOktmoRecoding;
class QTimer;
class TDbContext;
class TVetlanState;

namespace Ui {
class TfrmControlProgress;
}

// The format check's dialog: the files are chosen when it shows, "Начать" checks them on the GUI thread
// with the counters refreshed every second, and the results open when the run ends.
class TfrmControlProgress : public QDialog, private ICheckHost
{
    Q_OBJECT
public:
    TfrmControlProgress(TVetlanState& state, IOktmoRecoding& recoding, QWidget* owner);
    ~TfrmControlProgress() override;

    // Full paths in the order chosen; the dialog asks for them when it shows with none.
    QStringList SelectedFiles;
    // Shows what a finished run found in place of the results window; the dialog's own boxes follow.
    std::function<void(TfrmControlProgress& dialog, const TCheckFindings& findings)> showFindings;

    // "Начать" / "Повторить".
    void btnStartClick();
    bool running() const { return m_check != nullptr; }
    // "Отмена", Esc and the close box: a run stops at its next group or file, unregistered.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // ICheckHost
    TRepeatAnswer askRepeat(const QString& text) override;
    void fileFailed(const QString& text) override;
    void stage(const QString& text) override;
    void idle() override;

    void btnCancelClick();
    void tmTimerTimer();
    void showCounters(const TCheckProgress& progress);
    bool chooseFiles(int helpContext);
    // The run's own time: what questions waited for the user is left out.
    std::int64_t checkTime() const;
    template <typename F> auto whileAsking(F ask);
    void showResults(const TFormatCheck& check);

    std::unique_ptr<Ui::TfrmControlProgress> ui;
    TVetlanState& m_state;
    TDbContext& m_ctx;
    IOktmoRecoding& m_recoding;
    QTimer* tmTimer;
    QElapsedTimer m_started;
    QElapsedTimer m_asked;           // valid while a question waits
    std::int64_t m_waited = 0;       // ms that the questions of the run waited
    TFormatCheck* m_check = nullptr; // while a run goes on
    bool m_shown = false;
};
