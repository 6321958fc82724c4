#include "SignalChild.h"
#include "core/uCreateDatabase.h"
#include "platform/fb/Database.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/text/IniFile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>

// The program itself under a real X server with a window manager: offscreen rendering shows
// nothing of how a window's size settles between the program and the window manager.

namespace {

constexpr int kScreenWidth = 1280;
// How long the X server and the window manager may take to start, and the program to end once closed: a
// hang fails, a loaded machine does not.
constexpr int kStartMs = 60000;
constexpr int kEndMs = 30000;
const QString kScreen = QStringLiteral("1280x800x24");

// A process of this test, ended with the test.
class Child
{
public:
    QProcess process;

    ~Child()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// Xvfb on a display it picks itself, with openbox on it.
class X11Session
{
public:
    QString display;

    // home: the window manager's own, so that it runs with the system's settings.
    QString start(const QString& home)
    {
        m_server.process.start(QStringLiteral("Xvfb"),
                               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), kScreen, QStringLiteral("-nolisten"),
                                QStringLiteral("tcp")});
        // Each may take long on a loaded machine, and a broken one never comes: a minute each.
        QByteArray number;
        QElapsedTimer wait;
        wait.start();
        while (!number.contains('\n') && wait.elapsed() < kStartMs &&
               m_server.process.state() != QProcess::NotRunning) {
            m_server.process.waitForReadyRead(1000);
            number += m_server.process.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return QStringLiteral("Xvfb did not start: ") +
                   QString::fromLocal8Bit(m_server.process.readAllStandardError());
        display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

        QProcessEnvironment wmEnv = environment();
        wmEnv.insert(QStringLiteral("HOME"), home);
        wmEnv.remove(QStringLiteral("XDG_CONFIG_HOME"));
        m_wm.process.setProcessEnvironment(wmEnv);
        m_wm.process.start(QStringLiteral("openbox"), {});
        // The window manager is up once it answers for the desktops.
        wait.restart();
        while (wait.elapsed() < kStartMs) {
            if (xdotool({QStringLiteral("get_num_desktops")}).has_value())
                return {};
            if (m_wm.process.state() == QProcess::NotRunning)
                return QStringLiteral("openbox ended: ") +
                       QString::fromLocal8Bit(m_wm.process.readAllStandardError());
            // Waits for its end, not a sleep: only a wait tells QProcess that a child has ended.
            m_wm.process.waitForFinished(100);
        }
        return QStringLiteral("openbox did not start within a minute");
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        return env;
    }

    // The output of xdotool, nothing when it fails.
    std::optional<QString> xdotool(const QStringList& args) const
    {
        return run(QStringLiteral("xdotool"), args);
    }

    // The width of the widest shown window with the program's caption, 0 when there is none.
    int widestWindow(const QString& caption) const
    {
        const auto out = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--name"), QLatin1Char('^') + caption + QLatin1Char('$'),
                                  QStringLiteral("getwindowgeometry"), QStringLiteral("%@")});
        if (!out)
            return 0;
        static const QRegularExpression geometry(QStringLiteral("Geometry: (\\d+)x(\\d+)"));
        int widest = 0;
        for (auto it = geometry.globalMatch(*out); it.hasNext();)
            widest = std::max(widest, it.next().captured(1).toInt());
        return widest;
    }

    // The shown window of the program with this caption narrower than the screen's half: the
    // splash. xdotool's search passes it over; xwininfo lists it.
    QString shownSplash(const QString& caption) const
    {
        const auto tree = run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        if (!tree)
            return {};
        const QRegularExpression line(
            QStringLiteral("(0x[0-9a-f]+) \"%1\": \\(\"pVetlan\" [^)]*\\)\\s+(\\d+)x").arg(caption));
        for (auto it = line.globalMatch(*tree); it.hasNext();) {
            const auto m = it.next();
            const int width = m.captured(2).toInt();
            if (width > 1 && width < kScreenWidth / 2 && isShown(m.captured(1)))
                return m.captured(1);
        }
        return {};
    }

    // The shown windows of the program with this caption.
    QStringList windows(const QString& caption) const
    {
        const auto out = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--name"), QLatin1Char('^') + caption + QLatin1Char('$')});
        return out ? out->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
    }

    // A property of a window as xprop prints it; nothing when xprop fails.
    std::optional<QString> property(const QString& window, const QString& name) const
    {
        return run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, name});
    }

    // The lines of the window tree that name the program's windows.
    QString programWindows() const
    {
        const auto tree = run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        if (!tree)
            return QStringLiteral("(xwininfo failed)");
        QStringList lines = tree->split(QLatin1Char('\n')).filter(QStringLiteral("(\"pVetlan\""));
        for (QString& line : lines)
            line = line.trimmed();
        return lines.join(QLatin1Char('\n'));
    }

    bool isShown(const QString& window) const
    {
        const auto info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        return info && info->contains(QStringLiteral("Map State: IsViewable"));
    }

