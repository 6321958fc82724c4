#pragma once

#include "intake/uLoadPipeline.h"

#include <QPointer>
#include <QThread>
#include <QWidget>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(TLoadEnd)

// A load on a worker thread. The thread object lives on the GUI thread: the questions and error boxes are
// run there while the worker waits for them, the counters are read from progress() at the window's pace,
// and loaded() arrives on the GUI thread once, after which the thread ends by itself.
class TLoadDataThread : public QThread
{
    Q_OBJECT
public:
    enum class TQuestion
    {
        SkipFile,  // OK or Cancel
        FileError, // Yes or No
    };
    // Answers a question on the GUI thread; the default shows a message box owned by the window.
    using TAnswerer = std::function<bool(TQuestion question, const QString& text)>;

    // The order and the recoding are used until the thread has ended; the context must be one the worker
    // may use while the GUI thread leaves it alone.
    TLoadDataThread(TDbContext& ctx, const TLoadOrder& order, IOktmoRecoding& recoding, QWidget* window);
    ~TLoadDataThread() override;

    void setAnswerer(TAnswerer answerer) { m_answerer = std::move(answerer); }

    const TLoadProgress& progress() const { return m_pipeline->progress(); }
    void hold() { m_pipeline->hold(); }
    void release() { m_pipeline->release(); }
    // Ends the load at its next check point; questions asked after this are answered "stop" unseen. Not
    // QThread::terminate, which kills the worker wherever it stands, mid-transaction too.
    void requestTermination() { m_pipeline->terminate(); }

signals:
    void loaded(const TLoadEnd& end);

protected:
    void run() override;

private:
    class THost;
    bool answer(TQuestion question, const QString& text);
    void error(const QString& text);

    QPointer<QWidget> m_window;
    TAnswerer m_answerer;
    std::unique_ptr<THost> m_host;
    std::unique_ptr<TLoadPipeline> m_pipeline;
};
