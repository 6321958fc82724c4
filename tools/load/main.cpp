// Loads the tax-service files of a folder into a new resource of a database, through the same pipeline as
// the load window, and prints how the load ended:
//
//   vetlan-load --database PATH [--user NAME --password TEXT] [--app FOLDER] [--oktmo CODE] [--grouping N]
//               [--no-okved] [--no-category] [--no-status] [--register] --period MM.YYYY --state-date
//               DD.MM.YYYY <folder>
//
// The files must have been registered by the format check (vetlan-check; --register skips it, for tests).
// Questions are answered "go on" for a file to pass over and "stop" after a file error; they and every
// message go to the standard error and the log. Exits 0 only when the resource was loaded; the summary on the
// standard output counts what it holds. SIGTERM, SIGINT or SIGHUP stop the load at its next check point as
// its window's cancel does (the resource goes); the exit code is then 128 and the signal's number.
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crc.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Log.h"
#include "core/uDbContext.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/uLoadPipeline.h"
#include "intake/uOktmoRecoding.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/os/TerminationSignals.h"
#include "tools/RunnerDatabase.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

void tell(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

class TConsoleHost : public ILoadHost
{
public:
    bool askSkipFile(const QString& text) override
    {
        tell(text);
        return true;
    }
    bool askFileError(const QString& text) override
    {
        tell(text);
        return false;
    }
    void showError(const QString& text) override
    {
        tell(text);
        WriteLog(text);
    }
    void idle() override
    {
        if (pipeline && os::TerminationSignals::received())
            pipeline->terminate();
    }
    void loadEnded(const TLoadEnd& end) override { this->end = end; }
    TLoadEnd end;
    TLoadPipeline* pipeline = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const os::TerminationSignals termination;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loads a folder of tax-service files"));
    parser.addHelpOption();
    const TRunnerDatabase db(QStringLiteral("Program folder (query files, key)."));
    const QCommandLineOption oktmo(QStringLiteral("oktmo"),
                                   QStringLiteral("Own ОКТМО code (setting OKTMO_CODE)."),
                                   QStringLiteral("CODE"), QStringLiteral("65 000 000"));
    const QCommandLineOption grouping(QStringLiteral("grouping"),
                                      QStringLiteral("ОКВЭД grouping length, 2 to 6."), QStringLiteral("N"),
                                      QStringLiteral("6"));
    const QCommandLineOption noOkved(QStringLiteral("no-okved"), QStringLiteral("ОКВЭД out of the key."));
    const QCommandLineOption noCategory(QStringLiteral("no-category"),
                                        QStringLiteral("Category out of the key."));
    const QCommandLineOption noStatus(QStringLiteral("no-status"), QStringLiteral("Status out of the key."));
    const QCommandLineOption registerFiles(
        QStringLiteral("register"),
        QStringLiteral("Register the files first, as the format check would (synthetic months)."));
    const QCommandLineOption period(QStringLiteral("period"), QStringLiteral("Reporting period."),
                                    QStringLiteral("MM.YYYY"));
    const QCommandLineOption stateDate(QStringLiteral("state-date"), QStringLiteral("State date."),
                                       QStringLiteral("DD.MM.YYYY"));
    db.addTo(parser);
    parser.addOptions({oktmo, grouping, noOkved, noCategory, noStatus, registerFiles, period, stateDate});
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder of the files."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1 || !db.isSet(parser) || !parser.isSet(period) ||
        !parser.isSet(stateDate))
        parser.showHelp(2);

    try {
        TDbContext ctx;
        db.open(parser, ctx);

        if (parser.isSet(registerFiles)) {
            const QDir dir(parser.positionalArguments().front());
            for (const QString& name : TaxFileNames(dir.path(), TerritoryPrefix(parser.value(oktmo), 0))) {
                fb::Transaction t(ctx.fibdbVetlan);
                t.start();
                fb::Statement q(ctx.fibdbVetlan, t);
                q.prepare(QStringLiteral("insert into VETLAN_FILE_TBL (NAME, CRC32) values (?, ?)"));
                q.setParam(0, name);
                q.setParam(1, CRC32Text(FileCRC32(dir.filePath(name))));
                q.execute();
                t.commit();
            }
        }

        TLoadOrder order;
        order.Folder = QDir(parser.positionalArguments().front()).absolutePath() + QLatin1Char('/');
        order.Options.OwnOktmoCode = parser.value(oktmo);
        order.Prefix = TerritoryPrefix(order.Options.OwnOktmoCode, 0);
        order.Options.GroupingLength = parser.value(grouping).toInt();
        order.Options.OkvedDetail = !parser.isSet(noOkved);
        order.Options.CategoryDetail = !parser.isSet(noCategory);
        order.Options.StatusDetail = !parser.isSet(noStatus);
        const QStringList mmYyyy = parser.value(period).split(QLatin1Char('.'));
        order.Month = mmYyyy.value(0).toInt();
        order.Year = mmYyyy.value(1).toInt();
        order.StateDate = QDate::fromString(parser.value(stateDate), QStringLiteral("dd.MM.yyyy"));

        TConsoleHost host;
        TOktmoRecodingTable recoding;
        TLoadPipeline pipeline(ctx, host, order, recoding);
        host.pipeline = &pipeline;
        pipeline.run();
        const TLoadEnd& end = host.end;
        const bool loaded = end.Outcome == TLoadOutcome::Loaded;
        const bool terminated = end.Outcome == TLoadOutcome::Terminated;
        if (end.Outcome == TLoadOutcome::Failed)
            tell(end.ErrorText); // the load has logged it
        if (terminated)
            tell(QStringLiteral("Загрузка прервана по сигналу завершения, загруженные данные удалены"));
        std::printf("resource %s: %s\ndocuments %lld, rows written %lld, records skipped %lld\n",
                    qPrintable(end.ResourceId),
                    loaded                                 ? "loaded"
                    : end.Outcome == TLoadOutcome::Stopped ? "stopped"
                    : terminated                           ? "terminated"
                                                           : "failed",
                    qlonglong(end.DocumentsLoaded), qlonglong(end.RowsLoaded),
                    qlonglong(loaded ? pipeline.progress().RecordsSkipped.load() : 0));
        if (terminated)
            return 128 + os::TerminationSignals::received();
        return loaded ? 0 : 1;
    } catch (const EVetlan& e) {
        tell(e.message());
        WriteLog(e.message());
    } catch (const std::exception& e) {
        const QString text = ErrorMessage(e);
        tell(text);
        WriteLog(text);
    }
    return 1;
}
