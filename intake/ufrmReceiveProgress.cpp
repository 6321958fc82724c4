/*
 * Checks the chosen tax files on the GUI thread, inside the handler of the Start button. The check
 * reports back through ICheckHost, and idle() serves events during the run so that the timer ticks
 * and Cancel is heard. When the run ends uncancelled, finishRun() shows the totals and offers the
 * protocol. m_check outlives its run, because the protocol can be printed from it again until the
 * next start replaces it.
 */
#include "intake/ufrmReceiveProgress.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_System.h"
#include "core/uCommonProcs_Text.h"
#include "core/uDbContext.h"
#include "core/uVetlanState.h"
#include "intake/uCommonProcs_TaxFileChoice.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/udmReceiveProtocol.h"
#include "intake/ufrmFileErrors.h"
#include "intake/ufrmReceiverSender.h"
#include "ui_ufrmReceiveProgress.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

TfrmReceiveProgress::TfrmReceiveProgress(TVetlanState& state, QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmReceiveProgress>()), m_state(state), m_ctx(state.ctx),
      tmTimer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setProperty("helpContext", 40);
    ui->btnProtocol->hide();
    tmTimer->setInterval(1000);
    connect(tmTimer, &QTimer::timeout, this, &TfrmReceiveProgress::tmTimerTimer);
    connect(ui->btnStart, &QPushButton::clicked, this, &TfrmReceiveProgress::btnStartClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmReceiveProgress::reject);
    connect(ui->btnProtocol, &QPushButton::clicked, this, &TfrmReceiveProgress::btnProtocolClick);
    // A click anywhere on the dialog puts the balloon away, its labels included.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

TfrmReceiveProgress::~TfrmReceiveProgress()
{
    destroyBalloon();
}

void TfrmReceiveProgress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setFixedSize(size());
    // The file choice opens by itself only on the first show, and not when files were already set.
    // The zero timer puts it off until this event has been handled, so the choice does not open
    // from inside the show.
    if (m_shown || !SelectedFiles.isEmpty())
        return;
    m_shown = true;
    QTimer::singleShot(0, this, [this] { chooseFiles(40); });
}

void TfrmReceiveProgress::mousePressEvent(QMouseEvent* event)
{
    destroyBalloon();
    QDialog::mousePressEvent(event);
}

bool TfrmReceiveProgress::eventFilter(QObject* watched, QEvent* event)
{
    // Children such as buttons take the press themselves, so mousePressEvent() alone would miss
    // it. The protocol button is left out because its click handler removes the balloon. The event
    // is passed on, so the click still does its work.
    if (event->type() == QEvent::MouseButtonPress && watched != ui->btnProtocol)
        destroyBalloon();
    return QDialog::eventFilter(watched, event);
}

void TfrmReceiveProgress::destroyBalloon()
{
    // Deleting null does nothing, so callers need not ask whether a balloon is up.
    delete m_balloon.data();
}

bool TfrmReceiveProgress::chooseFiles(int helpContext)
{
    return SelectOwnTaxFiles(m_state, SelectedFiles, helpContext, this);
}

void TfrmReceiveProgress::btnStartClick()
{
    // The run serves events, so this handler could be entered again before it has returned.
    if (m_running)
        return;
    destroyBalloon();
    ui->btnCancel->setText(QStringLiteral("Отмена"));
    // Both refusals come before m_check is replaced, so the protocol of an earlier run can still
    // be printed.
    if (SelectedFiles.isEmpty() && !chooseFiles(40))
        return;
    if (RefuseArchives(SelectedFiles, this))
        return;

    ICheckHost& host = *this;
    m_check = std::make_unique<TReceptionCheck>(m_ctx, host);
    // The cached period belongs to the previous run's files; clearing both fields makes
    // protocolPeriod() read the state date again.
    m_period.reset();
    m_periodRead = false;
    m_running = true;
    m_started.start();
    ui->btnStart->setEnabled(false);
    ui->btnProtocol->hide();
    tmTimer->start();
    try {
        // Returns only when the run is over. On an exception the button and timer are restored
        // before it is passed on, and the protocol button stays hidden.
        m_check->run(SelectedFiles);
    } catch (...) {
        // The ОКВЭД book could not be read: nothing was checked.
        m_running = false;
        tmTimer->stop();
        ui->btnStart->setEnabled(true);
        throw;
    }
    m_running = false;
    tmTimer->stop();
    // After a cancel through reject() the dialog has already been closed, so no totals or
    // questions follow.
    if (m_check->cancelled())
        return;
    finishRun();
}

