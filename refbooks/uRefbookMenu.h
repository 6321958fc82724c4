#pragma once

#include "core/uMenuTable.h"

class TVetlanState;

// The main menu's reference books: each opens its list over the state's shared data set.
TMenuRows RefbookMenuRows(TVetlanState& state);
