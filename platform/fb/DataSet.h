#pragma once

#include "platform/fb/Statement.h"
#include "platform/fb/Value.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace fb {

class Database;
class Transaction;

struct LocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false; // the field's text starts with the value
};

// Whether a field's value is the one a locate looks for.
class LocateMatcher
{
public:
    LocateMatcher(const Value& wanted, LocateOptions options);
    bool operator()(const Value& v) const;

private:
    Value m_wanted;
    QString m_text;
    bool m_textual;
    LocateOptions m_options;
};

// The rows of a select, fetched whole, with editing through insert, update and delete
// statements that are either given or generated from the update table and its key.
// Reading goes through the read transaction; changes through the update transaction,
// committed at once with AutoCommit. One thread at a time.
class DataSet
{
public:
    enum class State
    {
        Inactive,
        Browse,
        Insert,
        Edit
    };
    using Row = std::vector<Value>;
    using Handler = std::function<void(DataSet&)>;
    using Filter = std::function<bool(const DataSet&, int row)>; // row: index among all rows

    struct Events
    {
        Handler afterOpen, beforeClose, afterInsert, beforeEdit, beforePost, afterPost, afterCancel,
            beforeDelete, afterDelete, afterScroll;
    };

    // What happened to the rows, told to every observer: several views (each window its own) may show
    // one shared data set. row is an index among all rows; -1 where none applies.
    enum class RowChange
    {
        Opened,   // the rows were fetched anew
        Closing,  // the rows are about to go
        Inserted, // a posted insert, now at row
        Updated,  // a posted edit of row
        Removed,  // row was deleted; the rows after it moved up by one
        Destroyed // the data set is going away
    };
    using RowObserver = std::function<void(RowChange change, int row)>;

    DataSet();
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    void setDatabase(Database& database);
    void setTransaction(Transaction& transaction);
    void setUpdateTransaction(Transaction& transaction);
    Database* database() const { return m_database; }
    Transaction* transaction() const { return m_transaction; }
    Transaction* updateTransaction() const { return m_updateTransaction; }

    void setSelectSql(const QString& sql);
    void setInsertSql(const QString& sql) { m_insertSql = sql; }
    void setUpdateSql(const QString& sql) { m_updateSql = sql; }
    void setDeleteSql(const QString& sql) { m_deleteSql = sql; }
    void setRefreshSql(const QString& sql) { m_refreshSql = sql; }
    const QString& selectSql() const { return m_selectSql; }
    const QString& insertSql() const { return m_insertSql; }
    const QString& updateSql() const { return m_updateSql; }
    const QString& deleteSql() const { return m_deleteSql; }
    const QString& refreshSql() const { return m_refreshSql; }
    void clearSql();

    // Without given statements, changes go to this table's own columns, found by key field.
    void setUpdateTable(const QString& table);
    const QString& updateTable() const { return m_updateTable; }
    void setKeyField(const QString& field) { m_keyField = field; }
    const QString& keyField() const { return m_keyField; }
    void setAutoCommit(bool on) { m_autoCommit = on; }
    bool autoCommit() const { return m_autoCommit; }
    // A new row takes the value of each select parameter into the field of the same name (the rows of
    // one owner, selected by the owner's key, get that key).
    void setAutoParamsToFields(bool on) { m_autoParamsToFields = on; }
    bool autoParamsToFields() const { return m_autoParamsToFields; }

    // Prepares the select; its read transaction is started when not active.
    void prepare();
    bool isPrepared() const;
    const QStringList& paramNames() const; // one per occurrence, as Statement gives them
    void setParam(int index, const Value& value);
    [[nodiscard]] bool setParam(const QString& name, const Value& value);
    Value paramValue(int index) const; // null when not prepared or not set

    void open(); // prepares when needed; parameters not set are null
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    // Whether a change of that kind can be written: the data set is open and has the statement, given or
    // generated from the update table (an edit or a delete finds its row by the key field).
    bool canInsert() const;
    bool canEdit() const;
    bool canDelete() const;
    bool canModify() const { return canInsert() || canEdit() || canDelete(); }
    // Whether the field stands for a stored column of the update table (a joined, computed or expression
    // field does not). Reads the table's columns once, on an open data set.
    bool isUpdateTableColumn(int field);
    State state() const { return m_state; }

    // Rows and position, under the filter.
    int recordCount() const { return static_cast<int>(m_visible.size()); }
    bool isEmpty() const { return m_visible.empty(); }
    int recNo() const { return m_current; } // -1 when there is no row
    void moveTo(int index);
    void first() { moveTo(0); }
    void last() { moveTo(recordCount() - 1); }
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int rowIndex(int visible) const { return m_visible.at(visible); } // index among all rows
    int totalRowCount() const { return static_cast<int>(m_rows.size()); }

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const Column& field(int index) const { return m_fields.at(index); }
    const std::vector<Column>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // case-insensitive; -1 when absent
    // The current row's value; the edit buffer while inserting or editing.
    Value value(int field) const;
    Value value(const QString& field) const;
    // A value of any row, by its index among all rows (filters ignored).
    const Value& rowValue(int row, int field) const { return m_rows.at(row).at(field); }
    void setValue(int field, const Value& value);
    void setValue(const QString& field, const Value& value);

    void insert(); // before the current row
    void append();
    void edit();
    void post();
    void cancel();
    void remove();

    bool locate(const QString& field, const Value& value, LocateOptions options = {});
    // Makes a row current by its index among all rows; false when the data set's own filter hides it.
    bool moveToRow(int row);

    void setFilter(Filter filter);
    void clearFilter() { setFilter({}); }
    bool isFiltered() const { return static_cast<bool>(m_filter); }

    Events events;

    // Observers are told after the rows changed and before the events of the same step run. An observer
    // may remove itself (or another) while being told.
    int addRowObserver(RowObserver observer); // an id for removeRowObserver
    void removeRowObserver(int id);

private:
    void notify(RowChange change, int row);

    void requireBrowse(const QString& operation) const;
    void startInsert(int position);
    void applyFilter(int keepRow);
    void runChange(const QString& given, State kind);
    void bindByFields(Statement& statement, const Row& newRow, const Row& oldRow) const;
    void refreshRow(int row);
    QString quotedTable() const;
    const QSet<QString>& writableColumns();
    std::vector<int> generatedColumns(bool modifiedOnly) const;
    int currentRow() const { return m_current >= 0 ? m_visible[m_current] : -1; }

    Database* m_database = nullptr;
    Transaction* m_transaction = nullptr;
    Transaction* m_updateTransaction = nullptr;
    QString m_selectSql, m_insertSql, m_updateSql, m_deleteSql, m_refreshSql;
    QString m_updateTable;
    QString m_keyField = QStringLiteral("ID");
    bool m_autoCommit = true;
    bool m_autoParamsToFields = false;

    std::unique_ptr<Statement> m_select;
    std::vector<Column> m_fields;
    std::vector<Row> m_rows;
    std::vector<int> m_visible;
    int m_current = -1;
    bool m_eof = true, m_bof = true;
    State m_state = State::Inactive;
    Filter m_filter;

    Row m_buffer, m_oldRow;
    std::vector<bool> m_modified;
    int m_insertAt = 0; // among all rows

    std::optional<QSet<QString>> m_writable;
    bool m_refreshUnavailable = false;

    std::vector<std::pair<int, RowObserver>> m_observers;
    int m_nextObserverId = 1;
};

} // namespace fb
