#include "core/uBackupRestoreActions.h"

#include "core/uBackupRestore.h"
#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "core/ufrmVetlanMain.h"
#include "platform/fb/Service.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>

#include <optional>

namespace {

const QString kBackupAction = QStringLiteral("actAdmBackupDB");
const QString kRestoreAction = QStringLiteral("actAdmRestoreDB");

bool allowed(TfrmVetlanMain& main, QAction* action)
{
    UpdateAdministrationActions(main);
    const QMenu* menu = main.findChild<QMenu*>(QStringLiteral("miAdmin"));
    return action && menu && action->isEnabled() && action->isVisible() && menu->isEnabled() &&
           menu->menuAction()->isVisible() && menu->menuAction()->isEnabled();
}

// The backup file the user picks; empty when cancelled.
QString chooseBackupFile(TfrmVetlanMain& main, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(&main);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The menu entry's own words: the platform's default caption may be in another language.
    dialog.setWindowTitle(mode == QFileDialog::AcceptSave ? QStringLiteral("Резервирование базы данных")
                                                          : QStringLiteral("Восстановление базы данных"));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Backup файлы (*.fbk)"));
    dialog.setDefaultSuffix(QStringLiteral("fbk"));
    const QFileInfo database(fb::pathOfDatabaseName(main.connectParams().databaseName));
    dialog.setDirectory(database.absolutePath());
    if (mode == QFileDialog::AcceptSave)
        dialog.selectFile(QStringLiteral("Backup.fbk"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

void UpdateAdministrationActions(TfrmVetlanMain& main)
{
    const fb::Database& db = main.ctx.fibdbVetlan;
    const bool local = !db.isRemote() || db.databaseName().startsWith(QLatin1String("localhost"), Qt::CaseInsensitive);
    for (const char* name : {"actAdminUsers", "actAdmBackupDB", "actAdmRestoreDB"})
        if (QAction* a = main.menuAction(QString::fromLatin1(name)))
            a->setEnabled(local);
}

void actAdmBackupDBExecute(TfrmVetlanMain& main, QObject* sender)
{
    QAction* action = main.menuAction(kBackupAction);
    if (!allowed(main, action))
        return;
    const bool manual = sender == action;
    const QString file =
        manual ? chooseBackupFile(main, QFileDialog::AcceptSave) : AutomaticBackupFile(main.connectParams().databaseName);
    if (file.isEmpty())
        return;
    QCoreApplication::processEvents();
    {
        TWaitCursor wait;
        BackupDatabase(main.connectParams(), file);
    }
    if (manual)
        ShowInformationBox(QStringLiteral("Резервная копия успешно создана."), QStringLiteral("Сообщение"));
}

void actAdmRestoreDBExecute(TfrmVetlanMain& main, QObject* sender)
{
    QAction* action = main.menuAction(kRestoreAction);
    if (!allowed(main, action))
        return;
    const bool manual = sender == action;
    const fb::ConnectParams params = main.connectParams();
    const QString file =
        manual ? chooseBackupFile(main, QFileDialog::AcceptOpen) : AutomaticBackupFile(params.databaseName);
    if (file.isEmpty())
        return;
    QCoreApplication::processEvents();
    std::optional<TWaitCursor> wait(std::in_place);
    // The windows go before a restore, and first: one may hold a connection of its own, which is
    // no other user's.
    main.mdiArea()->closeAllSubWindows();
    if (!main.mdiArea()->subWindowList().isEmpty())
        return;
    // Replacing the file under another user's connection would break his work.
    if (const int others = OtherAttachmentCount(main.ctx.fibdbVetlan); others > 0) {
        wait.reset();
        ShowMessageBox(QStringLiteral("Восстановление базы данных невозможно: к ней подключены другие "
                                      "пользователи (%1). Повторите, когда они отключатся.")
                           .arg(others),
                       QStringLiteral("Ошибка"));
        return;
    }
    if (!main.CloseConnection())
        return;
    try {
        RestoreDatabase(params, file, !manual);
        wait.reset();
        if (manual)
            ShowInformationBox(QStringLiteral("База данных успешно восстановлена."), QStringLiteral("Сообщение"));
        else if (QFile::exists(file) && !QFile::remove(file))
            WriteLog(QStringLiteral("Cannot delete ") + file);
    } catch (const ERestoreFailed& e) {
        wait.reset();
        WriteLog(e.message());
        ShowErrorText(QStringLiteral("Во время восстановления базы данных произошла ошибка.\n") +
                      (e.returned() ? QStringLiteral("База данных будет возвращена к исходному состоянию.\n")
                                    : QString()) +
                      e.message());
        if (e.returned())
            ShowInformationBox(QStringLiteral("База данных возвращена к исходному состоянию."), QStringLiteral("Сообщение"));
        else
            ShowMessageBox(QStringLiteral("Резервная копия базы данных, снятая перед восстановлением: ") +
                               e.safetyCopy(),
                           QStringLiteral("Ошибка"));
    }
    wait.reset();
    main.OpenConnection();
}
