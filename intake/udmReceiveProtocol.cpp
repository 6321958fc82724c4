/*
 * Builds the reception protocol from rows held in memory instead of a query. Both public ways out
 * pass setData as a callback to the functions shared with the check protocol, which also take the
 * template's path. setData registers the two tables first and then the variables, so everything
 * the template can show has to be given there.
 */
#include "intake/udmReceiveProtocol.h"

#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Reports.h"
#include "core/uCommonProcs_Text.h"
#include "intake/uReceiverSettings.h"
#include "intake/udmCheckProtocol.h"
#include "intake/udmLoadResourceProtocol.h"
#include "platform/report/data/TableDataSource.h"

#include <memory>

TdmReceiveProtocol::TdmReceiveProtocol(TDbContext& ctx) : m_ctx(ctx) {}

QString TdmReceiveProtocol::templatePath() const
{
    return ResolvePathNoCase(ReportsPath(m_ctx) + QStringLiteral("ReceiveProtocol.fr3"));
}

void TdmReceiveProtocol::setData(const std::vector<TReceiveProtocolRow>& rows,
                                 const TReceiveProtocolHead& head)
{
    // The values of addRow below are matched to these names by position: a new column needs its
    // value at the same place in the row.
    auto source = std::make_shared<report::TableDataSource>(QStringList{
        QStringLiteral("FILE_ID"), QStringLiteral("FILENAME"), QStringLiteral("CRC32"),
        QStringLiteral("SONO"), QStringLiteral("TOTAL_DOC_CNT"), QStringLiteral("ADDED_DOC_CNT"),
        QStringLiteral("FILE_STATISTICS"), QStringLiteral("RECEIVER_ID"), QStringLiteral("ERRORS")});
    for (const TReceiveProtocolRow& r : rows)
        source->addRow({report::Value(r.FileId), report::Value(r.FileName), report::Value(r.Crc),
                        report::Value(r.Sender), report::Value::number(r.DocCount, 0),
                        report::Value::number(r.AddedCount, 0), report::Value(r.FileInfo),
                        report::Value(r.ReceiverId), report::Value(r.Errors)});
    m_report.addDataSet(QStringLiteral("frxds_1"));
    m_report.setDataSource(QStringLiteral("frxds_1"), std::move(source));
    // The errors of a file a line each, under its row: a month may warn of thousands of documents, more
    // than one row of a page holds.
    auto errors = std::make_shared<report::TableDataSource>(
        QStringList{QStringLiteral("FILENAME"), QStringLiteral("ERROR")});
    // Errors "a\n\nb" gives two records with the same FILENAME, "a" and "b"; a file with empty
    // Errors gives none.
    for (const TReceiveProtocolRow& r : rows)
        for (const QString& line : r.Errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            errors->addRow({report::Value(r.FileName), report::Value(line)});
    m_report.addDataSet(QStringLiteral("frxds_2"));
    m_report.setDataSource(QStringLiteral("frxds_2"), std::move(errors));
    // Has to come before the setVariable calls below, as it clears the report's variables.
    SetReceiverVariables(m_ctx, m_report);
    // RECEIVER_NAME, the first, is set above with its fallback.
    const std::span<const TReceiverSetting> details = std::span(kReceiverSenderSettings).subspan(1);
    // values[i] belongs to details[i], so the settings are read for the same shortened span the
    // loop walks. Reading them for the full list would shift each value by one.
    const QStringList values = ReceiverSettingValues(m_ctx, details);
    for (std::size_t i = 0; i < details.size(); ++i)
        m_report.setVariable(QString::fromLatin1(details[i].Code), ReportQuoted(values[qsizetype(i)]));
    m_report.setVariable(QStringLiteral("MONTH"), ReportQuoted(MonthName(head.Month)));
    m_report.setVariable(QStringLiteral("YEAR"), ReportQuoted(head.Year));
    m_report.setVariable(QStringLiteral("PROTOCOL_NUM"), ReportQuoted(head.ProtocolNum));
}

void TdmReceiveProtocol::prepare(const std::vector<TReceiveProtocolRow>& rows,
                                 const TReceiveProtocolHead& head)
{
    // The lambda holds rows and head by reference and is valid only while this call lasts.
    PrepareProtocolReport(m_report, templatePath(), [&] { setData(rows, head); });
}

void TdmReceiveProtocol::ShowReceiveProtocol(const std::vector<TReceiveProtocolRow>& rows,
                                             const TReceiveProtocolHead& head, QWidget* parent)
{
    ShowProtocolReport(
        m_ctx, m_report, templatePath(), [&] { setData(rows, head); }, parent);
}
