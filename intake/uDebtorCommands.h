#pragma once

#include "core/uMenuTable.h"

class QObject;
class TVetlanState;

// The debtor load and deletion of the main menu, in the log window. The sender Act_LoadDolgniiki_UR
// (Act_DeleteDolgniiki_UR) is the legal entities' command, any other the persons'.
void Act_LoadDolgniiki_URExecute(TVetlanState& state, QObject* sender);
void Act_DeleteDolgniiki_URExecute(TVetlanState& state, QObject* sender);

// Their four rows of the main menu.
TMenuRows DebtorMenuRows(TVetlanState& state);
