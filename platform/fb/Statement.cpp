/*
 * Runs SQL against a Firebird database through its object API and turns values to and from the
 * server's message buffers. prepare() rewrites the text, gets the server's description of
 * parameters and columns, and sizes the output buffer. Each run then lays the parameter values out
 * in an input message, and each row fetched is decoded into m_row, where the value() calls read
 * it. The calls go prepare, set parameters, then execute, or open, fetch and close. Handles,
 * buffers and row are shared by these steps, and the steps that talk to the server hold the
 * connection's mutex, which must be recursive because they call one another.
 */
#include "platform/fb/Statement.h"

#include "platform/fb/Database.h"
#include "platform/fb/Internal.h"
#include "platform/fb/SqlScanner.h"
#include "platform/fb/Transaction.h"

#include <QHash>

#include <cstring>
#include <ibase.h>

namespace fb {

using detail::Status;

namespace detail {

// The texts of one result column, decoded once each and shared by every row that repeats them: a
// month's rows name a few hundred territories and codes, and a million rows would otherwise hold a
// million copies. A column whose texts seldom repeat (keys) is soon decoded plainly again.
class TextMemo
{
public:
    // The key is the raw bytes without the charset, so one memo must serve one column, whose
    // charset stays the same. A hit returns a QString that shares its data with the stored one.
    QString decode(const char* data, unsigned length, unsigned charset)
    {
        // Empty texts are not counted, so a mostly blank column is judged by its other values.
        if (m_off || length == 0)
            return decodeText(data, length, charset);
        ++m_lookups;
        // fromRawData() wraps the fetch buffer without copying it, so a hit allocates no key.
        const auto it = m_texts.constFind(QByteArray::fromRawData(data, qsizetype(length)));
        if (it != m_texts.constEnd()) {
            ++m_hits;
            return *it;
        }
        QString text = decodeText(data, length, charset);
        // Judged on a miss, from the 1024th lookup on: with 511 hits by then 1022 < 1024 and the
        // memo stops, with 512 it goes on. The test is repeated at later misses, so a column that
        // stops repeating is dropped too.
        if (m_lookups >= kTrial && m_hits * 2 < m_lookups)
            stop();
        else if (m_texts.size() < kMostTexts)
            m_texts.insert(QByteArray(data, qsizetype(length)), text);
        return text;
    }

private:
    static constexpr qint64 kTrial = 1024;
    // At 65536 distinct texts nothing more is added, which bounds the memory; the texts already
    // held are still found.
    static constexpr qsizetype kMostTexts = 1 << 16;

    // Final for this memo: nothing turns it on again, and open() starts over with new ones.
    void stop()
    {
        m_off = true;
        m_texts = {};
    }

    QHash<QByteArray, QString> m_texts;
    qint64 m_lookups = 0, m_hits = 0;
    bool m_off = false;
};

// What a Statement holds from the API. The pointers are counted references, null when nothing is
// held, and unprepare() gives them up.
struct StatementHandles
{
    Firebird::IStatement* statement = nullptr;
    Firebird::IMessageMetadata* inMeta = nullptr;  // as described
    Firebird::IMessageMetadata* outMeta = nullptr; // as described, used for fetching
    Firebird::IResultSet* cursor = nullptr;
    // The connection's generation at prepare time. When it differs from the current one, the
    // handles belong to an earlier connection and may only be released, not used.
    unsigned generation = 0;
    std::vector<unsigned char> outBuffer;

