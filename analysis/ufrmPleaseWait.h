#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

class QLabel;

// "Прошло времени: " and the clock.
QString ElapsedTimeText(qint64 milliseconds);

// The modal wait window of a summary's opening, with a running clock. The user cannot close it: only
// the opening's completion does, even one that comes before the window is on screen.
class TfrmPleaseWait : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPleaseWait(QWidget* owner);

    qint64 elapsed() const { return StartTicks.elapsed(); }
    // Ends the modal wait; a window not yet shown closes as soon as it shows.
    void completed();

    void reject() override {} // Esc
protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Timer1Timer();

    QElapsedTimer StartTicks;
    QTimer Timer1;
    QLabel* lblTimeElapsed;
    bool m_completed = false;
};

// The wait window of the opening in progress, none otherwise.
extern TfrmPleaseWait* frmPleaseWait;
