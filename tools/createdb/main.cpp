// Creates a fresh database from the schema beside the program: vetlan-createdb [--demo] <file>
#include "core/EVetlan.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCreateDatabase.h"
#include "platform/fb/Database.h"
#include "platform/text/IniFile.h"
#include "tools/RunnerOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The job throws instead of exiting, and RunRunner turns the throw into the exit code.
    // StartRunnerLog is not called here, so the job itself starts no log for its errors.
    return RunRunner([&app] {
        QCommandLineParser parser;
        parser.setApplicationDescription(
            QStringLiteral("Creates a database from the schema beside the program"));
        const QCommandLineOption demoOption(QStringLiteral("demo"),
                                            QStringLiteral("With the demo region's data."));
        parser.addOption(demoOption);
        parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Database file to create."));
        ParseCommandLine(parser, app);
        const QString file = SinglePositional(parser, QStringLiteral("файл базы данных"));
        const bool demo = parser.isSet(demoOption);

        fb::useLockFolderIfUnset(AppPath() + QStringLiteral("fblock"));
        // An engine error comes out with the file named before it, and the throw skips everything
        // below, so DB.ini is not touched and "Created" is not printed.
        RunStep(QStringLiteral("Создание базы данных ") + file,
                [&] { CreateVetlanDatabase(file, AppPath() + QStringLiteral("db"), demo); });
        // A demo installation starts as on a first run: the region is cleaned up once.
        if (demo) {
            text::IniFile ini(AppPath() + QStringLiteral("DB.ini"));
            // A DB.ini that already has a Path is left as it is. The writes are chained, so the
            // first that fails stops the rest. A failure is only reported: the database exists by
            // then, and the exit code stays 0.
            if (!ini.valueExists(u"DB", u"Path") &&
                !(ini.writeString(u"DB", u"Path", QStringLiteral("DB\\Vetlan.fdb")) &&
                  ini.writeString(u"DB", u"Region", QStringLiteral("65 Зареченская область")) &&
                  ini.writeInteger(u"DB", u"Cleared", 0)))
                std::fprintf(stderr, "Cannot write %s\n", qPrintable(ini.fileName()));
        }
        std::printf("Created %s\n", file.toUtf8().constData());
        return 0;
    });
}