    // The input message is rebuilt only when the shape of the values changes.
    struct InputShape
    {
        unsigned type, length, charset;
        int scale;
        bool operator==(const InputShape&) const = default;
    };
    // The shape inMessage was built for; it is compared with the shape of the next run.
    std::vector<InputShape> inShape;
    Firebird::IMessageMetadata* inMessage = nullptr;
    std::vector<unsigned char> inBuffer;
    // One per result column, started anew with each cursor.
    std::vector<TextMemo> texts;
};

} // namespace detail

namespace {

constexpr int kMjdToJulian = 2400001; // ISC_DATE counts days from 17.11.1858

// Day 0 is 17.11.1858; 1.1.2000 is Julian day 2451545 and becomes 51544.
ISC_DATE encodeDate(QDate d)
{
    return static_cast<ISC_DATE>(d.toJulianDay() - kMjdToJulian);
}

QDate decodeDate(ISC_DATE d)
{
    return QDate::fromJulianDay(static_cast<qint64>(d) + kMjdToJulian);
}

// ISC_TIME counts ten-thousandths of a second: 00:00:01.500 is 1500 ms and becomes 15000.
ISC_TIME encodeTime(QTime t)
{
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}

// Anything finer than a millisecond is cut off: 15009 gives 1500 ms.
QTime decodeTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
}

StatementType typeFromInfo(unsigned t)
{
    switch (t) {
    case isc_info_sql_stmt_select:
        return StatementType::Select;
    case isc_info_sql_stmt_select_for_upd:
        return StatementType::SelectForUpdate;
    case isc_info_sql_stmt_insert:
        return StatementType::Insert;
    case isc_info_sql_stmt_update:
        return StatementType::Update;
    case isc_info_sql_stmt_delete:
        return StatementType::Delete;
    case isc_info_sql_stmt_ddl:
        return StatementType::Ddl;
    case isc_info_sql_stmt_exec_procedure:
        return StatementType::ExecProcedure;
    default:
        return StatementType::Other;
    }
}

// The types that execute() runs through a cursor instead of a single call.
bool isSelect(StatementType t)
{
    return t == StatementType::Select || t == StatementType::SelectForUpdate;
}

// Takes the pointer by reference and nulls it, so that a repeated unprepare() does not release it
// twice.
void releaseMeta(Firebird::IMessageMetadata*& meta)
{
    if (meta)
        meta->release();
    meta = nullptr;
}

} // namespace

Statement::Statement(Database& database, Transaction& transaction)
    : m_database(database), m_transaction(&transaction), m_connection(database.core()),
      m_handles(std::make_unique<detail::StatementHandles>())
{
}

Statement::~Statement()
{
    // An exception leaving a destructor would end the program, so a failure to clean up is
    // dropped.
    try {
        unprepare();
    } catch (...) {
    }
}

// The statement stays prepared across the switch, but an open cursor belongs to the transaction it
// was opened in. Just the address is kept, so the transaction must outlive its use here.
void Statement::setTransaction(Transaction& transaction)
{
    if (isOpen())
        detail::misuse(QStringLiteral("set transaction"), QStringLiteral("The cursor is open"));
    m_transaction = &transaction;
}

// False after a reconnect even though the handle is still held. execute(), open() and
// affectedRows() call this with the mutex already locked.
bool Statement::isPrepared() const
{
    std::lock_guard lock(m_connection->mutex);
    return m_handles->statement && m_connection->connected() &&
           m_handles->generation == m_connection->generation;
}

// Works from any state, also half way through a failed prepare(). The cursor goes before the
// statement it came from. Parameter values are lost too, so they must be set again after the next
// prepare().
void Statement::unprepare()
{
    std::lock_guard lock(m_connection->mutex);
    auto& h = *m_handles;
    // Without the connection that made them, the handles have nothing left to close on the server;
    // their local references are just released.
    const bool live = m_connection->connected() && h.generation == m_connection->generation;
    if (h.cursor) {
        if (live) {
            Status st(*m_connection->client);
            h.cursor->close(&st);
            // A successful close() or free() also gives up the reference, so release() is called
            // only after a failure; calling it in both cases would release twice.
            if (st.failed())
                h.cursor->release();
        } else {
            h.cursor->release();
        }
        h.cursor = nullptr;
    }
    releaseMeta(h.inMeta);
    releaseMeta(h.outMeta);
    releaseMeta(h.inMessage);
    h.inShape.clear();
    if (h.statement) {
        if (live) {
            Status st(*m_connection->client);
            h.statement->free(&st);
            if (st.failed())
                h.statement->release();
        } else {
            h.statement->release();
        }
        h.statement = nullptr;
    }
    m_columns.clear();
    m_paramNames.clear();
    m_params.clear();
    m_row.clear();
}

