// Checks the tax-service files of a folder against the reference books of a database, through the same
// check as its window, and registers every file that passes, so that vetlan-load takes it:
//
//   vetlan-check --database PATH [--user NAME --password TEXT] [--app FOLDER] [--oktmo CODE]
//                [--period MM.YYYY] [--repeat yes|no] <folder>
//
// The files are the folder's TAX*.txt of the territory of --oktmo, of the period when it is given (the
// month and year their names carry). A file already checked is checked again with --repeat yes and
// passed over otherwise. Prints each error, then a line with the files that passed and failed; exits 0
// only when none failed. A folder that cannot be read, or holds no file of the territory and the period, is
// refused with exit 1; a command line it cannot use, with exit 2.
#include "core/EVetlan.h"
#include "core/uCommonProcs_Log.h"
#include "core/uDbContext.h"
#include "intake/uCommonProcs_OktmoRecoding.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/uFormatCheck.h"
#include "intake/uOktmoRecoding.h"
#include "tools/RunnerDatabase.h"
#include "tools/RunnerOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

void print(FILE* to, const QString& text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    std::fprintf(to, "%s\n", line.simplified().toUtf8().constData());
    std::fflush(to);
}

class TConsoleHost : public ICheckHost
{
public:
    explicit TConsoleHost(bool repeat) : m_repeat(repeat) {}
    TRepeatAnswer askRepeat(const QString& text) override
    {
        print(stderr, text);
        return m_repeat ? TRepeatAnswer::YesToAll : TRepeatAnswer::NoToAll;
    }
    void fileFailed(const QString& text) override { print(stdout, text); }

private:
    bool m_repeat;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunRunner([&app] {
        QCommandLineParser parser;
        parser.setApplicationDescription(QStringLiteral("Checks a folder of tax-service files"));
        const TRunnerDatabase db(QStringLiteral("Program folder (query files, key, OLD_NEW.KOD)."));
        const QCommandLineOption oktmo =
            OwnOktmoOption(QStringLiteral("Own ОКТМО code: the territory of the files."));
        const QCommandLineOption period = PeriodOption(QStringLiteral("Only the files of this period."));
        const QCommandLineOption repeat(QStringLiteral("repeat"),
                                        QStringLiteral("Check files already checked again: yes or no."),
                                        QStringLiteral("yes|no"), QStringLiteral("no"));
        db.addTo(parser);
        parser.addOptions({oktmo, period, repeat});
        parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder of the files."));
        ParseCommandLine(parser, app);

        const QString repeatValue = parser.value(repeat).toLower();
        if (repeatValue != QStringLiteral("yes") && repeatValue != QStringLiteral("no"))
            throw ERunnerUsage(QStringLiteral("Неверное значение --repeat \"%1\": ожидается yes или no.")
                                   .arg(parser.value(repeat)));
        const QString prefix = TerritoryPrefix(OktmoValue(parser, oktmo), 0);
        // The names carry the period as MMYY from their 16th character.
        QString periodText;
        if (parser.isSet(period)) {
            const TRunnerPeriod p = PeriodValue(parser, period);
            periodText = QStringLiteral("%1%2")
                             .arg(p.Month, 2, 10, QLatin1Char('0'))
                             .arg(p.Year % 100, 2, 10, QLatin1Char('0'));
        }
        db.check(parser);
        // A run that checked nothing is no success: the folder's own fault is told, in the system's words.
        const QDir dir(FolderArgument(parser));
        QStringList paths;
        for (const QString& name : TaxFileNames(dir.absolutePath(), prefix)) {
            if (periodText.isEmpty() || name.mid(15, 4) == periodText)
                paths << dir.absoluteFilePath(name);
        }
        if (paths.isEmpty())
            throw EVetlan(parser.isSet(period)
                              ? QStringLiteral("В указанной директории нет файлов из ФНС за период %1")
                                    .arg(parser.value(period))
                              : QStringLiteral("В указанной директории нет файлов из ФНС"));

        TDbContext ctx;
        db.open(parser, ctx);
        TOktmoRecodingTable recoding;
        LoadOktmoRecoding(ctx, recoding);
        TConsoleHost host(repeatValue == QStringLiteral("yes"));
        TFormatCheck check(ctx, host, recoding);
        // An error of one file fails that file; one that ends the run is the books' or the database's.
        RunStep(QStringLiteral("Проверка файлов ФНС"), [&] { check.run(paths); });
        LogOktmoRecoding(recoding);
        for (const QString& line : TFormatCheck::findingLines(check.findings()))
            print(stdout, line);
        print(stdout, QStringLiteral("Файлов прошли контроль: %1, не прошли контроль: %2")
                          .arg(check.passedFiles())
                          .arg(check.failedFiles()));
        return check.failedFiles() == 0 ? 0 : 1;
    });
}
