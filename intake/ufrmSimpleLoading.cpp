/*
 * Runs one load pipeline on the GUI thread and keeps the window alive by serving events from
 * inside it. The pipeline calls back through the host methods: note() gathers lines, idle() shows
 * them and processes events, the ask methods put questions, and loadEnded() stores the result that
 * btnStartClick() reads after run() returns. The state moves from Before to Running to Ended and
 * decides what a close or cancel does. While Running, both only record the wish to close, and
 * btnStartClick() carries it out at the end.
 */
#include "intake/ufrmSimpleLoading.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "ui_ufrmSimpleLoading.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>

namespace {

const QString kAttention = QStringLiteral("Внимание");
const QString kDocumentLine = QStringLiteral("Обработка документа ");
constexpr qint64 kServeEveryMs = 15; // events are served at a check point once this much has passed
constexpr int kStatusLength = 50;

} // namespace

TfrmSimpleLoading::TfrmSimpleLoading(TDbContext& ctx, const TLoadOrder& order, IOktmoRecoding& recoding,
                                     QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmSimpleLoading>()), m_ctx(ctx), m_order(order),
      m_recoding(recoding), m_questionsOwner(parent ? parent->parentWidget() : nullptr)
{
    ui->setupUi(this);
    // m_order is this window's own copy, so these settings do not reach the caller's order.
    m_order.ReusePeriodResource = true;
    m_order.LogOkatoBook = false;
    m_tm.setInterval(500);
    connect(&m_tm, &QTimer::timeout, this, &TfrmSimpleLoading::tmTimer);
    connect(ui->btnStart, &QPushButton::clicked, this, &TfrmSimpleLoading::btnStartClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmSimpleLoading::reject);
}

TfrmSimpleLoading::~TfrmSimpleLoading() = default;

void TfrmSimpleLoading::btnStartClick()
{
    // A window runs one load. The check also stops a call that arrives while idle() serves events
    // inside run().
    if (m_state != TState::Before)
        return;
    m_state = TState::Running;
    ui->btnStart->setEnabled(false);
    m_tm.start();
    // idle() measures from here, so the clock must run before the pipeline reaches its first check
    // point.
    m_sinceServed.start();
    {
        TLoadPipeline pipeline(m_ctx, *this, m_order, m_recoding);
        // reject() and ask() reach the pipeline through this pointer while run() is on the stack.
        // It is cleared before the local object goes, or they would use a dead one.
        m_pipeline = &pipeline;
        pipeline.run();
        m_pipeline = nullptr;
        m_times = pipeline.times();
    }
    m_tm.stop();
    // Lines noted since the last check point are still waiting and must appear before the failure
    // line below.
    appendPending();
    ui->lblStatus->clear();
    ui->btnCancel->setText(QStringLiteral("Закрыть"));
    m_state = TState::Ended;
    if (m_end && m_end->Outcome == TLoadOutcome::Failed) {
        ui->memLoadingProgress->appendPlainText(QStringLiteral("Загрузка данных прервана из-за ошибки."));
        ShowErrorText(m_end->ErrorText);
    }
    if (m_closeWanted)
        QDialog::done(QDialog::Rejected);
}

void TfrmSimpleLoading::tmTimer()
{
    const QString text = ui->lblStatus->text();
    // A tick adds one dot, and a text of 50 characters starts again at one. Ticks arrive only
    // while events are served, so the dots stand still between check points.
    ui->lblStatus->setText(text.size() >= kStatusLength ? QStringLiteral(".") : text + QLatin1Char('.'));
}

bool TfrmSimpleLoading::cancelQuery()
{
    if (QMessageBox::warning(this, kAttention,
                             QStringLiteral("Вы уверены, что хотите отменить процесс загрузки данных?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return false;
    // Nothing was made before "Начать": there is nothing of this load to delete, and another client's
    // work rows are not this window's.
    ui->memLoadingProgress->appendPlainText(QStringLiteral("Удаление загруженных данных..."));
    return true;
}

void TfrmSimpleLoading::closeEvent(QCloseEvent* event)
{
    // Ignored in every state: the window goes through done() alone, which sets the result.
    event->ignore();
    switch (m_state) {
    case TState::Before:
        if (cancelQuery())
            QDialog::done(QDialog::Rejected);
        break;
    case TState::Running:
        m_closeWanted = true; // the load runs to its end first
        break;
    case TState::Ended:
        QDialog::done(QDialog::Rejected);
        break;
    }
}

void TfrmSimpleLoading::reject()
{
    switch (m_state) {
    case TState::Before:
        if (cancelQuery())
            QDialog::done(QDialog::Rejected);
        break;
    case TState::Running:
        m_closeWanted = true;
        // Unlike closeEvent(), which lets the load run on, this asks the pipeline to stop. The
        // call comes from an event served inside run(), so the window cannot close until that has
        // returned.
        if (m_pipeline)
            m_pipeline->terminate();
        break;
    case TState::Ended:
        QDialog::done(QDialog::Rejected);
        break;
    }
}

void TfrmSimpleLoading::appendPending()
{
    if (!m_pending.isEmpty()) {
        ui->memLoadingProgress->appendPlainText(m_pending.join(QLatin1Char('\n')));
        m_pending.clear();
    }
    if (m_clearStatus) {
        ui->lblStatus->clear();
        m_clearStatus = false;
    }
}

bool TfrmSimpleLoading::ask(QWidget* owner, QMessageBox::Icon icon, const QString& text,
                            QMessageBox::StandardButton go, QMessageBox::StandardButton stop)
{
    appendPending();
    // A load asked to stop answers "stop" unseen.
    if (m_pipeline && m_pipeline->terminationRequested())
        return false;
    QMessageBox box(icon, kAttention, text, go | stop, owner);
    // Any result other than go counts as stop.
    return box.exec() == go;
}

bool TfrmSimpleLoading::askSkipFile(const QString& text)
{
    return ask(m_questionsOwner, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Cancel);
}

bool TfrmSimpleLoading::askFileError(const QString& text)
{
    return ask(this, QMessageBox::Critical, text, QMessageBox::Yes, QMessageBox::No);
}

void TfrmSimpleLoading::showError(const QString& text)
{
    appendPending();
    ShowErrorText(text);
}

void TfrmSimpleLoading::idle()
{
    // Check points may come thick and fast: at 4 and 9 ms after the last round this returns at
    // once, at 16 ms it serves events.
    const qint64 since = m_sinceServed.elapsed();
    if (since < kServeEveryMs)
        return;
    // Taken before the events are served and restarted after them, so time spent in event handlers
    // is not counted as a stall.
    if (since > m_longestStallMs) {
        m_longestStallMs = since;
        m_longestStallStage = m_stage;
    }
    appendPending();
    // A click on cancel is handled within this call, so the pipeline may have been asked to stop
    // by the time it returns.
    QCoreApplication::processEvents();
    m_sinceServed.start();
}

void TfrmSimpleLoading::note(const QString& line)
{
    m_pending << line;
    // A document's line only asks for the status to be cleared. It does not become the stage, so a
    // stall is reported under the step it fell in.
    if (line.startsWith(kDocumentLine))
        m_clearStatus = true;
    else
        m_stage = line;
}

void TfrmSimpleLoading::loadEnded(const TLoadEnd& end)
{
    // Only stored here; the error text is shown by btnStartClick() once the pipeline is gone.
    m_end = end;
}
