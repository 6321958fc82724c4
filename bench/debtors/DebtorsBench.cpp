// The debtor load benchmark: a generated region month loaded by vetlan-load, then each kind of its
// debtors by vetlan-load --debtors, into a fresh embedded database, in the same run:
//
//   vetlan-bench-debtors [--size-mb N] [--files N] [--limit R]
//
// Each debtor load reads every line of the month as the revenue load does but keeps a few of them, so its
// time is printed against the revenue load's. Exits 1 when a load fails, a kind stores another number of
// rows than the generator meant, or a ratio is beyond the limit (1.5 unless given).
#include "LoadBenchMonth.h"
#include "BenchSupport.h"
#include "core/EVetlan.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// One run of vetlan-load on the folder; its time in seconds, or a negative one when it failed.
double runLoad(const QString& database, const QString& folder, const QStringList& options)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const bench::TClock::time_point start = bench::TClock::now();
    child.start(QStringLiteral(VETLAN_LOAD_TOOL),
                QStringList{QStringLiteral("--database"), database, QStringLiteral("--app"),
                            QStringLiteral(VETLAN_APP_DIR), QStringLiteral("--period"), QStringLiteral("02.2024"),
                            QStringLiteral("--state-date"), QStringLiteral("10.03.2024")} +
                    options + QStringList{folder});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::printf("vetlan-load %s failed (exit %d)\n", qPrintable(options.join(QLatin1Char(' '))), child.exitCode());
        return -1;
    }
    const double took = bench::seconds(start);
    std::printf("  %s", child.readAllStandardOutput().constData());
    return took;
}

qint64 rowCount(TDbContext& ctx, const QString& table)
{
    fb::Transaction t(ctx.fibdbVetlan);
    t.start();
    fb::Statement q(ctx.fibdbVetlan, t);
    q.prepare(QStringLiteral("select count(*) from ") + table);
    q.execute();
    const qint64 n = q.value(0).toInt64();
    t.commit();
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Debtor load benchmark"));
    parser.addHelpOption();
    const QCommandLineOption sizeMb(QStringLiteral("size-mb"), QStringLiteral("Month size in MB."),
                                    QStringLiteral("N"), QStringLiteral("200"));
    const QCommandLineOption files(QStringLiteral("files"), QStringLiteral("Number of files."), QStringLiteral("N"),
                                   QStringLiteral("4"));
    const QCommandLineOption limit(QStringLiteral("limit"),
                                   QStringLiteral("Largest debtor load time over the revenue load's."),
                                   QStringLiteral("R"), QStringLiteral("1.5"));
    parser.addOptions({sizeMb, files, limit});
    parser.process(app);
    try {
        QTemporaryDir work;
        const QString folder = work.filePath(QStringLiteral("month"));
        const taxgen::TResult month =
            bench::generate(folder, parser.value(sizeMb).toLongLong() * 1024 * 1024, parser.value(files).toInt(), 0);
        const QString database = work.filePath(QStringLiteral("Vetlan.fdb"));
        TDbContext ctx;
        bench::openDatabase(ctx, database, month);
        ctx.fibdbVetlan.disconnect(); // the embedded engine opens a file in one process at a time
        std::printf("month: %lld documents, %.1f MB in %lld files\n", qlonglong(month.Documents),
                    double(month.Bytes) / (1024 * 1024), qlonglong(month.Files.size()));

        const double revenue = runLoad(database, folder, {});
        const double legal = runLoad(database, folder, {QStringLiteral("--debtors"), QStringLiteral("URF")});
        const double persons = runLoad(database, folder, {QStringLiteral("--debtors"), QStringLiteral("FIF")});
        if (revenue < 0 || legal < 0 || persons < 0)
            return 1;

        qint64 legalRows = 0, personRows = 0;
        for (const taxgen::TExpectedDebtor& d : month.Debtors)
            ++(d.Legal ? legalRows : personRows);
        ctx.fibdbVetlan.connect({database, QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
        const qint64 legalStored = rowCount(ctx, QStringLiteral("DEB_URF_TBL"));
        const qint64 personStored = rowCount(ctx, QStringLiteral("DEB_FIF_TBL"));
        bool ok = legalStored == legalRows && personStored == personRows;
        std::printf("rows: legal %lld of %lld, persons %lld of %lld\n", qlonglong(legalStored), qlonglong(legalRows),
                    qlonglong(personStored), qlonglong(personRows));

        const double maxRatio = parser.value(limit).toDouble();
        std::printf("revenue load %.2f s\n", revenue);
        for (const auto& [name, took] : {std::pair{"legal entities", legal}, std::pair{"persons", persons}}) {
            const double ratio = took / revenue;
            std::printf("debtors, %s: %.2f s, %.2fx the revenue load (limit %.2fx)%s\n", name, took, ratio, maxRatio,
                        ratio > maxRatio ? "  BEYOND THE LIMIT" : "");
            ok = ok && ratio <= maxRatio;
        }
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 1;
    }
}
