/*
 * Runs fb::DataSet against a scratch Firebird database with a small BOOK table joined to OTHER.
 * The data set reads through one transaction and writes through another, and a successful post or
 * removal commits the latter. The tests follow a row through append or edit, setValue and post,
 * and then look both at the data set's own copy and, through a third transaction, at what was
 * committed. Others cover refusals, filters, row observers and which statements the set can write
 * with.
 */
#include "platform/fb/DataSet.h"

#include "ScratchDatabase.h"
#include "platform/fb/Error.h"
#include "platform/fb/Script.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <gtest/gtest.h>

using fb::DataSet;
using fb::Value;

// The book starts with the single row B1, code 10, linked to O1, and the row counts and row
// numbers in the tests build on that.
class DataSetTest : public ::testing::Test
{
protected:
    // The database is declared first because the transactions are built on it. Members are
    // destroyed in reverse order, so the data set goes first and the database last.
    ScratchDatabase s;
    fb::Transaction read{s.db}, write{s.db};
    DataSet ds;

    void SetUp() override
    {
        // Read committed lets this transaction see rows that the other one commits after it has
        // started, which the refresh after a post depends on. With nowait a lock conflict is an
        // error at once instead of a wait.
        read.setParams({"write", "nowait", "rec_version", "read_committed"});
        write.start();
        // The tables are committed before the first insert because Firebird does not let a
        // transaction use a table that it has itself just created.
        fb::runScript(
            write,
            fb::splitScript(QStringLiteral(
                "create table OTHER (ID char(32) not null primary key, TITLE varchar(50));"
                "create table BOOK (ID char(32) not null primary key, CODE varchar(20) not null unique,"
                " NAME varchar(100), IS_ACTIVE smallint default 1 not null,"
                " FULL_NAME computed by (CODE || ' ' || NAME), OTHER_ID char(32) references OTHER);"
                "commit;"
                "insert into OTHER values ('O1', 'Связанная');"
                "insert into BOOK (ID, CODE, NAME, OTHER_ID) values ('B1', '10', 'Первая', 'O1');"
                "commit;")));
        // No test starts this transaction again, so posting has to do that itself.
        write.commit();
        ds.setDatabase(s.db);
        ds.setTransaction(read);
        ds.setUpdateTransaction(write);
        // TITLE comes from the joined table and FULL_NAME is computed, so the select holds columns
        // that must stay out of the generated statements.
        ds.setSelectSql(QStringLiteral("select b.ID, b.CODE, b.NAME, b.IS_ACTIVE, b.FULL_NAME, o.TITLE "
                                       "from BOOK b left join OTHER o on o.ID = b.OTHER_ID order by b.CODE"));
        // Lower case on purpose or not, the name must still be matched with the table BOOK.
        ds.setUpdateTable(QStringLiteral("book"));
        ds.open();
    }

    // What another connection would see: only committed rows.
    std::int64_t committedCount(const QString& where)
    {
        // A transaction of its own does not see what another has written but not committed, so a
        // row counted here has really been committed.
        fb::Transaction t(s.db);
        t.start();
        fb::Statement q(s.db, t);
        q.prepare(QStringLiteral("select count(*) from BOOK where ") + where);
        q.execute();
        return q.value(0).toInt64();
    }
};

TEST_F(DataSetTest, GeneratedStatementsWriteOnlyTheTablesOwnColumnsAndCommit)
{
    // The handler runs during append() and supplies the key, so the test itself sets no ID before
    // posting.
    ds.events.afterInsert = [](DataSet& d) {
        d.setValue(QStringLiteral("ID"), QStringLiteral("B2"));
    };
    ds.append();
    ds.setValue(QStringLiteral("CODE"), QStringLiteral("20"));
    ds.setValue(QStringLiteral("NAME"), QStringLiteral("Вторая"));
    ds.setValue(QStringLiteral("TITLE"), QStringLiteral("never written")); // a joined column
    ds.post();
    // The post has ended the write transaction and holds no locks between two edits.
    EXPECT_FALSE(write.isActive());
    EXPECT_EQ(committedCount(QStringLiteral("ID = 'B2' and IS_ACTIVE = 1")), 1);
    // The refresh brought back the default and the computed column.
    EXPECT_EQ(ds.value(QStringLiteral("IS_ACTIVE")).toInt64(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("FULL_NAME")).toString(), QStringLiteral("20 Вторая"));
    EXPECT_EQ(ds.recordCount(), 2);

    ASSERT_TRUE(ds.locate(QStringLiteral("CODE"), QStringLiteral("10")));
    ds.edit();
    ds.setValue(QStringLiteral("NAME"), QStringLiteral("Изменена"));
    ds.post();
    // OTHER_ID is not among the selected columns, so the generated update must leave it as it was.
    EXPECT_EQ(committedCount(QStringLiteral("ID = 'B1' and NAME = 'Изменена' and OTHER_ID = 'O1'")), 1);
    EXPECT_EQ(ds.value(QStringLiteral("TITLE")).toString(), QStringLiteral("Связанная"));

    ds.remove();
    EXPECT_EQ(committedCount(QStringLiteral("ID = 'B1'")), 0);
    EXPECT_EQ(ds.recordCount(), 1);
    // After the removal the current row is the one that is left.
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toString(), QStringLiteral("B2"));
}

