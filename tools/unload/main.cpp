// Writes a file for the tax service through the same code as the unloading dialogs, with the sender's
// details, year and number from the settings:
//
//   vetlan-unload --database PATH [--user NAME --password TEXT] [--app FOLDER] --folder FOLDER --month M
//                 t02 --territory CODE
//   vetlan-unload ... t01
//
// Prints the file written (and for t01 the number of benefits stamped). A refused setting, an existing file
// (a question answered No) or a value the file cannot carry goes to the standard error and the log (exit
// 1); a command line it cannot use, to the standard error (exit 2).
#include "analysis/uTaxUnloading.h"
#include "core/EVetlan.h"
#include "core/uDbContext.h"
#include "tools/RunnerDatabase.h"
#include "tools/RunnerOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunRunner([&app] {
        QCommandLineParser parser;
        parser.setApplicationDescription(QStringLiteral("Writes a T02 or T01 file for the tax service"));
        const TRunnerDatabase db(QStringLiteral("Program folder (query files, key)."));
        const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("Folder of the file."),
                                        QStringLiteral("FOLDER"));
        const QCommandLineOption month(QStringLiteral("month"), QStringLiteral("Reporting month, 1 to 12."),
                                       QStringLiteral("M"));
        const QCommandLineOption territory(QStringLiteral("territory"),
                                           QStringLiteral("ОКТМО code of the T02."), QStringLiteral("CODE"));
        db.addTo(parser);
        parser.addOptions({folder, month, territory});
        parser.addPositionalArgument(QStringLiteral("kind"), QStringLiteral("t02 or t01"));
        ParseCommandLine(parser, app);

        const QString kind = SinglePositional(parser, QStringLiteral("вид файла (t02 или t01)")).toLower();
        if (kind != QLatin1String("t02") && kind != QLatin1String("t01"))
            throw ERunnerUsage(QStringLiteral("Вид файла должен быть t02 или t01, а не %1.").arg(kind));
        const bool t02 = kind == QLatin1String("t02");
        const QString code = t02 ? OktmoValue(parser, territory) : QString();
        if (!t02 && parser.isSet(territory))
            throw ERunnerUsage(QStringLiteral("Файл t01 выгружается без --territory."));
        const int m = IntegerValue(parser, month, 1, 12);
        const QString dir = QDir(RequiredValue(parser, folder)).absolutePath();
        if (!QFileInfo(dir).isDir())
            throw EVetlan(
                QStringLiteral("Не найдена папка %1 (--folder).").arg(QDir::toNativeSeparators(dir)));
        db.check(parser);

        TDbContext ctx;
        db.open(parser, ctx);
        TUnloadingParams params = ReadUnloadingParams(ctx, QDate::currentDate());
        params.month = m - 1;
        if (const QString refused = CheckUnloadingParams(params); !refused.isEmpty())
            throw EVetlan(refused + QStringLiteral(" Поля берутся из настроек UNLOAD_*."));
        TUnloadingHost host;
        host.now = [] {
            return QDateTime::currentDateTime();
        };
        host.appVersion = QStringLiteral(VETLAN_VERSION);
        // Without a user to ask, an existing file is never replaced.
        host.replaceExisting = [](const QString&) {
            return false;
        };
        const TUnloadingResult result =
            t02 ? UnloadOktmo(ctx, params, code, dir, host) : UnloadTaxBenefits(ctx, params, dir, host);
        if (!result.written)
            throw EVetlan(QStringLiteral("Файл %1 уже есть, он не заменён.")
                              .arg(QDir::toNativeSeparators(result.path)));
        std::printf("%s\n", QDir::toNativeSeparators(result.path).toUtf8().constData());
        if (t02) {
            for (const QString& e : result.errors)
                std::fprintf(
                    stderr, "%s",
                    QString(e).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8().constData());
        } else {
            std::printf("Количество записей: %d\n", result.count);
        }
        return 0;
    });
}
