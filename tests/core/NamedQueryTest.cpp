/*
 * Checks how values are matched to the parameters of named SQL queries and how those queries run
 * against the suite's database. The table-driven test applies both binding rules to the names the
 * scanner finds and needs no database. The fixture tests write small query files first and then
 * open or execute them by name, so their expectations depend on the texts written in SetUp.
 * Selects are read from files ending in _s.sql and statements from files ending in _q.sql. The
 * calls share ctx, its write transaction and its lock, so several tests also check that a call,
 * even a failed one, leaves the lock free.
 */
#include "MessageBoxAnswerer.h"
#include "VetlanDbFixture.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Error.h"
#include "platform/fb/SqlScanner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <thread>

using fb::Value;

namespace {

// Compared in full with the exception's message, so a change of wording in the binding code fails
// these tests.
const QString kTooFew = QStringLiteral("Переданное количество параметров меньше требуемого.");

// Turns a whole binding into one string, so it can be compared with a literal: {1, 2, 1} gives
// "1,2,1". A null is spelled out and so stays apart from an empty string.
QString describe(const TParamValues& values)
{
    QStringList parts;
    for (const Value& v : values)
        parts << (v.isNull() ? QStringLiteral("null") : v.toString());
    return parts.join(QLatin1Char(','));
}

} // namespace

// Runs each query through both rules. For the names A, B, A the data set rule takes one value per
// new name, so {1, 2} gives 1,2,1. The statement rule needs a value for each place and lets the
// last one given for a name win, so {1, 2, 3} gives 3,2,3.
TEST(NamedQueryBindingTest, BothRulesOverTheScannersParameters)
{
    struct Case
    {
        const char* sql;
        TParamValues values;
        const char* distinct;   // data set rule; "!" = too few
        // Uses the same "!" mark. An empty list is too few here when the query has parameters,
        // while the data set rule turns it into nulls.
        const char* occurrence; // statement rule
    };
    // The later rows also pin down the scanner: colons inside quotes and comments are not
    // parameters, each ? is a place of its own, and in an execute block only the header's :X
    // counts, since :X and :v in the body are variables.
    const Case cases[] = {
        {"select * from T where A = :A and B = :B or A = :A", {1, 2}, "1,2,1", "!"},
        {"select * from T where A = :A and B = :B or A = :A", {1, 2, 3}, "1,2,1", "3,2,3"},
        {"select * from T where A = :A and B = :B or A = :A", {1}, "!", "!"},
        {"select * from T where A = :A and B = :B or A = :A", {}, "null,null,null", "!"},
        {"select * from T where A = :a and B = :A", {7}, "7,7", "!"}, // names are not case-sensitive
        {"select ':x', \"a:b\" from T -- :c\n where /* :d */ A = :E", {5}, "5", "5"},
        {"select ? , ? from T", {1, 2}, "1,2", "1,2"},
        {"execute block (X integer = :X) returns (Y integer) as declare v integer; begin v = :X; Y = :v; "
         "suspend; end",
         {9},
         "9",
         "9"},
        {"select 1 from T", {}, "", ""},
        {"select 1 from T", {1, 2}, "", ""}, // extra values are ignored
    };
    for (const Case& c : cases) {
        const QStringList names = fb::parseParameters(QString::fromUtf8(c.sql)).names;
        // Folds success and failure into one string, so a single comparison covers both. The
        // parameter is auto so that either binding function can be passed.
        auto run = [&](auto rule) {
            try {
                return describe(rule(names, c.values));
            } catch (const EVetlan& e) {
                // Without this check "!" would stand for any EVetlan, not just for too few values.
                EXPECT_EQ(e.message(), kTooFew);
                return QStringLiteral("!");
            }
        };
        EXPECT_EQ(run(BindByDistinctNames), QString::fromUtf8(c.distinct)) << c.sql;
        EXPECT_EQ(run(BindByOccurrence), QString::fromUtf8(c.occurrence)) << c.sql;
    }
}