TEST_F(DataSetTest, RefusedPostLeavesTheDataSetConsistent)
{
    ds.append();
    ds.setValue(QStringLiteral("ID"), QStringLiteral("B3"));
    ds.setValue(QStringLiteral("CODE"), QStringLiteral("10")); // duplicate of B1
    // FAIL() returns from the test, so a post that wrongly succeeds does not run into the checks
    // below.
    try {
        ds.post();
        FAIL() << "a duplicate code was posted";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.kind(), fb::Error::Kind::Server);
    }
    // The refused row stays in the insert state with its values, so the user can correct it. It is
    // not counted among the rows, and the write transaction is no longer open.
    EXPECT_EQ(ds.state(), DataSet::State::Insert);
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toString(), QStringLiteral("B3"));
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_FALSE(write.isActive());

    // Corrected, the same insert goes through.
    ds.setValue(QStringLiteral("CODE"), QStringLiteral("30"));
    ds.post();
    EXPECT_EQ(committedCount(QStringLiteral("ID = 'B3'")), 1);

    // The current row is the one just posted, with code 30, and cancel() must bring that code back
    // after the refused change to 10.
    ds.edit();
    ds.setValue(QStringLiteral("CODE"), QStringLiteral("10"));
    EXPECT_THROW(ds.post(), fb::Error);
    ds.cancel();
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_EQ(ds.value(QStringLiteral("CODE")).toString(), QStringLiteral("30"));
}

TEST_F(DataSetTest, GivenStatementsBindFieldsAndOldValues)
{
    // The statements are replaced while the set is closed and take effect with the next open.
    ds.close();
    // OLD_ID binds the value from before the edit. The key itself changes from B1 to B9 here, so a
    // condition on the new ID would find no row.
    ds.setUpdateSql(QStringLiteral("update BOOK set ID = :ID, NAME = :NAME where ID = :OLD_ID"));
    ds.setRefreshSql(QStringLiteral("select ID, NAME, FULL_NAME from BOOK where ID = :ID"));
    ds.open();
    ds.edit();
    ds.setValue(QStringLiteral("ID"), QStringLiteral("B9"));
    ds.setValue(QStringLiteral("NAME"), QStringLiteral("Новая"));
    ds.post();
    EXPECT_EQ(committedCount(QStringLiteral("ID = 'B9' and NAME = 'Новая'")), 1);
    // The server computes this column, so the new text shows that the given refresh statement ran,
    // and with the new ID.
    EXPECT_EQ(ds.value(QStringLiteral("FULL_NAME")).toString(), QStringLiteral("10 Новая"));
}

// Editing is allowed even though nothing can be written. Only the post fails, and as misuse,
// because there is no statement to send to the server.
TEST_F(DataSetTest, ReadOnlyWithoutUpdateTable)
{
    ds.close();
    ds.setUpdateTable({});
    ds.open();
    ds.edit();
    ds.setValue(QStringLiteral("NAME"), QStringLiteral("x"));
    try {
        ds.post();
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.kind(), fb::Error::Kind::Misuse);
    }
}

// What the list windows enable follows which statements the data set has or can generate.
TEST_F(DataSetTest, WhatCanBeWrittenFollowsTheStatements)
{
    // A table name lets the set generate its statements, but update and delete also need the key
    // among the selected columns. A given statement enables its own operation and no other.
    const struct
    {
        const char* table;
        const char* select;
        const char* insert;
        const char* remove;
        bool canInsert, canEdit, canDelete;
    } cases[] = {
        {"book", "select ID, CODE from BOOK", "", "", true, true, true},
        {"", "select ID, CODE from BOOK", "", "", false, false, false},
        {"", "select ID, CODE from BOOK", "insert into BOOK (ID) values (:ID)", "", true, false, false},
        {"", "select ID, CODE from BOOK", "", "delete from BOOK where ID = :ID", false, false, true},
        {"book", "select CODE from BOOK", "", "", true, false, false}, // no key to find the row by
    };
    for (const auto& c : cases) {
        ds.close();
        // Clears the statements of the previous case, which would otherwise enable operations that
        // this one must not have.
        ds.clearSql();
        ds.setSelectSql(QString::fromLatin1(c.select));
        ds.setInsertSql(QString::fromLatin1(c.insert));
        ds.setDeleteSql(QString::fromLatin1(c.remove));
        ds.setUpdateTable(QString::fromLatin1(c.table));
        EXPECT_FALSE(ds.canModify()) << c.select; // closed
        ds.open();
        EXPECT_EQ(ds.canInsert(), c.canInsert) << c.table << c.select << c.insert;
        EXPECT_EQ(ds.canEdit(), c.canEdit) << c.table << c.select;
        EXPECT_EQ(ds.canDelete(), c.canDelete) << c.table << c.select << c.remove;
    }
}

