#include "core/uCommonProcs_NamedQuery.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Files.h"
#include "core/uDbContext.h"
#include "platform/fb/DataSet.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <functional>

namespace {

const QString kTooFewValues = QStringLiteral("Переданное количество параметров меньше требуемого.");

QString queryFile(const TDbContext& ctx, const QString& name, const QString& suffix)
{
    return ResolvePathNoCase(ctx.queryDir() + name + suffix);
}

void bindAll(fb::Statement& statement, const TParamValues& values)
{
    for (int i = 0; i < static_cast<int>(values.size()); ++i)
        statement.setParam(i, values[i]);
}

// Loads and prepares query/<Name>_q.sql on the statement as it is bound.
void prepareNamed(TDbContext& ctx, fb::Statement& statement, const QString& name, bool decipherFlag)
{
    const QString path = queryFile(ctx, name, QStringLiteral("_q.sql"));
    QString sql = ReadTextFile(path);
    if (decipherFlag)
        sql = DecipheredQueryText(ctx, sql, path);
    statement.prepare(sql);
}

void bindAndRun(fb::Statement& statement, const TParamValues& values)
{
    bindAll(statement, BindByOccurrence(statement.paramNames(), values));
    statement.execute();
}

void prepareAndRun(TDbContext& ctx, fb::Statement& statement, const QString& name, const TParamValues& values,
                   bool decipherFlag)
{
    prepareNamed(ctx, statement, name, decipherFlag);
    bindAndRun(statement, values);
}

// Runs the query under the lock: one of Tag -20 in its caller's transaction, any other on fibtaWrite,
// committed after it ran.
void runLocked(TDbContext& ctx, TNamedQuery& query, const std::function<void(fb::Statement&)>& run)
{
    TNamedQueryLock::Guard lock(ctx.NamedQueryBusy);
    fb::Statement& statement = query.statement();
    const bool own = query.Tag() != kTagCallerTransaction;
    if (own) {
        statement.close();
        statement.setTransaction(ctx.fibtaWrite);
        if (!ctx.fibtaWrite.isActive())
            ctx.fibtaWrite.start();
    }
    run(statement);
    if (own) {
        ctx.fibtaWrite.commit();
        statement.close();
    }
}

} // namespace

QString DecipheredQueryText(const TDbContext& ctx, const QString& text, const QString& path)
{
    const QString sql = DecryptSqlText(ctx, text);
    const bool control = std::any_of(sql.cbegin(), sql.cend(), [](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r') &&
               c != QLatin1Char('\n');
    });
    if (!text.trimmed().isEmpty() && (sql.trimmed().isEmpty() || control))
        throw EVetlan(QStringLiteral("Файл запроса %1 не расшифровывается в текст SQL.")
                          .arg(QFileInfo(path).fileName()));
    return sql;
}

TNamedQuery::TNamedQuery(TDbContext& ctx) : m_tag(0), m_statement(ctx.fibdbVetlan, ctx.fibtaWrite) {}

TNamedQuery::TNamedQuery(TDbContext& ctx, fb::Transaction& transaction)
    : m_tag(kTagCallerTransaction), m_statement(ctx.fibdbVetlan, transaction)
{
}

TParamValues BindByDistinctNames(const QStringList& names, const TParamValues& values)
{
    TParamValues bound(names.size());
    if (values.empty())
        return bound;
    QHash<QString, fb::Value> byName;
    std::size_t next = 0;
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        // A bare "?" has no name to share: it is a parameter of its own.
        if (!name.isEmpty() && byName.contains(name)) {
            bound[i] = byName.value(name);
            continue;
        }
        if (next >= values.size())
            throw EVetlan(kTooFewValues);
        bound[i] = values[next++];
        if (!name.isEmpty())
            byName.insert(name, bound[i]);
    }
    return bound;
}

TParamValues BindByOccurrence(const QStringList& names, const TParamValues& values)
{
    if (values.size() < static_cast<std::size_t>(names.size()))
        throw EVetlan(kTooFewValues);
    QHash<QString, int> last;
    for (int i = 0; i < names.size(); ++i)
        if (!names[i].isEmpty())
            last.insert(names[i], i);
    TParamValues bound(names.size());
    for (int i = 0; i < names.size(); ++i)
        bound[i] = values[names[i].isEmpty() ? i : last.value(names[i])];
    return bound;
}

bool HasConsolidationVariant(const TDbContext& ctx, const QString& name)
{
    return QFileInfo::exists(queryFile(ctx, name, QStringLiteral("_s.nok")));
}

namespace {

// The data sets of the lists read through fibtaRead and post through fibtaWrite with AutoCommit.
void onConnection(TDbContext& ctx, fb::DataSet& dataSet)
{
    dataSet.close();
    dataSet.setDatabase(ctx.fibdbVetlan);
    dataSet.setTransaction(ctx.fibtaRead);
    dataSet.setUpdateTransaction(ctx.fibtaWrite);
    dataSet.setAutoCommit(true);
    dataSet.clearSql();
}

// Prepares and opens under the lock of the shared connection, bound by the values the prepared
// statement's parameters take.
void openLocked(TDbContext& ctx, fb::DataSet& dataSet, const std::function<TParamValues()>& bound)
{
    TNamedQueryLock::Guard lock(ctx.NamedQueryBusy);
    if (!ctx.fibtaRead.isActive())
        ctx.fibtaRead.start();
    if (!dataSet.isPrepared())
        dataSet.prepare();
    const TParamValues values = bound();
    for (int i = 0; i < static_cast<int>(values.size()); ++i)
        dataSet.setParam(i, values[i]);
    dataSet.open();
}

} // namespace

