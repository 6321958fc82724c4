#pragma once

#include "intake/uReceptionCheck.h"
#include "platform/report/Report.h"

#include <QString>

#include <vector>

class QWidget;
class TDbContext;

// What the protocol's dialog gave: the period and the number.
struct TReceiveProtocolHead
{
    int Month = 1;
    QString Year;
    QString ProtocolNum;
};

// The reception protocol through Reports/ReceiveProtocol.fr3: a record of frxds_1 per checked file, its
// errors and warnings also a line each in frxds_2 (FILENAME, ERROR), the receiver's and the sender's
// details from their settings.
class TdmReceiveProtocol
{
public:
    explicit TdmReceiveProtocol(TDbContext& ctx);

    // The report ready to show or export; a missing template throws EVetlan.
    void prepare(const std::vector<TReceiveProtocolRow>& rows, const TReceiveProtocolHead& head);
    report::Report& report() { return m_report; }
    // The preview, or the template editor with the setting OPEN_REP_CONSTR "true".
    void ShowReceiveProtocol(const std::vector<TReceiveProtocolRow>& rows, const TReceiveProtocolHead& head,
                             QWidget* parent);

private:
    QString templatePath() const;
    void setData(const std::vector<TReceiveProtocolRow>& rows, const TReceiveProtocolHead& head);

    TDbContext& m_ctx;
    report::Report m_report;
};
