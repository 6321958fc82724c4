/*
 * Runs SQL through statements, scripts and transactions on a scratch database and compares what
 * comes back with exact expected values. The fixture starts one transaction and creates table T by
 * a script that commits; after that exec() runs a statement and drops it, while select() keeps its
 * statement so that a test can read values from it. Tests that change the connection or need two
 * transactions do without the fixture and build their own database objects. Expected failures are
 * caught as fb::Error and told apart by kind, and in places by engine code, text or operation.
 */
#include "platform/fb/Statement.h"

#include "ScratchDatabase.h"
#include "platform/fb/Error.h"
#include "platform/fb/Script.h"
#include "platform/fb/ScriptSplitter.h"
#include "platform/fb/Transaction.h"

#include <gtest/gtest.h>
#include <limits>

using fb::Value;

class StatementTest : public ::testing::Test
{
protected:
    // The order of the members matters: the transaction is built from s.db, and destruction runs
    // backwards, so the kept statement goes first, then the transaction, then the database.
    ScratchDatabase s;
    fb::Transaction tra{s.db};

    void SetUp() override
    {
        tra.start();
        // The script ends with a commit because Firebird lets later statements use a new table
        // only once its creation is committed. The tests then go on with the same transaction
        // without calling start() again.
        fb::runScript(tra, fb::splitScript(QStringLiteral(
                               "create table T (ID integer not null primary key, AMOUNT numeric(18,4),"
                               " NAME varchar(100), D date, TS timestamp, MEMO blob sub_type text,"
                               " B boolean);"
                               "commit;")));
    }

    // Values fill the parameters by position from 0. The statement is local, so nothing can be
    // read from it afterwards; an error thrown on the way leaves through here to the test.
    void exec(const QString& sql, const std::vector<Value>& values = {})
    {
        fb::Statement q(s.db, tra);
        q.prepare(sql);
        for (int i = 0; i < static_cast<int>(values.size()); ++i)
            q.setParam(i, values[i]);
        q.execute();
    }

    // The reference holds until the next select(), which replaces the statement behind it. Tests
    // read value() straight after this call, with no fetch() in between.
    fb::Statement& select(const QString& sql)
    {
        m_select = std::make_unique<fb::Statement>(s.db, tra);
        m_select->prepare(sql);
        m_select->execute();
        return *m_select;
    }

private:
    std::unique_ptr<fb::Statement> m_select;
};

TEST_F(StatementTest, AmountsStayExactAtTheLimitsOfInt64)
{
    // NUMERIC(18,4) is kept as a 64-bit integer of ten-thousandths, so the limits of int64 are the
    // limits of the column. A detour through double would show here: it has 53 bits for the
    // digits, too few for the 18 digits of the last case.
    const std::int64_t cases[] = {std::numeric_limits<std::int64_t>::max(),
                                  std::numeric_limits<std::int64_t>::min(),
                                  1,
                                  -1,
                                  0,
                                  123456789012345678LL};
    for (std::int64_t digits : cases) {
        // Each pass inserts ID 1 again, which the primary key would refuse if the row of the pass
        // before were still there.
        exec(QStringLiteral("delete from T"));
        exec(QStringLiteral("insert into T (ID, AMOUNT) values (1, :A)"), {Value::amount(digits)});
        const Value v = select(QStringLiteral("select AMOUNT from T")).value(0);
        EXPECT_EQ(v.toAmount(), digits) << digits;
        // The scale is a power of ten: digits 1 with scale -4 is 0.0001.
        EXPECT_EQ(v.asScaled().scale, -4);
    }
    // The last four digits are the fraction: 9223372036854775807 becomes 922337203685477.5807.
    EXPECT_EQ(Value::amount(std::numeric_limits<std::int64_t>::max()).toString(),
              QStringLiteral("922337203685477.5807"));
    // The minimum has no positive counterpart in int64, so text made by negating the number first
    // would overflow.
    EXPECT_EQ(Value::amount(std::numeric_limits<std::int64_t>::min()).toString(),
              QStringLiteral("-922337203685477.5808"));
    // Here the whole part is 0 and cannot carry the sign, and the fraction 5 needs three zeros in
    // front of it.
    EXPECT_EQ(Value::amount(-5).toString(), QStringLiteral("-0.0005"));
}

