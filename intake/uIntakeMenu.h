#pragma once

#include "core/uMenuTable.h"

class TVetlanState;

// The main menu's commands of the tax data intake: the checks, the load and the resources viewer.
TMenuRows IntakeMenuRows(TVetlanState& state);
