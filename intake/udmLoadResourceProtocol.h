#pragma once

#include "platform/fb/DataSet.h"
#include "platform/report/Report.h"

#include <QString>

class QWidget;
class TDbContext;

// The variables the protocols share: the category " MainCategory" and RECEIVER_NAME, the setting
// RECEIVER_NAME, else OKTMO_NAME, as a quoted text; else empty. Clears what the template declared.
void SetReceiverVariables(TDbContext& ctx, report::Report& report);

// The load protocol of one resource: its row and its files through Reports/Protocol.fr3.
class TdmLoadResourceProtocol
{
public:
    explicit TdmLoadResourceProtocol(TDbContext& ctx);

    // Opens the resource's data and its template; the report is then ready to show or export.
    void prepare(const QString& resourceId);
    report::Report& report() { return m_report; }

    // Asks for a resource when none is given (no choice: nothing happens), then shows the protocol in
    // the preview, or in the template editor with the setting OPEN_REP_CONSTR "true".
    void ShowProtocol(const QString& resourceId, QWidget* parent);

private:
    TDbContext& m_ctx;
    fb::DataSet m_resource, m_files;
    report::Report m_report;
};
