/*
 * Turns a document name into a filled report: template and query text come from files named after
 * it, the query is prepared to learn its parameters, the user is asked for them, and the rows are
 * opened and shown. One data set and one report object serve every call, so each run first clears
 * what the last one left. The query is closed when RunMonitoringReport ends, so its rows are there
 * for the report only while show runs.
 */
#include "analysis/udmReports.h"

#include "analysis/uMonitoringParams.h"
#include "analysis/uMonitoringTree.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Reports.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCommonProcs_Text.h"
#include "core/uDbContext.h"
#include "platform/report/data/FbDataSetSource.h"
#include "platform/report/data/TableDataSource.h"

#include <QPointer>

TdmReports::TdmReports(TDbContext& ctx, IMonitoringAsker& asker, QWidget* parent) : m_ctx(ctx), m_asker(asker)
{
    pFIBDataSet0.setDatabase(ctx.fibdbVetlan);
    pFIBDataSet0.setTransaction(ctx.fibtaRead);
    pFIBDataSet0.setUpdateTransaction(ctx.fibtaWrite);
    frxReport1.setDataSource(QStringLiteral("frxDBDataset0"),
                             std::make_shared<report::FbDataSetSource>(pFIBDataSet0));
    // Names an installation's template may refer to; the program gives them no rows.
    for (const char* name : {"frxDBDataset1", "frxDBDataset2", "frxds15_1", "frxds15_2"})
        frxReport1.setDataSource(QString::fromLatin1(name),
                                 std::make_shared<report::TableDataSource>(QStringList()));
    QPointer<QWidget> owner(parent);
    show = [owner](report::Report& report, bool design) {
        if (design)
            report.design(owner);
        else
            report.showPreview(owner);
    };
}

TdmReports::~TdmReports() = default;

QString MonitoringDocumentFile(TDbContext& ctx, const QString& name, const QString& ending)
{
    return ResolvePathNoCase(ReportsPath(ctx) + QStringLiteral("mon_") + name + ending);
}

void TdmReports::runLocked(void (fb::DataSet::*step)())
{
    // Held for one step at a time: the lock taken for prepare is free again while the user
    // answers, and open takes it anew.
    TNamedQueryLock::Guard lock(m_ctx.NamedQueryBusy);
    if (!m_ctx.fibtaRead.isActive())
        m_ctx.fibtaRead.start();
    (pFIBDataSet0.*step)();
}

TMonitoringResult TdmReports::RunMonitoringReport(const QString& name)
{
    if (!IsMonitoringDocumentName(name))
        throw EVetlan(QStringLiteral("Документ «") + name + QStringLiteral("» не может быть сформирован"));
    // Declared before the query is touched, so its destructor closes the query on every later
    // return or throw, and after show has come back.
    struct TCloseQuery
    {
        fb::DataSet& ds;
        ~TCloseQuery() { ds.close(); }
    } closeQuery{pFIBDataSet0};
    pFIBDataSet0.close();

    const bool designer = SettingIsTrue(GetParameter(m_ctx, QStringLiteral("OPEN_REP_CONSTR")));
    // The report is emptied first: a document without its template must not print the previous one's.
    LoadReportTemplate(frxReport1, MonitoringDocumentFile(m_ctx, name, QStringLiteral(".fr3")), designer);
    frxReport1.clearVariables();
    frxReport1.addCategory(QStringLiteral(" MainCategory"));

    const QString queryPath = MonitoringDocumentFile(m_ctx, name, QStringLiteral(".sql"));
    pFIBDataSet0.setSelectSql(DecipheredQueryText(m_ctx, ReadTextFile(queryPath), queryPath));
    // Has to precede the questions, because the parameter names are taken from the prepared
    // statement.
    runLocked(&fb::DataSet::prepare);
    const std::optional<TMonitoringValues> values =
        AskMonitoringParameters(pFIBDataSet0.paramNames(), m_asker);
    if (!values)
        return TMonitoringResult::Stopped;
    // Each answer goes to two places: the query gets the value itself, the report a quoted copy
    // under the same name. For LIMIT, "50" is bound as the number 50 while the report variable
    // stays quoted text.
    for (const auto& [parameter, value] : *values) {
        // A limit is a number of rows.
        const fb::Value bound =
            parameter == QLatin1String("LIMIT") ? fb::Value(value.toLongLong()) : fb::Value(value);
        (void)pFIBDataSet0.setParam(parameter, bound);
        frxReport1.setVariable(parameter, ReportQuoted(value));
    }
    {
        // The inner scope ends the wait cursor before the message or the preview appears.
        TWaitCursor wait;
        runLocked(&fb::DataSet::open);
    }
    if (pFIBDataSet0.isEmpty()) {
        m_asker.showMessage(
            QStringLiteral("Для формирования отчёта отсутствуют данные.   \r\nОтчёт не сформирован."),
            QStringLiteral("Внимание"));
        return TMonitoringResult::NoRows;
    }
    show(frxReport1, designer);
    return TMonitoringResult::Shown;
}
