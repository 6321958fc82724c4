/*
 * Runs a load pipeline on a worker thread and carries its questions and errors to the thread that
 * owns the object. The pipeline calls the host, the host makes a blocking call through the owner's
 * event loop, and the answer comes back in a captured variable. Once termination is requested, the
 * host answers no by itself.
 */
#include "intake/uLoadDataThread.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>

class TLoadDataThread::THost : public ILoadHost
{
public:
    explicit THost(TLoadDataThread& thread) : m_thread(thread) {}

    bool askSkipFile(const QString& text) override { return ask(TQuestion::SkipFile, text); }
    bool askFileError(const QString& text) override { return ask(TQuestion::FileError, text); }
    void showError(const QString& text) override
    {
        if (m_thread.m_pipeline->terminationRequested())
            return;
        QMetaObject::invokeMethod(
            &m_thread,
            [this, text] {
                // Asked again on arrival, since termination may have been requested while the call
                // waited in the queue.
                if (!m_thread.m_pipeline->terminationRequested())
                    m_thread.error(text);
            },
            Qt::BlockingQueuedConnection);
    }
    void loadEnded(const TLoadEnd& end) override { emit m_thread.loaded(end); }

private:
    bool ask(TQuestion question, const QString& text)
    {
        // A window that asked to terminate may be waiting for the worker: never block it.
        if (m_thread.m_pipeline->terminationRequested())
            return false;
        bool result = false;
        QMetaObject::invokeMethod(
            &m_thread,
            [&] {
                if (!m_thread.m_pipeline->terminationRequested())
                    result = m_thread.answer(question, text);
            },
            Qt::BlockingQueuedConnection);
        return result;
    }

    TLoadDataThread& m_thread;
};

// The host is made before the pipeline, which takes a reference to it, and by the order of the
// members it is destroyed after it.
TLoadDataThread::TLoadDataThread(TDbContext& ctx, const TLoadOrder& order, IOktmoRecoding& recoding,
                                 QWidget* window)
    : m_window(window), m_host(std::make_unique<THost>(*this)),
      m_pipeline(std::make_unique<TLoadPipeline>(ctx, *m_host, order, recoding))
{
    // loaded() is emitted on the worker, and a queued connection can carry only a registered type.
    qRegisterMetaType<TLoadEnd>();
}

TLoadDataThread::~TLoadDataThread()
{
    // A worker blocked in a hand-off to this thread is let through (unanswered), never waited for.
    m_pipeline->terminate();
    // A plain wait() would never return while the worker sits in a blocking call to this object.
    // After each 20 ms without an end, the pending calls are delivered; they see the termination
    // and return without asking.
    while (!wait(20))
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TLoadDataThread::run()
{
    try {
        m_pipeline->run();
    } catch (const std::exception& e) {
        WriteLog(ErrorMessage(e)); // run twice: the pipeline has already reported its end
    }
}

bool TLoadDataThread::answer(TQuestion question, const QString& text)
{
    if (m_answerer)
        return m_answerer(question, text);
    const QString caption = QStringLiteral("Внимание");
    if (question == TQuestion::SkipFile)
        return QMessageBox::warning(m_window, caption, text, QMessageBox::Ok | QMessageBox::Cancel) ==
               QMessageBox::Ok;
    return QMessageBox::critical(m_window, caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void TLoadDataThread::error(const QString& text)
{
    ShowErrorText(text);
}
