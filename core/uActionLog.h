#pragma once

class QObject;

// The log line "Executing action <name> on form <owner>" of every named action of every window, the
// main window's, the lists' and the dialogs' alike; written before the action's own handlers run when
// its form puts it on a menu or bar before connecting them. Installed once by the application, before
// any window; the filter returned belongs to it.
QObject* InstallActionLog();
