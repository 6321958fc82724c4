/*
 * Runs a split script statement by statement on the caller's transaction and returns the first
 * column of each selected row as text. A script that failed to split is refused before anything
 * runs.
 */
#include "platform/fb/Script.h"

#include "platform/fb/Internal.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

namespace fb {

QStringList runScript(Transaction& transaction, const ScriptSplit& script)
{
    QStringList report;
    if (!script.ok())
        detail::misuse(QStringLiteral("run script"), script.error);
    if (!transaction.isActive())
        transaction.start();
    for (const ScriptStatement& s : script.statements) {
        try {
            switch (s.kind) {
            case ScriptStatement::Kind::Commit:
                transaction.commit();
                // Restarted at once so the next statement finds an active transaction; after a
                // closing commit, the caller is left with a new one.
                transaction.start();
                break;
            case ScriptStatement::Kind::Rollback:
                transaction.rollback();
                transaction.start();
                break;
            case ScriptStatement::Kind::Sql: {
                Statement statement(transaction.database(), transaction);
                statement.prepare(s.text);
                if (statement.type() != StatementType::Select) {
                    statement.execute();
                    break;
                }
                statement.open();
                while (statement.fetch())
                    report << statement.value(0).toString();
                statement.close();
                break;
            }
            }
        } catch (const Error& e) {
            // The script line becomes the operation, while codes and SQL state are carried over so
            // callers can still test them. Nothing is rolled back here: that is left to the
            // caller.
            Error located(e.kind(), QStringLiteral("script line %1").arg(s.line), e.text());
            located.setEngineDetails(e.engineCodes(), e.sqlCode(), e.sqlState());
            located.setSql(s.text);
            throw located;
        }
    }
    return report;
}

} // namespace fb
