#pragma once

#include <QString>

// What the run of the ticked documents does through its window.
class IMonitoringRunHost
{
public:
    virtual ~IMonitoringRunHost() = default;
    // Selects the ticked document (its index among the ticked ones) and scrolls it into view.
    virtual void select(int document) = 0;
    // A Yes/No question with the caption "Вопрос"; true for Yes.
    virtual bool ask(const QString& question) = 0;
    // Produces the document; a failure throws.
    virtual void produce(int document) = 0;
    // The closing box, caption "Сообщение".
    virtual void inform(const QString& text) = 0;
};

// Runs the ticked documents in display order: the first at once, each later one once the user agrees,
// each again while the user asks to repeat it; then the closing box. A failing document ends the run
// with its exception, without the closing box.
void RunMonitoringDocuments(int ticked, IMonitoringRunHost& host);
