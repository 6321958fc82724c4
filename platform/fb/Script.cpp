#include "platform/fb/Script.h"

#include "platform/fb/Internal.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

namespace fb {

void runScript(Transaction& transaction, const ScriptSplit& script)
{
    if (!script.ok())
        detail::misuse(QStringLiteral("run script"), script.error);
    if (!transaction.isActive())
        transaction.start();
    for (const ScriptStatement& s : script.statements) {
        try {
            switch (s.kind) {
            case ScriptStatement::Kind::Commit:
                transaction.commit();
                transaction.start();
                break;
            case ScriptStatement::Kind::Rollback:
                transaction.rollback();
                transaction.start();
                break;
            case ScriptStatement::Kind::Sql: {
                Statement statement(transaction.database(), transaction);
                statement.prepare(s.text);
                statement.execute();
                break;
            }
            }
        } catch (const Error& e) {
            Error located(e.kind(), QStringLiteral("script line %1").arg(s.line), e.text());
            located.setEngineDetails(e.engineCodes(), e.sqlCode(), e.sqlState());
            located.setSql(s.text);
            throw located;
        }
    }
}

} // namespace fb
