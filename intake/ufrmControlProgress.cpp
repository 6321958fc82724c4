/*
 * Runs a format check over the selected files and shows its progress, questions and findings.
 * btnStartClick creates the check, gives it this dialog to report to and keeps m_check pointing at
 * it for as long as it runs; the other methods take a set m_check to mean a run is under way. The
 * run is called straight from the click handler, so idle has to pump events for the timer and the
 * cancel button to work. Time spent in message boxes opened through whileAsking is left out of the
 * clock.
 */
#include "intake/ufrmControlProgress.h"

#include "core/uCommonProcs_Settings.h"
#include "core/uCommonProcs_Text.h"
#include "core/uDbContext.h"
#include "core/uVetlanState.h"
#include "intake/uCommonProcs_TaxFileChoice.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/ufrmFileErrors.h"
#include "ui_ufrmControlProgress.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

TfrmControlProgress::TfrmControlProgress(TVetlanState& state, IOktmoRecoding& recoding, QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmControlProgress>()), m_state(state), m_ctx(state.ctx),
      m_recoding(recoding), tmTimer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setProperty("helpContext", 41);
    tmTimer->setInterval(1000);
    connect(tmTimer, &QTimer::timeout, this, &TfrmControlProgress::tmTimerTimer);
    connect(ui->btnStart, &QPushButton::clicked, this, &TfrmControlProgress::btnStartClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmControlProgress::btnCancelClick);
}

TfrmControlProgress::~TfrmControlProgress() = default;

void TfrmControlProgress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setFixedSize(size());
    // Files set before the first show are kept, and a later show does not ask again.
    if (m_shown || !SelectedFiles.isEmpty())
        return;
    m_shown = true;
    // Deferred to the event loop, so the file choice opens after this show event has finished and
    // not from within it.
    QTimer::singleShot(0, this, [this] { chooseFiles(41); });
}

bool TfrmControlProgress::chooseFiles(int helpContext)
{
    return SelectOwnTaxFiles(m_state, SelectedFiles, helpContext, this);
}

void TfrmControlProgress::btnStartClick()
{
    // Events are pumped during a run, so this handler could be entered a second time.
    if (m_check)
        return;
    ui->btnCancel->setText(QStringLiteral("Отмена"));
    if (SelectedFiles.isEmpty() && !chooseFiles(40))
        return;
    if (RefuseArchives(SelectedFiles, this))
        return;

    TFormatCheck check(m_ctx, *this, m_recoding);
    // The check lives on this function's stack: m_check has to be null again on each way out, the
    // exception included.
    m_check = &check;
    m_started.start();
    // Reset together with m_started, since checkTime subtracts one from the other.
    m_waited = 0;
    ui->btnStart->setEnabled(false);
    tmTimer->start();
    try {
        check.run(SelectedFiles);
    } catch (...) {
        // The books could not be read: nothing was checked.
        m_check = nullptr;
        tmTimer->stop();
        ui->btnStart->setEnabled(true);
        throw;
    }
    // Has to run before m_check is cleared, because without it the method returns at once.
    tmTimerTimer(); // the last file as it ended
    m_check = nullptr;
    tmTimer->stop();
    // No results after a cancelled run; if reject stopped it, the window is already closed.
    if (check.cancelled())
        return;
    ui->btnCancel->setText(QStringLiteral("Закрыть"));
    ui->btnStart->setText(QStringLiteral("Повторить"));
    ui->btnStart->setEnabled(true);
    showCounters(check.progress());
    showResults(check);
}

void TfrmControlProgress::showResults(const TFormatCheck& check)
{
    // Three outcomes: neither failures nor findings gives one information box; failures without
    // findings give only the warning; findings open the list, after the warning if files failed
    // too.
    if (check.failedFiles() == 0 && check.findings().isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Завершено"),
                                 TFormatCheck::summaryText(check.passedFiles(), check.failedFiles()));
        return;
    }
    if (check.failedFiles() > 0)
        QMessageBox::warning(this, QStringLiteral("Внимание"),
                             TFormatCheck::summaryText(check.passedFiles(), check.failedFiles()));
    if (check.findings().isEmpty())
        return;
    ui->lblFile->setText(QStringLiteral("Контроль завершен..."));
    QApplication::processEvents();
    // A handler set from outside replaces the built-in results window; the advice below follows in
    // both cases.
    if (showFindings) {
        showFindings(*this, check.findings());
    } else {
        TfrmFileErrors results(m_ctx, &m_state.books, this);
        results.fill(check.findings());
        results.exec();
    }
    QMessageBox::warning(
        this, QStringLiteral("Внимание"),
        QStringLiteral("После исправления всех ошибок необходимо повторить синхронизацию со справочниками.") +
            kCrLf + QStringLiteral("Скорость синхронизации во второй и последующие разы") + kCrLf +
            QStringLiteral("существенно выше скорости первоначальной синхронизации."));
}

