/*
 * Runs one load on a worker and follows it from a modal dialog. exec() starts the clock, the
 * worker and a one-second timer, and each tick copies the worker's counters into the labels and
 * the bar. m_state decides what the buttons, the close box and the end notice may do. That notice
 * enters through loadFinished(), which passes it on to ended() or, while a cancel is being asked
 * or carried out, parks it in m_deferredEnd. On both the normal end and a confirmed cancel the
 * worker is awaited first and freed only then.
 */
#include "intake/ufrmLoadProgress.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_System.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/uLoadDataThread.h"
#include "intake/uTaxFileReader.h"
#include "ui_ufrmLoadProgress.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QMessageBox>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Both texts are compared for equality with the worker's stageText(), so they must match what it
// publishes letter for letter. Otherwise the saving display and the switch to Finishing would not
// happen.
const QString kSaving = QStringLiteral("Сохранение данных в базу...");
const QString kFinishing = QStringLiteral("Завершение загрузки данных...");
constexpr qint64 kEstimateAfterMs = 65536; // the first minute tells too little

// Rounds to the nearest whole: 2 of 3 gives 67. An unknown total of 0 gives 0 instead of a
// division by zero.
int percent(qint64 done, qint64 total)
{
    return total > 0 ? int(std::lround(double(done) * 100.0 / double(total))) : 0;
}

// A bar takes int: a file's lines or a batch's records are scaled down together when they pass it.
void setBar(QProgressBar& bar, qint64 value, qint64 maximum)
{
    // One shift serves both numbers, so their ratio survives. A maximum of 6,000,000,000 needs
    // shift 2 and becomes 1,500,000,000; a value of 3,000,000,000 then becomes 750,000,000. The
    // maximum is set first because QProgressBar ignores a value outside its current range.
    int shift = 0;
    while ((maximum >> shift) > std::numeric_limits<int>::max())
        ++shift;
    bar.setMaximum(int(std::max<qint64>(maximum >> shift, 0)));
    bar.setValue(int(std::clamp<qint64>(value >> shift, 0, maximum >> shift)));
}

} // namespace

QString ClockText(qint64 ms)
{
    // A negative span counts as zero and fractions of a second are dropped: 3,725,900 ms is 3725
    // s, shown as 01:02:05. The cap keeps the hours at two digits.
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    if (seconds >= 100 * 3600)
        return QStringLiteral("99:59:59");
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString DurationText(qint64 ms)
{
    // Same truncation as ClockText, but without padding or a cap: 3,725,900 ms gives "1 ч. 2 мин.
    // 5 сек.".
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1 ч. %2 мин. %3 сек.")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60)
        .arg(seconds % 60);
}

qint64 RemainingMs(qint64 totalBytes, qint64 bytesRead, qint64 elapsedMs)
{
    if (bytesRead <= 0 || totalBytes <= 0)
        return -1;
    // Assumes the reading speed so far holds. With 250 of 1000 bytes read in 60,000 ms the whole
    // takes 240,000 ms, leaving 180,000. If more bytes were read than the total, the projection
    // falls below the elapsed time and -1 is returned.
    const auto total = qint64(std::llround(double(totalBytes) / double(bytesRead) * double(elapsedMs)));
    return total >= elapsedMs ? total - elapsedMs : -1;
}

qint64 GetTotalDocumentCount(const QString& folder, const QStringList& names)
{
    qint64 total = 0;
    for (const QString& name : names) {
        // The try sits inside the loop so that one unreadable file costs only its own count, not
        // the sum of the others.
        try {
            TTaxFileReader reader(QDir(folder).filePath(name));
            total += reader.readHeader().DocumentCount;
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("Во время подсчета общего количества записей файлов произошла ошибка: ") +
                     ErrorMessage(e));
        }
    }
    return total;
}

TfrmLoadProgress::TfrmLoadProgress(TDbContext& ctx, const TLoadOrder& order, IOktmoRecoding& recoding,
                                   QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmLoadProgress>()), m_ctx(ctx),
      m_thread(std::make_unique<TLoadDataThread>(ctx, order, recoding, this))
{
    ui->setupUi(this);
    // The headers are read here, before the window is shown, and the sum stays fixed for the whole
    // load.
    m_totalDocuments = GetTotalDocumentCount(order.Folder, TaxFileNames(order.Folder, order.Prefix));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TfrmLoadProgress::tmTimerTimer);
    connect(ui->btnPause, &QPushButton::clicked, this, &TfrmLoadProgress::btnPauseClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmLoadProgress::reject);
    connect(m_thread.get(), &TLoadDataThread::loaded, this, &TfrmLoadProgress::loadFinished);
}

TfrmLoadProgress::~TfrmLoadProgress()
{
    // The worker is already gone after ended() or a confirmed cancel. Otherwise termination is
    // requested before the release, so that a held worker finds the request when it wakes; without
    // the release the wait could last forever.
    if (m_thread) {
        m_thread->requestTermination();
        m_thread->release();
        waitForWorker();
    }
}

