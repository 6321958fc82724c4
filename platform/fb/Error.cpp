/*
 * Fills in the data-access error and searches its engine codes.
 */
#include "platform/fb/Error.h"

#include <algorithm>

namespace fb {

// The base is initialised before the members, so text is copied for what() while still whole and
// only then moved.
Error::Error(Kind kind, QString operation, QString text)
    : std::runtime_error(text.toStdString()), m_kind(kind), m_operation(std::move(operation)),
      m_text(std::move(text))
{
}

bool Error::hasEngineCode(long code) const
{
    return std::find(m_engineCodes.begin(), m_engineCodes.end(), code) != m_engineCodes.end();
}

void Error::setEngineDetails(std::vector<long> codes, int sqlCode, QString sqlState)
{
    m_engineCodes = std::move(codes);
    m_sqlCode = sqlCode;
    m_sqlState = std::move(sqlState);
}

} // namespace fb
