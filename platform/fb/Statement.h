#pragma once

#include "platform/fb/Value.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace fb {

class Database;
class Transaction;
namespace detail {
struct ConnectionCore;
struct StatementHandles;
} // namespace detail

// A result column as the server describes it.
struct Column
{
    QString name;     // the alias the query gave it (long aliases come back as written)
    QString field;    // the relation's column it comes from; empty for an expression
    QString relation; // empty for an expression
    unsigned sqlType = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0; // bytes
    unsigned charset = 0;
    bool nullable = true;
};

enum class StatementType
{
    Select,
    SelectForUpdate,
    Insert,
    Update,
    Delete,
    Ddl,
    ExecProcedure,
    Other
};

// A prepared statement with named parameters (:NAME), each occurrence a position of its own.
class Statement
{
public:
    Statement(Database& database, Transaction& transaction);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // The transaction the statement runs in; it must be active when the statement runs.
    void setTransaction(Transaction& transaction);
    Transaction& transaction() const { return *m_transaction; }
    Database& database() const { return m_database; }

    void prepare(const QString& sql);
    void unprepare();
    bool isPrepared() const;
    const QString& sql() const { return m_sql; }
    StatementType type() const { return m_type; }

    // One entry per occurrence, in order; unquoted names upper-cased, "" for a bare "?".
    const QStringList& paramNames() const { return m_paramNames; }
    int paramCount() const { return static_cast<int>(m_paramNames.size()); }
    void setParam(int index, const Value& value);
    // Sets every occurrence of the name; false when the statement has no such parameter.
    [[nodiscard]] bool setParam(const QString& name, const Value& value);
    void clearParams();
    bool isParamSet(int index) const;
    Value paramValue(int index) const; // null when not set

    // Runs a statement; for a select it fetches the first row (value() then reads it).
    void execute();
    std::uint64_t affectedRows();

    void open();
    bool fetch(); // false at the end; the cursor stays open until close()
    void close();
    bool isOpen() const;

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    const Column& column(int index) const { return m_columns.at(index); }
    const std::vector<Column>& columns() const { return m_columns; }
    int columnIndex(const QString& name) const; // case-insensitive; -1 when absent
    Value value(int index) const;
    Value value(const QString& name) const;
    std::vector<Value> row() const;
    // The row fetched last, moved out: a caller that keeps every row copies none.
    std::vector<Value> takeRow();

private:
    void checkRunnable(const QString& operation) const;
    void buildInput(const QString& operation);
    std::vector<Value> decodeRow() const;

    Database& m_database;
    Transaction* m_transaction;
    std::shared_ptr<detail::ConnectionCore> m_connection;
    std::unique_ptr<detail::StatementHandles> m_handles;
    QString m_sql;
    StatementType m_type = StatementType::Other;
    QStringList m_paramNames;
    std::vector<std::optional<Value>> m_params;
    std::vector<Column> m_columns;
    std::vector<Value> m_row;
};

} // namespace fb
