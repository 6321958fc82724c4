#include "intake/uCommonProcs_Resources.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Records.h"
#include "core/uDbContext.h"
#include "core/uVetlanApplication.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Transaction.h"

#include <QFileInfo>

namespace {

fb::Value registeredFileField(TDbContext& ctx, const QString& filePath, const QString& crcText,
                              const QString& field)
{
    fb::DataSet ds;
    OpenNamedDataSet(ctx, ds, QStringLiteral("GetFile"), {QFileInfo(filePath).fileName(), crcText});
    if (!ds.isActive() || ds.isEmpty())
        return {};
    return ds.value(field);
}

} // namespace

QString FindLoadedFileId(TDbContext& ctx, const QString& filePath, const QString& crcText)
{
    return registeredFileField(ctx, filePath, crcText, QStringLiteral("ID")).toString();
}

QString FindLoadedFileResource(TDbContext& ctx, const QString& filePath, const QString& crcText)
{
    return registeredFileField(ctx, filePath, crcText, QStringLiteral("RESOURCE_ID")).toString();
}

void InsertResource(TDbContext& ctx, const TResourceRow& r)
{
    ExecNamedQueryOnce(ctx, QStringLiteral("InsertResource"),
                       {r.id, r.stateDate, r.formingDate, r.year, r.month, 0, r.receiverName,
                        r.receiverJobTitle, r.receiverPhone, r.receiverEmail});
}

void DeleteLoadedResource(TDbContext& ctx, const QString& resourceId)
{
    const bool debtors =
        ExistsDuplicate(ctx, QStringLiteral("DEB_URF_TBL"), QStringLiteral("RESOURCE_ID"), {}, resourceId) ||
        ExistsDuplicate(ctx, QStringLiteral("DEB_FIF_TBL"), QStringLiteral("RESOURCE_ID"), {}, resourceId);
    // Half a deletion would leave files marked loaded with no contents, blocking their reload.
    fb::Transaction transaction(ctx.fibdbVetlan);
    transaction.start();
    try {
        TNamedQuery query(ctx, transaction);
        ExecNamedQuery(ctx, query, QStringLiteral("DeleteContents"), {resourceId});
        ExecNamedQuery(ctx, query, QStringLiteral("UnloadFiles"), {resourceId});
        if (!debtors)
            ExecNamedQuery(ctx, query, QStringLiteral("DeleteResource"), {resourceId});
        transaction.commit();
    } catch (...) {
        if (transaction.isActive())
            transaction.rollback();
        throw;
    }
}

bool FindPeriodResource(TDbContext& ctx, const QString& table, int year, int month)
{
    const QString id = LookupByFields(ctx, QStringLiteral("RESOURCE_TBL"),
                                      {QStringLiteral("FOR_YEAR"), QString::number(year),
                                       QStringLiteral("FOR_MONTH"), QString::number(month)},
                                      QStringLiteral("ID"))
                           .toString();
    if (id.isEmpty())
        return false;
    return !LookupByFields(ctx, table, {QStringLiteral("RESOURCE_ID"), id}, QStringLiteral("ID")).isNull();
}

void EnsurePeriodResource(TDbContext& ctx, const QString& prefix, QStringList& files, QString& resourceId,
                          QWidget* parent)
{
    resourceId.clear();
    if (!SelectTaxFiles(ctx, prefix, files, 40, parent) || files.isEmpty())
        return;
    const QDate stateDate = QDate::fromString(
        GetTaxFilesStateDate(QFileInfo(files.front()).absolutePath() + QLatin1Char('/'), prefix),
        QStringLiteral("dd.MM.yyyy"));
    if (!stateDate.isValid())
        return;
    const TPeriod period = PeriodOfStateDate(stateDate);
    if (!AskYesNo(QStringLiteral("Данные будут загружены за отчётный период  %1.%2\rЗагрузить")
                      .arg(period.month)
                      .arg(period.year),
                  QStringLiteral("Предупреждение")))
        return;
    const QString found = LookupByFields(ctx, QStringLiteral("RESOURCE_TBL"),
                                         {QStringLiteral("FOR_YEAR"), QString::number(period.year),
                                          QStringLiteral("FOR_MONTH"), QString::number(period.month)},
                                         QStringLiteral("ID"))
                              .toString();
    if (!found.isEmpty()) {
        resourceId = found;
        return;
    }
    const QString id = NewRecordId();
    try {
        InsertResource(ctx, {id,
                             QDate(stateDate.year(), stateDate.month(), 1),
                             QDate::currentDate(),
                             period.year,
                             period.month,
                             {},
                             {},
                             {},
                             {}});
        resourceId = id;
    } catch (const std::exception& e) {
        WriteLog(ErrorMessage(e));
        ShowErrorText(ErrorMessage(e));
    }
}
