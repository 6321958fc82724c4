/*
 * Runs the main window from connection to shutdown. FormCreate connects, updates the database,
 * opens the books, settles the territory and shows the window; false from it means the program
 * must end. The shared TVetlanState holds the connection, login facts, books and menu rules, and
 * this window lends it its MDI area and a RefreshRegion callback. Errors caught here go through
 * aeEventsException. A close requested by the system is carried out in steps by a timer, and
 * closeEvent closes the child windows before the database.
 */
#include "core/ufrmVetlanMain.h"

#include "core/EVetlan.h"
#include "core/uBackupRestoreActions.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCommonProcs_Reports.h"
#include "core/uCommonProcs_Scripts.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCommonProcs_System.h"
#include "core/uInstallation.h"
#include "core/uStartup.h"
#include "core/uVetlanApplication.h"
#include "core/uVetlanState.h"
#include "core/ufrmErrorBox.h"
#include "core/ufrmLogin.h"
#include "core/ufrmOptions.h"
#include "core/ufrmSplashScreen.h"
#include "platform/fb/Error.h"
#include "platform/report/Report.h"
#include "platform/text/IniFile.h"
#include "ui_ufrmVetlanMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

namespace {

const QString kSysdba = QStringLiteral("SYSDBA");

// Joins three numbers from 0 to 999 without padding, so the length runs from 3 to 9 digits: 7, 42
// and 915 give "742915".
QString throwAwayPassword()
{
    QString pwd;
    for (int i = 0; i < 3; ++i)
        pwd += QString::number(QRandomGenerator::global()->bounded(1000));
    return pwd;
}

} // namespace

// The first status panel: it asks for the width it is given and shrinks to nothing, so its text
// never makes the status bar, and so the window, wider.
class TStatusPanel : public QLabel
{
public:
    using QLabel::QLabel;

