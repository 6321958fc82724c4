#pragma once

#include "core/uMenuTable.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>

#include <memory>

namespace Ui {
class TfrmVetlanMain;
}
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class TfrmSplashScreen;
class TStatusPanel;
class TVetlanState;

class TfrmVetlanMain : public QMainWindow
{
    Q_OBJECT
public:
    // The window shows and reads what the state holds; the state outlives it.
    explicit TfrmVetlanMain(TVetlanState& state);
    ~TfrmVetlanMain() override;

    // The start-up; false when the program ends at once (no connection, or the system asked it to end).
    bool FormCreate();
    // The system asks the program to end: a menu or modal window in the way closes as from its own close
    // button, then this window closes as from its own; repeated until it has.
    void CloseForSystem();
    void RefreshRegion();
    void actPrmParametersExecute();
    void actOpenSavedReportExecute();
    // The prepared pages of a saved report in the preview; a damaged file or one not ours gives the
    // error box naming it.
    void OpenSavedReport(const QString& file);
    void aeEventsException(const QString& senderClass, const QString& message);

    // A main-menu action by its name; every action stays disabled until a menu table binds it. Null for
    // an unknown name.
    QAction* menuAction(const QString& name) const;
    // Binds the subsystems' rows through the state's menu table and applies its rules.
    void BindMenu(const TMenuRows& rows);
    QString statusText(int panel) const;
    // Minimum time the splash stays, in ms.
    int splashMilliseconds = 5000;

    // The access rules of the menu, from the state's facts.
    void updateActions();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TMenuRows ownMenuRows();
    void systemCloseStep();
    QString dbIniPath() const;
    void reconnect();
    void rebuildWindowMenu();

    TVetlanState& m_state;
    std::unique_ptr<Ui::TfrmVetlanMain> ui;
    TStatusPanel* m_panel0;
    QLabel* m_panel1;
    QPointer<TfrmSplashScreen> m_splash;
    QTimer* m_systemClose = nullptr;
    bool m_started = false; // FormCreate has returned true
};