void OpenNamedDataSet(TDbContext& ctx, fb::DataSet& dataSet, const QString& name, const TParamValues& values,
                      bool decipherFlag, TConsolidation consolidation)
{
    onConnection(ctx, dataSet);

    const QString select = queryFile(ctx, name, QStringLiteral("_s.sql"));
    if (!QFileInfo::exists(select)) {
        ShowMessageBox(QStringLiteral("Не найден файл ") + name + QStringLiteral("_s.sql"),
                       QStringLiteral("Сообщение"));
        return;
    }
    // Files are read and the question is put before the lock is taken: a worker that waits
    // for the answer must not hold the lock the GUI thread may be waiting for.
    QString selectPath = select;
    const QString alternative = queryFile(ctx, name, QStringLiteral("_s.nok"));
    if (QFileInfo::exists(alternative) &&
        (consolidation == TConsolidation::Ask
             ? !AskYesNo(QStringLiteral("Делать консолидацию"), QStringLiteral("Предупреждение"))
             : consolidation == TConsolidation::No))
        selectPath = alternative;
    auto companion = [&](const QString& path) {
        const QString text = QFileInfo::exists(path) ? ReadTextFile(path) : QString();
        return decipherFlag ? DecipheredQueryText(ctx, text, path) : text;
    };
    const QString selectSql = companion(selectPath);
    const QString deleteSql = companion(queryFile(ctx, name, QStringLiteral("_d.sql")));
    const QString updateSql = companion(queryFile(ctx, name, QStringLiteral("_u.sql")));
    const QString insertSql = companion(queryFile(ctx, name, QStringLiteral("_i.sql")));
    const QString refreshSql = companion(queryFile(ctx, name, QStringLiteral("_r.sql")));
    dataSet.setSelectSql(selectSql);
    dataSet.setDeleteSql(deleteSql);
    dataSet.setUpdateSql(updateSql);
    dataSet.setInsertSql(insertSql);
    dataSet.setRefreshSql(refreshSql);

    openLocked(ctx, dataSet, [&] { return BindByDistinctNames(dataSet.paramNames(), values); });
}

void OpenSelectDataSet(TDbContext& ctx, fb::DataSet& dataSet, const QString& sql, const TParamValues& values)
{
    onConnection(ctx, dataSet);
    dataSet.setSelectSql(sql);
    openLocked(ctx, dataSet, [&] { return values; });
}

void ExecNamedQuery(TDbContext& ctx, TNamedQuery& query, const QString& name, const TParamValues& values,
                    bool decipherFlag)
{
    runLocked(ctx, query,
              [&](fb::Statement& statement) { prepareAndRun(ctx, statement, name, values, decipherFlag); });
}

void ExecNamedQueryOnce(TDbContext& ctx, const QString& name, const TParamValues& values, bool decipherFlag)
{
    TNamedQuery query(ctx);
    ExecNamedQuery(ctx, query, name, values, decipherFlag);
}

void ExecNamedQueryInTransaction(TDbContext& ctx, TNamedQuery& query, const QString& name,
                                 const TParamValues& values, bool decipherFlag)
{
    prepareAndRun(ctx, query.statement(), name, values, decipherFlag);
    if (query.Tag() != kTagCallerTransaction)
        query.statement().close();
}

TNamedQueries::TNamedQueries(TDbContext& ctx) : m_ctx(ctx) {}

TNamedQueries::~TNamedQueries() = default;

fb::DataSet& TNamedQueries::open(const QString& name, const TParamValues& values, bool decipherFlag)
{
    std::unique_ptr<fb::DataSet>& kept = m_selects[TKey(name, decipherFlag)];
    if (!kept)
        kept = std::make_unique<fb::DataSet>();
    fb::DataSet& dataSet = *kept;
    // Until the files gave a select (a missing one is told at each opening), it opens as any named one.
    if (dataSet.selectSql().isEmpty()) {
        OpenNamedDataSet(m_ctx, dataSet, name, values, decipherFlag);
    } else {
        dataSet.close();
        openLocked(m_ctx, dataSet, [&] { return BindByDistinctNames(dataSet.paramNames(), values); });
    }
    return dataSet;
}

void TNamedQueries::exec(const QString& name, const TParamValues& values, bool decipherFlag)
{
    std::unique_ptr<TNamedQuery>& kept = m_statements[TKey(name, decipherFlag)];
    if (!kept)
        kept = std::make_unique<TNamedQuery>(m_ctx);
    runLocked(m_ctx, *kept, [&](fb::Statement& statement) {
        if (!statement.isPrepared())
            prepareNamed(m_ctx, statement, name, decipherFlag);
        bindAndRun(statement, values);
    });
}
