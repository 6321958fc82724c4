#pragma once

#include "core/EVetlan.h"

#include <QDate>
#include <QString>

#include <functional>

class QCommandLineOption;
class QCommandLineParser;
class QCoreApplication;

// The checks of the runners' command lines, made before a runner touches a file or the database. Each
// refusal names the option and its value in the program's words.

// A command line the runner refuses; it exits 2.
class ERunnerUsage : public EVetlan
{
public:
    using EVetlan::EVetlan;
};

// The options of the territory and the period, which the runners of tax files share.
QCommandLineOption OwnOktmoOption(const QString& help);
QCommandLineOption PeriodOption(const QString& help);

// --help prints the help and exits 0; an unknown option or a missing value is refused with the parser's
// text.
void ParseCommandLine(QCommandLineParser& parser, const QCoreApplication& app);

// The value of an option the runner cannot do without: given, or its default.
QString RequiredValue(const QCommandLineParser& parser, const QCommandLineOption& option);

struct TRunnerPeriod
{
    int Month = 0, Year = 0;
};
// "MM.YYYY", the month 1 to 12, the year 2000 to 2099.
TRunnerPeriod PeriodValue(const QCommandLineParser& parser, const QCommandLineOption& option);
// "DD.MM.YYYY", a date that exists.
QDate DateValue(const QCommandLineParser& parser, const QCommandLineOption& option);
int IntegerValue(const QCommandLineParser& parser, const QCommandLineOption& option, int min, int max);
// An ОКТМО code "NN NNN NNN", or its 8 digits, or 11 (the first 8 taken), in that layout.
QString OktmoValue(const QCommandLineParser& parser, const QCommandLineOption& option);
// A record ID: 32 hexadecimal digits.
QString RecordIdValue(const QCommandLineParser& parser, const QCommandLineOption& option);
// The one positional argument, named by what it is ("файл базы данных").
QString SinglePositional(const QCommandLineParser& parser, const QString& what);
// The one positional argument, a folder that exists and can be read.
QString FolderArgument(const QCommandLineParser& parser);

// Runs one step of a runner's job: an engine error it raises is told with the step it interrupted
// ("Подключение к базе данных …: <the engine's text>"), never bare.
void RunStep(const QString& operation, const std::function<void()>& step);
// Runs a runner's job and gives its exit code: a refused command line is told and gives 2, any other error
// is told, logged and gives 1.
int RunRunner(const std::function<int()>& job);
// The log of the program folder, which the runner's errors go to from now on; before it, a refusal is only
// told, so that a command line refused writes nothing.
void StartRunnerLog(const QString& path);
// A line on the standard error, in UTF-8.
void TellError(const QString& text);
