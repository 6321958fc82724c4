/*
 * Fills a report with one RESOURCE_TBL row and the vetlan_file_tbl rows that refer to it. prepare
 * opens both data sets, loads the template, binds the sets as frxds_1 and frxds_2 and sets the
 * variables last. ShowProtocol settles which resource is meant, calls prepare and then picks
 * designer or preview.
 */
#include "intake/udmLoadResourceProtocol.h"

#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Reports.h"
#include "core/uCommonProcs_Select.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCommonProcs_Text.h"
#include "core/uDbContext.h"
#include "platform/report/data/FbDataSetSource.h"

#include <QFileInfo>

#include <memory>

void SetReceiverVariables(TDbContext& ctx, report::Report& report)
{
    // Wipes variables set earlier on this report, so a caller has to call this before it sets its
    // own.
    report.clearVariables();
    report.addCategory(QStringLiteral(" MainCategory"));
    // The dialog saves an empty name as an empty text: it, too, leaves the territory's name to stand.
    QString receiver;
    if (const QString name = GetParameter(ctx, QStringLiteral("RECEIVER_NAME")).toString(); !name.isEmpty())
        receiver = ReportQuoted(name);
    else if (const fb::Value territory = GetParameter(ctx, QStringLiteral("OKTMO_NAME")); !territory.isNull())
        receiver = ReportQuoted(territory.toString());
    report.setVariable(QStringLiteral("RECEIVER_NAME"), receiver);
}

TdmLoadResourceProtocol::TdmLoadResourceProtocol(TDbContext& ctx) : m_ctx(ctx)
{
    for (fb::DataSet* d : {&m_resource, &m_files}) {
        d->setDatabase(ctx.fibdbVetlan);
        d->setTransaction(ctx.fibtaRead);
        d->setUpdateTransaction(ctx.fibtaWrite);
        d->setAutoCommit(true);
    }
    m_resource.setSelectSql(QStringLiteral("select * from RESOURCE_TBL\nwhere ID=:ResourceID"));
    m_files.setSelectSql(
        QStringLiteral("select * from vetlan_file_tbl\nwhere RESOURCE_ID=:ID\norder by NAME"));
}

void TdmLoadResourceProtocol::prepare(const QString& resourceId)
{
    // Closed first so that a repeated call with another ID runs both queries again.
    m_resource.close();
    m_files.close();
    m_resource.prepare();
    m_resource.setParam(0, resourceId);
    m_resource.open();
    // One resource: its files follow its one row.
    m_files.prepare();
    // Bound to the ID passed in, not read from the row opened above, so neither query depends on
    // the other's result.
    m_files.setParam(0, resourceId);
    m_files.open();

    const QString path = ResolvePathNoCase(ReportsPath(m_ctx) + QStringLiteral("Protocol.fr3"));
    // No file means no load and no exception; the path is set as the file name either way.
    if (QFileInfo(path).isFile())
        m_report.loadFromFile(path);
    m_report.setFileName(path);
    // Adds only the names the loaded template did not bring along.
    for (const char* name : {"frxds_1", "frxds_2"})
        if (!m_report.dataSetNames().contains(QString::fromLatin1(name)))
            m_report.addDataSet(QString::fromLatin1(name));
    m_report.setDataSource(QStringLiteral("frxds_1"), std::make_shared<report::FbDataSetSource>(m_resource));
    m_report.setDataSource(QStringLiteral("frxds_2"), std::make_shared<report::FbDataSetSource>(m_files));

    // After the load, because it clears the variables the template declared.
    SetReceiverVariables(m_ctx, m_report);
}

void TdmLoadResourceProtocol::ShowProtocol(const QString& resourceId, QWidget* parent)
{
    QString id = resourceId;
    if (id.isEmpty())
        id = SelectResource(m_ctx, QStringLiteral("Информационный ресурс"));
    if (id.isEmpty())
        return;
    prepare(id);
    if (SettingIsTrue(GetParameter(m_ctx, QStringLiteral("OPEN_REP_CONSTR"))))
        m_report.design(parent);
    else
        m_report.showPreview(parent);
}
