#pragma once

#include "platform/fb/ScriptSplitter.h"

#include <QStringList>

namespace fb {

class Transaction;

// Runs a split script in the transaction, which is started when not active. COMMIT and
// ROLLBACK end it and start it anew; what follows the last COMMIT is left to the caller.
// An error names the script line of the failing statement. A SELECT of the script is its report:
// the texts of its rows' first column are returned, in order.
QStringList runScript(Transaction& transaction, const ScriptSplit& script);

} // namespace fb
