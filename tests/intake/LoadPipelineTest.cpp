/*
 * Runs whole loads against a Firebird test database and checks what they leave in its tables. The
 * fixture generates one month of two files and an order for it, and each test registers files,
 * spoils something or changes the order, then loads through TLoadPipeline on its own thread or
 * through TLoadDataThread. Results are judged by reading CONTENTS_TBL back under book codes and
 * comparing it with the generator's own sums regrouped by the same order. Files must be registered
 * after their last byte is written, and the order's options must be set before both the load and
 * the computation of the expected rows. The recording host stands in for the user: it gives preset
 * answers and keeps questions, errors and end notices for the checks.
 */
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Crc.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Log.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/uLoadDataThread.h"
#include "intake/uLoadPipeline.h"
#include "intake/uOktmoRecoding.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <optional>
#include <tuple>

namespace {

// ОКВЭД, КБК, category, ОКТМО, status, as the books write them; empty for a null ID.
using TCodes = std::tuple<QString, QString, QString, QString, QString>;

// One row of contents without its key. The defaulted comparison covers the count and all 40 sums,
// and an empty optional differs from a stored 0, so a null column and a zero column never pass for
// each other.
struct TRow
{
    std::int64_t payCount = 0;
    std::array<std::optional<std::int64_t>, 40> sums{};
    bool operator==(const TRow&) const = default;
};

// Prints both sides of a mismatch; living in the type's own namespace, it is also found by the
// assertion macros when they print a row.
std::ostream& operator<<(std::ostream& out, const TRow& row)
{
    out << "PAY_COUNT=" << row.payCount;
    for (const auto& s : row.sums)
        out << ' ' << (s ? std::to_string(*s) : std::string("null"));
    return out;
}

// Answers from two preset flags instead of dialogs. A test sets the flags and the idle hook before
// the run and reads the lists after it.
class TRecordingHost : public ILoadHost
{
public:
    bool askSkipFile(const QString& text) override
    {
        questions << text;
        return skipAnswer;
    }
    bool askFileError(const QString& text) override
    {
        questions << text;
        return errorAnswer;
    }
    void showError(const QString& text) override { errors << text; }
    // The load calls this at its check points, so a hook that counts calls can terminate or hold a
    // load at a chosen moment without any timing.
    void idle() override
    {
        if (onIdle)
            onIdle();
    }
    // Notices are appended, not overwritten, so a load that reported its end twice shows up as a
    // size of 2.
    void loadEnded(const TLoadEnd& end) override { ends.push_back(end); }

    // True means pass the file over and go on; false stops the load.
    bool skipAnswer = true, errorAnswer = true;
    std::function<void()> onIdle;
    QStringList questions, errors;
    std::vector<TLoadEnd> ends;
};

} // namespace