int TfrmLoadProgress::exec()
{
    // Call it once per window: the end frees m_thread and nothing creates another.
    m_started.start();
    m_thread->start();
    m_timer.start();
    return QDialog::exec();
}

const TLoadProgress* TfrmLoadProgress::progress() const
{
    return m_thread ? &m_thread->progress() : nullptr;
}

QString TfrmLoadProgress::loadedResourceId() const
{
    // A confirmed cancel either bypasses ended() or hands it an outcome other than Loaded, so the
    // ID stays empty even if the worker had finished loading.
    return m_end && m_end->Outcome == TLoadOutcome::Loaded ? m_end->ResourceId : QString();
}

void TfrmLoadProgress::tmTimerTimer()
{
    if (!m_thread)
        return;
    const TLoadProgress& p = m_thread->progress();
    const QString stage = p.stageText();
    if (!stage.isEmpty())
        ui->lblFile->setText(stage);
    // While saving, DocumentsRead and DeclaredDocuments count records, so the wording changes here
    // and the bar below follows them instead of file lines.
    const bool saving = stage == kSaving;
    ui->lblCurBlock->setText(QStringLiteral("Обработка %1 %2 из %3")
                                 .arg(p.DocumentsRead.load())
                                 .arg(saving ? QStringLiteral("записи") : QStringLiteral("документа"))
                                 .arg(p.DeclaredDocuments.load()));
    ui->lblRecordCount->setText(
        QStringLiteral("Будет добавлено/обновлено записей: %1").arg(p.AggregateKeys.load()));
    ui->lblRecProcessed->setText(QStringLiteral("%1/%2").arg(p.DocumentsDone.load()).arg(m_totalDocuments));
    ui->lblRecAdded->setText(QString::number(p.RecordsAdded.load()));
    ui->lblOmittedRecCount->setText(QString::number(p.RecordsSkipped.load()));

    // The refresh is public and may run before exec() has started the clock.
    const qint64 elapsed = m_started.isValid() ? m_started.elapsed() : 0;
    if (saving) {
        setBar(*ui->pbProgress, p.DocumentsRead.load(), p.DeclaredDocuments.load());
        ui->lblPercent->setText(QString::number(percent(p.DocumentsRead.load(), p.DeclaredDocuments.load())) +
                                QLatin1Char('%'));
    } else {
        const qint64 lines = p.FileLineCount.load(), read = p.FileLinesRead.load();
        setBar(*ui->pbProgress, read, lines);
        if (lines > 0)
            ui->lblPercent->setText(QString::number(percent(read, lines)) + QLatin1Char('%'));
        ui->lblTimeElapsed->setText(ClockText(elapsed));
    }

    const qint64 processed = p.DocumentsDone.load() + p.DocumentsRead.load();
    if (m_totalDocuments > 0 && processed > 0 && processed < m_totalDocuments && elapsed > kEstimateAfterMs) {
        if (stage == kFinishing) {
            ui->lblTimeRemaining->setText(QStringLiteral("00:00:00"));
            // A negative result leaves the previous estimate on display.
            ui->lblCurBlock->setText(QStringLiteral("Пожалуйста, подождите..."));
        } else if (const qint64 rest = RemainingMs(p.TotalBytes.load(), p.BytesRead.load(), elapsed);
                   rest >= 0) {
            ui->lblTimeRemaining->setText(ClockText(rest));
        }
    }

    // The state test matters for the last refresh, made from ended(): the stage text may still be
    // the finishing one then, and without the test the button just turned into "Закрыть" would be
    // disabled again.
    if (stage == kFinishing && (m_state == TState::Running || m_state == TState::Held)) {
        // Nothing stops the finishing steps; a held worker holds nowhere past the files.
        m_state = TState::Finishing;
        ui->btnPause->setEnabled(false);
        ui->btnCancel->setEnabled(false);
    }
}

void TfrmLoadProgress::btnPauseClick()
{
    // Clicks in any state other than Held and Running are ignored. The timer stops with the
    // worker, but m_started runs on, so paused time counts as elapsed.
    if (m_state == TState::Held) {
        m_thread->release();
        ui->btnPause->setText(QStringLiteral("Пауза"));
        m_timer.start();
        m_state = TState::Running;
    } else if (m_state == TState::Running) {
        m_thread->hold();
        ui->btnPause->setText(QStringLiteral("Продолжить"));
        m_timer.stop();
        m_state = TState::Held;
    }
}

void TfrmLoadProgress::closeEvent(QCloseEvent* event)
{
    // QDialog::closeEvent calls reject(), which sets the result code. Before the end the event is
    // ignored, because the window must outlive its worker.
    if (m_state == TState::Ended) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    cancelQuery();
}

