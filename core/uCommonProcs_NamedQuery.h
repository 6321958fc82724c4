#pragma once

#include "platform/fb/Statement.h"
#include "platform/fb/Value.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class TDbContext;
namespace fb {
class DataSet;
class Transaction;
} // namespace fb

using TParamValues = std::vector<fb::Value>;

// Tag of a query object that runs in its caller's transaction, which the caller commits.
constexpr int kTagCallerTransaction = -20;

// A statement object as the named-query routines take it: its Tag says whose transaction it
// runs in.
class TNamedQuery
{
public:
    explicit TNamedQuery(TDbContext& ctx);                      // Tag 0, on fibtaWrite
    TNamedQuery(TDbContext& ctx, fb::Transaction& transaction); // Tag -20, the caller's

    int Tag() const { return m_tag; }
    fb::Statement& statement() { return m_statement; }

private:
    int m_tag;
    fb::Statement m_statement;
};

// The SQL of an enciphered query file's text. A file that gives no SQL when deciphered (a plain copy,
// another key's file) throws EVetlan naming the file, instead of being left to the engine's parse
// error; an empty file stays empty.
QString DecipheredQueryText(const TDbContext& ctx, const QString& text, const QString& path);

// The values for each parameter occurrence of a data set's select: one value per distinct
// name, in the order of first occurrence, given to every occurrence of the name. Throws
// EVetlan when fewer values are given than there are distinct names; extra values are
// ignored; no values at all leaves every parameter null.
TParamValues BindByDistinctNames(const QStringList& occurrenceNames, const TParamValues& values);
// The values for a statement: one per occurrence; a name that occurs more than once takes, at
// every occurrence, the value given at its last position. Throws EVetlan when too few.
TParamValues BindByOccurrence(const QStringList& occurrenceNames, const TParamValues& values);

// The answer to "Делать консолидацию" for a query that has the variant query/<Name>_s.nok (No opens
// the variant): asked by the opening, or given by a caller that asked on the GUI thread beforehand.
enum class TConsolidation
{
    Ask,
    Yes,
    No
};
bool HasConsolidationVariant(const TDbContext& ctx, const QString& name);

// Opens the data set from query/<Name>_s.sql and its companions; reads through fibtaRead,
// posts through fibtaWrite with AutoCommit. A missing select file is reported in a message box
// and leaves the data set closed.
void OpenNamedDataSet(TDbContext& ctx, fb::DataSet& dataSet, const QString& name, const TParamValues& values,
                      bool decipher = false, TConsolidation consolidation = TConsolidation::Ask);

// Opens the data set over a select built in code, as a named data set opens; the values bound in the
// order of its "?".
void OpenSelectDataSet(TDbContext& ctx, fb::DataSet& dataSet, const QString& sql, const TParamValues& values);

// Runs query/<Name>_q.sql. A query of Tag -20 runs in its own transaction, which the caller
// started and commits; any other runs on fibtaWrite, committed after it ran.
void ExecNamedQuery(TDbContext& ctx, TNamedQuery& query, const QString& name, const TParamValues& values,
                    bool decipher = false);
void ExecNamedQueryOnce(TDbContext& ctx, const QString& name, const TParamValues& values,
                        bool decipher = false);
// As ExecNamedQuery, but inside the caller's transaction and outside the lock.
void ExecNamedQueryInTransaction(TDbContext& ctx, TNamedQuery& query, const QString& name,
                                 const TParamValues& values, bool decipher = false);

// The named queries a load or a check runs once per code: each is read, deciphered and prepared at its
// first run and reused by the next, so a run reads its files once; a new object reads them anew. Each
// runs as OpenNamedDataSet and ExecNamedQueryOnce run it; a select keeps its first consolidation answer.
class TNamedQueries
{
public:
    explicit TNamedQueries(TDbContext& ctx);
    ~TNamedQueries();
    TNamedQueries(const TNamedQueries&) = delete;
    TNamedQueries& operator=(const TNamedQueries&) = delete;

    // The name's data set, opened anew over the values; it stays open until the name's next opening.
    fb::DataSet& open(const QString& name, const TParamValues& values, bool decipher = false);
    void exec(const QString& name, const TParamValues& values, bool decipher = false);

private:
    using TKey = std::pair<QString, bool>;
    TDbContext& m_ctx;
    std::map<TKey, std::unique_ptr<fb::DataSet>> m_selects;
    std::map<TKey, std::unique_ptr<TNamedQuery>> m_statements;
};
