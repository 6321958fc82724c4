#include "core/uCommonProcs_Settings.h"

#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Records.h"
#include "core/uDbContext.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Transaction.h"

namespace {

const QString kParameters = QStringLiteral("Parameters");

// The Parameters data set narrowed on the client to one CODE, as the settings read it.
void openSetting(TDbContext& ctx, fb::DataSet& ds, const QString& code)
{
    OpenNamedDataSet(ctx, ds, kParameters, {});
    if (!ds.isActive())
        return;
    const int field = ds.fieldIndex(QStringLiteral("CODE"));
    ds.setFilter(
        [field, code](const fb::DataSet& d, int row) { return d.rowValue(row, field).toString() == code; });
}

} // namespace

fb::Value GetParameter(TDbContext& ctx, const QString& code)
{
    fb::DataSet ds;
    openSetting(ctx, ds, code);
    if (!ds.isActive() || ds.isEmpty())
        return {};
    for (const char* column : {"NUMBER_VALUE", "DATE_VALUE", "STRING_VALUE"}) {
        fb::Value v = ds.value(QString::fromLatin1(column));
        if (!v.isNull())
            return v;
    }
    return {};
}

fb::Value GetParameterDef(TDbContext& ctx, const QString& code, const fb::Value& def)
{
    fb::Value v = GetParameter(ctx, code);
    return v.isNull() ? def : v;
}

namespace {

// The row of the code in the open Parameters data set: edited, or inserted with its NAME and
// DATATYPE; then STRING_VALUE is set and posted.
void postSetting(fb::DataSet& ds, const TSetting& s)
{
    const int code = ds.fieldIndex(QStringLiteral("CODE"));
    ds.setFilter(
        [code, &s](const fb::DataSet& d, int row) { return d.rowValue(row, code).toString() == s.code; });
    if (ds.isEmpty()) {
        ds.append();
        ds.setValue(QStringLiteral("CODE"), s.code);
        ds.setValue(QStringLiteral("NAME"), s.name);
        ds.setValue(QStringLiteral("DATATYPE"), s.dataType);
    } else {
        ds.edit();
    }
    ds.setValue(QStringLiteral("STRING_VALUE"), s.value);
    ds.post();
}

} // namespace

void SetParameter(TDbContext& ctx, const QString& code, const QString& name, const QString& dataType,
                  const QString& value)
{
    fb::DataSet ds;
    ds.events.afterInsert = [](fb::DataSet& d) {
        EnsureRecordId(d);
    };
    OpenNamedDataSet(ctx, ds, kParameters, {});
    if (ds.isActive())
        postSetting(ds, {code, name, dataType, value});
}

void SetParameters(TDbContext& ctx, const std::vector<TSetting>& settings)
{
    fb::DataSet ds;
    ds.events.afterInsert = [](fb::DataSet& d) {
        EnsureRecordId(d);
    };
    OpenNamedDataSet(ctx, ds, kParameters, {});
    if (!ds.isActive())
        return;
    fb::Transaction transaction(ctx.fibdbVetlan);
    transaction.start();
    ds.setUpdateTransaction(transaction);
    ds.setAutoCommit(false);
    try {
        for (const TSetting& s : settings)
            postSetting(ds, s);
        transaction.commit();
    } catch (...) {
        transaction.rollback();
        throw;
    }
}

QString BoolSettingText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

bool SettingIsTrue(const fb::Value& value)
{
    return value.toString().trimmed().toLower() == QLatin1String("true");
}

bool SettingIsNotFalse(const fb::Value& value)
{
    return value.toString().trimmed().toLower() != QLatin1String("false");
}

int IntegerSetting(const fb::Value& value, int def)
{
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    return ok ? n : def;
}
