#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

namespace fb {

// The one error type of the data-access layer. Never carries a password or a key.
class Error : public std::runtime_error
{
public:
    enum class Kind
    {
        Server,        // the engine refused: codes and text come from its status vector
        Misuse,        // a call in the wrong state, caught before any server call
        ClientLibrary, // the client library could not be loaded
    };

    Error(Kind kind, QString operation, QString text);

    Kind kind() const { return m_kind; }
    const QString& operation() const { return m_operation; }
    // The engine's message text (all lines of the status vector), or ours for misuse.
    const QString& text() const { return m_text; }
    // First engine (gds) code of the status vector, 0 when none.
    long engineCode() const { return m_engineCodes.empty() ? 0 : m_engineCodes.front(); }
    const std::vector<long>& engineCodes() const { return m_engineCodes; }
    bool hasEngineCode(long code) const;
    // SQLCODE as the status vector states it (isc_sqlerr argument), 0 when absent.
    int sqlCode() const { return m_sqlCode; }
    const QString& sqlState() const { return m_sqlState; }
    // The statement the error belongs to, when there is one.
    const QString& sql() const { return m_sql; }

    void setEngineDetails(std::vector<long> codes, int sqlCode, QString sqlState);
    void setSql(const QString& sql) { m_sql = sql; }

private:
    Kind m_kind;
    QString m_operation;
    QString m_text;
    std::vector<long> m_engineCodes;
    int m_sqlCode = 0;
    QString m_sqlState;
    QString m_sql;
};

} // namespace fb