    void setWantedWidth(int width)
    {
        m_wanted = width;
        // Tells the layout that the size hint changed; otherwise it would go on using the old
        // width.
        updateGeometry();
    }
    QSize sizeHint() const override { return {m_wanted, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int m_wanted = 0;
};

TfrmVetlanMain::TfrmVetlanMain(TVetlanState& state)
    : m_state(state), ui(std::make_unique<Ui::TfrmVetlanMain>())
{
    ui->setupUi(this);
    m_panel0 = new TStatusPanel(this);
    m_panel0->setObjectName(QStringLiteral("stbPanel0"));
    m_panel1 = new QLabel(TInstallation::get().statusText, this);
    m_panel1->setObjectName(QStringLiteral("stbPanel1"));
    // The fixed text takes what the first panel leaves (which leaves it the room it needs); it never makes
    // the window wider.
    m_panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui->stb->addWidget(m_panel0);
    ui->stb->addWidget(m_panel1, 1);

    m_state.mdiArea = ui->mdiArea;
    m_state.RefreshRegion = [this] {
        RefreshRegion();
    };
    connect(ui->miWindows, &QMenu::aboutToShow, this, &TfrmVetlanMain::rebuildWindowMenu);
    // The rules read facts that change under a menu (a reconnect, the territory): each menu that opens
    // shows them as they are.
    for (QMenu* menu : ui->mmMainMenu->findChildren<QMenu*>())
        if (menu != ui->miWindows)
            connect(menu, &QMenu::aboutToShow, this, &TfrmVetlanMain::updateActions);
    // Gives the menu its entries before it is first opened; later openings rebuild it.
    rebuildWindowMenu();
    BindMenu(ownMenuRows());
}

TfrmVetlanMain::~TfrmVetlanMain()
{
    // The callback captures this window, and the state it sits in is not owned here, so it must
    // not stay behind.
    m_state.RefreshRegion = nullptr;
}

TMenuRows TfrmVetlanMain::ownMenuRows()
{
    TMenuRows rows{
        {QStringLiteral("actPrmParameters"), [this](QObject*) { actPrmParametersExecute(); }, {}, {}},
        {QStringLiteral("actOpenSavedReport"), [this](QObject*) { actOpenSavedReportExecute(); }, {}, {}},
        {QStringLiteral("actExit"), [this](QObject*) { close(); }, {}, {}},
        // A user of the login dialog other than SYSDBA does not see the options.
        {QStringLiteral("miService"),
         {},
         [](const TAccessFacts& f) { return !(f.byDialog && !f.sysdba); },
         {}},
    };
    for (TMenuRow& row : AdministrationMenuRows(m_state))
        rows.push_back(std::move(row));
    return rows;
}

void TfrmVetlanMain::BindMenu(const TMenuRows& rows)
{
    m_state.menu.bind(*this, rows);
    // Rules of newly bound rows take effect at once instead of when a menu next opens.
    updateActions();
}

QAction* TfrmVetlanMain::menuAction(const QString& name) const
{
    // Finds actions whose parent is the window itself, and gives null for an unknown name. Entries
    // that rebuildWindowMenu adds belong to their menu and are not found.
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

QString TfrmVetlanMain::statusText(int panel) const
{
    return panel == 0 ? m_panel0->text() : m_panel1->text();
}

QString TfrmVetlanMain::dbIniPath() const
{
    // No separator is added, so appPath has to end with one.
    return m_state.ctx.appPath + QStringLiteral("DB.ini");
}

bool TfrmVetlanMain::FormCreate()
{
    setWindowState(Qt::WindowMaximized);
    m_state.login.SavedFormatSettings = CurrentFormatSettings();
    try {
        if (!InstallSqlDecryptor(m_state.ctx))
            WriteLog(QStringLiteral("No query key (SqlKey.ini): enciphered queries cannot run"));
    } catch (const std::exception& e) {
        // Only the enciphered queries need the key: the start goes on without it.
        aeEventsException(QString::fromLatin1(metaObject()->className()), ErrorMessage(e));
    }

    text::IniFile ini(dbIniPath());
    // The path is made absolute once: a later change of the current folder must not switch
    // databases.
    const QString path =
        ResolveDatabasePath(ini.readString(u"DB", u"Path", QStringLiteral("DB\\Vetlan.fdb")));
    // Stored before the attempt because reconnect uses the same parameters later.
    m_state.login.params = {path, kSysdba, throwAwayPassword(), {}};
    try {
        m_state.ctx.fibdbVetlan.connect(m_state.login.params);
        m_state.login.LoggedInByDialog = false;
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("Automatic connection failed: ") + ErrorMessage(e));
        m_state.login.LoggedInByDialog = true;
        TfrmLogin login(m_state.ctx, path, this);
        if (login.exec() != QDialog::Accepted)
            return false;
        // The dialog may have connected with another database or user, so the parameters are taken
        // from the live connection; reconnect would otherwise repeat the failed ones.
        m_state.login.params = {m_state.ctx.fibdbVetlan.databaseName(), m_state.ctx.fibdbVetlan.userName(),
                                m_state.ctx.fibdbVetlan.password(), m_state.ctx.fibdbVetlan.role()};
    }
    SetErrorReportUserName(m_state.ctx.fibdbVetlan.userName());

    m_splash = new TfrmSplashScreen(this);
    m_splash->show();
    QElapsedTimer splashTime;
    splashTime.start();
    QCoreApplication::processEvents();

    try {
        // Both results are stored before the test, so a true from the first update does not skip
        // the second. One reconnect then serves both.
        const bool ddl = UpdateDatabaseDdl(m_state.ctx);
        const bool dml = UpdateDatabaseDml(m_state.ctx);
        if (ddl || dml)
            reconnect();

        // A missing Cleared key reads as 1, so the cleanup runs on an explicit 0 and not by
        // default.
        if (ini.readInteger(u"DB", u"Cleared", 1) == 0) {
            m_splash->showFirstLoadNote();
            FirstRunCleanup(m_state.ctx, ini);
        }
        ExecNamedQueryOnce(m_state.ctx, QStringLiteral("InsertAbsentOKATO"), {});
        // The books must be open before RefreshRegion, which may show the options dialog over
        // fibdsNhiOKTMO.
        m_state.books.open(m_state.ctx);
        QCoreApplication::processEvents();
        RefreshRegion();
        QCoreApplication::processEvents();
        TrimLogFile(LogFileName());

        // The time counts from when the splash was shown, so slow start-up work uses it up and
        // adds no wait. Events are still handled here, which lets Esc close the splash early.
        while (m_splash && m_splash->isVisible() && splashTime.elapsed() < splashMilliseconds &&
               !SystemCloseRequested()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        delete m_splash;
        // RefreshRegion may have asked the program to end; checking before show keeps the main
        // window from appearing in that case.
        if (TerminateRequested() || SystemCloseRequested())
            return false;
        show();
        if (m_state.buildAdditionalSvodsMenu)
            m_state.buildAdditionalSvodsMenu(*this);
        // Runs after show, so an error here reaches the user with the main window already up.
        UnpackReports(m_state.ctx);
    } catch (const std::exception& e) {
        // A failed start-up step is reported but does not end the program: the window is still
        // shown unless an end was requested.
        aeEventsException(QString::fromLatin1(metaObject()->className()), ErrorMessage(e));
        if (TerminateRequested() || SystemCloseRequested())
            return false;
        show();
    }
    updateActions();
    // From here on systemCloseStep may close the window; before this the start-up handles the
    // request itself.
    m_started = true;
    return true;
}

void TfrmVetlanMain::CloseForSystem()
{
    // The request is recorded first, as the start-up loop polls it. Repeated calls reuse the one
    // timer, and the direct step below saves the first 50 ms.
    RequestSystemClose();
    if (!m_systemClose) {
        m_systemClose = new QTimer(this);
        m_systemClose->setInterval(50);
        connect(m_systemClose, &QTimer::timeout, this, &TfrmVetlanMain::systemCloseStep);
        m_systemClose->start();
    }
    systemCloseStep();
}

// Closes at most one thing per step, from the top down. With a menu open over a dialog, the first
// step closes the menu, the next the dialog, and a later one the main window.
void TfrmVetlanMain::systemCloseStep()
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        return;
    }
    // A dialog closed a moment ago may still be leaving its own event loop; the start-up watches the
    // request itself.
    if (!m_started || QThread::currentThread()->loopLevel() != 1)
        return;
    close();
}

void TfrmVetlanMain::reconnect()
{
    // FormCreate calls this before the books are opened, so no book data set depends on the
    // dropped connection.
    m_state.ctx.fibdbVetlan.disconnect();
    m_state.ctx.fibdbVetlan.connect(m_state.login.params);
}

void TfrmVetlanMain::RefreshRegion()
{
    const QString code = GetParameter(m_state.ctx, QStringLiteral("OKTMO_CODE")).toString();
    QString status =
        code + QStringLiteral(" - ") + GetParameter(m_state.ctx, QStringLiteral("OKTMO_NAME")).toString();
    // With both parameters empty the text is exactly " - ", and the Region value of DB.ini stands
    // in. It is a provisional text, shown while the options dialog may be open.
    if (status == QLatin1String(" - "))
        status = text::IniFile(dbIniPath()).readString(u"DB", u"Region");
    if (!status.isEmpty())
        m_panel0->setText(status);

    QString name = GetParameter(m_state.ctx, QStringLiteral("OKTMO_NAME")).toString();
    if (name.isEmpty()) {
        // An accepted dialog runs RefreshRegion again inside this call, so the name is read anew
        // afterwards. If it is still empty, the end of the program is requested.
        actPrmParametersExecute();
        name = GetParameter(m_state.ctx, QStringLiteral("OKTMO_NAME")).toString();
        if (name.isEmpty()) {
            WriteLog(QStringLiteral("The territory (OKTMO_NAME) is not set: the program ends"));
            RequestTerminate();
            return;
        }
    }
    m_panel0->setText(GetParameter(m_state.ctx, QStringLiteral("OKTMO_CODE")).toString() +
                      QStringLiteral(" - ") + name);
    // Derived from the code just saved, and set before updateActions because the menu rules may
    // depend on it.
    m_state.login.MunicipalityLevel =
        TerritoryLevel(GetParameter(m_state.ctx, QStringLiteral("OKTMO_CODE")).toString());
    // A new level shows in the menus at once, not only when one of them next opens.
    updateActions();
}

void TfrmVetlanMain::actPrmParametersExecute()
{
    TfrmOptions options(m_state.ctx, m_state.books.fibdsNhiOKTMO, this);
    if (options.exec() == QDialog::Accepted)
        RefreshRegion();
}

void TfrmVetlanMain::actOpenSavedReportExecute()
{
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Выберите ранее сформированный отчет..."), {},
                                     QStringLiteral("Сохраненные отчеты (*.fp3)"));
    // Cancelling the file dialog gives an empty name, and nothing is opened.
    if (!file.isEmpty())
        OpenSavedReport(file);
}

