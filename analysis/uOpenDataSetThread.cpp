/*
 * Opens a named query on a worker thread and turns a failure into a text to be read after the end.
 */
#include "analysis/uOpenDataSetThread.h"

#include "core/EVetlan.h"
#include "platform/fb/Error.h"

#include <exception>

// ctx and dataSet are kept as references and have to outlive the thread.
TOpenDataSetThread::TOpenDataSetThread(TDbContext& ctx, fb::DataSet& dataSet, const QString& queryName,
                                       TParamValues params, TConsolidation consolidation, QObject* parent)
    : QThread(parent), m_ctx(ctx), DataSet(dataSet), QueryName(queryName), Params(std::move(params)),
      m_consolidation(consolidation)
{
}

void TOpenDataSetThread::run()
{
    auto failed = [this](const QString& message) {
        m_errorText = QStringLiteral("Во время открытия запроса \"") + QueryName +
                      QStringLiteral("\" произошла ошибка: ") + message;
    };
    // An exception leaving run() would end the program, so it is turned into m_errorText here.
    try {
        OpenNamedDataSet(m_ctx, DataSet, QueryName, Params, true, m_consolidation);
    } catch (const EVetlan& e) {
        failed(e.message());
    } catch (const fb::Error& e) {
        failed(e.text());
    } catch (const std::exception& e) {
        failed(ErrorMessage(e));
    }
}
