#pragma once

#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/uFormatCheck.h"
#include "intake/uReceptionCheck.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class QTimer;
class TDbContext;
class TVetlanState;

namespace Ui {
class TfrmReceiveProgress;
}

// The reception check's dialog: the files are chosen when it shows, "Начать" checks them on the GUI
// thread with the counters refreshed every second, and the run ends with its error files, its question
// and the protocol.
class TfrmReceiveProgress : public QDialog, private ICheckHost
{
    Q_OBJECT
public:
    TfrmReceiveProgress(TVetlanState& state, QWidget* owner);
    ~TfrmReceiveProgress() override;

    // Full paths in the order chosen; the dialog asks for them when it shows with none.
    QStringList SelectedFiles;

    // "Начать" / "Повторить".
    void btnStartClick();
    // "Протокол": the protocol's details, then its preview.
    void btnProtocolClick();
    bool running() const { return m_running; }
    // The last run, until the next start or the dialog's end; null before the first.
    const TReceptionCheck* lastRun() const { return m_check.get(); }
    // "Отмена", Esc and the close box: a run stops after its current document, and leaves nothing.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ICheckHost
    TRepeatAnswer askRepeat(const QString& text) override;
    void fileFailed(const QString& text) override;
    void stage(const QString& text) override;
    void idle() override;

    void tmTimerTimer();
    void showCounters();
    bool chooseFiles(int helpContext);
    void finishRun();
    void showBadMoney();
    // The period the protocol's details propose: the month before the files' state date, read at the
    // run's first print (it may warn of the files' dates) and kept for the next.
    const std::optional<TPeriod>& protocolPeriod();
    void PrintReceiveProtocol();
    void destroyBalloon();

    std::unique_ptr<Ui::TfrmReceiveProgress> ui;
    TVetlanState& m_state;
    TDbContext& m_ctx;
    QTimer* tmTimer;
    QElapsedTimer m_started;
    std::unique_ptr<TReceptionCheck> m_check;
    std::optional<TPeriod> m_period;
    bool m_periodRead = false;
    bool m_running = false;
    bool m_shown = false;
    QPointer<QWidget> m_balloon;
};
