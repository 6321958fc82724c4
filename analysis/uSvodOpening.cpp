/*
 * Opens a summary's data set on a worker thread while a modal wait window runs its own event loop,
 * and returns the time taken. The view is detached before the worker starts, and a local guard
 * attaches it again when the function is left.
 */
#include "analysis/uSvodOpening.h"

#include "analysis/uOpenDataSetThread.h"
#include "analysis/ufrmPleaseWait.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/DataView.h"

#include <exception>
#include <memory>

qint64 OpenSvodDataSet(TDbContext& ctx, QWidget* owner, grid::DataView& view, fb::DataSet& dataSet,
                       const QString& queryName, const TParamValues& params, bool& opening)
{
    // The destructor does the restoring, so an early return or an exception after the mark is made
    // still gives the view its data set.
    struct TMark
    {
        bool& flag;
        grid::DataView& view;
        fb::DataSet& dataSet;
        ~TMark()
        {
            view.setDataSet(&dataSet);
            flag = false;
        }
    };
    auto wait = std::make_unique<TfrmPleaseWait>(owner);
    frmPleaseWait = wait.get();
    opening = true;
    view.setDataSet(nullptr);
    const TMark mark{opening, view, dataSet};
    dataSet.close();

    const TConsolidation consolidation =
        !HasConsolidationVariant(ctx, queryName) ? TConsolidation::Ask
        : AskYesNo(QStringLiteral("Делать консолидацию"), QStringLiteral("Предупреждение"))
            ? TConsolidation::Yes
            : TConsolidation::No;
    TOpenDataSetThread worker(ctx, dataSet, queryName, params, consolidation);
    // With the window as context object, the handler runs on the window's thread, not on the
    // worker's.
    QObject::connect(&worker, &QThread::finished, wait.get(), [&wait] {
        try {
            wait->completed();
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("Во время закрытия формы frmPleaseWait произошла ошибка: ") +
                     ErrorMessage(e));
        }
    });
    worker.start();
    wait->exec();
    // The window's loop may end before the thread does, so join it before reading its results.
    worker.wait();
    // Read before reset() destroys the window.
    const qint64 elapsed = wait->elapsed();
    frmPleaseWait = nullptr;
    wait.reset();
    if (!worker.errorText().isEmpty()) {
        WriteLog(worker.errorText());
        ShowErrorText(worker.errorText());
        return -1;
    }
    return dataSet.isActive() ? elapsed : -1;
}