private:
    std::optional<QString> run(const QString& tool, const QStringList& args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(tool, args);
        if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    Child m_server, m_wm;
};

void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

// A program folder of its own: the built program, its files and the demo database.
void installProgram(const QString& appPath)
{
    const QString tree = QStringLiteral(VETLAN_APP_DIR "/");
    for (const char* name : {"pVetlan", "Installation.ini", "SqlKey.ini"})
        ASSERT_TRUE(QFile::copy(tree + QLatin1String(name), appPath + QLatin1String(name))) << name;
    for (const char* dir : {"query", "Reports"})
        copyTree(tree + QLatin1String(dir) + QLatin1Char('/'),
                 appPath + QLatin1String(dir) + QLatin1Char('/'));
    const QString db = appPath + QStringLiteral("DB/Vetlan.fdb");
    QDir().mkpath(appPath + QStringLiteral("DB"));
    CreateVetlanDatabase(db, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
    text::IniFile ini(appPath + QStringLiteral("DB.ini"));
    ASSERT_TRUE(ini.writeString(u"DB", u"Path", db));
}

// The row count of every table of the database, by name; opening it is the first check.
std::map<QString, qint64> tableCounts(const QString& path)
{
    fb::Database db;
    db.connect({path, QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
    fb::Transaction t(db);
    t.start();
    QStringList tables;
    {
        fb::Statement q(db, t);
        q.prepare(QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                                 "where rdb$system_flag = 0 and rdb$view_blr is null"));
        q.open();
        while (q.fetch())
            tables << q.value(0).toString();
    }
    std::map<QString, qint64> counts;
    for (const QString& table : tables) {
        fb::Statement q(db, t);
        q.prepare(QStringLiteral("select count(*) from ") + table);
        q.open();
        q.fetch();
        counts[table] = q.value(0).toInt64();
    }
    t.commit();
    return counts;
}

} // namespace

// The installed program, started on an X server of its own with a window manager.
class MainWindowX11Test : public ::testing::Test
{
protected:
    const QString caption = QStringLiteral("Ветлан");
    QTemporaryDir dir;
    X11Session x;
    Child program;
    QElapsedTimer started;

    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool
                             << " is missing: this test needs Xvfb, openbox, xdotool, xwininfo and xprop "
                             << "(scripts/install-deps.sh installs them)";
        const QString appPath = dir.path() + QLatin1Char('/');
        ASSERT_NO_FATAL_FAILURE(installProgram(appPath));
        const QString failure = x.start(dir.path());
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

        // A home and temporary folder of its own: no other running program counts as its first
        // instance.
        QProcessEnvironment env = x.environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("TMPDIR"), dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        program.process.setProcessEnvironment(env);
        program.process.setWorkingDirectory(dir.path());
        program.process.setProcessChannelMode(QProcess::MergedChannels);
        program.process.start(appPath + QStringLiteral("pVetlan"), {});
        ASSERT_TRUE(program.process.waitForStarted(10000));
        started.start();
    }

    // Closed as a user closes it, through the window manager. A loaded machine may lose the key press on
    // its way (xdotool given up on, the window not yet active): it is pressed again until the program ends.
    void TearDown() override
    {
        if (program.process.state() != QProcess::Running)
            return;
        QElapsedTimer wait;
        wait.start();
        do {
            x.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                       QLatin1Char('^') + caption + QLatin1Char('$'), QStringLiteral("windowactivate"),
                       QStringLiteral("--sync"), QStringLiteral("key"), QStringLiteral("alt+F4")});
            if (program.process.waitForFinished(3000))
                return;
        } while (wait.elapsed() < kEndMs);
        ADD_FAILURE() << "the program did not end when closed" << diagnosis();
    }

    // How the program ended and what it wrote, for a failure's message.
    std::string ended()
    {
        return "the program ended (exit code " + std::to_string(program.process.exitCode()) +
               (program.process.exitStatus() == QProcess::CrashExit ? ", by a signal" : "") +
               "): " + program.process.readAll().toStdString() + diagnosis();
    }

    // What the program shows and the end of its log, for a failure's message.
    std::string diagnosis() const
    {
        QFile log(dir.path() + QStringLiteral("/Logs/Log.log"));
        const QByteArray tail = log.open(QIODevice::ReadOnly) ? log.readAll().right(2000) : QByteArray();
        return ("\nthe program's windows:\n" + x.programWindows() +
                QStringLiteral("\nthe end of its log:\n") + QStringDecoder("windows-1251")(tail))
            .toStdString();
    }

    // Waits until the widest window of the program is at least this wide.
    void waitForWindow(int width)
    {
        QElapsedTimer wait;
        wait.start();
        while (x.widestWindow(caption) < width) {
            ASSERT_EQ(program.process.state(), QProcess::Running) << ended();
            ASSERT_LT(wait.elapsed(), 60000)
                << "no window " << width << " pixels wide within a minute" << diagnosis();
            program.process.waitForFinished(100);
        }
    }
};