void TfrmVetlanMain::OpenSavedReport(const QString& file)
{
    try {
        report::Report::showPrepared(file, this);
    } catch (const std::exception& e) {
        aeEventsException(QString::fromLatin1(metaObject()->className()), ErrorMessage(e));
    }
}

void TfrmVetlanMain::aeEventsException(const QString& senderClass, const QString& message)
{
    WriteLog(QStringLiteral("Sender: ") + senderClass + QStringLiteral("; Error: ") + message);
    // The splash stays on top of other windows and would cover the error box.
    if (m_splash && m_splash->isVisible())
        delete m_splash;
    // Override cursors form a stack, so one restore is not enough when several waits were nested.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (ExceptionIsShown(senderClass, message))
        ShowErrorText(message);
}

void TfrmVetlanMain::rebuildWindowMenu()
{
    QMenu* menu = ui->miWindows;
    // Clearing also deletes the actions the menu owns, and their connections with them, so no
    // entry is left for a window that has closed.
    menu->clear();
    QMdiArea* area = ui->mdiArea;
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    const bool any = !windows.isEmpty();
    auto add = [&](const QString& text, auto slot) {
        QAction* a = menu->addAction(text);
        a->setEnabled(any);
        connect(a, &QAction::triggered, area, slot);
    };
    add(QStringLiteral("Упорядочить"), &QMdiArea::tileSubWindows);
    add(QStringLiteral("Каскадом"), &QMdiArea::cascadeSubWindows);
    QAction* horizontal = menu->addAction(QStringLiteral("Горизонтально"));
    QAction* vertical = menu->addAction(QStringLiteral("Вертикально"));
    QAction* minimize = menu->addAction(QStringLiteral("Минимизировать все"));
    for (QAction* a : {horizontal, vertical, minimize})
        a->setEnabled(any);
    // Side by side in one direction: each window gets an equal strip of the area.
    auto tile = [area](bool horizontally) {
        // The list is read when the command runs, not when the menu was built.
        const QList<QMdiSubWindow*> list = area->subWindowList();
        if (list.isEmpty())
            return;
        const QRect r = area->viewport()->rect();
        for (int i = 0; i < list.size(); ++i) {
            // A minimized or maximized window has to return to its normal state before it can take
            // its strip.
            list[i]->showNormal();
            // Horizontal means full-width strips one above another. Three windows in an area 900
            // high start at 0, 300 and 600; integer division can leave a few pixels free at the
            // end.
            if (horizontally)
                list[i]->setGeometry(0, i * r.height() / list.size(), r.width(), r.height() / list.size());
            else
                list[i]->setGeometry(i * r.width() / list.size(), 0, r.width() / list.size(), r.height());
        }
    };
    connect(horizontal, &QAction::triggered, this, [tile] { tile(true); });
    connect(vertical, &QAction::triggered, this, [tile] { tile(false); });
    connect(minimize, &QAction::triggered, this, [area] {
        for (QMdiSubWindow* w : area->subWindowList())
            w->showMinimized();
    });
    menu->addSeparator();
    add(QStringLiteral("Закрыть"), &QMdiArea::closeActiveSubWindow);
    if (any)
        menu->addSeparator();
    for (QMdiSubWindow* w : windows) {
        QAction* a = menu->addAction(w->windowTitle());
        a->setCheckable(true);
        a->setChecked(w == area->activeSubWindow());
        connect(a, &QAction::triggered, area, [area, w] { area->setActiveSubWindow(w); });
    }
}

