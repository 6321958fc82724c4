#pragma once

class QObject;

// The log line "Executing action <name> on form <owner>" of every named action of every window, the
// main window's, the lists' and the dialogs' alike: each window's actions are hooked as it is first
// polished, before it shows. Installed once by the application; the filter returned belongs to it.
QObject* InstallActionLog();