// The shipped status text is wider than 200 pixels, and the first panel leaves it the room it needs; the
// window must keep the screen's width all the same. VETLAN_X11_SECONDS sets how long it is watched.
TEST_F(MainWindowX11Test, KeepsTheScreensWidthUnderAWindowManager)
{
    // The splash is the program's first window; the main window follows it maximised. The window manager
    // may map it at its own size first and maximise it a moment later, a long one on a loaded machine.
    ASSERT_NO_FATAL_FAILURE(waitForWindow(kScreenWidth));
    const int seconds = qEnvironmentVariableIsSet("VETLAN_X11_SECONDS")
                            ? qEnvironmentVariableIntValue("VETLAN_X11_SECONDS")
                            : 8;
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < seconds * 1000) {
        const int width = x.widestWindow(caption);
        ASSERT_EQ(width, kScreenWidth) << "after " << wait.elapsed() << " ms";
        program.process.waitForFinished(250);
    }
    EXPECT_EQ(program.process.state(), QProcess::Running) << ended();

    // Its frame shows the program's own picture: without one the window manager draws its default and Qt
    // its logo.
    const QStringList shown = x.windows(caption);
    ASSERT_FALSE(shown.isEmpty());
    for (const QString& window : shown) {
        const auto icon = x.property(window, QStringLiteral("_NET_WM_ICON"));
        ASSERT_TRUE(icon.has_value()) << "xprop failed";
        EXPECT_TRUE(icon->contains(QStringLiteral("Icon (16 x 16)"))) << icon->left(200).toStdString();
        EXPECT_TRUE(icon->contains(QStringLiteral("Icon (48 x 48)"))) << icon->left(200).toStdString();
    }
}

// Esc from the keyboard, with no click first: the splash, which would stay 5 seconds, goes at once.
TEST_F(MainWindowX11Test, EscClosesTheSplashWithoutAClick)
{
    QString splash;
    while ((splash = x.shownSplash(caption)).isEmpty()) {
        ASSERT_EQ(program.process.state(), QProcess::Running) << ended();
        ASSERT_LT(started.elapsed(), 60000) << "no splash within a minute" << diagnosis();
        program.process.waitForFinished(50);
    }
    QElapsedTimer shown;
    shown.start();
    while (x.isShown(splash) && shown.elapsed() < 10000) {
        ASSERT_TRUE(x.xdotool({QStringLiteral("key"), QStringLiteral("Escape")}).has_value());
        QThread::msleep(100);
    }
    EXPECT_LT(shown.elapsed(), 3000);
    ASSERT_NO_FATAL_FAILURE(waitForWindow(kScreenWidth / 2));
}

// A logout or a kill (SIGTERM, twice over, and SIGINT) closes the program as its window's close button
// does: it ends at once, and its database opens again with the rows it had after a close by hand.
TEST_F(MainWindowX11Test, EndsOnSigtermAsWhenClosed)
{
    const QString db = dir.path() + QStringLiteral("/DB/Vetlan.fdb");
    std::map<QString, qint64> closedByHand;
    // "At once" is measured against the close by hand: a loaded machine slows both alike.
    qint64 handCloseMs = 0;
    for (const std::vector<int> sent :
         {std::vector<int>{}, std::vector<int>{SIGTERM}, std::vector<int>{SIGTERM, SIGTERM, SIGINT}}) {
        if (program.process.state() == QProcess::NotRunning) {
            program.process.start(dir.path() + QStringLiteral("/pVetlan"), {});
            ASSERT_TRUE(program.process.waitForStarted(10000));
        }
        ASSERT_NO_FATAL_FAILURE(waitForWindow(kScreenWidth / 2));
        // Idle in its event loop, where a signal interrupts the wait and leaves errno so.
        ASSERT_FALSE(program.process.waitForFinished(2000)) << ended();
        QElapsedTimer end;
        end.start();
        if (sent.empty()) {
            TearDown();
            handCloseMs = end.elapsed();
        } else {
            for (int signal : sent)
                ASSERT_TRUE(SignalChild(program.process, signal));
            ASSERT_TRUE(program.process.waitForFinished(kEndMs)) << "the program did not end on the signal";
            EXPECT_LT(end.elapsed(), std::max<qint64>(5000, 2 * handCloseMs))
                << "closed by hand in " << handCloseMs << " ms";
        }
        EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit) << sent.size();
        EXPECT_EQ(program.process.exitCode(), 0) << program.process.readAll().toStdString();
        std::map<QString, qint64> counts;
        ASSERT_NO_THROW(counts = tableCounts(db));
        if (sent.empty())
            closedByHand = counts;
        else
            EXPECT_EQ(counts, closedByHand) << sent.size();
    }
}
