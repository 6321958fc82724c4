#pragma once

#include "core/uCommonProcs_NamedQuery.h"

#include <QString>
#include <QThread>

class TDbContext;
namespace fb {
class DataSet;
}

// Opens one summary's data set off the GUI thread: one object per opening, never restarted. Its fields
// are set before start() and read again only after the thread has finished (QThread::finished tells
// the GUI thread, through its queue). It asks nothing: the consolidation answer comes with the fields.
class TOpenDataSetThread : public QThread
{
    Q_OBJECT
public:
    TOpenDataSetThread(TDbContext& ctx, fb::DataSet& dataSet, const QString& queryName, TParamValues params,
                       TConsolidation consolidation, QObject* parent = nullptr);

    // After the end: the error text, empty when the opening did not fail.
    const QString& errorText() const { return m_errorText; }

protected:
    void run() override;

private:
    TDbContext& m_ctx;
    fb::DataSet& DataSet;
    const QString QueryName;
    const TParamValues Params;
    const TConsolidation m_consolidation;
    QString m_errorText;
};
