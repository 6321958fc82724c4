/*
 * Gives records their identifiers and answers small lookups with selects of one column. A lookup
 * passes its table and field names through identifier(), splices them into the SQL text and binds
 * the values as parameters in firstValue(). That runs the select in the shared read transaction
 * and hands back the first row's value, which the lookups turn into a yes or no, or into a value
 * that is null when no row was found.
 */
#include "core/uCommonProcs_Records.h"

#include "core/uDbContext.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

// Names are spliced into the SQL, so only plain identifiers pass.
const QString& identifier(const QString& name)
{
    // After a first letter or underscore, digits and $ pass too: RDB$DATABASE is accepted, while
    // A.B, 1A, a quoted name and an empty one throw before the select runs.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!plain.match(name).hasMatch())
        throw fb::Error(fb::Error::Kind::Misuse, QStringLiteral("lookup"),
                        QStringLiteral("Not a plain identifier: %1").arg(name));
    return name;
}

// The first row of a lookup select, or nothing.
std::optional<fb::Value> firstValue(TDbContext& ctx, const QString& sql, const std::vector<fb::Value>& values)
{
    // A transaction started here is left running, and the next lookup reads in it.
    if (!ctx.fibtaRead.isActive())
        ctx.fibtaRead.start();
    fb::Statement q(ctx.fibdbVetlan, ctx.fibtaRead);
    q.prepare(sql);
    for (int i = 0; i < static_cast<int>(values.size()); ++i)
        q.setParam(i, values[i]);
    q.open();
    // No row leaves the optional empty, while a row whose column is null gives a null Value;
    // ExistsDuplicate relies on the presence of the row alone.
    std::optional<fb::Value> result;
    if (q.fetch())
        result = q.columnCount() > 0 ? q.value(0) : fb::Value();
    q.close();
    return result;
}

// Wraps an SQL expression so that 12/3.4_5 compares as 12345.
QString stripped(const QString& expression)
{
    return QStringLiteral("strreplace(strreplace(strreplace(%1, '/', ''), '.', ''), '_', '')")
        .arg(expression);
}

} // namespace

QString NewRecordId()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

void EnsureRecordId(fb::DataSet& dataSet)
{
    if (dataSet.value(QStringLiteral("ID")).isNull())
        dataSet.setValue(QStringLiteral("ID"), NewRecordId());
}

// A non-empty excludeId keeps a record from counting as its own duplicate. A null value finds
// nothing, because "= null" is not true in SQL.
bool ExistsDuplicate(TDbContext& ctx, const QString& table, const QString& field, const QString& excludeId,
                     const fb::Value& value)
{
    QString sql = QStringLiteral("select 1 from %1 where %2 = ?").arg(identifier(table), identifier(field));
    std::vector<fb::Value> values{value};
    if (!excludeId.isEmpty()) {
        sql += QStringLiteral(" and ID <> ?");
        values.emplace_back(excludeId);
    }
    return firstValue(ctx, sql, values).has_value();
}

// A missing row and a null field both come back as a null value, so the caller cannot tell them
// apart.
fb::Value GetFieldById(TDbContext& ctx, const QString& table, const QString& field, const fb::Value& id)
{
    if (id.isNull())
        return {};
    return firstValue(
               ctx,
               QStringLiteral("select %1 from %2 where ID = ?").arg(identifier(field), identifier(table)),
               {id})
        .value_or(fb::Value());
}

fb::Value GetIdByCode(TDbContext& ctx, const QString& table, const QString& resultField, const QString& code,
                      bool oktmoMode, bool kbkMode)
{
    // The casts give the parameter a type, which it cannot take from a column when it stands
    // inside a function call. The select has no order, so among several rows with the same code
    // any one may be returned.
    QString where;
    if (kbkMode)
        where =
            QStringLiteral("upper(%1) = upper(%2)")
                .arg(stripped(QStringLiteral("CODE")), stripped(QStringLiteral("cast(? as varchar(100))")));
    else if (oktmoMode)
        where = QStringLiteral("OKTMO_CODE = ?");
    else
        where = QStringLiteral("upper(CODE) = upper(cast(? as varchar(100)))");
    return firstValue(ctx,
                      QStringLiteral("select %1 from %2 where %3")
                          .arg(identifier(resultField), identifier(table), where),
                      {code})
        .value_or(fb::Value());
}

fb::Value LookupByFields(TDbContext& ctx, const QString& table, const QStringList& fieldValuePairs,
                         const QString& resultField)
{
    if (fieldValuePairs.isEmpty() || fieldValuePairs.size() % 2 != 0)
        return {};
    QStringList conditions;
    std::vector<fb::Value> values;
    // The pairs A, 1, B, 2 become "A = ? and B = ?" with the values 1 and 2; conditions and values
    // must grow together, since parameters are bound by position.
    for (qsizetype i = 0; i < fieldValuePairs.size(); i += 2) {
        conditions << identifier(fieldValuePairs[i]) + QStringLiteral(" = ?");
        values.emplace_back(fieldValuePairs[i + 1]);
    }
    return firstValue(
               ctx,
               QStringLiteral("select %1 from %2 where %3")
                   .arg(identifier(resultField), identifier(table), conditions.join(QStringLiteral(" and "))),
               values)
        .value_or(fb::Value());
}