class LoadPipelineTest : public DemoDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        // The installation's query files: the finishing steps are enciphered there.
        QDir(ctx.queryDir()).removeRecursively();
        CopyInstalledQueries(ctx.appPath);
        ASSERT_TRUE(InstallSqlDecryptor(ctx));
        SetLogFileName(ctx.appPath + QStringLiteral("Logs/Log.log"));
        emptyLoadedMonths();

        taxgen::TOptions options;
        options.Folder = m_folder.path();
        options.Files = 2;
        options.Documents = 300;
        options.Seed = 7;
        m_month = taxgen::GenerateMonth(options);
        // Tests index files 0 and 1 directly. A fatal failure here keeps the test body from
        // running, so those accesses can rely on both files being there.
        ASSERT_EQ(m_month.Files.size(), 2);

        order = taxgen::DemoLoadOrder(m_folder.path());
        order.ReceiverFio = QStringLiteral("Иванов И. И.");
    }
    // The log name is set through a free function and points into this test's folder, so it is
    // cleared rather than left to whatever runs next.
    void TearDown() override { SetLogFileName({}); }

    // The format check's registration of a file.
    void registerFile(const QString& path)
    {
        // The checksum is taken from the file as it stands now: register after the content is
        // final, or the stored value no longer belongs to the file.
        execSql(QStringLiteral("insert into VETLAN_FILE_TBL (NAME, CRC32) values (?, ?)"),
                {QFileInfo(path).fileName(), CRC32Text(FileCRC32(path))});
    }
    void registerMonth()
    {
        for (const QString& path : m_month.Files)
            registerFile(path);
    }
    // A file of another month put first in the folder; its sums must never show.
    QString addForeignFile(bool registered, const QByteArray& senderName = {})
    {
        taxgen::TOptions options;
        options.Folder = m_other.path();
        options.Documents = 150;
        options.Seed = 99;
        const QString source = taxgen::GenerateMonth(options).Files.value(0);
        // The name shares its first 19 characters with the month's first file, so the ending alone
        // places it in the folder's order. The test of the ways a load ends rebuilds the same name
        // to remove the file between cases; change both together.
        const QString target =
            m_folder.filePath(QFileInfo(m_month.Files[0]).fileName().left(19) + QStringLiteral("000.txt"));
        QFile in(source);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        if (!senderName.isEmpty()) {
            // As the generator spells it.
            const QByteArray key = text::toCp1251(QStringLiteral("НаимОтпр"));
            // Replaces the sender line from its key up to, but not including, the carriage return,
            // so the line end stays whole. With 1100 letters the line becomes 8 + 1 + 1100 = 1109
            // bytes.
            const qsizetype from = bytes.indexOf(key);
            EXPECT_GE(from, 0);
            const qsizetype to = bytes.indexOf('\r', from);
            bytes.replace(from, to - from, key + ':' + senderName);
        }
        QFile out(target);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing flushes the bytes to disk; the registration below reads the file again for its
        // checksum.
        out.close();
        if (registered)
            registerFile(target);
        return target;
    }

    // Builds a pipeline for the current order, runs it to its end and returns the one end notice.
    // The hook gets the pipeline after construction and before the run, which is how a test can
    // tie the host's idle call to it. The pipeline dies on return, so a host whose hook refers to
    // it must not be used for another load. If no notice came, the expectation fails and an empty
    // end is returned instead of reading an empty vector.
    TLoadEnd load(TRecordingHost& host, std::function<void(TLoadPipeline&)> setUp = {})
    {
        TOktmoRecodingTable recoding;
        TLoadPipeline pipeline(ctx, host, order, recoding);
        if (setUp)
            setUp(pipeline);
        pipeline.run();
        EXPECT_EQ(host.ends.size(), 1u);
        return host.ends.empty() ? TLoadEnd{} : host.ends.back();
    }

    // A load of a folder that holds one registered file of the text, its lines written with CR LF.
    struct TTextLoad
    {
        QString name;
        TLoadEnd end;
        std::int64_t skipped = 0;
    };
    // Builds its own pipeline instead of calling load(), because the number of skipped records is
    // read from the pipeline's progress after the run, before the pipeline goes out of scope.
    TTextLoad loadText(const QString& text)
    {
        TTextLoad result;
        QTemporaryDir folder;
        result.name = QFileInfo(m_month.Files[0]).fileName().left(19) + QStringLiteral("000.txt");
        QFile file(folder.filePath(result.name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The text must come with bare line feeds; one that already held CR LF would end up with a
        // doubled carriage return.
        file.write(text::toCp1251(text).replace("\n", "\r\n"));
        file.close();
        registerFile(file.fileName());
        // The order keeps this folder after the method returns and the temporary folder is
        // removed, so a later load in the same test has to set the folder again.
        order.Folder = folder.path() + QLatin1Char('/');
        TRecordingHost host;
        TOktmoRecodingTable recoding;
        TLoadPipeline pipeline(ctx, host, order, recoding);
        pipeline.run();
        EXPECT_EQ(host.ends.size(), 1u);
        result.end = host.ends.empty() ? TLoadEnd{} : host.ends.back();
        result.skipped = pipeline.progress().RecordsSkipped.load();
        return result;
    }

    // Reads a resource's contents back keyed by codes instead of IDs, so they can be compared with
    // rows that never saw the database. A null from the left-joined books becomes an empty string
    // in the key.
    std::map<TCodes, TRow> loadedRows(const QString& resourceId)
    {
        // Column order matters to the reading loop: the five codes are 0 to 4, the count is 5, and
        // slot n is column 6 + n, so slot 39 is column 45.
        QString sql = QStringLiteral("select o.CODE, k.CODE, c.CODE, b.OKTMO_CODE, s.CODE, t.PAY_COUNT");
        for (int slot = 0; slot < 40; ++slot)
            sql += QStringLiteral(", t.") + IndicatorColumnName(slot);
        // ОКВЭД, category and status may be null in a row and are left-joined. КБК and territory
        // are inner-joined: a row without either drops out here and then shows up as missing in
        // the comparison.
        sql += QStringLiteral(
            " from CONTENTS_TBL t left join OKVED_TBL o on o.ID = t.OKVED_ID join KBK_TBL k on k.ID = "
            "t.KBK_ID"
            " left join TAXPAYER_CATEGORY_TBL c on c.ID = t.TAXPAYER_CATEGORY_ID"
            " join BUDGET_RECIPIENT_TBL b on b.ID = t.BUDGET_RECIPIENT_ID"
            " left join TAXPAYER_STATUS_TBL s on s.ID = t.TAXPAYER_STATUS_ID where t.RESOURCE_ID = ?");
        fb::Transaction t(ctx.fibdbVetlan);
        t.start();
        fb::Statement q(ctx.fibdbVetlan, t);
        q.prepare(sql);
        q.setParam(0, resourceId);
        q.open();
        std::map<TCodes, TRow> rows;
        while (q.fetch()) {
            const TCodes key{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString()};
            // Without this check a second row of the same key would silently overwrite the first
            // in the map, and a load that failed to merge its rows could look right.
            EXPECT_EQ(rows.count(key), 0u) << "two rows of one key";
            TRow& row = rows[key];
            row.payCount = q.value(5).toInt64();
            for (int slot = 0; slot < 40; ++slot) {
                // A null leaves the optional empty instead of turning into 0, which keeps the two
                // apart in the comparison.
                const fb::Value v = q.value(6 + slot);
                if (!v.isNull())
                    row.sums[slot] = v.toAmount();
            }
        }
        q.close();
        t.commit();
        return rows;
    }

    QSet<QString> codesOf(const char* table, const char* field)
    {
        QSet<QString> codes;
        fb::Transaction t(ctx.fibdbVetlan);
        t.start();
        fb::Statement q(ctx.fibdbVetlan, t);
        // Table and field are pasted into the text because identifiers cannot be query parameters;
        // callers pass literals.
        q.prepare(QStringLiteral("select %1 from %2").arg(QLatin1String(field), QLatin1String(table)));
        q.open();
        while (q.fetch())
            codes << q.value(0).toString();
        q.close();
        t.commit();
        return codes;
    }

    // The generator's sums as the load should key them: a detail that is off, or a code the book lacks,
    // gives a null ID; a column no amount reached is null.
    std::map<TCodes, TRow> expectedRows()
    {
        // The books are read from the database at this moment, so the expectation follows the
        // codes the load itself could find.
        const QSet<QString> okved = codesOf("OKVED_TBL", "CODE"),
                            category = codesOf("TAXPAYER_CATEGORY_TBL", "CODE"),
                            status = codesOf("TAXPAYER_STATUS_TBL", "CODE");
        // The null string returned for an unknown code or a detail that is off compares equal to
        // the empty string read from a null column, so both sides meet under one key.
        auto known = [](const QSet<QString>& book, const QByteArray& code, bool on) {
            const QString text = QString::fromLatin1(code);
            return on && book.contains(text) ? text : QString();
        };
        // A document's ОКВЭД cut to the grouping length finds the book's code of those digits.
        QHash<QString, QString> okvedByDigits;
        for (const QString& code : okved)
            okvedByDigits.insert(QString(code).remove(QLatin1Char('.')), code);
        // With a grouping length of 4, 85.11.1 becomes 85111, is cut to 8511 and finds the book's
        // code with those digits; with length 2 it is cut to 85. A prefix the book lacks gives an
        // empty code, like a detail that is off.
        auto grouped = [&](const QByteArray& code) {
            const QString digits = QString::fromLatin1(code).remove(QLatin1Char('.'));
            return order.Options.OkvedDetail ? okvedByDigits.value(digits.left(order.Options.GroupingLength))
                                             : QString();
        };
        // Generator rows that differ only in a dropped detail fall together here and are added up,
        // as the load must do.
        std::map<TCodes, std::pair<std::int64_t, std::array<std::int64_t, 40>>> sums;
        for (const taxgen::TExpectedRow& r : m_month.Rows) {
            auto& s = sums[{
                grouped(r.Key.Okved), QString::fromLatin1(r.Key.Kbk),
                known(category, r.Key.Category, order.Options.CategoryDetail),
                QString::fromLatin1(r.Key.Oktmo), known(status, r.Key.Status, order.Options.StatusDetail)}];
            // The count is decided for each generator row before merging. Two rows of one key with
            // +5 and -5 in the same column and a count of 1 each give a count of 2 beside a null
            // sum, whereas a row of zeros adds nothing to the count.
            bool any = false;
            for (int i = 0; i < 40; ++i) {
                s.second[i] += r.Sums[i];
                any = any || r.Sums[i] != 0;
            }
            s.first += any ? r.PayCount : 0;
        }
        std::map<TCodes, TRow> rows;
        // A key whose sums are all zero still yields a row, with nulls and whatever count it
        // gathered; it is not dropped.
        for (const auto& [key, s] : sums) {
            TRow& row = rows[key];
            row.payCount = s.first;
            for (int i = 0; i < 40; ++i)
                if (s.second[i] != 0)
                    row.sums[i] = s.second[i];
        }
        return rows;
    }

    std::int64_t count(const QString& sql, const std::vector<fb::Value>& values = {})
    {
        return queryValue(sql, values).toInt64();
    }
    // Nothing of a load is left: no resource, no work rows, no contents, no linked file.
    void expectNoTrace()
    {
        // These count whole tables, not one resource, so the check suits tests in which nothing
        // else has been loaded or linked.
        EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TMP_TBL")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TBL")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is not null")),
                  0);
    }

    // The foreign month is generated in its own folder so that its original file never lies among
    // the files to load; just the renamed copy does.
    QTemporaryDir m_folder, m_other;
    taxgen::TResult m_month;
    // Tests change the order freely: the framework makes a new fixture object for each test, so
    // nothing carries over.
    TLoadOrder order;
};

