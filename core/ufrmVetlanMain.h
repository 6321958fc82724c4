#pragma once

#include "core/uDbContext.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Database.h"
#include "platform/os/SystemFacts.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace Ui {
class TfrmVetlanMain;
}
namespace text {
class IniFile;
}
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class TfrmSplashScreen;
class TfrmVetlanMain;
class TStatusPanel;

// Windows of later subsystems, bound by the main block (the only place that sees them all).
struct TMainWindowSeams
{
    std::function<void(TfrmVetlanMain&)> buildAdditionalSvodsMenu;
};

// Globals the whole program reads; written on the GUI thread.
extern bool LoggedInByDialog;
extern int MunicipalityLevel;
extern QStringList SavedFormatSettings;

// The database of [DB] Path: a server's host:path as it stands, else a local path ("\" a
// separator) made absolute against the current folder.
QString ResolveDatabasePath(const QString& path);

// The territory level of an ОКТМО code: 0 the region, 1 a municipal district, 2 a city
// district or settlement.
int TerritoryLevel(const QString& oktmoCode);
// The size of a file, -1 when it cannot be opened for reading.
qint64 GetFileSizeSafe(const QString& fileName);
// A log over 1 MiB is cut to its second half.
void TrimLogFile(const QString& fileName);
// The system's number and date formats, five name=value lines.
QStringList CurrentFormatSettings();
// Whether an unhandled error is shown to the user (some are only logged).
bool ExceptionIsShown(const QString& senderClass, const QString& message);

struct TConnectionFacts
{
    QString userName, version, databasePath;
    fb::DatabaseInfo database;
    QString osName, fileSystem;
    os::MemoryStatus memory;
};
// The five entries the log gets after every connect.
QStringList ConnectionLogEntries(const TConnectionFacts& facts);

// The first run's clean-up of the territory books by the region of DB.ini. Runs only when
// [DB] Cleared reads 0 and the region begins with two digits.
enum class TCleanupResult
{
    NotNeeded,
    Done,
    BadRegion
};
TCleanupResult FirstRunCleanup(TDbContext& ctx, text::IniFile& dbIni);

class TfrmVetlanMain : public QMainWindow
{
    Q_OBJECT
public:
    TfrmVetlanMain();
    ~TfrmVetlanMain() override;

    static TMainWindowSeams& seams();

    // The start-up; false when the program ends at once (no connection, or the system asked it to end).
    bool FormCreate();
    // The system asks the program to end: a menu or modal window in the way closes as from its own close
    // button, then this window closes as from its own; repeated until it has.
    void CloseForSystem();
    void OpenReferenceDataSets();
    void RefreshRegion();
    void actPrmParametersExecute();
    void actOpenSavedReportExecute();
    void aeEventsException(const QString& senderClass, const QString& message);

    QMdiArea* mdiArea() const;
    // A main-menu action by its name, for the main block to bind to the window it opens; every action
    // stays disabled until then. Null for an unknown name.
    QAction* menuAction(const QString& name) const;
    // Shows a window as a maximised MDI child; it is destroyed when closed.
    QMdiSubWindow* ShowMdiChild(QWidget* window);
    QString statusText(int panel) const;
    const fb::ConnectParams& connectParams() const { return m_connectParams; }
    // The user changed his own password on the server: the services and a later reconnect log in
    // with it; the open connection stays as it is.
    void KeepConnectPassword(const QString& password) { m_connectParams.password = password; }
    // For a restore: every MDI child closed, the reference data sets closed, the connection
    // closed. False when a child window stays open.
    [[nodiscard]] bool CloseConnection();
    // After a restore: connected again, the reference data sets reopened, the region refreshed.
    void OpenConnection();

    TDbContext ctx;
    fb::DataSet fibdsNhiKBK, fibdsNhiOKVED, fibdsNhiOKTMO, fibdsNhiTaxPayerCategories,
        fibdsNhiTaxBenefitPayerCategories, fibdsNhiTaxPayerStatuses, fibdsNhiPercents, fibdsNhiColumns,
        fibdsNhiTaxTypes;
    // Minimum time the splash stays, in ms.
    int splashMilliseconds = 5000;

    // The access rules of the menu: who sees "Сервис" and "Администрирование" (what the
    // administration may run where is UpdateAdministrationActions).
    void updateActions();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<fb::DataSet*, 9> referenceDataSets();
    void systemCloseStep();
    QString dbIniPath() const;
    void reconnect();
    void fibdbVetlanAfterConnect(fb::Database& db);
    void rebuildWindowMenu();

    std::unique_ptr<Ui::TfrmVetlanMain> ui;
    TStatusPanel* m_panel0;
    QLabel* m_panel1;
    QPointer<TfrmSplashScreen> m_splash;
    QTimer* m_systemClose = nullptr;
    bool m_started = false; // FormCreate has returned true
    fb::ConnectParams m_connectParams;
};

extern TfrmVetlanMain* frmVetlanMain;
