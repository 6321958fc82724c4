/*
 * Runs the debtor load and deletion from the main menu and shows their progress in a log window.
 * Legal entities and persons share one handler per command, told apart by the sending action. A
 * handler passes a TDebtorWindowHost to LoadDebtors or DeleteDebtors, which call back through
 * IDebtorHost for dialogs, messages, the error protocol and the database backup and rebuild.
 */
#include "intake/uDebtorCommands.h"

#include "core/uBackupRestoreActions.h"
#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Reports.h"
#include "core/uCommonProcs_Select.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uStartup.h"
#include "core/uVetlanState.h"
#include "intake/uCommonProcs_OktmoRecoding.h"
#include "intake/uCommonProcs_TaxFileChoice.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/uDebtors.h"
#include "intake/uOktmoRecoding.h"
#include "intake/ufrmLogWindow.h"

#include <QAction>
#include <QDateTime>
#include <QWidget>

#include <memory>

namespace {

// The actions are looked up in state.menu by these names, so each must be spelled as the menu has
// it.
const QString kLoadLegal = QStringLiteral("Act_LoadDolgniiki_UR");
const QString kLoadIndividual = QStringLiteral("Act_LoadDolgniiki_FI");
const QString kDeleteLegal = QStringLiteral("Act_DeleteDolgniiki_UR");
const QString kDeleteIndividual = QStringLiteral("Act_DeleteDolgniiki_FI");

// Anything but the legal action means persons, a null sender included; without the null test, a
// null sender would match a lookup that gave null.
TDebtorKind kindOf(TVetlanState& state, QObject* sender, const QString& legalAction)
{
    return sender && sender == state.menu.action(legalAction) ? TDebtorKind::Legal : TDebtorKind::Individual;
}

// The log window of one command, made at its first line; the rebuild runs with the command's own action as
// the sender, which makes it automatic.
class TDebtorWindowHost : public IDebtorHost
{
public:
    TDebtorWindowHost(TVetlanState& state, const QString& action) : m_state(state), m_action(action) {}

    bool chooseFiles(TPeriodFiles& choice) override
    {
        const QString code = GetParameter(m_state.ctx, QStringLiteral("OKTMO_CODE")).toString();
        return ChoosePeriodFiles(m_state.ctx, TerritoryPrefix(code, TerritoryLevel(code)), choice, window());
    }
    QString chooseResource(const TDebtorKindInfo& kind) override
    {
        // Does not touch window(), so a deletion cancelled at this choice opens no log window.
        return SelectDebtorResource(m_state.ctx, kind.Choice, QStringLiteral("Информационный ресурс"));
    }
    void setCaption(const QString& text) override { window()->setWindowTitle(text); }
    void windowLine(const QString& text) override { LogToWindow(window(), text); }
    void idle() override { StepLogWindow(window(), -1); }
    void showProtocol(const TDebtorKindInfo& kind) override
    {
        const QString file = ReportsPath(m_state.ctx) + kind.Protocol + QStringLiteral(".fr3");
        // A missing template was told by RunReport; the load is refused all the same.
        (void)RunReport(m_state.ctx, window(), file, kind.Protocol, {}, false);
    }
    void backupDatabase() override
    {
        StepLogWindow(window(), -1);
        actAdmBackupDBExecute(m_state, m_state.menu.action(m_action));
    }
    void restoreDatabase() override
    {
        StepLogWindow(window(), -1);
        actAdmRestoreDBExecute(m_state, m_state.menu.action(m_action));
    }

    // The host owns the window and makes it on first use; the returned pointer is valid while the
    // host lives.
    QWidget* window()
    {
        if (!m_window)
            m_window = CreateLogWindow(QString());
        return m_window.get();
    }

private:
    TVetlanState& m_state;
    QString m_action;
    std::unique_ptr<QWidget> m_window; // closes after the last box
};

} // namespace

void Act_LoadDolgniiki_URExecute(TVetlanState& state, QObject* sender)
{
    const TDebtorKind kind = kindOf(state, sender, kLoadLegal);
    TDebtorWindowHost host(state, kLoadLegal);
    host.setCaption(QStringLiteral("Загрузка должников - ") + DebtorKindInfo(kind).KindText);
    // Must outlive the load: LoadDebtors counts the replaced codes in this table, and the counts
    // are logged afterwards. A load that throws skips that log.
    TOktmoRecodingTable recoding;
    LoadOktmoRecoding(state.ctx, recoding);
    TWaitCursor wait;
    LoadDebtors(state.ctx, host, kind, recoding, QDateTime::currentDateTime());
    LogOktmoRecoding(recoding);
}

void Act_DeleteDolgniiki_URExecute(TVetlanState& state, QObject* sender)
{
    // Taken before the resource is chosen, so the elapsed times shown include the time spent in
    // that dialog.
    const QDateTime start = QDateTime::currentDateTime();
    TDebtorWindowHost host(state, kDeleteLegal);
    TWaitCursor wait;
    DeleteDebtors(state.ctx, host, kindOf(state, sender, kDeleteLegal), start);
}

TMenuRows DebtorMenuRows(TVetlanState& state)
{
    // The persons' rows ignore the sender they get and pass their own action, which kindOf takes
    // as not legal; the legal rows depend on being sent by the legal action. The handlers hold
    // state by reference, so it must outlive them.
    return {
        {kLoadLegal, [&state](QObject* sender) { Act_LoadDolgniiki_URExecute(state, sender); }},
        {kLoadIndividual,
         [&state](QObject*) { Act_LoadDolgniiki_URExecute(state, state.menu.action(kLoadIndividual)); }},
        {kDeleteLegal, [&state](QObject* sender) { Act_DeleteDolgniiki_URExecute(state, sender); }},
        {kDeleteIndividual,
         [&state](QObject*) { Act_DeleteDolgniiki_URExecute(state, state.menu.action(kDeleteIndividual)); }},
    };
}
