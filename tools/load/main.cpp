// Loads the tax-service files of a folder into a new resource of a database, through the same pipeline as
// the load window, and prints how the load ended:
//
//   vetlan-load --database PATH [--user NAME --password TEXT] [--app FOLDER] [--oktmo CODE] [--grouping N]
//               [--no-okved] [--no-category] [--no-status] [--register] [--skip-unchecked] --period MM.YYYY
//               --state-date DD.MM.YYYY <folder>
//
// The files must have been registered by the format check (vetlan-check; --register registers the ones
// not registered yet once the load holds its lock, for synthetic months: the same command may be run
// again after any refusal).
// A file not checked, changed since its check or already loaded stops the load ("Отмена"), unless
// --skip-unchecked passes it over ("OK"); a file error stops it. The questions and every message go to the
// standard error and the log. The summary on the standard output counts what the resource holds and names
// each file passed over and why. Exits 0 only when the whole folder was loaded, 2 when it was loaded
// without the files passed over, 1 when nothing was loaded (a period already loaded among the reasons).
// SIGTERM, SIGINT or SIGHUP stop the load at its next check point, while reading or saving, as its window's
// cancel does (the resource goes); the exit code is then 128 and the signal's number.
//
// With --debtors URF (legal entities and entrepreneurs) or FIF (persons) it loads that kind's debtors of
// the folder's files for the period instead, all or nothing, as the main menu's command does: the summary
// counts the records checked, the errors and the rows stored; a refused load prints its error protocol's
// rows to the standard error. Exits 0 only when the debtors were stored; a signal stops it as above, with
// nothing stored.
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crc.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "platform/fb/DataSet.h"
#include "core/uDbContext.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/uDebtors.h"
#include "intake/uLoadPipeline.h"
#include "intake/uOktmoRecoding.h"
#include "platform/os/TerminationSignals.h"
#include "tools/RunnerDatabase.h"
#include "tools/RunnerOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <cstdio>

namespace {

void tell(const QString& text)
{
    TellError(text);
}

class TConsoleHost : public ILoadHost
{
public:
    TConsoleHost(TDbContext& ctx, const TLoadOrder& order, bool skipUnchecked, bool registerFiles)
        : m_ctx(ctx), m_order(order), m_skipUnchecked(skipUnchecked), m_register(registerFiles)
    {
    }
    bool askSkipFile(const QString& text) override
    {
        tell(text);
        return m_skipUnchecked;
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
    // As the format check registers a file that passed; one registered already stays as it is.
    void loadLocked() override
    {
        if (!m_register)
            return;
        const QString folder = QDir::toNativeSeparators(QDir(m_order.Folder).absolutePath());
        for (const QString& name : TaxFileNames(m_order.Folder, m_order.Prefix)) {
            const QString path = QDir(m_order.Folder).filePath(name);
            const QString crc = CRC32Text(FileCRC32(path));
            if (FindLoadedFileId(m_ctx, path, crc).isEmpty())
                ExecNamedQueryOnce(m_ctx, QStringLiteral("InsertFile"), {fb::Value(), name, folder, crc});
        }
    }
    void loadEnded(const TLoadEnd& end) override { this->end = end; }
    TLoadEnd end;
    TLoadPipeline* pipeline = nullptr;

private:
    TDbContext& m_ctx;
    const TLoadOrder& m_order;
    bool m_skipUnchecked, m_register;
};

class ETerminated : public EVetlan
{
public:
    using EVetlan::EVetlan;
};

// The debtor load of a folder: its files and the period of the command line, the log window's lines
// left to the log.
class TConsoleDebtorHost : public IDebtorHost
{
public:
    TConsoleDebtorHost(TDbContext& ctx, const TLoadOrder& order) : m_ctx(ctx), m_order(order) {}

