// Checks the tax-service files of a folder against the reference books of a database, through the same
// check as its window, and registers every file that passes, so that vetlan-load takes it:
//
//   vetlan-check --database PATH [--user NAME --password TEXT] [--app FOLDER] [--oktmo CODE]
//                [--period MM.YYYY] [--repeat yes|no] <folder>
//
// The files are the folder's TAX*.txt of the territory of --oktmo, of the period when it is given (the
// month and year their names carry). A file already checked is checked again with --repeat yes and
// passed over otherwise. Prints each error, then a line with the files that passed and failed; exits 0
// only when none failed.
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Log.h"
#include "core/uDbContext.h"
#include "intake/uCommonProcs_OktmoRecoding.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/uFormatCheck.h"
#include "intake/uOktmoRecoding.h"
#include "tools/RunnerDatabase.h"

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
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Checks a folder of tax-service files"));
    parser.addHelpOption();
    const TRunnerDatabase db(QStringLiteral("Program folder (query files, key, OLD_NEW.KOD)."));
    const QCommandLineOption oktmo(QStringLiteral("oktmo"),
                                   QStringLiteral("Own ОКТМО code: the territory of the files."),
                                   QStringLiteral("CODE"), QStringLiteral("65 000 000"));
    const QCommandLineOption period(QStringLiteral("period"),
                                    QStringLiteral("Only the files of this period."),
                                    QStringLiteral("MM.YYYY"));
    const QCommandLineOption repeat(QStringLiteral("repeat"),
                                    QStringLiteral("Check files already checked again: yes or no."),
                                    QStringLiteral("yes|no"), QStringLiteral("no"));
    db.addTo(parser);
    parser.addOptions({oktmo, period, repeat});
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder of the files."));
    parser.process(app);
    const QString repeatValue = parser.value(repeat).toLower();
    if (parser.positionalArguments().size() != 1 || !db.isSet(parser) ||
        (repeatValue != QStringLiteral("yes") && repeatValue != QStringLiteral("no")))
        parser.showHelp(2);

    try {
        TDbContext ctx;
        db.open(parser, ctx);

        const QDir dir(parser.positionalArguments().front());
        // The names carry the period as MMYY from their 16th character.
        const QStringList mmYyyy = parser.value(period).split(QLatin1Char('.'));
        const QString periodText =
            parser.isSet(period) ? mmYyyy.value(0) + mmYyyy.value(1).right(2) : QString();
        QStringList paths;
        for (const QString& name :
             TaxFileNames(dir.absolutePath(), TerritoryPrefix(parser.value(oktmo), 0))) {
            if (periodText.isEmpty() || name.mid(15, 4) == periodText)
                paths << dir.absoluteFilePath(name);
        }

        TOktmoRecodingTable recoding;
        LoadOktmoRecoding(ctx, recoding);
        TConsoleHost host(repeatValue == QStringLiteral("yes"));
        TFormatCheck check(ctx, host, recoding);
        check.run(paths);
        LogOktmoRecoding(recoding);
        for (const QString& line : TFormatCheck::findingLines(check.findings()))
            print(stdout, line);
        print(stdout, QStringLiteral("Файлов прошли контроль: %1, не прошли контроль: %2")
                          .arg(check.passedFiles())
                          .arg(check.failedFiles()));
        return check.failedFiles() == 0 ? 0 : 1;
    } catch (const EVetlan& e) {
        print(stderr, e.message());
        WriteLog(e.message());
    } catch (const std::exception& e) {
        const QString text = ErrorMessage(e);
        print(stderr, text);
        WriteLog(text);
    }
    return 1;
}
