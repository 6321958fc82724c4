/*
 * Keeps the message twice: as UTF-8 for what(), converted before the QString is moved into m_text.
 */
#include "platform/report/Error.h"

namespace report {

Error::Error(Kind kind, QString text, QString object, int line)
    : std::runtime_error(text.toStdString()), m_kind(kind), m_text(std::move(text)),
      m_object(std::move(object)), m_line(line)
{
}

} // namespace report
