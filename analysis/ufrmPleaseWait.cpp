/*
 * Shows a modal window with a running clock until completed() is called. The m_completed flag
 * links the two orders of events: completed() closes a visible window at once, while showEvent
 * closes one that was completed before it appeared.
 */
#include "analysis/ufrmPleaseWait.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Text.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <exception>

TfrmPleaseWait* frmPleaseWait = nullptr;

QString ElapsedTimeText(qint64 ms)
{
    return QStringLiteral("Прошло времени: ") + ElapsedClockText(ms);
}

TfrmPleaseWait::TfrmPleaseWait(QWidget* owner) : QDialog(owner)
{
    // The clock counts from construction, not from the moment the window shows.
    StartTicks.start();
    setObjectName(QStringLiteral("frmPleaseWait"));
    setWindowTitle(QStringLiteral("Пожалуйста, подождите..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Пожалуйста, подождите, идет обработка данных..."), this);
    label->setWordWrap(true);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(12);
    label->setFont(font);
    layout->addWidget(label);
    // In place of the animation: a bar that runs while the query does.
    auto* animate = new QProgressBar(this);
    // In Qt an empty range of 0 to 0 makes the bar a busy indicator with no percentage.
    animate->setRange(0, 0);
    animate->setTextVisible(false);
    animate->setMaximumHeight(12);
    layout->addWidget(animate);
    lblTimeElapsed = new QLabel(QStringLiteral("Прошло времени:"), this);
    lblTimeElapsed->setObjectName(QStringLiteral("lblTimeElapsed"));
    layout->addWidget(lblTimeElapsed);
    resize(284, 93);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TfrmPleaseWait::Timer1Timer);
    Timer1.start();
}

void TfrmPleaseWait::Timer1Timer()
{
    // Qt does not support exceptions leaving a slot, so a failure is only logged.
    try {
        lblTimeElapsed->setText(ElapsedTimeText(StartTicks.elapsed()));
    } catch (const std::exception& e) {
        WriteLog(ErrorMessage(e));
    }
}

void TfrmPleaseWait::completed()
{
    // Set before the visibility test, because closeEvent and showEvent both rely on it.
    m_completed = true;
    if (isVisible())
        done(Accepted);
}

void TfrmPleaseWait::closeEvent(QCloseEvent* event)
{
    // Alt+F4 and the system menu: refused while the opening runs.
    if (!m_completed)
        event->ignore();
}

void TfrmPleaseWait::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Queued, since exec() shows the window before it starts its event loop. A direct done() here
    // would come too early to end that loop.
    if (m_completed)
        QMetaObject::invokeMethod(
            this, [this] { done(Accepted); }, Qt::QueuedConnection);
}