// Call with the mutex held. A transaction of another connection is refused as well, since its
// handle means nothing to this attachment.
void Statement::checkRunnable(const QString& operation) const
{
    if (!m_connection->connected())
        detail::misuse(operation, QStringLiteral("The database is not connected"));
    if (m_transaction->core()->connection != m_connection || !m_transaction->core()->active())
        detail::misuse(operation, QStringLiteral("The transaction is not active"));
}

// The text goes through two rewrites: long identifiers become placeholders, then named parameters
// become "?". Errors carry the caller's text, not the rewritten one.
void Statement::prepare(const QString& sql)
{
    const QString operation = QStringLiteral("prepare");
    // Frees the previous statement first, so a prepare() that fails leaves nothing prepared.
    unprepare();
    std::lock_guard lock(m_connection->mutex);
    checkRunnable(operation);
    m_sql = sql;

    const ShortenedIdentifiers shortened = shortenLongIdentifiers(sql);
    const ParsedParameters parsed = parseParameters(shortened.sql);
    const QByteArray text = detail::encodeText(parsed.sql, m_connection->charset);

    auto& h = *m_handles;
    Status st(*m_connection->client);
    // Prefetching asks the server to send type and metadata along with the prepare, which saves
    // round trips for the queries below.
    h.statement =
        m_connection->attachment->prepare(&st, m_transaction->core()->handle, text.size(), text.constData(),
                                          SQL_DIALECT_V6, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    st.check(operation, sql);
    h.generation = m_connection->generation;

    try {
        m_type = typeFromInfo(h.statement->getType(&st));
        h.inMeta = h.statement->getInputMetadata(&st);
        st.check(operation, sql);
        h.outMeta = h.statement->getOutputMetadata(&st);
        st.check(operation, sql);

        const unsigned inCount = h.inMeta->getCount(&st);
        // Names and described parameters are matched by position alone, so the counts must agree.
        // "A = :X or B = :X" gives the names X, X and two described parameters.
        if (inCount != static_cast<unsigned>(parsed.names.size()))
            detail::misuse(operation, QStringLiteral("Parameter count mismatch: %1 described, %2 found")
                                          .arg(inCount)
                                          .arg(parsed.names.size()));
        m_paramNames = parsed.names;
        // Every parameter starts as not set, which differs from set to null: buildInput() refuses
        // the first and sends the second.
        m_params.assign(inCount, std::nullopt);

        const unsigned outCount = h.outMeta->getCount(&st);
        m_columns.reserve(outCount);
        for (unsigned i = 0; i < outCount; ++i) {
            Column c;
            // Names are described in the connection character set.
            auto name = [this](const char* text) {
                return detail::decodeText(text, std::strlen(text), m_connection->charset);
            };
            const QString alias = name(h.outMeta->getAlias(&st, i));
            // Turns a placeholder back into the alias the query was written with; an alias that
            // was not shortened is not in the map and stays as it is.
            c.name = shortened.originals.value(alias, alias);
            c.field = name(h.outMeta->getField(&st, i));
            c.relation = name(h.outMeta->getRelation(&st, i));
            // The lowest bit of a type code only says that the column is nullable. Cleared, 449
            // becomes 448 (SQL_VARYING), so the switches need one case per type.
            c.sqlType = h.outMeta->getType(&st, i) & ~1u;
            c.subType = h.outMeta->getSubType(&st, i);
            c.scale = h.outMeta->getScale(&st, i);
            c.length = h.outMeta->getLength(&st, i);
            c.charset = h.outMeta->getCharSet(&st, i);
            c.nullable = h.outMeta->isNullable(&st, i);
            m_columns.push_back(std::move(c));
        }
        st.check(operation, sql);
        // Room for exactly one row; each fetch overwrites the last, so a row must be decoded
        // before the next one is fetched.
        h.outBuffer.assign(h.outMeta->getMessageLength(&st), 0);
        st.check(operation, sql);
    } catch (...) {
        // Drops the handles and columns gathered so far, so that isPrepared() does not report a
        // half described statement.
        unprepare();
        throw;
    }
}

void Statement::setParam(int index, const Value& value)
{
    if (index < 0 || index >= paramCount())
        detail::misuse(QStringLiteral("set parameter"), QStringLiteral("No parameter %1").arg(index));
    m_params[index] = value;
}

// Compares without regard to case and does not stop at the first match, because each occurrence of
// a name has its own slot.
bool Statement::setParam(const QString& name, const Value& value)
{
    const QString key = name.toUpper();
    bool found = false;
    for (int i = 0; i < paramCount(); ++i) {
        if (m_paramNames[i].compare(key, Qt::CaseInsensitive) == 0) {
            m_params[i] = value;
            found = true;
        }
    }
    return found;
}

void Statement::clearParams()
{
    // Keeps the number of slots, so the statement can be filled and run again without a new
    // prepare().
    m_params.assign(m_params.size(), std::nullopt);
}

bool Statement::isParamSet(int index) const
{
    return index >= 0 && index < paramCount() && m_params[index].has_value();
}

// Lays the values out in a message of their own types; the server converts them to the
// parameters' types. Text for a blob parameter goes into a new blob.
void Statement::buildInput(const QString& operation)
{
    // Works in three steps: choose a type for each value and encode the texts, rebuild the message
    // if those types changed, then write the values. Call with the mutex held and the transaction
    // active, since blobs are created on the way.
    auto& h = *m_handles;
    Status st(*m_connection->client);
    const unsigned count = static_cast<unsigned>(m_params.size());

    struct Prepared
    {
        QByteArray bytes;
    };
    std::vector<Prepared> data(count);
    std::vector<detail::StatementHandles::InputShape> shape(count);
    for (unsigned i = 0; i < count; ++i) {
        if (!m_params[i])
            detail::misuse(operation,
                           QStringLiteral("Parameter %1 (%2) is not set")
                               .arg(i + 1)
                               .arg(m_paramNames[i].isEmpty() ? QStringLiteral("?") : m_paramNames[i]));
        const Value& v = *m_params[i];
        const unsigned described = h.inMeta->getType(&st, i) & ~1u;
        auto& s = shape[i];
        // The described type is the starting point and stays for a null, which has no type of its
        // own.
        s = {described, h.inMeta->getLength(&st, i), h.inMeta->getCharSet(&st, i),
             h.inMeta->getScale(&st, i)};
        switch (v.type()) {
        case Value::Type::Null:
            break;
        case Value::Type::Integer:
            // The scale travels with the digits: 12.34 goes out as 1234 with scale -2.
            s = {SQL_INT64, 8, 0, v.asScaled().scale};
            break;
        case Value::Type::Double:
            s = {SQL_DOUBLE, 8, 0, 0};
            break;
        case Value::Type::Bool:
            // A parameter that is not a boolean gets 0 or 1 as a small integer.
            s = described == SQL_BOOLEAN ? detail::StatementHandles::InputShape{SQL_BOOLEAN, 1, 0, 0}
                                         : detail::StatementHandles::InputShape{SQL_SHORT, 2, 0, 0};
            break;
        case Value::Type::Text:
        case Value::Type::Bytes: {
            const bool binary = v.type() == Value::Type::Bytes;
            data[i].bytes = binary ? v.toBytes() : detail::encodeText(v.toString(), m_connection->charset);
            // The message holds just the blob's id, so the length limit below does not apply to
            // it.
            if (described == SQL_BLOB) {
                s = {SQL_BLOB, sizeof(ISC_QUAD), 0, 0};
                break;
            }
            if (data[i].bytes.size() > 32765)
                detail::misuse(operation, QStringLiteral("Text of parameter %1 is too long").arg(i + 1));
            // Takes the larger of the described and the actual length and rounds it up to a
            // multiple of 64: 100 bytes need 128. Texts of slightly different length thus keep the
            // same shape and spare a rebuild.
            const unsigned need = std::max<unsigned>(s.length, static_cast<unsigned>(data[i].bytes.size()));
            s = {SQL_VARYING, std::min(32765u, (need + 63) / 64 * 64),
                 binary ? detail::kCharsetOctets : m_connection->charset, 0};
            break;
        }
        case Value::Type::Date:
            s = {SQL_TYPE_DATE, sizeof(ISC_DATE), 0, 0};
            break;
        case Value::Type::Time:
            s = {SQL_TYPE_TIME, sizeof(ISC_TIME), 0, 0};
            break;
        case Value::Type::Timestamp:
            s = {SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0, 0};
            break;
        }
    }
    st.check(operation, m_sql);

    if (!h.inMessage || shape != h.inShape) {
        // Nulls the pointer as well, so if building fails the next run tries again, whatever
        // inShape still says.
        releaseMeta(h.inMessage);
        Firebird::IMetadataBuilder* builder = h.inMeta->getBuilder(&st);
        st.check(operation, m_sql);
        for (unsigned i = 0; i < count; ++i) {
            // The added bit makes each field nullable, so that the null indicator written below
            // counts.
            builder->setType(&st, i, shape[i].type | 1);
            builder->setLength(&st, i, shape[i].length);
            builder->setCharSet(&st, i, shape[i].charset);
            builder->setScale(&st, i, shape[i].scale);
        }
        if (!st.failed())
            h.inMessage = builder->getMetadata(&st);
        // Released before the check, which may throw, so the builder is freed either way.
        builder->release();
        st.check(operation, m_sql);
        h.inShape = shape;
        h.inBuffer.assign(h.inMessage->getMessageLength(&st), 0);
    }

    unsigned char* buf = h.inBuffer.data();
    for (unsigned i = 0; i < count; ++i) {
        const Value& v = *m_params[i];
        unsigned char* p = buf + h.inMessage->getOffset(&st, i);
        // The indicator is -1 for null. The value bytes then keep whatever an earlier run left
        // there, since the server goes by the indicator.
        auto* null = reinterpret_cast<short*>(buf + h.inMessage->getNullOffset(&st, i));
        *null = v.isNull() ? -1 : 0;
        if (v.isNull())
            continue;
        switch (shape[i].type) {
        case SQL_INT64: {
            const ISC_INT64 digits = v.asScaled().digits;
            std::memcpy(p, &digits, sizeof digits);
            break;
        }
        case SQL_DOUBLE: {
            const double d = v.toDouble();
            std::memcpy(p, &d, sizeof d);
            break;
        }
        case SQL_BOOLEAN:
            *p = v.toBool() ? 1 : 0;
            break;
        case SQL_SHORT: {
            const short b = v.toBool() ? 1 : 0;
            std::memcpy(p, &b, sizeof b);
            break;
        }
        case SQL_VARYING: {
            // A varying field is a two-byte length followed by the bytes, with no terminator.
            const unsigned short length = static_cast<unsigned short>(data[i].bytes.size());
            std::memcpy(p, &length, sizeof length);
            std::memcpy(p + 2, data[i].bytes.constData(), length);
            break;
        }
        // Each run creates a new blob in the current transaction and puts its id in the message.
        // Empty content gives an empty blob, not null.
        case SQL_BLOB: {
            ISC_QUAD id{};
            Firebird::IBlob* blob =
                m_connection->attachment->createBlob(&st, m_transaction->core()->handle, &id, 0, nullptr);
            st.check(QStringLiteral("create blob"), m_sql);
            const QByteArray& bytes = data[i].bytes;
            // A segment's length has to fit 16 bits, so the data goes in pieces: 70000 bytes are
            // sent as 32768, 32768 and 4464.
            for (qsizetype at = 0; at < bytes.size() && !st.failed(); at += 32768) {
                const unsigned piece = static_cast<unsigned>(std::min<qsizetype>(32768, bytes.size() - at));
                blob->putSegment(&st, piece, bytes.constData() + at);
            }
            if (st.failed()) {
                // The error is copied out first, because cancelling the blob reuses the same
                // status.
                Error e = st.error(QStringLiteral("write blob"), m_sql);
                st.reset();
                blob->cancel(&st);
                if (st.failed())
                    blob->release();
                throw e;
            }
            blob->close(&st);
            if (st.failed()) {
                blob->release();
                st.check(QStringLiteral("write blob"), m_sql);
            }
            std::memcpy(p, &id, sizeof id);
            break;
        }
        case SQL_TYPE_DATE: {
            const ISC_DATE d = encodeDate(v.toDate());
            std::memcpy(p, &d, sizeof d);
            break;
        }
        case SQL_TYPE_TIME: {
            const ISC_TIME t = encodeTime(v.toTime());
            std::memcpy(p, &t, sizeof t);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            const ISC_TIMESTAMP ts{encodeDate(dt.date()), encodeTime(dt.time())};
            std::memcpy(p, &ts, sizeof ts);
            break;
        }
        default:
            break;
        }
    }
    st.check(operation, m_sql);
}

// A parameter that is not set looks the same as one set to null; isParamSet() tells them apart.
Value Statement::paramValue(int index) const
{
    return isParamSet(index) ? *m_params[index] : Value();
}

void Statement::execute()
{
    // close() leaves m_row alone, so the first row can be read after the cursor is gone. If there
    // is none, m_row is empty and value() refuses.
    if (isSelect(m_type)) {
        open();
        fetch();
        close();
        return;
    }
    const QString operation = QStringLiteral("execute");
    std::lock_guard lock(m_connection->mutex);
    if (!isPrepared())
        detail::misuse(operation, QStringLiteral("The statement is not prepared"));
    checkRunnable(operation);
    buildInput(operation);
    auto& h = *m_handles;
    Status st(*m_connection->client);
    const bool hasOutput = !m_columns.empty();
    // A statement without result columns gets no output message; with columns, such as a
    // procedure's results, the single row arrives in outBuffer.
    h.statement->execute(&st, m_transaction->core()->handle, h.inMessage, h.inBuffer.data(),
                         hasOutput ? h.outMeta : nullptr, hasOutput ? h.outBuffer.data() : nullptr);
    st.check(operation, m_sql);
    // With no memos, decodeRow() falls back to plain decoding.
    h.texts.clear(); // one row: nothing to share
    m_row = hasOutput ? decodeRow() : std::vector<Value>{};
}

std::uint64_t Statement::affectedRows()
{
    std::lock_guard lock(m_connection->mutex);
    if (!isPrepared())
        return 0;
    Status st(*m_connection->client);
    const std::uint64_t n = m_handles->statement->getAffectedRecords(&st);
    st.check(QStringLiteral("affected rows"), m_sql);
    return n;
}

void Statement::open()
{
    const QString operation = QStringLiteral("open");
    std::lock_guard lock(m_connection->mutex);
    if (!isPrepared())
        detail::misuse(operation, QStringLiteral("The statement is not prepared"));
    if (m_handles->cursor)
        detail::misuse(operation, QStringLiteral("The cursor is already open"));
    checkRunnable(operation);
    buildInput(operation);
    auto& h = *m_handles;
    Status st(*m_connection->client);
    h.cursor = h.statement->openCursor(&st, m_transaction->core()->handle, h.inMessage, h.inBuffer.data(),
                                       h.outMeta, 0);
    st.check(operation, m_sql);
    // Fresh memos also give a column whose memo had stopped another trial.
    h.texts.assign(m_columns.size(), detail::TextMemo());
    // A row of an earlier run must not be readable before the first fetch().
    m_row.clear();
}

bool Statement::fetch()
{
    std::lock_guard lock(m_connection->mutex);
    auto& h = *m_handles;
    // A cursor of an earlier connection counts as not open, though isOpen() still says true.
    if (!h.cursor || h.generation != m_connection->generation || !m_connection->connected())
        detail::misuse(QStringLiteral("fetch"), QStringLiteral("The cursor is not open"));
    Status st(*m_connection->client);
    const int result = h.cursor->fetchNext(&st, h.outBuffer.data());
    st.check(QStringLiteral("fetch"), m_sql);
    if (result != Firebird::IStatus::RESULT_OK) {
        // Past the end there is no current row, so value() fails instead of repeating the last
        // one.
        m_row.clear();
        return false;
    }
    m_row = decodeRow();
    return true;
}

// Does nothing without a cursor. Unlike unprepare() it reports a failure, but drops the cursor
// first, so the statement can be opened again.
void Statement::close()
{
    std::lock_guard lock(m_connection->mutex);
    auto& h = *m_handles;
    if (!h.cursor)
        return;
    if (m_connection->connected() && h.generation == m_connection->generation) {
        Status st(*m_connection->client);
        h.cursor->close(&st);
        if (st.failed()) {
            Error e = st.error(QStringLiteral("close cursor"), m_sql);
            h.cursor->release();
            h.cursor = nullptr;
            throw e;
        }
    } else {
        h.cursor->release();
    }
    h.cursor = nullptr;
}

bool Statement::isOpen() const
{
    // Tells only whether a cursor is held; after a lost connection it stays true until close() or
    // unprepare().
    return m_handles->cursor != nullptr;
}

int Statement::columnIndex(const QString& name) const
{
    // The first match wins when columns share a name; the others can be reached by index.
    for (int i = 0; i < columnCount(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Value Statement::value(int index) const
{
    // m_row is empty before the first fetch, after the last row and after takeRow(), so this one
    // range check covers a missing row too.
    if (index < 0 || index >= static_cast<int>(m_row.size()))
        detail::misuse(QStringLiteral("read value"),
                       QStringLiteral("No current row or no column %1").arg(index));
    return m_row[index];
}

Value Statement::value(const QString& name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        detail::misuse(QStringLiteral("read value"), QStringLiteral("No column %1").arg(name));
    return value(index);
}

std::vector<Value> Statement::row() const
{
    return m_row;
}

std::vector<Value> Statement::takeRow()
{
    // Moving leaves m_row empty, so value() refuses until the next row is fetched.
    return std::move(m_row);
}

// Copies the row out of outBuffer, with m_columns and outMeta in the same order. Though const, it
// fills the memos behind m_handles. Blob columns are read from the server here, so the transaction
// must still be active.
std::vector<Value> Statement::decodeRow() const
{
    auto& h = *m_handles;
    Status st(*m_connection->client);
    std::vector<Value> row;
    row.reserve(m_columns.size());
    const unsigned char* buf = h.outBuffer.data();
    for (unsigned i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        const auto text = [&](const char* chars, unsigned length) {
            return i < h.texts.size() ? h.texts[i].decode(chars, length, c.charset)
                                      : detail::decodeText(chars, length, c.charset);
        };
        const unsigned char* p = buf + h.outMeta->getOffset(&st, i);
        short null;
        // Values are copied out with memcpy instead of being read through a cast pointer, so
        // neither alignment nor aliasing matters.
        std::memcpy(&null, buf + h.outMeta->getNullOffset(&st, i), sizeof null);
        if (null) {
            row.emplace_back();
            continue;
        }
        switch (c.sqlType) {
        case SQL_TEXT: {
            // Binary data keeps its full length: a trailing 0x20 may be part of the value, so it
            // is not trimmed like text.
            if (c.charset == detail::kCharsetOctets) {
                row.push_back(Value::bytes(QByteArray(reinterpret_cast<const char*>(p), c.length)));
                break;
            }
            // "AB" in a five-byte field arrives with three blanks and is cut from 5 to 2; a field
            // of blanks alone becomes an empty text.
            unsigned length = c.length;
            while (length > 0 && p[length - 1] == ' ') // CHAR pads with blanks
                --length;
            row.emplace_back(text(reinterpret_cast<const char*>(p), length));
            break;
        }
        case SQL_VARYING: {
            unsigned short length;
            std::memcpy(&length, p, sizeof length);
            const char* chars = reinterpret_cast<const char*>(p + 2);
            if (c.charset == detail::kCharsetOctets)
                row.push_back(Value::bytes(QByteArray(chars, length)));
            else
                row.emplace_back(text(chars, length));
            break;
        }
        case SQL_SHORT: {
            short v;
            std::memcpy(&v, p, sizeof v);
            // Stored digits and the column's scale make the value: 1250 with scale -2 is 12.50.
            row.push_back(Value::scaled(v, c.scale));
            break;
        }
        case SQL_LONG: {
            ISC_LONG v;
            std::memcpy(&v, p, sizeof v);
            row.push_back(Value::scaled(v, c.scale));
            break;
        }
        case SQL_INT64: {
            ISC_INT64 v;
            std::memcpy(&v, p, sizeof v);
            row.push_back(Value::scaled(v, c.scale));
            break;
        }
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, p, sizeof v);
            // Widening is exact, so it shows the float's own rounding: 0.1 comes out as about
            // 0.100000001.
            row.emplace_back(static_cast<double>(v));
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, p, sizeof v);
            row.emplace_back(v);
            break;
        }
        case SQL_BOOLEAN:
            row.emplace_back(*p != 0);
            break;
        case SQL_TYPE_DATE: {
            ISC_DATE d;
            std::memcpy(&d, p, sizeof d);
            row.emplace_back(decodeDate(d));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t;
            std::memcpy(&t, p, sizeof t);
            row.emplace_back(decodeTime(t));
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, p, sizeof ts);
            row.emplace_back(QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time)));
            break;
        }
        // The row holds only an id, so each blob that is not null costs further calls to the
        // server.
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            Firebird::IBlob* blob =
                m_connection->attachment->openBlob(&st, m_transaction->core()->handle, &id, 0, nullptr);
            st.check(QStringLiteral("open blob"), m_sql);
            QByteArray bytes;
            char piece[32768];
            for (;;) {
                unsigned got = 0;
                const int r = blob->getSegment(&st, sizeof piece, piece, &got);
                // RESULT_SEGMENT means that the segment was larger than the buffer and goes on in
                // the next call, so it is not the end. The loop ends at the end of the data or on
                // an error, which the status tells apart below.
                if (r != Firebird::IStatus::RESULT_OK && r != Firebird::IStatus::RESULT_SEGMENT)
                    break;
                bytes.append(piece, got);
            }
            if (st.failed()) {
                Error e = st.error(QStringLiteral("read blob"), m_sql);
                blob->release();
                throw e;
            }
            blob->close(&st);
            if (st.failed())
                blob->release();
            // Decoded once all pieces are joined, because a piece may end in the middle of a
            // multi-byte character.
            if (c.subType == isc_blob_text)
                row.emplace_back(detail::decodeText(bytes.constData(), bytes.size(), c.charset));
            else
                row.push_back(Value::bytes(bytes));
            break;
        }
        default: // arrays and the like are not read
            row.emplace_back();
            break;
        }
    }
    st.check(QStringLiteral("fetch"), m_sql);
    return row;
}

} // namespace fb