TEST_F(LoadPipelineTest, LoadsTheGeneratorsSumsUnderEachDetail)
{
    struct TCase
    {
        bool okved, category, status;
        int grouping = 4; // the generator's ОКВЭД codes have four digits, some a fifth after a point
    };
    // The first five cases switch details, down to none, where rows differ by КБК and ОКТМО alone.
    // The last two keep every detail and shorten the ОКВЭД grouping.
    const TCase cases[] = {{true, true, true},     {false, true, true},    {true, false, true},
                           {true, true, false},    {false, false, false},  {true, true, true, 2},
                           {true, true, true, 3}};
    // Once is enough: the loop unlinks the files from their resource but keeps their registration
    // rows.
    registerMonth();
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.okved << c.category << c.status << c.grouping);
        // The rows that carry a resource's ID are emptied or unlinked before the resource itself
        // goes. Contents left from the previous case would also make the next load refuse the
        // period.
        execSql(QStringLiteral("delete from CONTENTS_TBL"));
        execSql(QStringLiteral("update VETLAN_FILE_TBL set RESOURCE_ID = null"));
        execSql(QStringLiteral("delete from RESOURCE_TBL"));
        order.Options.OkvedDetail = c.okved;
        order.Options.CategoryDetail = c.category;
        order.Options.StatusDetail = c.status;
        order.Options.GroupingLength = c.grouping;
        TRecordingHost host;
        const TLoadEnd end = load(host);
        ASSERT_EQ(end.Outcome, TLoadOutcome::Loaded) << end.ErrorText.toStdString();
        EXPECT_TRUE(host.questions.isEmpty()) << host.questions.join(QLatin1Char('\n')).toStdString();

        const std::map<TCodes, TRow> expected = expectedRows(), loaded = loadedRows(end.ResourceId);
        // Guards against an empty or tiny expectation, with which the comparison below would prove
        // little.
        EXPECT_GT(expected.size(), 10u);
        // This is the full check. The loop after it names rows that are missing or differ, but a
        // loaded row that nobody expected is caught here alone.
        EXPECT_TRUE(loaded == expected);
        for (const auto& [key, row] : expected) {
            const auto it = loaded.find(key);
            if (it == loaded.end())
                ADD_FAILURE() << "missing " << std::get<1>(key).toStdString();
            else if (!(it->second == row))
                ADD_FAILURE() << std::get<1>(key).toStdString() << ": " << it->second << " != " << row;
        }
        EXPECT_EQ(count(QStringLiteral("select IS_LOADED from RESOURCE_TBL where ID = ?"), {end.ResourceId}),
                  1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TMP_TBL")), 0);
        // Documents are counted per file, so the sum over both linked files must give the whole
        // month.
        EXPECT_EQ(
            count(QStringLiteral("select sum(LOADED_DOC_COUNT) from VETLAN_FILE_TBL where RESOURCE_ID = ?"),
                  {end.ResourceId}),
            m_month.Documents);
    }
}

