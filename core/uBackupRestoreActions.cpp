/*
 * Carries out the backup and restore commands and supplies the administration menu's rows that
 * call them. Each command checks access first, then tells by its sender whether the user chose it
 * from the menu: if so it asks for a file and reports success, otherwise it uses the automatic
 * backup file and reports no success. A restore also needs the database to itself, so it counts
 * foreign attachments, closes the program's connection, replaces the database and opens the
 * connection again. The wait cursor is taken away before each message.
 */
#include "core/uBackupRestoreActions.h"

#include "core/uBackupRestore.h"
#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "core/uVetlanState.h"
#include "core/ufrmAdmUsers.h"
#include "platform/fb/Service.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>

#include <optional>

namespace {

// The same names key the menu rows, the access check and the comparison with the sender, so all
// three must agree.
const QString kBackupAction = QStringLiteral("actAdmBackupDB");
const QString kRestoreAction = QStringLiteral("actAdmRestoreDB");

// Asked again on each execution, with the facts as they are then, because a command can also be
// called by something other than its menu item.
bool allowed(const TVetlanState& state, const QString& name)
{
    return state.menu.allows(name, state.accessFacts());
}

// The backup file the user picks; empty when cancelled.
QString chooseBackupFile(TVetlanState& state, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(state.mainWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The menu entry's own words: the platform's default caption may be in another language.
    dialog.setWindowTitle(mode == QFileDialog::AcceptSave ? QStringLiteral("Резервирование базы данных")
                                                          : QStringLiteral("Восстановление базы данных"));
    dialog.setAcceptMode(mode);
    // A backup may name a file that does not exist yet; a restore must pick one that does.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Backup файлы (*.fbk)"));
    // A name typed without a suffix gets this one: "Copy" becomes "Copy.fbk".
    dialog.setDefaultSuffix(QStringLiteral("fbk"));
    const QFileInfo database(fb::pathOfDatabaseName(state.login.params.databaseName));
    dialog.setDirectory(database.absolutePath());
    if (mode == QFileDialog::AcceptSave)
        dialog.selectFile(QStringLiteral("Backup.fbk"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

void actAdmBackupDBExecute(TVetlanState& state, QObject* sender)
{
    if (!allowed(state, kBackupAction))
        return;
    // A null sender means the automatic run; it is tested first so that it can't match a null
    // action.
    const bool manual = sender && sender == state.menu.action(kBackupAction);
    const QString file = manual ? chooseBackupFile(state, QFileDialog::AcceptSave)
                                : AutomaticBackupFile(state.login.params.databaseName);
    if (file.isEmpty())
        return;
    // Lets the closed dialog disappear from the screen before the backup blocks this thread.
    QCoreApplication::processEvents();
    {
        // The block ends the wait cursor before the message below, and also when the backup
        // throws; the error goes on to the caller.
        TWaitCursor wait;
        BackupDatabase(state.login.params, file);
    }
    if (manual)
        ShowInformationBox(QStringLiteral("Резервная копия успешно создана."), QStringLiteral("Сообщение"));
}

void actAdmRestoreDBExecute(TVetlanState& state, QObject* sender)
{
    if (!allowed(state, kRestoreAction))
        return;
    const bool manual = sender && sender == state.menu.action(kRestoreAction);
    // A copy, so the restore keeps the parameters as they were before the connection is closed.
    const fb::ConnectParams params = state.login.params;
    const QString file =
        manual ? chooseBackupFile(state, QFileDialog::AcceptOpen) : AutomaticBackupFile(params.databaseName);
    if (file.isEmpty())
        return;
    // One click on a file would otherwise replace the whole database.
    if (manual &&
        !AskConfirmation(QStringLiteral("Восстановить базу данных из файла %1? Текущие данные будут "
                                        "заменены.")
                             .arg(QDir::toNativeSeparators(file)),
                         QStringLiteral("Подтверждение")))
        return;
    QCoreApplication::processEvents();
    // Optional, so that it can end early before any message; a second reset does nothing.
    std::optional<TWaitCursor> wait(std::in_place);
    // Replacing the file under another user's connection would break his work. Checked before the
    // user's windows close; their own connections are the program's, no other user's.
    if (const int others = OtherAttachmentCount(state.ctx.fibdbVetlan, state.ownAttachments()); others > 0) {
        wait.reset();
        ShowMessageBox(QStringLiteral("Восстановление базы данных невозможно: к ней подключены другие "
                                      "пользователи (%1). Повторите, когда они отключатся.")
                           .arg(others),
                       QStringLiteral("Ошибка"));
        return;
    }
    // The restore requires a closed connection; on false the database has not been touched.
    if (!state.CloseConnection()) {
        wait.reset();
        ShowMessageBox(QStringLiteral("Восстановление базы данных отменено: не все окна программы закрыты."),
                       QStringLiteral("Ошибка"));
        return;
    }
    try {
        RestoreDatabase(params, file);
        wait.reset();
        // The automatic file is used up by a successful restore, while one the user picked is
        // kept. If it can't be deleted, that is only logged, as the restore itself has succeeded.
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
        // By now the attempt to give the database back is over. When it failed, the safety copy is
        // what is left to recover from, so the user is told its path.
        if (e.returned())
            ShowInformationBox(QStringLiteral("База данных возвращена к исходному состоянию."), QStringLiteral("Сообщение"));
        else
            ShowMessageBox(QStringLiteral("Резервная копия базы данных, снятая перед восстановлением: ") +
                               e.safetyCopy(),
                           QStringLiteral("Ошибка"));
    }
    wait.reset();
    // Reached after a success and after a reported ERestoreFailed alike, since the connection was
    // closed for both.
    state.OpenConnection();
}

TMenuRows AdministrationMenuRows(TVetlanState& state)
{
    // The handlers hold the state by reference, so the rows must not be used after it is gone.
    // Passing the sender on is what lets the two database commands recognise their own menu item.
    const TAccessRule local = [](const TAccessFacts& f) {
        return f.local;
    };
    return {
        {QStringLiteral("miAdmin"), {}, [](const TAccessFacts& f) { return f.sysdba; }, {}},
        {QStringLiteral("actAdminUsers"), [&state](QObject*) { actAdminUsersExecute(state); },
         [](const TAccessFacts& f) { return f.sysdba && f.byDialog; }, local, true},
        {kBackupAction, [&state](QObject* sender) { actAdmBackupDBExecute(state, sender); }, {}, local},
        {kRestoreAction, [&state](QObject* sender) { actAdmRestoreDBExecute(state, sender); }, {}, local},
    };
}
