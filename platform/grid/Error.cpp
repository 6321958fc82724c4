/*
 * Builds an exception whose what() and message() carry the same text.
 */
#include "platform/grid/Error.h"

namespace grid {

Error::Error(const QString& message, int position)
    : std::runtime_error(message.toStdString()), m_message(message), m_position(position)
{
}

} // namespace grid