// The ways a load ends without the foreign file, which comes first: skipped, stopped, terminated, failed.
TEST_F(LoadPipelineTest, EndsEachWayOnceAndLeavesNoTraceOfWhatItDropped)
{
    enum class TForeign
    {
        Unregistered,
        FailsAfterItsRows, // its link cannot be written, after its rows were
        None
    };
    struct TCase
    {
        const char* name;
        TForeign foreign;
        bool answer;               // to the question about the foreign file
        // Check points are counted from 1, so 0 is never reached.
        int terminateAtCheckPoint; // 0: never
        int month;
        TLoadOutcome outcome;
        int questions;
        bool brokenInsert = false; // the work table's insert cannot be prepared: known before any file
        bool lockHeld = false;     // another load runs
        bool insertFails = false;  // the work table refuses a row once the files are read
    };
    // Check points 20 and 200 are tied to the size of the month that SetUp generates. With fewer
    // than 200 check points the second termination would never fire and that case would end as
    // loaded. Month 13 is what keeps the resource from being made.
    const TCase cases[] = {
        {"unregistered, skipped", TForeign::Unregistered, true, 0, 2, TLoadOutcome::Loaded, 1},
        {"unregistered, cancelled", TForeign::Unregistered, false, 0, 2, TLoadOutcome::Stopped, 1},
        {"error, skipped", TForeign::FailsAfterItsRows, true, 0, 2, TLoadOutcome::Loaded, 1},
        {"error, stopped", TForeign::FailsAfterItsRows, false, 0, 2, TLoadOutcome::Stopped, 1},
        {"terminated in the first file", TForeign::None, true, 20, 2, TLoadOutcome::Terminated, 0},
        {"terminated in the second file", TForeign::None, true, 200, 2, TLoadOutcome::Terminated, 0},
        {"resource cannot be made", TForeign::None, true, 0, 13, TLoadOutcome::Failed, 0},
        {"work table cannot be written", TForeign::None, true, 0, 2, TLoadOutcome::Failed, 0, true},
        {"another load runs", TForeign::None, true, 0, 2, TLoadOutcome::Failed, 0, false, true},
        {"a row cannot be written", TForeign::None, true, 0, 2, TLoadOutcome::Failed, 0, false, false, true},
    };
    // Created once, outside the loop, because the trigger set up for the last case refers to it by
    // name.
    execSql(QStringLiteral("create exception REFUSED_ROW 'Строка отклонена'"));
    const QString insertPath = ctx.queryDir() + QStringLiteral("InsertContentTmp_q.sql");
    // Read before the loop, since each case writes this query file anew: intact, or with the
    // table's name replaced. That also repairs it after the case that breaks it.
    const QString insertSql = ReadCp1251File(insertPath);
    ASSERT_FALSE(insertSql.isEmpty());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(QStringLiteral("delete from CONTENTS_TBL"));
        // Registrations are deleted here, not just unlinked, because each case registers the month
        // again and may add a foreign file of its own.
        execSql(QStringLiteral("delete from VETLAN_FILE_TBL"));
        execSql(QStringLiteral("delete from RESOURCE_TBL"));
        QFile::remove(
            m_folder.filePath(QFileInfo(m_month.Files[0]).fileName().left(19) + QStringLiteral("000.txt")));
        registerMonth();
        // The unregistered file is refused before it is read in; the registered one with the
        // 1100-letter sender fails late, so its rows must be taken back out of the work table.
        if (c.foreign == TForeign::Unregistered)
            addForeignFile(false);
        else if (c.foreign == TForeign::FailsAfterItsRows)
            addForeignFile(true, QByteArray(1100, 'A'));
        order.Month = c.month;

        writeQuery(QStringLiteral("InsertContentTmp_q.sql"),
                   c.brokenInsert ? QString(insertSql).replace(QStringLiteral("CONTENTS_TMP_TBL"),
                                                               QStringLiteral("CONTENTS_TMP_MISSING"))
                                  : insertSql);
        // Declared outside the block below because the row lock belongs to the transaction, not to
        // the statement: the statement goes at the end of the block, while the lock stays held
        // during the load.
        fb::Transaction other(ctx.fibdbVetlan);
        if (c.lockHeld) {
            other.start();
            fb::Statement lock(ctx.fibdbVetlan, other);
            lock.prepare(QStringLiteral("select ID from LOAD_LOCK_TBL with lock"));
            lock.execute();
        }

        // The first row finds the table empty and goes in; the second finds it there and raises
        // the exception. The failure thus comes with work already written, which the load has to
        // undo.
        if (c.insertFails)
            execSql(QStringLiteral("create or alter trigger CONTENTS_TMP_REFUSES for CONTENTS_TMP_TBL active "
                                   "before insert position 99 as begin "
                                   "if (exists(select 1 from CONTENTS_TMP_TBL)) then "
                                   "exception REFUSED_ROW; end"));
        TRecordingHost host;
        host.skipAnswer = host.errorAnswer = c.answer;
        int checkPoints = 0;
        const TLoadEnd end = load(host, [&](TLoadPipeline& pipeline) {
            // The limit is copied into the hook, while the counter and the pipeline are held by
            // reference; both live until the load returns. Equality rather than >= makes the
            // request go out once.
            host.onIdle = [&checkPoints, &pipeline, at = c.terminateAtCheckPoint] {
                if (++checkPoints == at)
                    pipeline.terminate();
            };
        });
        // Dropped right after the load, so that neither the checks below nor a case added later
        // meets the refusing trigger.
        if (c.insertFails)
            execSql(QStringLiteral("drop trigger CONTENTS_TMP_REFUSES"));
        EXPECT_EQ(end.Outcome, c.outcome) << end.ErrorText.toStdString();
        EXPECT_EQ(host.questions.size(), c.questions) << host.questions.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(end.PassedOver.size(), std::size_t(c.questions)) << "each file asked about is named";
        // An error text goes with failure alone: a load the user stopped or one that was
        // terminated ends without one.
        EXPECT_EQ(end.ErrorText.isEmpty(), c.outcome != TLoadOutcome::Failed);
        if (c.outcome == TLoadOutcome::Loaded) {
            // For the two skipped-file cases this shows that none of the foreign sums got in,
            // including those already written before the link failed.
            EXPECT_TRUE(loadedRows(end.ResourceId) == expectedRows());
            EXPECT_EQ(
                count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is not null")),
                m_month.Files.size());
            EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TMP_TBL")), 0);
        } else {
            expectNoTrace();
        }
    }
}

