#pragma once

#include "platform/report/Report.h"

#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QWidget;
class TDbContext;

// The protocols' two ways out. Reads the template and gives the report its data (setData); a missing
// template throws EVetlan, one that does not read report::Error.
void PrepareProtocolReport(report::Report& report, const QString& templatePath,
                           const std::function<void()>& setData);
// The preview, or the template editor with the setting OPEN_REP_CONSTR "true"; the editor opens a
// missing template as a new one and one that does not read as text.
void ShowProtocolReport(TDbContext& ctx, report::Report& report, const QString& templatePath,
                        const std::function<void()>& setData, QWidget* parent);

// The rows of the seven results tabs in page order, each as its list shows it: the caption, then the
// sub-items.
using TProtocolRows = std::array<std::vector<QStringList>, 7>;

// The protocol of a check: what its results tabs hold, through Reports/ControlProtocol.fr3.
class TdmCheckProtocol
{
public:
    explicit TdmCheckProtocol(TDbContext& ctx);

    // Gives the report the rows and its variables and reads the template; the report is then ready to
    // show or export. A missing template throws EVetlan, one that does not read report::Error.
    void prepare(const TProtocolRows& rows);
    report::Report& report() { return m_report; }

    // The preview, or the template editor with the setting OPEN_REP_CONSTR "true"; the editor opens
    // a missing template as a new one and one that does not read as text.
    void ShowCheckProtocol(const TProtocolRows& rows, QWidget* parent);

private:
    QString templatePath() const;
    void setData(const TProtocolRows& rows);

    TDbContext& m_ctx;
    report::Report m_report;
};
