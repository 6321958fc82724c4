#pragma once

#include "core/uMenuTable.h"

class TVetlanState;

// The main menu's rows of the register of granted tax benefits and the unloadings to the tax service.
TMenuRows TaxBenefitsMenuRows(TVetlanState& state);
