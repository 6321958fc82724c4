#pragma once

#include <QString>

#include <vector>

namespace fb {

struct ScriptStatement
{
    enum class Kind
    {
        Sql,
        Commit,
        Rollback
    };

    Kind kind = Kind::Sql;
    QString text; // without terminator and leading comments
    int line = 0; // 1-based line where the statement starts
};

struct ScriptSplit
{
    std::vector<ScriptStatement> statements; // those before the error, when there is one
    QString error;
    int errorLine = 0;

    bool ok() const { return error.isEmpty(); }
};

// Splits an isql-style script: ';' ends a statement until SET TERM changes the terminator.
// isql's own settings (SET NAMES, SET AUTODDL, ...) are dropped; COMMIT and ROLLBACK get their kinds.
[[nodiscard]] ScriptSplit splitScript(const QString& script);

} // namespace fb