TEST_F(StatementTest, ValuesOfEveryTypeRoundTrip)
{
    // All these characters exist in Windows-1251, the dash and the number sign included, unlike
    // those of the UTF8 test further down.
    const QString cyrillic = QStringLiteral("Налог на доходы физических лиц — ёЁ №");
    // A blob segment holds at most 65535 bytes, so this memo cannot be written or read in a single
    // one.
    const QString longMemo = QString(70000, QChar(u'ж'));
    // A leap day with milliseconds; Firebird counts time in ten-thousandths of a second, so 123 ms
    // has an exact form.
    const QDateTime ts(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
    // 17 November 1858 is day zero of Firebird's dates, which catches code that takes a zero for a
    // missing date.
    exec(QStringLiteral("insert into T (ID, AMOUNT, NAME, D, TS, MEMO, B) values (?, ?, ?, ?, ?, ?, ?)"),
         {1, Value::scaled(12345, -2), cyrillic, QDate(1858, 11, 17), ts, longMemo, true});
    auto& q = select(QStringLiteral("select ID, AMOUNT, NAME, D, TS, MEMO, B from T"));
    EXPECT_EQ(q.value(0).toInt64(), 1);
    EXPECT_EQ(q.value(1).toAmount(), 1234500); // 123.45 widened to ten-thousandths
    EXPECT_EQ(q.value(2).toString(), cyrillic);
    EXPECT_EQ(q.value(3).toDate(), QDate(1858, 11, 17));
    EXPECT_EQ(q.value(4).toDateTime(), ts);
    EXPECT_EQ(q.value(5).toString(), longMemo);
    EXPECT_TRUE(q.value(6).toBool());
}

// A text that comes again down a column is held once by every row that has it; texts that never
// repeat, padded ones and a cursor opened again read as they are.
TEST_F(StatementTest, RepeatedTextsOfAColumnAreSharedAndEveryValueReadsAsStored)
{
    // Row id gets text id % 5, so each of the five comes 600 times. The second ends in a space
    // that VARCHAR must keep, and the last is a null string that stands for NULL.
    const QStringList names = {QStringLiteral("Городской округ"), QStringLiteral("Сельское поселение "),
                               QStringLiteral("ё"), QStringLiteral("Район"), QString()};
    constexpr int kRows = 3000;
    {
        // One prepared statement serves all the rows, with both parameters set anew before each
        // execute(); the block ends its life before the reading starts.
        fb::Statement insert(s.db, tra);
        insert.prepare(QStringLiteral("insert into T (ID, NAME) values (?, ?)"));
        for (int id = 0; id < kRows; ++id) {
            insert.setParam(0, id);
            insert.setParam(1, names[id % names.size()].isNull() ? Value() : Value(names[id % names.size()]));
            insert.execute();
        }
    }
    fb::Statement q(s.db, tra);
    // The three columns are the three cases: a text that repeats, one that never does, and one the
    // server pads to 40 characters.
    q.prepare(QStringLiteral("select NAME, cast(ID as varchar(10)), cast(NAME as char(40)) from T order by ID"));
    // The second pass opens the same prepared statement again, so nothing kept from the first
    // cursor may spoil its rows.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        q.open();
        // The rows are compared only after close(), so the values taken must outlive both the next
        // fetch and the cursor.
        std::vector<std::vector<Value>> rows;
        while (q.fetch())
            rows.push_back(q.takeRow());
        q.close();
        ASSERT_EQ(rows.size(), std::size_t(kRows));
        for (int id = 0; id < kRows; ++id) {
            const QString& name = names[id % names.size()];
            const std::vector<Value>& row = rows[std::size_t(id)];
            // Nulls need this check of their own, because Qt finds a null and an empty string
            // equal and the comparison of texts below would pass either way.
            EXPECT_EQ(row[0].isNull(), name.isNull()) << id;
            EXPECT_EQ(row[0].toString(), name) << id;
            EXPECT_EQ(row[1].toString(), QString::number(id)) << id;
            // The stored trailing space of the second name cannot be told from CHAR padding, so it
            // goes too, hence trimmed().
            EXPECT_EQ(row[2].toString(), name.trimmed()) << id; // CHAR comes without its padding
        }
        // Equal addresses prove one shared buffer, which equal texts would not. Rows from 5 on are
        // held against the first round: row 7 against row 2, row 13 against row 3. Rows that hold
        // NULL are passed over.
        for (int id = names.size(); id < kRows; ++id)
            if (const QString* text = rows[std::size_t(id)][0].textIf(); text && !text->isEmpty())
                EXPECT_EQ(text->constData(), rows[std::size_t(id % names.size())][0].textIf()->constData())
                    << id;
    }
}

TEST_F(StatementTest, TextIsConvertedByTheServerToTheParameterType)
{
    // The texts go to an INTEGER, a NUMERIC(18,4) and a DATE column. With dots Firebird reads a
    // date as day, month, year, and 100.5 comes back as 1005000 ten-thousandths.
    exec(QStringLiteral("insert into T (ID, AMOUNT, D) values (?, ?, ?)"),
         {QStringLiteral("7"), QStringLiteral("100.5"), QStringLiteral("29.02.2024")});
    auto& q = select(QStringLiteral("select AMOUNT, D from T where ID = 7"));
    EXPECT_EQ(q.value(0).toAmount(), 1005000);
    EXPECT_EQ(q.value(1).toDate(), QDate(2024, 2, 29));
}

