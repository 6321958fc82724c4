/*
 * Gives a test a database server by way of a shell script: the constructor runs its start command
 * and reads the KEY=value lines it prints, the destructor runs stop on the same folder. A failed
 * start does not throw but leaves a text in m_failure, so a caller asks isRunning() before using
 * the address, port or password. Each run of the script blocks the calling thread until it ends or
 * 60 seconds pass.
 */
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What one run of scripts/fbserver.sh gave.
struct FbServerRun
{
    // Stays -1 for a script that could not be started, ran out of time or crashed.
    int exitCode = -1;
    QString out, err;
};

// Runs scripts/fbserver.sh with the extra environment; the server it starts stops with this process.
inline FbServerRun RunFbServerScript(const QStringList& args, const QProcessEnvironment& extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FB_OWNER_PID"), QString::number(QCoreApplication::applicationPid()));
    // Applied last, so a caller's value wins even over FB_OWNER_PID: a test can tie the server to
    // another process than itself.
    for (const QString& name : extra.keys())
        env.insert(name, extra.value(name));
    QProcess script;
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("bash"),
                 QStringList{QStringLiteral(VETLAN_SOURCE_DIR "/scripts/fbserver.sh")} + args);
    FbServerRun run;
    if (!script.waitForFinished(60000)) {
        script.kill();
        // Waits for the kill to take effect, as a QProcess must not be destroyed while its child
        // runs.
        script.waitForFinished();
        run.err = QStringLiteral("fbserver.sh did not finish");
        return run;
    }
    run.exitCode = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    run.out = QString::fromLocal8Bit(script.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(script.readAllStandardError());
    return run;
}

// A Firebird server of the test's own on loopback (scripts/fbserver.sh), stopped with the object.
// Its folder also holds the databases it serves.
class PrivateServer
{
public:
    static bool available() { return QFile::exists(QStringLiteral("/usr/sbin/firebird")); }

    PrivateServer() : m_root(m_dir.filePath(QStringLiteral("server")))
    {
        const FbServerRun run = RunFbServerScript({QStringLiteral("start"), m_root});
        if (run.exitCode != 0) {
            m_failure = run.err.isEmpty() ? QStringLiteral("fbserver.sh start failed") : run.err;
            return;
        }
        // The lines may come in any order and unknown ones are passed over: "PORT=3051" gives
        // 3051. A missing PID or PORT leaves 0 and is no failure, unlike a missing address or
        // password.
        for (const QString& line : run.out.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("PID=")))
                m_pid = line.mid(4).toLongLong();
            else if (line.startsWith(QLatin1String("PORT=")))
                m_port = line.mid(5).toInt();
            else if (line.startsWith(QLatin1String("SERVER=")))
                m_address = line.mid(7);
            else if (line.startsWith(QLatin1String("PASSWORD=")))
                m_sysdbaPassword = line.mid(9);
        }
        if (m_address.isEmpty() || m_sysdbaPassword.isEmpty())
            m_failure = QStringLiteral("fbserver.sh printed no address or password: ") + run.out;
    }
    // Runs after a failed start too, as m_root is set before the start.
    ~PrivateServer() { RunFbServerScript({QStringLiteral("stop"), m_root}); }
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    bool isRunning() const { return m_failure.isEmpty(); }
    QString failure() const { return m_failure; }
    QString folder() const { return m_root; }
    qint64 pid() const { return m_pid; }
    int port() const { return m_port; }
    QString sysdbaPassword() const { return m_sysdbaPassword; }
    // The name a client opens a database of the server by.
    QString remoteName(const QString& path) const { return m_address + QLatin1Char(':') + path; }

    // The user, in the role OPERATOR of the database, gets the password.
    bool setOperator(const QString& database, const QString& name, const QString& password) const
    {
        return RunFbServerScript({QStringLiteral("user"), m_root, database, name, password}).exitCode == 0;
    }

private:
    // Must stay declared before m_root, whose initialiser asks it for a path. The folder is
    // removed after the destructor's body has run stop.
    QTemporaryDir m_dir;
    QString m_root, m_address, m_sysdbaPassword, m_failure;
    qint64 m_pid = 0;
    int m_port = 0;
};