    bool chooseFiles(TPeriodFiles& choice) override
    {
        for (const QString& name : TaxFileNames(m_order.Folder, m_order.Prefix))
            choice.Files << QDir(m_order.Folder).filePath(name);
        choice.StateDate = m_order.StateDate;
        choice.Year = m_order.Year;
        choice.Month = m_order.Month;
        return true;
    }
    QString chooseResource(const TDebtorKindInfo&) override { return {}; }
    void setCaption(const QString&) override {}
    void windowLine(const QString&) override {}
    void idle() override
    {
        // Thrown through the load, which rolls its rows back.
        if (os::TerminationSignals::received())
            throw ETerminated(QStringLiteral("Загрузка должников прервана по сигналу завершения, данные не загружены"));
    }
    void showProtocol(const TDebtorKindInfo& kind) override
    {
        fb::DataSet rows;
        OpenNamedDataSet(m_ctx, rows, kind.Protocol, {});
        for (int row = 0; row < rows.totalRowCount(); ++row) {
            QStringList fields;
            for (int field = 0; field < rows.fieldCount(); ++field)
                fields << rows.rowValue(row, field).toString();
            tell(fields.join(QStringLiteral("; ")));
        }
    }

private:
    TDbContext& m_ctx;
    const TLoadOrder& m_order;
};

int loadDebtors(TDbContext& ctx, const TLoadOrder& order, TDebtorKind kind)
{
    TConsoleDebtorHost host(ctx, order);
    TOktmoRecodingTable recoding;
    try {
        const TDebtorLoadEnd end = LoadDebtors(ctx, host, kind, recoding, QDateTime::currentDateTime());
        std::printf("debtors %s: %s\nrecords checked %lld, errors %lld, rows stored %lld\n",
                    kind == TDebtorKind::Legal ? "URF" : "FIF", end.Loaded ? "loaded" : "not loaded",
                    qlonglong(end.Checked), qlonglong(end.Errors), qlonglong(end.Stored));
        return end.Loaded ? 0 : 1;
    } catch (const ETerminated& e) {
        tell(e.message());
        return 128 + os::TerminationSignals::received();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const os::TerminationSignals termination;
    return RunRunner([&app] {
        QCommandLineParser parser;
        parser.setApplicationDescription(QStringLiteral("Loads a folder of tax-service files"));
        const TRunnerDatabase db(QStringLiteral("Program folder (query files, key)."));
        const QCommandLineOption oktmo =
            OwnOktmoOption(QStringLiteral("Own ОКТМО code (setting OKTMO_CODE)."));
        const QCommandLineOption grouping(QStringLiteral("grouping"),
                                          QStringLiteral("ОКВЭД grouping length, 2 to 6."),
                                          QStringLiteral("N"), QStringLiteral("6"));
        const QCommandLineOption noOkved(QStringLiteral("no-okved"), QStringLiteral("ОКВЭД out of the key."));
        const QCommandLineOption noCategory(QStringLiteral("no-category"),
                                            QStringLiteral("Category out of the key."));
        const QCommandLineOption noStatus(QStringLiteral("no-status"),
                                          QStringLiteral("Status out of the key."));
        const QCommandLineOption registerFiles(
            QStringLiteral("register"),
            QStringLiteral(
                "Register the files not registered yet, as the format check would (synthetic months)."));
        const QCommandLineOption skipUnchecked(
            QStringLiteral("skip-unchecked"),
            QStringLiteral("Pass over the files not checked, changed since their check or already loaded."));
        const QCommandLineOption debtors(QStringLiteral("debtors"),
                                         QStringLiteral("Load the debtors of one kind instead: URF or FIF."),
                                         QStringLiteral("KIND"));
        const QCommandLineOption period = PeriodOption(QStringLiteral("Reporting period."));
        const QCommandLineOption stateDate(QStringLiteral("state-date"), QStringLiteral("State date."),
                                           QStringLiteral("DD.MM.YYYY"));
        db.addTo(parser);
        parser.addOptions({oktmo, grouping, noOkved, noCategory, noStatus, registerFiles, skipUnchecked,
                           debtors, period, stateDate});
        parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder of the files."));
        ParseCommandLine(parser, app);

        // The whole command line is checked before the database is opened: its values, then what they name.
        TLoadOrder order;
        const TRunnerPeriod reporting = PeriodValue(parser, period);
        order.Month = reporting.Month;
        order.Year = reporting.Year;
        order.StateDate = DateValue(parser, stateDate);
        order.Options.OwnOktmoCode = OktmoValue(parser, oktmo);
        order.Options.GroupingLength = IntegerValue(parser, grouping, 2, 6);
        order.Options.OkvedDetail = !parser.isSet(noOkved);
        order.Options.CategoryDetail = !parser.isSet(noCategory);
        order.Options.StatusDetail = !parser.isSet(noStatus);
        const QString debtorKind = parser.value(debtors);
        if (parser.isSet(debtors) && debtorKind != QLatin1String("URF") && debtorKind != QLatin1String("FIF"))
            throw ERunnerUsage(
                QStringLiteral("Неверное значение --debtors \"%1\": ожидается URF или FIF.").arg(debtorKind));
        db.check(parser);
        order.Folder = FolderArgument(parser) + QLatin1Char('/');
        order.Prefix = TerritoryPrefix(order.Options.OwnOktmoCode, 0);

        TDbContext ctx;
        db.open(parser, ctx);
        if (parser.isSet(debtors))
            return loadDebtors(ctx, order,
                               debtorKind == QLatin1String("URF") ? TDebtorKind::Legal : TDebtorKind::Individual);
        TConsoleHost host(ctx, order, parser.isSet(skipUnchecked), parser.isSet(registerFiles));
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
        // A stopped load's last file is the one it stopped at; the others were passed over.
        for (std::size_t i = 0; i < end.PassedOver.size(); ++i) {
            const TPassedFile& file = end.PassedOver[i];
            const bool stoppedHere = !loaded && i + 1 == end.PassedOver.size();
            std::printf("%s \"%s\": %s\n", stoppedHere ? "stopped at" : "passed over",
                        file.Name.toUtf8().constData(),
                        QString(file.Reason)
                            .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                            .toUtf8()
                            .constData());
        }
        if (terminated)
            return 128 + os::TerminationSignals::received();
        if (!loaded)
            return 1;
        return end.PassedOver.empty() ? 0 : 2;
    });
}