// The index statistics run for SYSDBA alone; the books' update scripts run for anyone, and one that
// fails leaves the load standing.
TEST_F(LoadPipelineTest, RunsTheStatisticsForSysdbaAloneAndTheBookScriptsForAnyone)
{
    // Each of the three queries names an index that does not exist, so running it leaves its name
    // in the log. Counting that name tells how many ran: 0 for LOADER, 3 for SYSDBA. That the load
    // still ends as loaded shows such failures do not stop it.
    for (const char* query : {"UpdateOkatoIndexStatistics_q.sql", "UpdateContentsTmpIndexStatistics_q.sql",
                              "UpdateContentsIndexStatistics_q.sql"})
        writeQuery(QString::fromLatin1(query), QStringLiteral("SET STATISTICS INDEX NO_SUCH_STATISTICS"));
    // One script fails and leaves a trace in the log; the other succeeds and leaves a changed name
    // in the book.
    writeQuery(QStringLiteral("UPDATE_KBK.sql"), QStringLiteral("update NO_SUCH_KBK_TABLE set X = 1;"));
    writeQuery(QStringLiteral("UPDATE_OKVED.sql"),
               QStringLiteral("update OKVED_TBL set NAME = 'по скрипту' where CODE = '85';"));
    execSql(QStringLiteral("grant OPERATOR to LOADER"));
    registerMonth();
    struct TCase
    {
        const char* user;
        const char* role;
        int statisticsRun;
    };
    for (const TCase& c : {TCase{"LOADER", "OPERATOR", 0}, TCase{"SYSDBA", "", 3}}) {
        SCOPED_TRACE(c.user);
        execSql(QStringLiteral("update VETLAN_FILE_TBL set RESOURCE_ID = null"));
        execSql(QStringLiteral("delete from CONTENTS_TBL"));
        execSql(QStringLiteral("delete from RESOURCE_TBL"));
        // Puts the old name back so that the second pass cannot succeed on the first pass's
        // update.
        execSql(QStringLiteral("update OKVED_TBL set NAME = 'прежнее' where CODE = '85'"));
        // The log is appended to across loads; removing it makes the counts below belong to this
        // user alone.
        QFile::remove(LogFileName());
        ctx.fibdbVetlan.disconnect();
        ctx.fibdbVetlan.connect({databasePath(), QString::fromLatin1(c.user), QStringLiteral("x"),
                                 QString::fromLatin1(c.role)});
        TRecordingHost host;
        const TLoadEnd end = load(host);
        EXPECT_EQ(end.Outcome, TLoadOutcome::Loaded) << end.ErrorText.toStdString();
        const QString log = ReadCp1251File(LogFileName());
        EXPECT_EQ(log.count(QStringLiteral("NO_SUCH_STATISTICS")), c.statisticsRun) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("NO_SUCH_KBK_TABLE"))) << log.toStdString();
        EXPECT_EQ(queryValue(QStringLiteral("select NAME from OKVED_TBL where CODE = '85'")).toString(),
                  QStringLiteral("по скрипту"));
    }
}