TEST_F(StatementTest, LongCyrillicAliasComesBackAsTheColumnName)
{
    exec(QStringLiteral("insert into T (ID, NAME) values (1, 'x')"));
    // The first alias has 22 characters but takes 41 bytes in UTF-8, so a length counted in the
    // wrong unit would cut it.
    auto& q = select(QStringLiteral("select NAME as \"Код поселения по ОКТМО\", ID as \"Код\" from T "
                                    "order by \"Код поселения по ОКТМО\""));
    ASSERT_EQ(q.columnCount(), 2);
    // A column has two names: name is the alias and field is the table's own column behind it.
    EXPECT_EQ(q.column(0).name, QStringLiteral("Код поселения по ОКТМО"));
    EXPECT_EQ(q.column(0).field, QStringLiteral("NAME"));
    EXPECT_EQ(q.column(1).name, QStringLiteral("Код"));
    EXPECT_EQ(q.value(QStringLiteral("Код поселения по ОКТМО")).toString(), QStringLiteral("x"));
}

TEST_F(StatementTest, RepeatedNamesAreSeparatePositions)
{
    fb::Statement q(s.db, tra);
    q.prepare(QStringLiteral("select 1 from T where ID = :A or NAME = :b or ID = :A"));
    // Names are folded to upper case, and a repeated one keeps a position for each place it stands
    // in.
    EXPECT_EQ(q.paramNames(), (QStringList{"A", "B", "A"}));
    // Setting by name ignores case and fills both places of A, positions 0 and 2, while B at
    // position 1 stays unset. A name the statement lacks gives false rather than an error.
    ASSERT_TRUE(q.setParam(QStringLiteral("a"), 5));
    EXPECT_TRUE(q.isParamSet(0));
    EXPECT_TRUE(q.isParamSet(2));
    EXPECT_FALSE(q.isParamSet(1));
    EXPECT_FALSE(q.setParam(QStringLiteral("C"), 1));
}

TEST_F(StatementTest, MisuseIsCaughtBeforeTheServer)
{
    fb::Statement q(s.db, tra);
    q.prepare(QStringLiteral("insert into T (ID, NAME) values (:ID, :NAME)"));
    // Only ID is set, so the error has to name the other parameter.
    q.setParam(0, 1);
    try {
        q.execute();
        FAIL() << "an unset parameter was accepted";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.kind(), fb::Error::Kind::Misuse);
        EXPECT_TRUE(e.text().contains(QStringLiteral("NAME"))) << e.text().toStdString();
    }

    // After a disconnect the statement refuses instead of touching a dead handle.
    tra.rollback();
    s.db.disconnect();
    // The statement was prepared before the disconnect and nobody closed it; it has to notice by
    // itself that its connection is gone.
    EXPECT_FALSE(q.isPrepared());
    try {
        q.execute();
        FAIL() << "a statement of a closed connection ran";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.kind(), fb::Error::Kind::Misuse);
    }
}

TEST_F(StatementTest, ServerErrorsCarryTheEngineCodeAndText)
{
    exec(QStringLiteral("insert into T (ID) values (1)"));
    try {
        // Both inserts run in the same uncommitted transaction, and the key is checked at once,
        // not at commit.
        exec(QStringLiteral("insert into T (ID) values (1)"));
        FAIL() << "a duplicate key was accepted";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.kind(), fb::Error::Kind::Server);
        EXPECT_EQ(e.engineCode(), 335544665L); // unique key violation
        EXPECT_TRUE(e.text().contains(QStringLiteral("PRIMARY or UNIQUE KEY"))) << e.text().toStdString();
        // The failed statement was local to exec() and is destroyed by the time this runs, so the
        // error must carry the SQL itself.
        EXPECT_TRUE(e.sql().contains(QStringLiteral("insert into T")));
    }
}

TEST_F(StatementTest, ScriptsRunPsqlBodiesAndCommits)
{
    // With ^ as the terminator the semicolons inside the procedure body do not split it. The
    // commit makes the procedure usable by the insert, which stores 1, 4, 9 and 16.
    fb::runScript(tra, fb::splitScript(QStringLiteral(
                           "set term ^ ;\n"
                           "create procedure P_SQUARES (N integer) returns (SQ integer) as\n"
                           "declare i integer = 1;\n"
                           "begin while (i <= :N) do begin SQ = i * i; suspend; i = i + 1; end end^\n"
                           "set term ; ^\n"
                           "commit;\n"
                           "insert into T (ID) select SQ from P_SQUARES(4);\n")));
    EXPECT_EQ(select(QStringLiteral("select sum(ID) from T")).value(0).toInt64(), 30);

    try {
        fb::runScript(tra,
                      fb::splitScript(QStringLiteral("insert into T (ID) values (100);\n\nbad statement;")));
        FAIL() << "a bad statement passed";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.operation(), QStringLiteral("script line 3"));
    }
}