void TfrmLoadProgress::reject()
{
    // "Закрыть" and Esc arrive here too, so a finished load has to yield Accepted from this
    // method.
    if (m_state == TState::Ended)
        QDialog::done(loadedResourceId().isEmpty() ? QDialog::Rejected : QDialog::Accepted);
    else
        cancelQuery();
}

void TfrmLoadProgress::cancelQuery()
{
    if (m_state != TState::Running && m_state != TState::Held)
        return; // finishing, asking or already cancelling: one answer at a time
    if (m_thread->progress().stageText() == kFinishing)
        return; // a held window has not seen it yet
    // Remembered so that answering "No" returns a paused load to its pause instead of setting it
    // going.
    const bool wasHeld = m_state == TState::Held;
    m_state = TState::Asking;
    m_timer.stop();
    m_thread->hold();
    const bool yes =
        SystemCloseRequested() ||
        QMessageBox::warning(this, QStringLiteral("Внимание"),
                             QStringLiteral("Вы уверены, что хотите отменить процесс загрузки данных?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    // Loaded with "No" ends normally, and a failure is reported whatever the answer. Only Loaded
    // with "Yes" goes on, to have its resource deleted. The end is copied before the reset because
    // ended() takes a reference.
    if (m_deferredEnd && (!yes || m_deferredEnd->Outcome != TLoadOutcome::Loaded)) {
        // The load ended while the question was shown: it ends as it ended.
        const TLoadEnd end = *m_deferredEnd;
        m_deferredEnd.reset();
        ended(end);
        return;
    }
    if (!yes) {
        m_state = wasHeld ? TState::Held : TState::Running;
        if (!wasHeld) {
            m_thread->release();
            m_timer.start();
        }
        return;
    }
    // Set before the wait, which serves events: an end notice delivered meanwhile is then parked
    // by loadFinished() for the check below.
    m_state = TState::Cancelling;
    m_thread->requestTermination();
    m_thread->release();
    waitForWorker();
    ui->lblFile->setText(QStringLiteral("Удаление загруженных данных..."));
    ui->lblFile->repaint();
    // A load stopped at a check point has removed its resource itself; one that got past its last
    // check point before it heard the request is removed here, its own resource alone.
    const TLoadEnd end = m_deferredEnd.value_or(TLoadEnd{});
    m_deferredEnd.reset();
    // Deletion uses the context the worker was using, so it comes after the wait. If it fails, the
    // error is logged and shown, and the window still closes as Rejected.
    if (end.Outcome == TLoadOutcome::Loaded && !end.ResourceId.isEmpty()) {
        try {
            DeleteLoadedResource(m_ctx, end.ResourceId);
        } catch (const std::exception& e) {
            WriteLog(ErrorMessage(e));
            ShowErrorText(ErrorMessage(e));
        }
    }
    m_thread.reset();
    m_state = TState::Ended;
    QDialog::done(QDialog::Rejected);
}

void TfrmLoadProgress::loadFinished(const TLoadEnd& end)
{
    if (m_state == TState::Asking || m_state == TState::Cancelling) {
        m_deferredEnd = end; // the cancel path decides once its question is answered
        return;
    }
    ended(end);
}

void TfrmLoadProgress::ended(const TLoadEnd& end)
{
    // Set first, since the wait and the message boxes below serve events and a close request must
    // no longer lead to cancelQuery().
    m_state = TState::Ended;
    m_end = end;
    m_timer.stop();
    ui->btnPause->setEnabled(false);
    ui->btnCancel->setEnabled(true);
    ui->btnCancel->setText(QStringLiteral("Закрыть"));
    // The order counts: wait until the counters are final, show them, then free the worker they
    // belong to. After the reset the refresh would return at once.
    waitForWorker();
    tmTimerTimer();
    m_thread.reset();
    const QString duration = DurationText(m_started.elapsed());
    switch (end.Outcome) {
    case TLoadOutcome::Loaded:
        if (QMessageBox::information(
                this, QStringLiteral("Завершено"),
                QStringLiteral(
                    "Загрузка данных завершена. Общее время выполнения загрузки даннных составило ") +
                    duration +
                    QStringLiteral("\r\n\r\nОткрыть протокол загрузки?"), // the time ends with its dot
                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes &&
            showProtocol)
            showProtocol(end.ResourceId);
        break;
    case TLoadOutcome::Failed:
        ShowErrorText(end.ErrorText);
        break;
    case TLoadOutcome::Stopped:
    case TLoadOutcome::Terminated:
        break;
    }
}

void TfrmLoadProgress::waitForWorker()
{
    if (!m_thread)
        return;
    // Connecting before testing closes the gap: a worker finishing after the test leaves its quit
    // queued for exec(). One that finished earlier, or was never started, skips the loop.
    QEventLoop loop;
    connect(m_thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    if (!m_thread->isFinished() && m_thread->isRunning())
        loop.exec();
}