TEST_F(LoadPipelineTest, HeldLoadWaitsForItsRelease)
{
    registerMonth();
    TRecordingHost host;
    TOktmoRecodingTable recoding;
    TLoadPipeline pipeline(ctx, host, order, recoding);
    // Atomic because the releasing thread writes it while the load's thread reads it.
    std::atomic<bool> released{false};
    int checkPoints = 0;
    std::thread releaser;
    host.onIdle = [&] {
        if (++checkPoints == 5) {
            pipeline.hold();
            // The release has to come from another thread, since the load's own thread is the one
            // that waits. The flag is set before release(), so a load that truly waited sees it as
            // true at check point 6; one that ran on would get there well within the 50 ms and see
            // false.
            releaser = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                released = true;
                pipeline.release();
            });
        } else if (checkPoints == 6) {
            EXPECT_TRUE(released.load()); // the check point after the hold waited
        }
    };
    pipeline.run();
    // The releaser may still be inside release() when the load goes on.
    if (releaser.joinable())
        releaser.join();
    ASSERT_EQ(host.ends.size(), 1u);
    EXPECT_EQ(host.ends[0].Outcome, TLoadOutcome::Loaded);
}

TEST_F(LoadPipelineTest, ThreadAsksOnTheGuiThreadAndEndsOnce)
{
    addForeignFile(false);
    registerMonth();
    TOktmoRecodingTable recoding;
    TLoadDataThread thread(ctx, order, recoding, nullptr);
    QStringList asked;
    const QThread* gui = QThread::currentThread();
    // The question arises on the load's thread but must be answered on this one, so it needs the
    // event loop below to be running.
    thread.setAnswerer([&](TLoadDataThread::TQuestion question, const QString& text) {
        EXPECT_EQ(QThread::currentThread(), gui);
        EXPECT_EQ(question, TLoadDataThread::TQuestion::SkipFile);
        asked << text;
        return true;
    });
    std::vector<TLoadEnd> ends;
    QEventLoop loop;
    // The loop serves as the context object: it lives on this thread, so a notice sent from the
    // load's thread is queued and handled here.
    QObject::connect(&thread, &TLoadDataThread::loaded, &loop, [&](const TLoadEnd& end) {
        EXPECT_EQ(QThread::currentThread(), gui);
        ends.push_back(end);
    });
    // A queued quit waits in line behind notices already posted to the loop. It also cannot get
    // lost if the thread finishes before exec() starts, which a direct call to quit() would.
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread.start();
    loop.exec();
    QCoreApplication::processEvents(); // a second notice would be queued by now
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].Outcome, TLoadOutcome::Loaded) << ends[0].ErrorText.toStdString();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("не был отконтролирован на корректность формата")));
    EXPECT_GT(thread.progress().BytesRead.load(), 0);
    EXPECT_TRUE(loadedRows(ends[0].ResourceId) == expectedRows());
}

TEST_F(LoadPipelineTest, KeepsNullForAColumnNoAmountReachedAndCountsOnlyWithAnAmount)
{
    // The header announces four documents; the checks below expect all four to be counted although
    // one is skipped.
    const QString header =
        QStringLiteral("ИдФайл:6500**20240301100001\nТипИнф:ПЛАТЕЖИ\nНаимОтпр:УФНС\nКолДок:4\n@@@\n");
    const QString document =
        QStringLiteral("ИдДок:%1\nДатаДок:06.02.2024\n20200:65601101\n20300:%2\n%3@@@\n");
    // D1 holds zeros alone. D2 and D3 share a КБК, and their 30100 amounts cancel out: 5.25 - 5.25
    // = 0. D4 has a КБК the book lacks, so its record is skipped.
    const QString text = header +
                         document.arg(QStringLiteral("D1"), QStringLiteral("18210601030132100110"),
                                      QStringLiteral("30200:0.00\n50100:0\n")) +
                         document.arg(QStringLiteral("D2"), QStringLiteral("18210102010012100110"),
                                      QStringLiteral("30100:5.25\n30200:1.01\n")) +
                         document.arg(QStringLiteral("D3"), QStringLiteral("18210102010012100110"),
                                      QStringLiteral("30100:-5.25\n")) +
                         document.arg(QStringLiteral("D4"), QStringLiteral("99999999999999999999"),
                                      QStringLiteral("30100:10\n"));
    const TTextLoad loaded = loadText(text);
    const QString& name = loaded.name;
    ASSERT_EQ(loaded.end.Outcome, TLoadOutcome::Loaded) << loaded.end.ErrorText.toStdString();

    // Every document names the same territory and none of the other details, so the КБК is enough
    // to tell the rows apart.
    std::map<QString, TRow> byKbk;
    for (const auto& [key, row] : loadedRows(loaded.end.ResourceId))
        byKbk[std::get<1>(key)] = row;
    ASSERT_EQ(byKbk.size(), 2u);
    TRow zeros; // every sum zero: nulls, and no count
    TRow netted;
    // Counts non-zero amounts, not documents: two from D2 and one from D3. The 30100 column nets
    // to zero and stays null, while its two amounts still count.
    netted.payCount = 3;
    // Sums are held in ten-thousandths, so 1.01 is 10100.
    netted.sums[size_t(IndicatorSlot(QByteArrayView("30200")))] = 10100;
    // The load stores the КБК with its digits 14 to 17 zeroed: 18210601030132100110 is kept as
    // 18210601030130000110.
    EXPECT_EQ(byKbk.at(QStringLiteral("18210601030130000110")), zeros);
    EXPECT_EQ(byKbk.at(QStringLiteral("18210102010010000110")), netted);

    EXPECT_EQ(loaded.skipped, 1);
    const QString skipped =
        queryValue(QStringLiteral("select SKIPPED_RECORDS from VETLAN_FILE_TBL where NAME = ?"), {name})
            .toString();
    // The code is left empty because the book does not know it, while the territory is spelled as
    // in the book: 65601101 becomes 65 601 101. The log line checked next has its own spacing and
    // no final semicolon.
    EXPECT_EQ(skipped, QStringLiteral("Пропущены записи: \r\nИДДОК=D4; ОКТМО=65 601 101; КБК=;\r\n"))
        << skipped.toStdString();
    EXPECT_TRUE(ReadCp1251File(LogFileName())
                    .contains(QStringLiteral(": Пропущена запись: ИДДОК= D4; ОКТМО=65 601 101; КБК=\r\n")));
    EXPECT_EQ(count(QStringLiteral("select LOADED_DOC_COUNT from VETLAN_FILE_TBL where NAME = ?"), {name}),
              4);
}