class NamedQueryTest : public VetlanDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        // A is used twice, so A1 = A + 1 shows whether the second place got the same value. The
        // casts give the bare parameters a type, which Firebird needs in a select list.
        writeQuery(QStringLiteral("Probe_s.sql"),
                   QStringLiteral("select cast(:A as integer) as A, cast(:B as varchar(20)) as B, "
                                  "cast(:A as integer) + 1 as A1 from rdb$database"));
        // Three places but two names: the statement rule needs three values, and CODE gets the
        // third.
        writeQuery(QStringLiteral("ProbeInsert_q.sql"),
                   QStringLiteral("insert into PARAMETERS (CODE, NAME, STRING_VALUE) values (:A, :B, :A)"));
        // "starting" compares a plain prefix, so the underscore is not a wildcard as it would be
        // in "like".
        writeQuery(QStringLiteral("ProbeDelete_q.sql"),
                   QStringLiteral("delete from PARAMETERS where CODE starting 'T_'"));
        // The inserts below are committed and outlive the call that made them, so old T_ rows must
        // go before a test counts on 0 or 1.
        ExecNamedQueryOnce(ctx, QStringLiteral("ProbeDelete"), {});
    }

    // Reads apart from the transaction under test, which is why a row not yet committed there
    // counts as 0.
    int count(const QString& code)
    {
        return static_cast<int>(
            queryValue(QStringLiteral("select count(*) from PARAMETERS where CODE = ?"), {code}).toInt64());
    }
};

TEST_F(NamedQueryTest, DataSetTakesOneValuePerDistinctName)
{
    fb::DataSet ds;
    OpenNamedDataSet(ctx, ds, QStringLiteral("Probe"), {1, QStringLiteral("два")});
    ASSERT_TRUE(ds.isActive());
    EXPECT_EQ(ds.value(QStringLiteral("A")).toInt64(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("B")).toString(), QStringLiteral("два"));
    EXPECT_EQ(ds.value(QStringLiteral("A1")).toInt64(), 2);

    // Reopens a data set that is still active; the empty list binds null to both names instead of
    // failing.
    OpenNamedDataSet(ctx, ds, QStringLiteral("Probe"), {});
    EXPECT_TRUE(ds.value(QStringLiteral("A")).isNull());

    try {
        OpenNamedDataSet(ctx, ds, QStringLiteral("Probe"), {1});
        FAIL() << "too few values were accepted";
    } catch (const EVetlan& e) {
        EXPECT_EQ(e.message(), kTooFew);
    }
    EXPECT_FALSE(ctx.NamedQueryBusy.isHeld()); // released on the error path too
}

// The values fall on the places A, B, A as T_1, n, T_3, so the row gets the code T_3 and no row
// T_1 appears.
TEST_F(NamedQueryTest, StatementTakesOneValuePerOccurrenceAndCommits)
{
    ExecNamedQueryOnce(ctx, QStringLiteral("ProbeInsert"),
                       {QStringLiteral("T_1"), QStringLiteral("n"), QStringLiteral("T_3")});
    EXPECT_FALSE(ctx.fibtaWrite.isActive());
    EXPECT_EQ(count(QStringLiteral("T_3")), 1); // both occurrences of A took the last value
    EXPECT_EQ(count(QStringLiteral("T_1")), 0);
    // Two values would satisfy the data set rule for A and B, but the statement has three places.
    EXPECT_THROW(
        ExecNamedQueryOnce(ctx, QStringLiteral("ProbeInsert"), {QStringLiteral("T_1"), QStringLiteral("n")}),
        EVetlan);
    // A missing statement file throws, whereas a missing select file is reported in a message box.
    EXPECT_THROW(ExecNamedQueryOnce(ctx, QStringLiteral("NoSuchQuery"), {}), EVetlan);
    EXPECT_FALSE(ctx.NamedQueryBusy.isHeld());
}

TEST_F(NamedQueryTest, CallersTransactionIsNotCommitted)
{
    fb::Transaction own(ctx.fibdbVetlan);
    own.start();
    TNamedQuery query(ctx, own);
    EXPECT_EQ(query.Tag(), kTagCallerTransaction);
    ExecNamedQuery(ctx, query, QStringLiteral("ProbeInsert"),
                   {QStringLiteral("T_4"), QStringLiteral("n"), QStringLiteral("T_4")});
    // The row exists only inside the open transaction, so the count stays 0 until the caller
    // decides; the rollback then drops it.
    EXPECT_TRUE(own.isActive());
    EXPECT_EQ(count(QStringLiteral("T_4")), 0);
    own.rollback();
    EXPECT_EQ(count(QStringLiteral("T_4")), 0);

    fb::Transaction held(ctx.fibdbVetlan);
    held.start();
    TNamedQuery inside(ctx, held);
    ExecNamedQueryInTransaction(ctx, inside, QStringLiteral("ProbeInsert"),
                                {QStringLiteral("T_5"), QStringLiteral("n"), QStringLiteral("T_5")});
    held.commit();
    EXPECT_EQ(count(QStringLiteral("T_5")), 1);
}