void TfrmControlProgress::btnCancelClick()
{
    reject();
}

void TfrmControlProgress::reject()
{
    // Esc and the close box stop a run as "Отмена" does.
    if (m_check)
        m_check->cancel();
    // Closes the window while the run is still on the call stack. btnStartClick goes on using the
    // members once the run returns, so the dialog object has to outlive that.
    QDialog::reject();
}

template <typename F> auto TfrmControlProgress::whileAsking(F ask)
{
    // While ask is open, checkTime subtracts the running m_asked. Afterwards its time moves to
    // m_waited and m_asked is invalidated, so that the same pause is not subtracted twice.
    m_asked.start();
    const auto answer = ask();
    m_waited += m_asked.elapsed();
    m_asked.invalidate();
    return answer;
}

std::int64_t TfrmControlProgress::checkTime() const
{
    // In milliseconds. Started 60000 ago, 10000 waited earlier and a question open for 5000 gives
    // 45000: the clock stands still while a question is open.
    return m_started.elapsed() - m_waited - (m_asked.isValid() ? m_asked.elapsed() : 0);
}

TRepeatAnswer TfrmControlProgress::askRepeat(const QString& text)
{
    return whileAsking([&] { return AskRepeatQuestion(this, text); });
}

void TfrmControlProgress::fileFailed(const QString& text)
{
    whileAsking([&] { return QMessageBox::critical(this, QStringLiteral("Внимание"), text); });
}

void TfrmControlProgress::stage(const QString& text)
{
    ui->lblFile->setText(text);
}

void TfrmControlProgress::idle()
{
    if (m_check) {
        const TCheckProgress& p = m_check->progress();
        ui->lblCurBlock->setText(QStringLiteral("Обработка %1 документа из %2").arg(p.FileDocNo).arg(p.FileDocCount));
        ui->lblErrorCount->setText(QStringLiteral("Количество ошибок в файлах: %1").arg(p.ErrorCount));
    }
    // Lets the timer, repaints and a click on cancel through during a run; any slot may therefore
    // run before this returns.
    QApplication::processEvents();
}

void TfrmControlProgress::showCounters(const TCheckProgress& p)
{
    ui->lblRecProcessed->setText(QStringLiteral("Всего обработано документов: %1").arg(p.DocsProcessed));
    ui->lblErrorCount->setText(QStringLiteral("Количество ошибок в файлах: %1").arg(p.ErrorCount));
}

void TfrmControlProgress::tmTimerTimer()
{
    if (!m_check)
        return;
    const TCheckProgress& p = m_check->progress();
    // The bar counts in thousandths of the file: its range is an int, a file's lines may not be.
    ui->pbProgress->setMaximum(1000);
    // Multiplied before the division, which is a whole-number one. 2500 of 4000 lines gives 625 on
    // the bar and, rounded from 62.5, 63% in the label. With no line count the bar goes to 0 and
    // the label keeps its last text.
    ui->pbProgress->setValue(p.FileLineCount > 0 ? int(p.FileLinesRead * 1000 / p.FileLineCount) : 0);
    if (p.FileLineCount > 0)
        ui->lblPercent->setText(QString::number(std::llround(double(p.FileLinesRead) * 100 / p.FileLineCount)) +
                                QLatin1Char('%'));
    ui->lblRecProcessed->setText(QStringLiteral("Всего обработано документов: %1").arg(p.DocsProcessed));
    const std::int64_t elapsed = checkTime();
    ui->lblTimeElapsed->setText(QStringLiteral("Прошло времени: ") + ElapsedClockText(elapsed));
    // An estimate needs a little over 65 seconds of checking and some bytes done; otherwise the
    // label keeps its last text.
    if (p.TotalDocCount > 0 && p.FileDocNo > 0 && p.FileDocNo < p.TotalDocCount && elapsed > 65536 &&
        p.ProcessedBytes > 0) {
        // Assumes time grows with bytes: 120000 ms for 3000000 of 10000000 bytes gives a total of
        // 400000 ms, so 280000 remain. The lower bound of 0 covers a total below the time already
        // spent.
        const std::int64_t total = std::llround(double(elapsed) * double(p.TotalSize) / double(p.ProcessedBytes));
        if (total >= 0)
            ui->lblTimeRemaining->setText(QStringLiteral("Приблизительно осталось: ") +
                                          ElapsedClockText(std::max<std::int64_t>(0, total - elapsed)));
    }
}