// A skipped record names its territory's code even when the ОКТМО book's query leaves the territory
// out and only its ОКАТО found it: from the database then, once.
TEST_F(LoadPipelineTest, SkippedRecordNamesATerritoryTheBookQueryLeavesOut)
{
    // Hides one territory from the book's query while its row stays in the table, so its code is
    // still there to be looked up.
    writeQuery(
        QStringLiteral("NhiOKTMO_s.sql"),
        QStringLiteral("SELECT ID, OKTMO_CODE FROM BUDGET_RECIPIENT_TBL WHERE OKTMO_CODE <> '65 601 404'"));
    // The territory is given as an ОКАТО in field 20100, without the ОКТМО field 20200 that the
    // previous test uses.
    const QString document =
        QStringLiteral("ИдДок:%1\nДатаДок:06.02.2024\n20100:65220804\n20300:%2\n30100:1\n@@@\n");
    // S1 and S3 have an unknown КБК and are skipped; S2 has a known one. A skip count of 2
    // therefore shows that the territory itself was found, and the same code must be named for
    // both skipped records.
    const QString text =
        QStringLiteral("ИдФайл:6500**20240301100001\nТипИнф:ПЛАТЕЖИ\nНаимОтпр:УФНС\nКолДок:3\n@@@\n") +
        document.arg(QStringLiteral("S1"), QStringLiteral("99999999999999999999")) +
        document.arg(QStringLiteral("S2"), QStringLiteral("18210102010012100110")) +
        document.arg(QStringLiteral("S3"), QStringLiteral("99999999999999999999"));
    const TTextLoad loaded = loadText(text);
    ASSERT_EQ(loaded.end.Outcome, TLoadOutcome::Loaded) << loaded.end.ErrorText.toStdString();
    EXPECT_EQ(loaded.skipped, 2);
    EXPECT_EQ(queryValue(QStringLiteral("select SKIPPED_RECORDS from VETLAN_FILE_TBL where NAME = ?"),
                         {loaded.name})
                  .toString(),
              QStringLiteral("Пропущены записи: \r\nИДДОК=S1; ОКТМО=65 601 404; КБК=;\r\n"
                             "ИДДОК=S3; ОКТМО=65 601 404; КБК=;\r\n"));
}

TEST_F(LoadPipelineTest, ThreadDestroyedWhileItAsksEndsWithoutAnAnswerAndLeavesNoTrace)
{
    addForeignFile(false); // the first file asks
    registerMonth();
    TOktmoRecodingTable recoding;
    // The receiver and the list outlive the thread's block, so an end notice queued during
    // destruction can still be delivered by the processEvents() call after it.
    QObject receiver;
    std::vector<TLoadEnd> ends;
    bool asked = false;
    {
        TLoadDataThread thread(ctx, order, recoding, nullptr);
        thread.setAnswerer([&](TLoadDataThread::TQuestion, const QString&) { return asked = true; });
        QObject::connect(&thread, &TLoadDataThread::loaded, &receiver,
                         [&](const TLoadEnd& end) { ends.push_back(end); });
        // No event loop runs in this block, so the question can never be answered. The destructor
        // has to end the wait by itself, or the test would hang here.
        thread.start();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(asked);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].Outcome, TLoadOutcome::Terminated);
    expectNoTrace();
}