TEST(DatabaseTest, ConnectionFactsAndHooks)
{
    ScratchDatabase s;
    EXPECT_EQ(s.db.userName(), QStringLiteral("SYSDBA"));
    EXPECT_FALSE(s.db.isRemote());
    const fb::DatabaseInfo info = s.db.info();
    EXPECT_EQ(info.pageSize, 8192);
    // ODS 12 is the file format of Firebird 3, so this expects a database created by that engine.
    EXPECT_EQ(info.odsMajor, 12);
    EXPECT_FALSE(info.serverVersion.isEmpty());

    int connects = 0, disconnects = 0;
    // The hooks are set when the scratch database is already connected, so that first connect is
    // not counted and one of each is expected below.
    s.db.afterConnect = [&](fb::Database&) {
        ++connects;
    };
    s.db.afterDisconnect = [&](fb::Database&) {
        ++disconnects;
    };
    {
        fb::Transaction left(s.db);
        left.start(); // an active transaction does not stop the disconnect
        s.db.disconnect();
        EXPECT_FALSE(left.isActive());
    }
    // The user name is given in lower case here and must read back in upper case.
    s.db.connect({s.path, QStringLiteral("sysdba"), QStringLiteral("x"), {}});
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(s.db.userName(), QStringLiteral("SYSDBA"));
}

// On a UTF8 connection the statement's text, its parameters and its column names keep letters Windows-1251
// lacks.
TEST(DatabaseTest, AUtf8ConnectionKeepsTextsWindows1251Lacks)
{
    ScratchDatabase s;
    // The character set belongs to the connection, so the database has to be attached again to
    // change it.
    s.db.disconnect();
    s.db.connect({s.path, QStringLiteral("SYSDBA"), QStringLiteral("x"), {}, true});
    const QString name = QStringLiteral("Łucja Ωμέγα");
    fb::Transaction tra(s.db);
    tra.start();
    fb::Statement q(s.db, tra);
    // The cast gives the bare parameter a type and a character set, and rdb$database has exactly
    // one row, so one row comes back.
    q.prepare(QStringLiteral("select cast(? as varchar(40) character set UTF8) as \"Имя Ł\", "
                             "cast('Zoë' as varchar(10) character set UTF8) from rdb$database"));
    q.setParam(0, Value(name));
    q.execute();
    EXPECT_EQ(q.value(0).toString(), name);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Zoë"));
    EXPECT_EQ(q.column(0).name, QStringLiteral("Имя Ł"));
    tra.commit();
}

TEST(DatabaseTest, BadConnectionsAreServerErrors)
{
    fb::Database db;
    try {
        db.connect(
            {QStringLiteral("/nonexistent/folder/x.fdb"), QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.kind(), fb::Error::Kind::Server);
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_FALSE(db.isConnected());

    // The same object is used after its failed connect, and the new library name must count from
    // the next connect on. The kind tells a client library that cannot be loaded from a server
    // that refuses.
    db.setLibraryName(QStringLiteral("libnothere.so.9"));
    try {
        db.connect({QStringLiteral("x.fdb"), QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.kind(), fb::Error::Kind::ClientLibrary);
    }
}

TEST(TransactionTest, ReadCommittedSeesWhatTheWriterCommitted)
{
    ScratchDatabase s;
    fb::Transaction read(s.db), write(s.db);
    // With rec_version a reader gets the last committed version of a row instead of stopping at
    // one still being written.
    read.setParams({"write", "nowait", "rec_version", "read_committed"});
    // An unknown option is refused when it is set, before any start(); the object can then be
    // given good ones.
    EXPECT_THROW(write.setParams({"bogus"}), fb::Error);
    write.setParams({});
    write.start();
    fb::runScript(write, fb::splitScript(QStringLiteral("create table T (ID integer); commit;")));
    read.start();

    fb::Statement ins(s.db, write);
    ins.prepare(QStringLiteral("insert into T values (1)"));
    ins.execute();
    fb::Statement count(s.db, read);
    count.prepare(QStringLiteral("select count(*) from T"));
    count.execute();
    // The insert is not committed yet, so the other transaction counts nothing.
    EXPECT_EQ(count.value(0).toInt64(), 0);
    write.commit();
    count.execute();
    // The reader never restarted: the same statement in the same transaction now sees the row,
    // where a snapshot transaction would still give 0.
    EXPECT_EQ(count.value(0).toInt64(), 1);
    // The commit above ended the transaction, and there is none left to commit.
    EXPECT_THROW(write.commit(), fb::Error);
}
