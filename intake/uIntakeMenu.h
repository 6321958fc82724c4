#pragma once

#include "core/uMenuTable.h"

class TVetlanState;

// The main menu's commands of the tax data intake: the checks, the load, the resources viewer and the
// debtors' load and deletion.
TMenuRows IntakeMenuRows(TVetlanState& state);
