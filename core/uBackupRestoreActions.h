#pragma once

#include "core/uMenuTable.h"

class QObject;
class TVetlanState;

// Backup and restore from the main menu, and the automatic pair the debtor commands run with their
// own action as the sender: beside the database (999.fbk), without dialogs and success boxes.
// Both do nothing unless the menu's access rules let their action run.
// A failing backup throws to the caller.
void actAdmBackupDBExecute(TVetlanState& state, QObject* sender);
void actAdmRestoreDBExecute(TVetlanState& state, QObject* sender);

// The menu "Администрирование": shown to SYSDBA; its users window only behind the login dialog (the
// server's accounts exist only there); the users window, backup and restore only for a database of
// this machine (an embedded one, or one named "localhost...").
TMenuRows AdministrationMenuRows(TVetlanState& state);