TEST_F(NamedQueryTest, MissingSelectFileIsReportedAndTheDataSetStaysClosed)
{
    // Must exist before the call, so that the message box is answered without a user.
    MessageBoxAnswerer answer(QMessageBox::Ok);
    fb::DataSet ds;
    OpenNamedDataSet(ctx, ds, QStringLiteral("Absent"), {});
    EXPECT_FALSE(ds.isActive());
    EXPECT_EQ(answer.texts, QStringList{QStringLiteral("Не найден файл Absent_s.sql")});
    EXPECT_EQ(answer.captions, QStringList{QStringLiteral("Сообщение")});
}

// A .nok file beside the _s.sql file brings up the question: Yes runs the _s.sql text, where B is
// the bound "1", and No runs the .nok text, whose B is constant.
TEST_F(NamedQueryTest, ConsolidationQuestionChoosesTheSelect)
{
    writeQuery(QStringLiteral("Probe_s.nok"), QStringLiteral("select 'nok' as B from rdb$database"));
    for (auto [button, expected] : {std::pair{QMessageBox::Yes, "1"}, std::pair{QMessageBox::No, "nok"}}) {
        MessageBoxAnswerer answer(button);
        fb::DataSet ds;
        OpenNamedDataSet(ctx, ds, QStringLiteral("Probe"), {1, QStringLiteral("1")});
        EXPECT_EQ(ds.value(QStringLiteral("B")).toString(), QString::fromLatin1(expected));
        EXPECT_EQ(answer.texts, QStringList{QStringLiteral("Делать консолидацию?")});
        EXPECT_EQ(answer.captions, QStringList{QStringLiteral("Предупреждение")});
    }
}

TEST_F(NamedQueryTest, EncipheredTextsPassTheDecryptor)
{
    writeQuery(QStringLiteral("Secret_s.sql"), QStringLiteral("enciphered"));
    fb::DataSet ds;
    EXPECT_THROW(OpenNamedDataSet(ctx, ds, QStringLiteral("Secret"), {}, true), EVetlan);
    // Only the exact content of the file is turned into the select, so reading 42 shows that the
    // text went through here before it was run.
    ctx.sqlDecryptor = [](const QString& text) {
        return text == QLatin1String("enciphered") ? QStringLiteral("select 42 as X from rdb$database")
                                                   : QString();
    };
    OpenNamedDataSet(ctx, ds, QStringLiteral("Secret"), {}, true);
    EXPECT_EQ(ds.value(QStringLiteral("X")).toInt64(), 42);
}

// A run's queries are read once: each call binds its own values, runs as the single calls run,
// and a file changed on disk is read by the next run, not by the one under way.
TEST_F(NamedQueryTest, RunsQueriesReadOnceAndTheNextRunReadsThemAnew)
{
    {
        TNamedQueries queries(ctx);
        for (int a : {1, 5}) {
            // On the second pass A1 must be 6 and B "5", so the query already read is bound anew
            // and does not show the first rows again.
            const fb::DataSet& ds = queries.open(QStringLiteral("Probe"), {a, QString::number(a)});
            ASSERT_TRUE(ds.isActive());
            EXPECT_EQ(ds.recordCount(), 1);
            EXPECT_EQ(ds.value(QStringLiteral("A1")).toInt64(), a + 1);
            EXPECT_EQ(ds.value(QStringLiteral("B")).toString(), QString::number(a));
        }
        for (const char* code : {"T_6", "T_7"}) {
            queries.exec(QStringLiteral("ProbeInsert"),
                         {QStringLiteral("x"), QStringLiteral("n"), QString::fromLatin1(code)});
            EXPECT_FALSE(ctx.fibtaWrite.isActive());
            EXPECT_EQ(count(QString::fromLatin1(code)), 1);
        }
        // One value for three places fails, yet the run stays usable: the exec further down still
        // succeeds.
        EXPECT_THROW(queries.exec(QStringLiteral("ProbeInsert"), {QStringLiteral("T_8")}), EVetlan);
        EXPECT_FALSE(ctx.NamedQueryBusy.isHeld());

        writeQuery(QStringLiteral("Probe_s.sql"),
                   QStringLiteral("select cast(:A as integer) as A, 'new' as B, 0 as A1 from rdb$database"));
        // The new text has two places and adds a suffix, so T_9 without the suffix proves the old
        // text ran, and T_10_new proves the new one did.
        writeQuery(QStringLiteral("ProbeInsert_q.sql"),
                   QStringLiteral("insert into PARAMETERS (CODE, NAME) values (:A || '_new', :B)"));
        const fb::DataSet& kept = queries.open(QStringLiteral("Probe"), {2, QStringLiteral("2")});
        EXPECT_EQ(kept.value(QStringLiteral("B")).toString(), QStringLiteral("2"));
        queries.exec(QStringLiteral("ProbeInsert"),
                     {QStringLiteral("T_9"), QStringLiteral("n"), QStringLiteral("T_9")});
        EXPECT_EQ(count(QStringLiteral("T_9")), 1);
    }
    TNamedQueries next(ctx);
    EXPECT_EQ(next.open(QStringLiteral("Probe"), {2}).value(QStringLiteral("B")).toString(),
              QStringLiteral("new"));
    next.exec(QStringLiteral("ProbeInsert"), {QStringLiteral("T_10"), QStringLiteral("n")});
    EXPECT_EQ(count(QStringLiteral("T_10_new")), 1);

    MessageBoxAnswerer answer(QMessageBox::Ok);
    // A missing file is reported on each open, hence two equal messages.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(next.open(QStringLiteral("Absent"), {}).isActive());
    EXPECT_EQ(answer.texts, QStringList(2, QStringLiteral("Не найден файл Absent_s.sql")));
}

