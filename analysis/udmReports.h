#pragma once

#include "platform/fb/DataSet.h"
#include "platform/report/Report.h"

#include <QString>

#include <functional>

class IMonitoringAsker;
class QWidget;
class TDbContext;

// How one document ended, when it did not fail.
enum class TMonitoringResult
{
    Shown,   // previewed, or opened in the template editor
    Stopped, // a parameter was not given
    NoRows   // the query returned nothing; the user was told
};

// The file of a document with its ending (".sql", ".fr3"): Reports/mon_<name><ending>, found as the
// folder's case has it.
QString MonitoringDocumentFile(TDbContext& ctx, const QString& name, const QString& ending);

// The documents of one press of "Продолжить": the query of the document, the report and its data sets.
class TdmReports
{
public:
    // The asker and the parent (of the preview and the editor) outlive the module.
    TdmReports(TDbContext& ctx, IMonitoringAsker& asker, QWidget* parent);
    ~TdmReports();
    TdmReports(const TdmReports&) = delete;
    TdmReports& operator=(const TdmReports&) = delete;

    // Produces the document Reports/mon_<name>.sql over Reports/mon_<name>.fr3. A file that does not
    // read or decipher, a name that is no document name, or a failing query throws; the query is closed
    // and the cursor restored whichever way it ends.
    TMonitoringResult RunMonitoringReport(const QString& name);

    fb::DataSet pFIBDataSet0; // the document's query: "frxDBDataset0"
    report::Report frxReport1;
    // Shows a document that has rows: the editor when design, else the preview; both modal.
    std::function<void(report::Report& report, bool design)> show;

private:
    // Prepares or opens the query under the lock of the shared connection, on a started read
    // transaction; the questions between are put outside the lock.
    void runLocked(void (fb::DataSet::*step)());

    TDbContext& m_ctx;
    IMonitoringAsker& m_asker;
};
