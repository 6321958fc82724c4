/*
 * Holds the whole result of a select in memory and lets callers browse, filter, edit and post it.
 * open() fetches the rows into m_rows; m_visible lists the row indexes that pass the filter, and
 * m_current is a position in m_visible, not in m_rows. insert() and edit() work on m_buffer, with
 * the old values in m_oldRow. post() sends the change through runChange() in the update
 * transaction, and only then alters m_rows, rereads the row in the read transaction and tells the
 * observers. Moving, locating and deleting require the Browse state. The database and transactions
 * are held by pointer and must outlive their use here.
 */
#include "platform/fb/DataSet.h"

#include "platform/fb/Database.h"
#include "platform/fb/Internal.h"
#include "platform/fb/Transaction.h"

#include <QRegularExpression>

#include <algorithm>

namespace fb {

namespace {

// A quote inside the name is doubled: a"b becomes "a""b". A quoted name is case-sensitive, so it
// has to be spelled as the engine stores it.
QString quoteIdentifier(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

void ensureActive(Transaction& transaction)
{
    if (!transaction.isActive())
        transaction.start();
}

} // namespace

DataSet::DataSet() = default;

DataSet::~DataSet()
{
    // beforeClose or an observer may throw, and an exception leaving a destructor would end the
    // process.
    try {
        close();
    } catch (...) {
    }
    notify(RowChange::Destroyed, -1);
}

int DataSet::addRowObserver(RowObserver observer)
{
    // Ids are not reused, so a stale one cannot remove somebody else's observer.
    const int id = m_nextObserverId++;
    m_observers.emplace_back(id, std::move(observer));
    return id;
}

void DataSet::removeRowObserver(int id)
{
    std::erase_if(m_observers, [id](const auto& entry) { return entry.first == id; });
}

void DataSet::notify(RowChange change, int row)
{
    // By id, so that an observer removed while another is told is not called after it went.
    std::vector<int> ids;
    // The ids are fixed before the first call: an observer added during the round is not told of
    // this change.
    ids.reserve(m_observers.size());
    for (const auto& entry : m_observers)
        ids.push_back(entry.first);
    for (int id : ids) {
        auto it = std::find_if(m_observers.begin(), m_observers.end(),
                               [id](const auto& entry) { return entry.first == id; });
        if (it == m_observers.end())
            continue;
        RowObserver observer = it->second; // a copy: the observer may remove itself
        observer(change, row);
    }
}

void DataSet::setDatabase(Database& database)
{
    m_database = &database;
}

void DataSet::setTransaction(Transaction& transaction)
{
    m_transaction = &transaction;
}

void DataSet::setUpdateTransaction(Transaction& transaction)
{
    m_updateTransaction = &transaction;
}

void DataSet::setSelectSql(const QString& sql)
{
    if (isActive())
        detail::misuse(QStringLiteral("set select"), QStringLiteral("The data set is open"));
    m_selectSql = sql;
    // The prepared statement belongs to the old text; without it, open() prepares the new one.
    m_select.reset();
}

void DataSet::clearSql()
{
    // Comes first because it throws while the set is open, before any of the other texts is lost.
    setSelectSql({});
    m_insertSql.clear();
    m_updateSql.clear();
    m_deleteSql.clear();
    m_refreshSql.clear();
}

void DataSet::setUpdateTable(const QString& table)
{
    // A plain name is stored as the engine stores it, so that it can be quoted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    // order_items becomes ORDER_ITEMS, while a name with a space or other characters outside the
    // pattern is kept as given. The result is compared exactly with the relation names of the
    // columns.
    m_updateTable = plain.match(table).hasMatch() ? table.toUpper() : table;
    // The cached columns are those of the previous table.
    m_writable.reset();
}

void DataSet::prepare()
{
    if (!m_database || !m_transaction)
        detail::misuse(QStringLiteral("prepare data set"), QStringLiteral("No database or transaction"));
    if (m_selectSql.trimmed().isEmpty())
        detail::misuse(QStringLiteral("prepare data set"), QStringLiteral("The select text is empty"));
    ensureActive(*m_transaction);
    auto statement = std::make_unique<Statement>(*m_database, *m_transaction);
    statement->prepare(m_selectSql);
    // Replaced only after prepare() succeeded, so a faulty text leaves the earlier statement in
    // place.
    m_select = std::move(statement);
    // Whether the select can be wrapped for a refresh is found out afresh for each prepared
    // statement.
    m_refreshUnavailable = false;
}

bool DataSet::isPrepared() const
{
    return m_select && m_select->isPrepared();
}

const QStringList& DataSet::paramNames() const
{
    static const QStringList none;
    return m_select ? m_select->paramNames() : none;
}

void DataSet::setParam(int index, const Value& value)
{
    if (!m_select)
        detail::misuse(QStringLiteral("set parameter"), QStringLiteral("The data set is not prepared"));
    m_select->setParam(index, value);
}

bool DataSet::setParam(const QString& name, const Value& value)
{
    if (!m_select)
        detail::misuse(QStringLiteral("set parameter"), QStringLiteral("The data set is not prepared"));
    return m_select->setParam(name, value);
}

Value DataSet::paramValue(int index) const
{
    return m_select ? m_select->paramValue(index) : Value();
}

bool DataSet::canInsert() const
{
    return isActive() && (!m_insertSql.trimmed().isEmpty() || !m_updateTable.isEmpty());
}

bool DataSet::canEdit() const
{
    return isActive() &&
           (!m_updateSql.trimmed().isEmpty() || (!m_updateTable.isEmpty() && fieldIndex(m_keyField) >= 0));
}

bool DataSet::canDelete() const
{
    return isActive() &&
           (!m_deleteSql.trimmed().isEmpty() || (!m_updateTable.isEmpty() && fieldIndex(m_keyField) >= 0));
}

void DataSet::open()
{
    if (isActive())
        return;
    if (!isPrepared())
        prepare();
    ensureActive(*m_transaction);
    // Parameters nobody has set are sent as null; those set before keep their values.
    for (int i = 0; i < m_select->paramCount(); ++i)
        if (!m_select->isParamSet(i))
            m_select->setParam(i, Value());

    // Rows are gathered aside, so a fetch that fails halfway leaves the data set closed and its
    // fields and rows untouched.
    std::vector<Row> rows;
    m_select->open();
    try {
        while (m_select->fetch())
            rows.push_back(m_select->takeRow());
        m_select->close();
    } catch (...) {
        m_select->close();
        throw;
    }
    m_fields = m_select->columns();
    m_rows = std::move(rows);
    m_state = State::Browse;
    // The state, rows and position are in place before observers and afterOpen are called, so they
    // find the first visible row current.
    applyFilter(0);
    notify(RowChange::Opened, -1);
    if (events.afterOpen)
        events.afterOpen(*this);
}

void DataSet::close()
{
    if (!isActive())
        return;
    // The handler and the observers are told while the rows can still be read; they are dropped
    // just below.
    if (events.beforeClose)
        events.beforeClose(*this);
    notify(RowChange::Closing, -1);
    m_state = State::Inactive;
    m_rows.clear();
    m_visible.clear();
    m_buffer.clear();
    m_current = -1;
    m_eof = m_bof = true;
}

void DataSet::applyFilter(int keepRow)
{
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        if (!m_filter || m_filter(*this, i))
            m_visible.push_back(i);
    // Picks the last visible row at or before keepRow. With rows 0, 2 and 5 visible, keepRow 4
    // gives position 1, which is row 2; a keepRow before the first visible row gives position 0.
    int position = 0;
    for (int i = 0; i < static_cast<int>(m_visible.size()); ++i)
        if (m_visible[i] <= keepRow)
            position = i;
    m_current = m_visible.empty() ? -1 : position;
    // Both flags set together mean that there is no row to stand on.
    m_eof = m_bof = m_visible.empty();
}

void DataSet::setFilter(Filter filter)
{
    // Read before the filter changes, as a row index: positions in m_visible lose their meaning
    // once it is rebuilt.
    const int keep = currentRow();
    m_filter = std::move(filter);
    if (isActive())
        applyFilter(keep < 0 ? 0 : keep);
}

void DataSet::moveTo(int index)
{
    requireBrowse(QStringLiteral("move"));
    if (m_visible.empty()) {
        m_eof = m_bof = true;
        return;
    }
    // An index outside the range sets a flag and stops at the nearest row. With three rows, 3 sets
    // eof and stays at 2, and -1 sets bof and stays at 0.
    m_bof = index < 0;
    m_eof = index >= recordCount();
    m_current = std::clamp(index, 0, recordCount() - 1);
    if (events.afterScroll)
        events.afterScroll(*this);
}

void DataSet::next()
{
    // The last row stays current and only the flag changes, without afterScroll. A loop that runs
    // until eof therefore sees the last row before it ends.
    if (m_current + 1 >= recordCount()) {
        m_eof = true;
        return;
    }
    moveTo(m_current + 1);
}

void DataSet::prior()
{
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_current - 1);
}

int DataSet::fieldIndex(const QString& name) const
{
    // Names are compared without case, and the first match wins when two fields share a name.
    for (int i = 0; i < fieldCount(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Value DataSet::value(int field) const
{
    if (field < 0 || field >= fieldCount())
        detail::misuse(QStringLiteral("read field"), QStringLiteral("No field %1").arg(field));
    // During an insert or edit the buffer is read, so callers see values not yet posted. Otherwise
    // an empty set gives a null value.
    if (m_state == State::Insert || m_state == State::Edit)
        return m_buffer[field];
    const int row = currentRow();
    return row < 0 ? Value() : m_rows[row][field];
}

Value DataSet::value(const QString& field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        detail::misuse(QStringLiteral("read field"), QStringLiteral("No field %1").arg(field));
    return value(index);
}

void DataSet::setValue(int field, const Value& value)
{
    if (m_state != State::Insert && m_state != State::Edit)
        detail::misuse(QStringLiteral("set field"), QStringLiteral("The data set is not being edited"));
    if (field < 0 || field >= fieldCount())
        detail::misuse(QStringLiteral("set field"), QStringLiteral("No field %1").arg(field));
    m_buffer[field] = value;
    // Marked even when the new value equals the old one, so a generated update will include the
    // column.
    m_modified[field] = true;
}

void DataSet::setValue(const QString& field, const Value& value)
{
    const int index = fieldIndex(field);
    if (index < 0)
        detail::misuse(QStringLiteral("set field"), QStringLiteral("No field %1").arg(field));
    setValue(index, value);
}

void DataSet::requireBrowse(const QString& operation) const
{
    if (m_state == State::Inactive)
        detail::misuse(operation, QStringLiteral("The data set is not open"));
    if (m_state != State::Browse)
        detail::misuse(operation, QStringLiteral("The data set is being edited"));
}

void DataSet::startInsert(int position)
{
    requireBrowse(QStringLiteral("insert"));
    // An index in m_rows, used by post(); until then the new row exists only in the buffer, and
    // cancel() has nothing to remove.
    m_insertAt = position;
    m_buffer.assign(m_fields.size(), Value());
    m_oldRow = m_buffer;
    m_modified.assign(m_fields.size(), false);
    // A select with the parameter :ORDER_ID and a field of that name gives the new row the
    // ORDER_ID it was opened with. Marking it modified makes a generated insert send it.
    if (m_autoParamsToFields && m_select) {
        const QStringList& names = m_select->paramNames();
        for (int i = 0; i < names.size(); ++i) {
            const int field = fieldIndex(names[i]);
            if (field >= 0) {
                m_buffer[field] = m_select->paramValue(i);
                m_modified[field] = true;
            }
        }
    }
    m_state = State::Insert;
    if (events.afterInsert)
        events.afterInsert(*this);
}

void DataSet::insert()
{
    const int row = currentRow();
    // The new row goes before the current one, or to the end when no row is current.
    startInsert(row < 0 ? static_cast<int>(m_rows.size()) : row);
}

void DataSet::append()
{
    startInsert(static_cast<int>(m_rows.size()));
}

void DataSet::edit()
{
    // A second call keeps the buffer and the changes already made in it.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    requireBrowse(QStringLiteral("edit"));
    if (currentRow() < 0)
        detail::misuse(QStringLiteral("edit"), QStringLiteral("There is no row to edit"));
    // Called before the row is copied, so a handler that throws leaves the set in Browse.
    if (events.beforeEdit)
        events.beforeEdit(*this);
    m_buffer = m_rows[currentRow()];
    m_oldRow = m_buffer;
    m_modified.assign(m_fields.size(), false);
    m_state = State::Edit;
}

void DataSet::cancel()
{
    if (m_state != State::Insert && m_state != State::Edit)
        return;
    m_state = State::Browse;
    m_buffer.clear();
    m_oldRow.clear();
    if (events.afterCancel)
        events.afterCancel(*this);
}

void DataSet::post()
{
    if (m_state != State::Insert && m_state != State::Edit)
        detail::misuse(QStringLiteral("post"), QStringLiteral("The data set is not being edited"));
    // The state is still Insert or Edit, so the handler may set fields and they go out with this
    // post.
    if (events.beforePost)
        events.beforePost(*this);
    const State kind = m_state;
    // The buffer stays as it is until the server has accepted the change, so a refused post
    // leaves the row being edited and the rows unchanged.
    runChange(kind == State::Insert ? m_insertSql : m_updateSql, kind);

    int row;
    if (kind == State::Insert) {
        row = m_insertAt;
        m_rows.insert(m_rows.begin() + row, m_buffer);
    } else {
        row = currentRow();
        m_rows[row] = m_buffer;
    }
    m_state = State::Browse;
    m_buffer.clear();
    m_oldRow.clear();
    const RowChange change = kind == State::Insert ? RowChange::Inserted : RowChange::Updated;
    // The server has already accepted the change. If the refresh throws, the caller gets the error
    // with the set back in Browse and the posted row in place.
    try {
        refreshRow(row);
    } catch (...) {
        // The row is in the buffer whether or not its refresh failed: the views must hear of it.
        applyFilter(row);
        notify(change, row);
        throw;
    }
    // The posted row becomes current if it passes the filter; otherwise the nearest visible row
    // before it does, or the first one if none precedes it.
    applyFilter(row);
    notify(change, row);
    if (events.afterPost)
        events.afterPost(*this);
}

void DataSet::remove()
{
    requireBrowse(QStringLiteral("delete"));
    const int row = currentRow();
    if (row < 0)
        detail::misuse(QStringLiteral("delete"), QStringLiteral("There is no row to delete"));
    if (events.beforeDelete)
        events.beforeDelete(*this);
    // runChange() takes its values from these two rows, though the state stays Browse during a
    // delete.
    m_buffer = m_rows[row];
    m_oldRow = m_buffer;
    try {
        // State::Inactive stands for a delete here, as there is no editing state for it.
        runChange(m_deleteSql, State::Inactive);
    } catch (...) {
        m_buffer.clear();
        m_oldRow.clear();
        throw;
    }
    m_buffer.clear();
    m_oldRow.clear();
    m_rows.erase(m_rows.begin() + row);
    // Later rows have moved down by one, so the same index now means the next row: after deleting
    // row 2 of five, the former row 3 is current. Deleting the last row falls back to the one
    // before.
    applyFilter(row);
    notify(RowChange::Removed, row);
    if (events.afterDelete)
        events.afterDelete(*this);
}

QString DataSet::quotedTable() const
{
    return quoteIdentifier(m_updateTable);
}

const QSet<QString>& DataSet::writableColumns()
{
    // Read from the system tables once per update table. Computed columns are left out because the
    // server refuses values for them, and the names are trimmed because they may come padded with
    // blanks.
    if (!m_writable) {
        ensureActive(*m_transaction);
        Statement q(*m_database, *m_transaction);
        q.prepare(QStringLiteral("select trim(rf.rdb$field_name) from rdb$relation_fields rf "
                                 "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                 "where rf.rdb$relation_name = :TABLE_NAME and f.rdb$computed_blr is null"));
        (void)q.setParam(QStringLiteral("TABLE_NAME"), m_updateTable);
        QSet<QString> columns;
        q.open();
        while (q.fetch())
            columns.insert(q.value(0).toString());
        q.close();
        // Stored only after a complete read, so a failure leaves the cache empty and the next call
        // asks again.
        m_writable = std::move(columns);
    }
    return *m_writable;
}

bool DataSet::isUpdateTableColumn(int field)
{
    if (m_updateTable.isEmpty() || !isActive() || field < 0 || field >= fieldCount())
        return false;
    const Column& f = m_fields[field];
    return f.relation == m_updateTable && writableColumns().contains(f.field);
}

// The fields that stand for the update table's own columns (a joined or computed field never
// does), each column once.
std::vector<int> DataSet::generatedColumns(bool modifiedOnly) const
{
    // Needs m_writable filled: runChange() calls writableColumns() beforehand, since this const
    // method cannot do it.
    std::vector<int> result;
    QSet<QString> seen;
    for (int i = 0; i < fieldCount(); ++i) {
        const Column& f = m_fields[i];
        if (f.relation != m_updateTable || !m_writable->contains(f.field) || seen.contains(f.field))
            continue;
        seen.insert(f.field);
        // The key passes even when nobody set it. An insert sends it as it stands in the buffer,
        // and an update filters it out again.
        const bool isKey = f.name.compare(m_keyField, Qt::CaseInsensitive) == 0;
        if (!modifiedOnly || m_modified[i] || isKey)
            result.push_back(i);
    }
    return result;
}

void DataSet::bindByFields(Statement& statement, const Row& newRow, const Row& oldRow) const
{
    const QStringList& names = statement.paramNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        // A field with the parameter's full name comes first, and only then is a prefix taken off.
        // OLD_PRICE reads PRICE from the old row unless a field is itself called OLD_PRICE, which
        // then gives its new value.
        int index = fieldIndex(name);
        const Row* source = &newRow;
        if (index < 0 && name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
            index = fieldIndex(name.mid(4));
            source = &oldRow;
        } else if (index < 0 && name.startsWith(QLatin1String("NEW_"), Qt::CaseInsensitive)) {
            index = fieldIndex(name.mid(4));
        }
        if (index < 0)
            detail::misuse(QStringLiteral("post"), QStringLiteral("No field for parameter %1").arg(name));
        statement.setParam(i, (*source)[index]);
    }
}

void DataSet::runChange(const QString& given, State kind)
{
    const QString operation = kind == State::Insert ? QStringLiteral("insert")
                              : kind == State::Edit ? QStringLiteral("update")
                                                    : QStringLiteral("delete");
    if (!m_updateTransaction)
        detail::misuse(operation, QStringLiteral("No update transaction"));
    QString sql = given;
    std::vector<int> generated;
    // A text given by the caller is used as it is, with parameters bound by name; otherwise a
    // statement with positional marks is built, and generated lists the fields in the order of
    // those marks.
    if (sql.trimmed().isEmpty()) {
        if (m_updateTable.isEmpty())
            detail::misuse(operation, QStringLiteral("The data set is read-only"));
        writableColumns();
        const int key = fieldIndex(m_keyField);
        if (key < 0)
            detail::misuse(operation, QStringLiteral("No key field %1").arg(m_keyField));
        const QString where = QStringLiteral(" where %1 = ?").arg(quoteIdentifier(m_fields[key].field));
        if (kind == State::Insert) {
            // Columns nobody set are left out, so the server's defaults apply to them.
            generated = generatedColumns(true);
            QStringList columns, marks;
            for (int i : generated) {
                columns << quoteIdentifier(m_fields[i].field);
                marks << QStringLiteral("?");
            }
            sql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(quotedTable(), columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        } else if (kind == State::Edit) {
            QStringList sets;
            for (int i : generatedColumns(true)) {
                // generatedColumns() returns the key as well; an untouched key does not belong in
                // the set list.
                if (!m_modified[i])
                    continue;
                generated.push_back(i);
                sets << quoteIdentifier(m_fields[i].field) + QLatin1String(" = ?");
            }
            // Returns before any transaction is started, and post() goes on as after an accepted
            // change.
            if (generated.empty())
                return; // nothing changed
            // The key comes last, to match the mark in the where clause. With only NAME changed,
            // the fields are NAME and ID for: update "T" set "NAME" = ? where "ID" = ?
            generated.push_back(key);
            sql =
                QStringLiteral("update %1 set %2").arg(quotedTable(), sets.join(QLatin1String(", "))) + where;
        } else {
            generated.push_back(key);
            sql = QStringLiteral("delete from %1").arg(quotedTable()) + where;
        }
    }

    Transaction& tra = *m_updateTransaction;
    // Remembers whose transaction it is: after a failure only one started here is rolled back, and
    // the caller's is left to the caller.
    const bool started = !tra.isActive();
    if (started)
        tra.start();
    try {
        Statement statement(*m_database, tra);
        statement.prepare(sql);
        if (given.trimmed().isEmpty()) {
            // The key of an update or delete is matched by its old value.
            for (int i = 0; i < static_cast<int>(generated.size()); ++i) {
                // A changed key is bound twice in an update, with its new value in the set list
                // and its old one here; the new value would not find the row.
                const bool whereKey = kind != State::Insert && i == static_cast<int>(generated.size()) - 1;
                statement.setParam(i, whereKey ? m_oldRow[generated[i]] : m_buffer[generated[i]]);
            }
        } else {
            bindByFields(statement, m_buffer, m_oldRow);
        }
        statement.execute();
        // This also commits earlier work when the transaction was already active.
        if (m_autoCommit)
            tra.commit();
    } catch (...) {
        // A failed statement leaves no effect; a transaction we started for it goes.
        if (started && tra.isActive()) {
            // A failing rollback is swallowed so that the first error is the one that reaches the
            // caller.
            try {
                tra.rollback();
            } catch (...) {
            }
        }
        throw;
    }
}

void DataSet::refreshRow(int row)
{
    if (m_refreshUnavailable)
        return;
    const bool given = !m_refreshSql.trimmed().isEmpty();
    if (!given && (m_updateTable.isEmpty() || fieldIndex(m_keyField) < 0))
        return;
    ensureActive(*m_transaction);
    Statement q(*m_database, *m_transaction);
    if (given) {
        q.prepare(m_refreshSql);
        // Both arguments are the posted row, so OLD_ and NEW_ parameters give the same value here.
        bindByFields(q, m_rows[row], m_rows[row]);
    } else {
        // The select itself, narrowed to the key: its parameters keep their values.
        QString select = m_selectSql.trimmed();
        // A semicolon inside the brackets of the wrapped select would be a syntax error.
        while (select.endsWith(QLatin1Char(';')))
            select.chop(1);
        try {
            // The key goes by the name the select gives it, not by the table's column name as in
            // runChange(), because the outer query sees only the select's names.
            q.prepare(QStringLiteral("select * from (\n%1\n) where %2 = ?")
                          .arg(select, quoteIdentifier(m_fields[fieldIndex(m_keyField)].name)));
        } catch (const Error&) {
            m_refreshUnavailable = true; // a select that cannot be wrapped is not refreshed
            return;
        }
        // The select's parameters come first in the wrapped text, so the key's mark follows them:
        // with two of them at 0 and 1, the key is number 2.
        const int own = m_select->paramCount();
        for (int i = 0; i < own; ++i)
            q.setParam(i, m_select->paramValue(i));
        q.setParam(own, m_rows[row][fieldIndex(m_keyField)]);
    }
    q.open();
    // A row that is not found, for instance because it no longer meets the select's condition,
    // keeps the posted values.
    const bool found = q.fetch();
    if (found) {
        for (int c = 0; c < q.columnCount(); ++c) {
            // Matched by name, so a given refresh text may return its columns in any order; those
            // unknown to the data set are ignored.
            const int f = fieldIndex(q.column(c).name);
            if (f >= 0)
                m_rows[row][f] = q.value(c);
        }
    }
    q.close();
}

bool DataSet::moveToRow(int row)
{
    requireBrowse(QStringLiteral("move"));
    // applyFilter() fills m_visible in ascending order, which the binary search relies on. With
    // rows 0, 2 and 5 visible, row 2 is position 1, while row 3 is hidden and gives false without
    // a move.
    const auto it = std::lower_bound(m_visible.begin(), m_visible.end(), row);
    if (it == m_visible.end() || *it != row)
        return false;
    moveTo(static_cast<int>(it - m_visible.begin()));
    return true;
}

LocateMatcher::LocateMatcher(const Value& wanted, LocateOptions options)
    : m_wanted(wanted), m_text(wanted.toString()), m_textual(options.caseInsensitive || options.partialKey),
      m_options(options)
{
}

bool LocateMatcher::operator()(const Value& v) const
{
    // A null matches only null, whatever the options, so an empty search text is not put in its
    // place.
    if (m_wanted.isNull())
        return v.isNull();
    // Without options the values themselves are compared; with either option their texts are. "iv"
    // with both options finds "Ivanov".
    if (!m_textual)
        return v == m_wanted;
    const Qt::CaseSensitivity cs = m_options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return !v.isNull() && (m_options.partialKey ? v.toString().startsWith(m_text, cs)
                                                : v.toString().compare(m_text, cs) == 0);
}

bool DataSet::locate(const QString& field, const Value& value, LocateOptions options)
{
    requireBrowse(QStringLiteral("locate"));
    const int index = fieldIndex(field);
    if (index < 0)
        detail::misuse(QStringLiteral("locate"), QStringLiteral("No field %1").arg(field));
    const LocateMatcher matches(value, options);
    // Searches the visible rows from the first one, not from the current one. A row hidden by the
    // filter is not found, and a failed search leaves the position as it was.
    for (int i = 0; i < recordCount(); ++i) {
        if (matches(m_rows[m_visible[i]][index])) {
            moveTo(i);
            return true;
        }
    }
    return false;
}

} // namespace fb