// A worker that meets the consolidation question does not hold the lock while it waits for
// the answer, so the GUI thread can still open a named data set meanwhile.
TEST_F(NamedQueryTest, WorkersQuestionDoesNotBlockTheGuiThread)
{
    writeQuery(QStringLiteral("Probe_s.nok"), QStringLiteral("select 'nok' as B from rdb$database"));
    MessageBoxAnswerer answer(QMessageBox::No);
    bool guiOpened = false;
    // Runs while the worker waits for its answer. If the worker still held the lock, this open
    // would wait for the worker and the worker for the answer.
    answer.beforeAnswer = [&] {
        fb::DataSet gui;
        OpenNamedDataSet(ctx, gui, QStringLiteral("Parameters"), {});
        guiOpened = gui.isActive();
    };
    fb::DataSet workerSet;
    QString workerError;
    QEventLoop loop;
    std::thread worker([&] {
        // An exception leaving a thread's function ends the program, so it is carried out as text.
        try {
            OpenNamedDataSet(ctx, workerSet, QStringLiteral("Probe"), {1, QStringLiteral("x")});
        } catch (const std::exception& e) {
            workerError = QString::fromUtf8(e.what());
        }
        // Queued, because the worker may finish before loop.exec() starts: the posted quit waits
        // for the loop, while a direct one would be lost.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    EXPECT_TRUE(workerError.isEmpty()) << workerError.toStdString();
    EXPECT_TRUE(guiOpened);
    EXPECT_EQ(workerSet.value(QStringLiteral("B")).toString(), QStringLiteral("nok"));
}

TEST_F(NamedQueryTest, LockAdmitsOneCallerAtATime)
{
    std::atomic<bool> held{false}, released{false};
    std::thread holder([&] {
        TNamedQueryLock::Guard guard(ctx.NamedQueryBusy);
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
        // Set before the guard is destroyed, so whoever gets the lock next must see it as true.
        released = true;
    });
    // Makes sure the other thread has the lock before this one asks for it.
    while (!held)
        std::this_thread::yield();
    fb::DataSet ds;
    OpenNamedDataSet(ctx, ds, QStringLiteral("Parameters"), {});
    EXPECT_TRUE(released); // it waited for the holder
    holder.join();

    // Both threads work on the one attachment through the lock.
    std::atomic<int> failures{0};
    // Failures are counted in an atomic because two threads add to it. Reading back A = i shows
    // that the other thread's values did not get into this query.
    auto work = [&](int rounds, bool statements) {
        for (int i = 0; i < rounds; ++i) {
            try {
                if (statements) {
                    ExecNamedQueryOnce(ctx, QStringLiteral("ProbeInsert"),
                                       {QStringLiteral("T_W%1").arg(i), QStringLiteral("w"),
                                        QStringLiteral("T_W%1").arg(i)});
                } else {
                    fb::DataSet d;
                    OpenNamedDataSet(ctx, d, QStringLiteral("Probe"), {i, QStringLiteral("g")});
                    if (d.value(QStringLiteral("A")).toInt64() != i)
                        ++failures;
                }
            } catch (...) {
                ++failures;
            }
        }
    };
    std::thread writer(work, 40, true);
    work(40, false);
    writer.join();
    EXPECT_EQ(failures, 0);
    // With 40 rounds numbered from 0, T_W39 is the last row written.
    EXPECT_EQ(count(QStringLiteral("T_W39")), 1);

    // The holder asking again would wait for itself: it is told instead.
    TNamedQueryLock::Guard guard(ctx.NamedQueryBusy);
    EXPECT_THROW(OpenNamedDataSet(ctx, ds, QStringLiteral("Parameters"), {}), fb::Error);
}