TEST_F(LoadPipelineTest, ThreadAskedToTerminateEndsAtItsCheckPointAndLeavesNoTrace)
{
    // The request must not hide QThread::terminate, which a caller holding a QThread* would reach.
    static_assert(std::is_same_v<decltype(&TLoadDataThread::terminate), decltype(&QThread::terminate)>);
    // Both files are registered, so no question can come up and no answerer is needed.
    registerMonth();
    TOktmoRecodingTable recoding;
    TLoadDataThread thread(ctx, order, recoding, nullptr);
    std::vector<TLoadEnd> ends;
    QEventLoop loop;
    QObject::connect(&thread, &TLoadDataThread::loaded, &loop,
                     [&](const TLoadEnd& end) { ends.push_back(end); });
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread.start();
    // Asked for immediately, possibly before the thread has done any work; the load must still
    // report its end once and as terminated.
    thread.requestTermination();
    loop.exec();
    QCoreApplication::processEvents();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].Outcome, TLoadOutcome::Terminated);
    expectNoTrace();
}

// The clean-up runs under the load lock: a load running elsewhere keeps its unfinished resource.
TEST_F(LoadPipelineTest, ALoadRunningElsewhereKeepsItsResource)
{
    registerMonth();
    // Imitates a load in progress: a resource for the order's period that is not marked as loaded,
    // with the month's first file linked to it.
    execSql(QStringLiteral("insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH) "
                           "values ('ELSEWHERE', '2024-03-10', 2024, 2)"));
    execSql(QStringLiteral("update VETLAN_FILE_TBL set RESOURCE_ID = 'ELSEWHERE' where NAME = ?"),
            {QFileInfo(m_month.Files[0]).fileName()});
    fb::Transaction other(ctx.fibdbVetlan);
    other.start();
    fb::Statement lock(ctx.fibdbVetlan, other);
    lock.prepare(QStringLiteral("select ID from LOAD_LOCK_TBL with lock"));
    lock.execute();
    TRecordingHost host;
    EXPECT_EQ(load(host).Outcome, TLoadOutcome::Failed);
    // The statement is closed before its transaction ends; the rollback then gives up the row
    // lock, and the next load can take it.
    lock.close();
    other.rollback();
    EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID = 'ELSEWHERE'")),
              1);

    // Once that load is gone, the next load removes what it left and loads the whole month.
    TRecordingHost next;
    const TLoadEnd end = load(next);
    ASSERT_EQ(end.Outcome, TLoadOutcome::Loaded) << end.ErrorText.toStdString();
    EXPECT_TRUE(next.questions.isEmpty());
    EXPECT_TRUE(loadedRows(end.ResourceId) == expectedRows());
    // One resource means that the abandoned one is gone and the new one stands alone; the file
    // linked to it was taken up again without a question.
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 1);
}

// The period rule holds for every load, whoever runs it: a month loaded in part is never joined by a
// second resource, whatever its state date; the part names the file it passed over.
TEST_F(LoadPipelineTest, APeriodWithContentsIsNeverLoadedAgain)
{
    // The second file is left unregistered on purpose: the host answers yes to passing it over, so
    // the month is loaded in part.
    registerFile(m_month.Files[0]);
    TRecordingHost host;
    const TLoadEnd part = load(host);
    ASSERT_EQ(part.Outcome, TLoadOutcome::Loaded) << part.ErrorText.toStdString();
    ASSERT_EQ(part.PassedOver.size(), 1u);
    EXPECT_EQ(part.PassedOver[0].Name, QFileInfo(m_month.Files[1]).fileName());
    EXPECT_EQ(part.PassedOver[0].Reason, QStringLiteral("не был отконтролирован на корректность формата"));

    // Registered now, so the refusals below come from the period rule and not from the file.
    registerFile(m_month.Files[1]);
    // Both dates are computed before the loop overwrites the order's date. The same date also
    // means the same period, and the date's message is the one that must appear; a day later, the
    // period's message does.
    const struct
    {
        QDate stateDate;
        QString refusal;
    } cases[] = {
        {order.StateDate, QStringLiteral("Данные по состоянию на указанную дату уже загружены.\r\nВыберите другую "
                                         "дату или отмените загрузку ресурса.")},
        {order.StateDate.addDays(1), QStringLiteral("Данные за указанный отчетный период уже загружены.\r\n"
                                                    "Выберите другой период или отмените загрузку ресурса.")},
    };
    for (const auto& c : cases) {
        order.StateDate = c.stateDate;
        TRecordingHost again;
        const TLoadEnd end = load(again);
        EXPECT_EQ(end.Outcome, TLoadOutcome::Failed);
        EXPECT_EQ(end.ErrorText, c.refusal);
        // The refusal comes before the files are gone through, so the user is not asked about any
        // of them first.
        EXPECT_TRUE(again.questions.isEmpty());
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is not null")), 1);

    // A debtor resource of a period, without contents, leaves it free.
    execSql(QStringLiteral("delete from CONTENTS_TBL"));
    // The resource row itself stays, unmarked and tied to a debtor record, so what changes is that
    // the period has no contents. The order still has the later state date from the last case.
    execSql(QStringLiteral("update VETLAN_FILE_TBL set RESOURCE_ID = null"));
    execSql(QStringLiteral("update RESOURCE_TBL set IS_LOADED = 0"));
    execSql(QStringLiteral("insert into DEB_URF_TBL (RESOURCE_ID) select ID from RESOURCE_TBL"));
    TRecordingHost free;
    EXPECT_EQ(load(free).Outcome, TLoadOutcome::Loaded);
}