void TfrmVetlanMain::updateActions()
{
    m_state.updateActions();
}

void TfrmVetlanMain::closeEvent(QCloseEvent* event)
{
    // Child windows close while the connection is still open. One that refuses stays in the list,
    // and then the main window stays open too, with its books and connection untouched.
    ui->mdiArea->closeAllSubWindows();
    if (!ui->mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    if (m_state.ctx.fibdbVetlan.isConnected()) {
        // The books are closed before the connection they read from.
        m_state.books.close();
        try {
            m_state.ctx.fibdbVetlan.disconnect();
        } catch (const fb::Error& e) {
            // A failed disconnect is logged and does not keep the window from closing.
            WriteLog(e.text());
        }
    }
    event->accept();
}

void TfrmVetlanMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The fixed text gets at least 200 pixels, and as many as it needs with the size grip and the gaps.
    constexpr int kGripAndGaps = 40;
    // At width 1000, a text needing 120 gives max(200, 160) = 200 and leaves 800 for the first
    // panel; a text needing 300 takes 340 and leaves 660. In a window narrower than that share the
    // first panel gets 0, never a negative width.
    const int second = std::max(200, m_panel1->sizeHint().width() + kGripAndGaps);
    m_panel0->setWantedWidth(std::max(0, width() - second));
}
