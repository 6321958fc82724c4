/*
 * Joins path and reason into what(), and keeps both for callers.
 */
#include "platform/sheet/Error.h"

namespace sheet {

Error::Error(const QString& path, const QString& reason)
    : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString()), m_path(path), m_reason(reason)
{
}

} // namespace sheet