TEST_F(DataSetTest, FilterAndLocate)
{
    // With B1 the book then holds the codes 10, 11, 12 and 21.
    for (const char* code : {"11", "12", "21"}) {
        ds.append();
        ds.setValue(QStringLiteral("ID"), QString::fromLatin1("X%1").arg(QLatin1String(code)));
        ds.setValue(QStringLiteral("CODE"), QString::fromLatin1(code));
        ds.setValue(QStringLiteral("NAME"), QStringLiteral("Строка"));
        ds.post();
    }
    // The index is looked up once, outside the filter, which runs for each row. The name is found
    // in lower case too.
    const int code = ds.fieldIndex(QStringLiteral("code"));
    ds.setFilter(
        [code](const DataSet& d, int row) { return d.rowValue(row, code).toString().startsWith('1'); });
    // The filter hides only 21, and locate() must not find a hidden row either.
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_FALSE(ds.locate(QStringLiteral("CODE"), QStringLiteral("21")));
    // Both options are needed, since the sought text is only the beginning of the name and differs
    // from it in case.
    EXPECT_TRUE(ds.locate(QStringLiteral("NAME"), QStringLiteral("стр"),
                          {.caseInsensitive = true, .partialKey = true}));
    ds.clearFilter();
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_TRUE(ds.locate(QStringLiteral("CODE"), QStringLiteral("21")));
}

TEST_F(DataSetTest, EveryRowObserverHearsEachChange)
{
    using Change = DataSet::RowChange;
    std::vector<std::pair<Change, int>> first, second;
    const int a = ds.addRowObserver([&](Change c, int row) { first.emplace_back(c, row); });
    const int b = ds.addRowObserver([&](Change c, int row) { second.emplace_back(c, row); });

    ds.append(); // after B1 ("10")
    ds.setValue(QStringLiteral("ID"), QStringLiteral("B2"));
    ds.setValue(QStringLiteral("CODE"), QStringLiteral("20"));
    ds.post();
    ASSERT_TRUE(ds.moveToRow(0));
    ds.edit();
    ds.setValue(QStringLiteral("NAME"), QStringLiteral("Изменена"));
    ds.post();
    ds.remove();
    // The first observer leaves before the close, so it must hear the three row changes and
    // nothing after them.
    ds.removeRowObserver(a);
    ds.close();
    ds.open();

    // The appended row sorts after B1 and is reported as row 1 once posted. The edit and the
    // removal then concern row 0.
    const std::vector<std::pair<Change, int>> heard{
        {Change::Inserted, 1}, {Change::Updated, 0}, {Change::Removed, 0}};
    EXPECT_EQ(first, heard);
    auto all = heard;
    // Closing and opening concern no single row, so they carry -1.
    all.insert(all.end(), {{Change::Closing, -1}, {Change::Opened, -1}});
    EXPECT_EQ(second, all);

    // A refused post changes no rows and tells nobody.
    second.clear();
    ds.append();
    ds.setValue(QStringLiteral("ID"), QStringLiteral("B3"));
    // Code 20 belongs to B2, which is still in the book after the reopening.
    ds.setValue(QStringLiteral("CODE"), QStringLiteral("20"));
    EXPECT_THROW(ds.post(), fb::Error);
    ds.cancel();
    EXPECT_TRUE(second.empty());
    ds.removeRowObserver(b);

    // Declared outside the block because the observer writes to it while the data set is being
    // destroyed.
    bool destroyed = false;
    {
        DataSet local;
        local.addRowObserver([&](Change c, int) { destroyed = destroyed || c == Change::Destroyed; });
    }
    EXPECT_TRUE(destroyed);
}

TEST_F(DataSetTest, MoveToRowHonoursTheOwnFilter)
{
    ds.append();
    ds.setValue(QStringLiteral("ID"), QStringLiteral("B2"));
    ds.setValue(QStringLiteral("CODE"), QStringLiteral("20"));
    ds.post();
    const int code = ds.fieldIndex(QStringLiteral("CODE"));
    ds.setFilter([code](const DataSet& d, int row) { return d.rowValue(row, code).toString() == "20"; });
    // Row numbers count all the rows and not only those the filter shows. B1 is row 0 and hidden,
    // so the move is refused, while B2 keeps the number 1 although it is the only row shown.
    EXPECT_FALSE(ds.moveToRow(0));
    ASSERT_TRUE(ds.moveToRow(1));
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toString(), QStringLiteral("B2"));
}