void TfrmReceiveProgress::finishRun()
{
    ui->btnCancel->setText(QStringLiteral("Закрыть"));
    ui->btnStart->setText(QStringLiteral("Повторить"));
    ui->btnStart->setEnabled(true);
    ui->btnProtocol->show();
    // The timer may have ticked up to a second before the end, so the bar and times are brought up
    // to date once more. showCounters() adds the document and error labels that the timer leaves
    // alone.
    tmTimerTimer();
    showCounters();

    const TReceptionCheck& check = *m_check;
    for (const QString& failure : check.writeErrorFiles())
        QMessageBox::warning(this, QStringLiteral("Внимание"), failure);
    // The bad sums are listed only when the protocol is declined and there are errors.
    if (QMessageBox::question(this, QStringLiteral("Завершено"), check.summaryQuestion(),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        PrintReceiveProtocol();
    else if (check.progress().ErrorCount > 0)
        showBadMoney();
    m_balloon = ShowBalloonHint(ui->btnProtocol, QStringLiteral("Внимание"),
                                QStringLiteral("Настоятельно рекомендуем сохранить протокол приема в файле.##"
                                               "В дальнейшем сохраненный протокол можно будет просмотреть,##"
                                               "используя пункт главного меню \"Мониторинг|Открыть\".##"),
                                TBalloonIcon::Warning);
}

void TfrmReceiveProgress::showBadMoney()
{
    TfrmFileErrors frmFileErrors(m_ctx, &m_state.books, this);
    TCheckFindings findings;
    // Only this list is filled. The other tabs are marked as not checked so that their emptiness
    // is not taken for a clean result.
    findings.BadMoney = m_check->badMoney();
    frmFileErrors.fill(findings);
    // The reception looks up no other book.
    for (TResultTab tab :
         {TResultTab::Okato, TResultTab::Okved, TResultTab::Kbk, TResultTab::Category, TResultTab::Status})
        frmFileErrors.markNotChecked(tab);
    ui->lblFile->setText(QStringLiteral("Прием завершен..."));
    QApplication::processEvents();
    frmFileErrors.exec();
}

void TfrmReceiveProgress::btnProtocolClick()
{
    destroyBalloon();
    PrintReceiveProtocol();
}

const std::optional<TPeriod>& TfrmReceiveProgress::protocolPeriod()
{
    // An absent or invalid date is remembered as well, as an empty period, so the folder is read
    // once per run. If reading throws, the flag stays false and the next call tries again.
    if (m_periodRead)
        return m_period;
    if (!SelectedFiles.isEmpty()) {
        // The first file's folder stands for the whole selection. absolutePath() normally has no
        // closing slash: "C:/in/a.txt" gives "C:/in", hence the one added.
        const QString folder = QFileInfo(SelectedFiles.first()).absolutePath() + QLatin1Char('/');
        const QDate stateDate = QDate::fromString(GetTaxFilesStateDate(folder, OwnTaxFilePrefix(m_state)),
                                                  QStringLiteral("dd.MM.yyyy"));
        if (stateDate.isValid())
            m_period = PeriodOfStateDate(stateDate);
    }
    m_periodRead = true;
    return m_period;
}

void TfrmReceiveProgress::PrintReceiveProtocol()
{
    if (!m_check)
        return;
    try {
        TfrmReceiverSender frmReceiverSender(m_ctx, this);
        // Without a period the dialog keeps the values it opened with.
        if (const std::optional<TPeriod>& period = protocolPeriod())
            frmReceiverSender.setPeriod(period->year, period->month);
        if (frmReceiverSender.exec() != QDialog::Accepted)
            return;
        TdmReceiveProtocol protocol(m_ctx);
        protocol.ShowReceiveProtocol(
            m_check->protocolRows(),
            {frmReceiverSender.month(), frmReceiverSender.year(), frmReceiverSender.protocolNumber()}, this);
    } catch (const std::exception& e) {
        ShowErrorText(ErrorMessage(e));
    }
}

void TfrmReceiveProgress::reject()
{
    // During a run this is reached from the events idle() serves, so run() is still on the call
    // stack: the dialog closes now and btnStartClick() resumes once the check returns.
    destroyBalloon();
    if (m_check && m_running)
        m_check->cancel();
    QDialog::reject();
}

TRepeatAnswer TfrmReceiveProgress::askRepeat(const QString& text)
{
    return AskRepeatQuestion(this, text);
}

void TfrmReceiveProgress::fileFailed(const QString& text)
{
    // Modal, so the check waits here until the message is acknowledged.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Внимание"), text, QMessageBox::Ok, this);
    box.exec();
}

void TfrmReceiveProgress::stage(const QString& text)
{
    ui->lblFile->setText(text);
}

void TfrmReceiveProgress::idle()
{
    // Called by the check between pieces of work. Without processEvents() at the end the labels
    // would not repaint, the timer would not tick and Cancel would go unheard until the run was
    // over.
    if (m_check) {
        const TCheckProgress& p = m_check->progress();
        ui->lblCurBlock->setText(
            QStringLiteral("Обработка %1 документа из %2").arg(p.FileDocNo).arg(p.FileDocCount));
        ui->lblErrorCount->setText(QStringLiteral("Количество ошибок в файлах: %1").arg(p.ErrorCount));
    }
    QApplication::processEvents();
}

void TfrmReceiveProgress::showCounters()
{
    const TCheckProgress& p = m_check->progress();
    ui->lblCurBlock->setText(
        QStringLiteral("Обработка %1 документа из %2").arg(p.FileDocNo).arg(p.FileDocCount));
    ui->lblRecProcessed->setText(QStringLiteral("Всего обработано документов: %1").arg(p.DocsProcessed));
    ui->lblErrorCount->setText(QStringLiteral("Количество ошибок в файлах: %1").arg(p.ErrorCount));
}

void TfrmReceiveProgress::tmTimerTimer()
{
    // m_check exists only once Start has been pressed, so past this test m_started is running too.
    if (!m_check)
        return;
    const TCheckProgress& p = m_check->progress();
    // The bar counts in thousandths of the current file's documents: its range is an int.
    ui->pbProgress->setMaximum(1000);
    // For 250 of 800 documents the bar stands at 312 and the label says 31%. The minimum keeps the
    // bar within its range if the number passes the declared count, and a count of 0 shows 0.
    const std::int64_t done = p.FileDocCount > 0 ? std::min(p.FileDocNo, p.FileDocCount) : 0;
    ui->pbProgress->setValue(p.FileDocCount > 0 ? int(done * 1000 / p.FileDocCount) : 0);
    ui->lblPercent->setText(QString::number(p.FileDocCount > 0 ? done * 100 / p.FileDocCount : 0) +
                            QLatin1Char('%'));
    ui->lblRecProcessed->setText(QStringLiteral("Всего обработано документов: %1").arg(p.DocsProcessed));
    const std::int64_t elapsed = m_started.elapsed();
    ui->lblTimeElapsed->setText(QStringLiteral("Прошло времени: ") + ElapsedClockText(elapsed));
    // When no estimate can be made, the last one stays on display.
    if (const std::optional<std::int64_t> left = TReceptionCheck::remainingMs(elapsed, p))
        ui->lblTimeRemaining->setText(QStringLiteral("Приблизительно осталось: ") + ElapsedClockText(*left));
}
