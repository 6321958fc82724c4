/*
 * Turns the words of a command line into checked values and the errors of a job into exit codes.
 * ParseCommandLine has to run before the value readers, which ask the parser for what it found.
 * The typed option readers take their text from RequiredValue and throw ERunnerUsage when it does
 * not fit. RunRunner stands around the whole job and catches those throws, while RunStep, used
 * inside the job, puts the name of a step before an engine error. StartRunnerLog sets the flag by
 * which RunRunner decides whether an error also goes to the log.
 */
#include "tools/RunnerOptions.h"

#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Text.h"
#include "platform/fb/Error.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>

namespace {

bool logStarted = false;

QString optionName(const QCommandLineOption& option)
{
    return QStringLiteral("--") + option.names().front();
}

[[noreturn]] void refuse(const QCommandLineOption& option, const QString& value, const QString& expected)
{
    // The three texts go into one arg() call, which fills the places in a single pass: a typed
    // value such as "%3" is shown as it is and not filled in again.
    throw ERunnerUsage(
        QStringLiteral("Неверное значение %1 \"%2\": %3").arg(optionName(option), value, expected));
}

} // namespace

void StartRunnerLog(const QString& path)
{
    SetLogFileName(path);
    logStarted = true;
}

void TellError(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

QCommandLineOption OwnOktmoOption(const QString& help)
{
    // The demo region's, as the setting OKTMO_CODE of the demo database.
    return QCommandLineOption(QStringLiteral("oktmo"), help, QStringLiteral("CODE"),
                              QStringLiteral("65 000 000"));
}

QCommandLineOption PeriodOption(const QString& help)
{
    return QCommandLineOption(QStringLiteral("period"), help, QStringLiteral("MM.YYYY"));
}

void ParseCommandLine(QCommandLineParser& parser, const QCoreApplication& app)
{
    // The parser's own refusals and help in Russian, as the program's Qt texts.
    static QTranslator qtTexts;
    // The translator is static because the application keeps only a pointer to it after this
    // function returns. When the texts cannot be loaded, the parser's messages simply stay
    // untranslated.
    if (qtTexts.isEmpty() && qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    const QCommandLineOption help = parser.addHelpOption();
    // parse() and not process(), which would print the error and end the process itself; thrown,
    // the refusal reaches RunRunner and its exit code. An unknown option is refused even when
    // --help stands beside it.
    if (!parser.parse(app.arguments()))
        throw ERunnerUsage(parser.errorText());
    if (parser.isSet(help))
        parser.showHelp(0);
}

QString RequiredValue(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    // Only an option that is neither given nor has a default is refused here. One given with empty
    // text passes, and its emptiness is left to the caller.
    if (!parser.isSet(option) && option.defaultValues().isEmpty())
        throw ERunnerUsage(QStringLiteral("Не задан параметр %1.").arg(optionName(option)));
    return parser.value(option);
}

TRunnerPeriod PeriodValue(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    const QString value = RequiredValue(parser, option);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d{2})\\.(\\d{4})$")).match(value);
    TRunnerPeriod period;
    if (m.hasMatch()) {
        period.Month = m.captured(1).toInt();
        period.Year = m.captured(2).toInt();
    }
    // Text that does not match leaves the month at 0, so this one test refuses both a wrong layout
    // and a wrong number: "1.2024" fails with month 0, "13.2024" with month 13.
    if (period.Month < 1 || period.Month > 12 || period.Year < 2000 || period.Year > 2099)
        refuse(option, value,
               QStringLiteral("ожидается период ММ.ГГГГ, месяц от 01 до 12, год от 2000 до 2099."));
    return period;
}

QDate DateValue(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    const QString value = RequiredValue(parser, option);
    // An impossible day gives an invalid date, so "31.02.2024" is refused like malformed text.
    const QDate date = QDate::fromString(value, QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        refuse(option, value, QStringLiteral("ожидается существующая дата ДД.ММ.ГГГГ."));
    return date;
}

int IntegerValue(const QCommandLineParser& parser, const QCommandLineOption& option, int min, int max)
{
    const QString value = RequiredValue(parser, option);
    bool ok = false;
    // Text that overflows int also clears ok; both bounds are themselves allowed.
    const int number = value.toInt(&ok);
    if (!ok || number < min || number > max)
        refuse(option, value, QStringLiteral("ожидается целое число от %1 до %2.").arg(min).arg(max));
    return number;
}

QString OktmoValue(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    const QString value = RequiredValue(parser, option);
    const QString code = OktmoCodeLaidOut(value);
    if (code.isEmpty())
        refuse(option, value, QStringLiteral("ожидается код ОКТМО вида NN NNN NNN (или 8 либо 11 цифр)."));
    return code;
}

QString RecordIdValue(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    const QString value = RequiredValue(parser, option);
    static const QRegularExpression id(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    if (!id.match(value).hasMatch())
        refuse(option, value, QStringLiteral("ожидается идентификатор из 32 шестнадцатеричных цифр."));
    return value.toUpper();
}

QString SinglePositional(const QCommandLineParser& parser, const QString& what)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        throw ERunnerUsage(QStringLiteral("Не задан аргумент: %1.").arg(what));
    if (positional.size() > 1)
        throw ERunnerUsage(
            QStringLiteral("Лишние аргументы: %1 (ожидается один: %2).").arg(positional.mid(1).join(u' '), what));
    return positional.front();
}

QString FolderArgument(const QCommandLineParser& parser)
{
    const QString folder = QDir(SinglePositional(parser, QStringLiteral("директория с файлами"))).absolutePath();
    // Opening the folder tests at once that it exists and can be read. A failure is a plain
    // EVetlan, so it exits 1, while a missing argument exits 2.
    DIR* const listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        throw EVetlan(
            QStringLiteral("Не удалось открыть директорию %1: %2")
                .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(errno))));
    ::closedir(listing);
    return folder;
}

void RunStep(const QString& operation, const std::function<void()>& step)
{
    try {
        step();
    } catch (const fb::Error& e) {
        // Only engine errors are reworded; any other exception passes through unchanged.
        throw EVetlan(operation + QStringLiteral(": ") + ErrorMessage(e));
    }
}

int RunRunner(const std::function<int()>& job)
{
    QString text;
    try {
        return job();
    } catch (const ERunnerUsage& e) {
        TellError(e.message());
        return 2;
    } catch (const std::exception& e) {
        text = ErrorMessage(e);
    }
    // Standard error comes first, so the text is already told before the log is touched.
    TellError(text);
    if (logStarted)
        WriteLog(text);
    return 1;
}
