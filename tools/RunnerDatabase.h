#pragma once

#include "core/EVetlan.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Log.h"
#include "core/uDbContext.h"
#include "tools/RunnerOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

// The options by which every runner reaches a database, and the opening they lead to: the program
// folder, its log, its query key and the connection, as the program has them.
class TRunnerDatabase
{
public:
    explicit TRunnerDatabase(const QString& appHelp)
        : database(QStringLiteral("database"), QStringLiteral("Database."), QStringLiteral("PATH")),
          user(QStringLiteral("user"), QStringLiteral("User."), QStringLiteral("NAME"),
               QStringLiteral("SYSDBA")),
          // The embedded engine takes any password; a server needs the user's own.
          password(QStringLiteral("password"), QStringLiteral("Password."), QStringLiteral("TEXT"),
                   QStringLiteral("x")),
          appDir(QStringLiteral("app"), appHelp, QStringLiteral("FOLDER"), QStringLiteral(VETLAN_APP_DIR))
    {
    }

    void addTo(QCommandLineParser& parser) const { parser.addOptions({database, user, password, appDir}); }
    bool isSet(const QCommandLineParser& parser) const { return parser.isSet(database); }
    // Before anything is opened: the database is given, a local one exists, and so does the program
    // folder.
    void check(const QCommandLineParser& parser) const
    {
        const QString path = RequiredValue(parser, database);
        // "host:path" is a server's; a local path has no colon before its first separator.
        const qsizetype colon = path.indexOf(QLatin1Char(':'));
        const bool remote = colon > 1 && !path.left(colon).contains(QLatin1Char('/'));
        if (!remote && !QFileInfo(path).isFile())
            throw EVetlan(QStringLiteral("Не найден файл базы данных %1 (--database).").arg(path));
        if (!QFileInfo(parser.value(appDir)).isDir())
            throw EVetlan(QStringLiteral("Не найдена папка программы %1 (--app).").arg(parser.value(appDir)));
    }

    void open(const QCommandLineParser& parser, TDbContext& ctx) const
    {
        ctx.appPath = QDir(parser.value(appDir)).absolutePath() + QLatin1Char('/');
        StartRunnerLog(ctx.appPath + QStringLiteral("Logs/Log.log"));
        if (!InstallSqlDecryptor(ctx))
            throw EVetlan(QStringLiteral("Нет файла SqlKey.ini в ") + ctx.appPath);
        RunStep(QStringLiteral("Подключение к базе данных ") + parser.value(database), [&] {
            ctx.fibdbVetlan.connect({parser.value(database), parser.value(user), parser.value(password), {}});
        });
    }

private:
    QCommandLineOption database, user, password, appDir;
};
