#pragma once

class QObject;
class TfrmVetlanMain;

// Backup and restore from the main menu, and the automatic pair the debtor commands run with their
// own action as the sender: beside the database (999.fbk), without dialogs and success boxes.
// Both do nothing unless their action and the menu "Администрирование" are enabled and shown.
// A failing backup throws to the caller.
void actAdmBackupDBExecute(TfrmVetlanMain& main, QObject* sender);
void actAdmRestoreDBExecute(TfrmVetlanMain& main, QObject* sender);

// The access rule of the users window, backup and restore: a database of this machine (an
// embedded one, or one named "localhost...").
void UpdateAdministrationActions(TfrmVetlanMain& main);
