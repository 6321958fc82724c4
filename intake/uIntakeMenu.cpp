/*
 * Builds the table that ties the intake menu's action names to the handlers that open its windows.
 * Two handlers run a dialog around a recoding table that is loaded before it and logged after it,
 * one runs a plain dialog, and one shows a single MDI viewer. The debtor commands' rows are
 * appended at the end, so the caller gets one table.
 */
#include "intake/uIntakeMenu.h"

#include "core/uVetlanState.h"
#include "intake/uCommonProcs_OktmoRecoding.h"
#include "intake/uDebtorCommands.h"
#include "intake/uOktmoRecoding.h"
#include "intake/ufrmControlProgress.h"
#include "intake/ufrmLoadData.h"
#include "intake/ufrmReceiveProgress.h"
#include "intake/ufrmResources.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// The recoding lives around one dialog: the dialog counts into it, the log gets it after.
template <class TDialog, class TOwner> void withRecoding(TVetlanState& state, TOwner& owner)
{
    TOktmoRecodingTable recoding;
    LoadOktmoRecoding(state.ctx, recoding);
    {
        // The inner block destroys the dialog before the log is written, so nothing in its
        // destructor can still change the counts.
        TDialog dialog(owner, recoding, state.mainWindow());
        dialog.exec();
    }
    LogOktmoRecoding(recoding);
}

void showResources(TVetlanState& state)
{
    // One viewer at a time: a second would write Contents.ini over the first's.
    static QPointer<TfrmResources> frmResources;
    // The QPointer becomes null when the viewer is destroyed, so the next command creates a new
    // one.
    if (frmResources) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frmResources->parentWidget()))
            sub->mdiArea()->setActiveSubWindow(sub);
        return;
    }
    auto* viewer = new TfrmResources(state.ctx);
    frmResources = viewer;
    state.ShowMdiChild(viewer);
}

} // namespace

TMenuRows IntakeMenuRows(TVetlanState& state)
{
    // The handlers keep a reference to state, which must therefore outlive the returned rows.
    TMenuRows rows{
        {QStringLiteral("actControlFiles"),
         [&state](QObject*) {
             withRecoding<TfrmControlProgress>(state, state);
         }},
        {QStringLiteral("actReceiveFiles"),
         [&state](QObject*) {
             TfrmReceiveProgress dialog(state, state.mainWindow());
             dialog.exec();
         }},
        {QStringLiteral("actLoadData"),
         [&state](QObject*) {
             withRecoding<TfrmLoadData>(state, state.ctx);
         }},
        {QStringLiteral("actResources"),
         [&state](QObject*) {
             showResources(state);
         }},
    };
    for (TMenuRow& row : DebtorMenuRows(state))
        rows.push_back(std::move(row));
    return rows;
}
