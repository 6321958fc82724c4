#pragma once

#include "core/uMenuTable.h"

#include <QStringList>

class TVetlanState;

// The rows of every subsystem's menu table, joined; the main window adds its own and core's.
TMenuRows MainMenuRows(TVetlanState& state);

// The main menu's actions no window answers yet: they stay disabled. An action of the main menu is either
// bound by a row or named here.
const QStringList& NotBuiltActions();
