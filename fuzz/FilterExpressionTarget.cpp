/*
 * Decodes the input as UTF-8 and parses it as a filter; a refusal by grid::Error is a normal
 * outcome, while another exception type escapes.
 */
#include "fuzz/FuzzTargets.h"
#include "platform/grid/Error.h"
#include "platform/grid/FilterExpression.h"

#include <QString>

int fuzz::filterExpression(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const grid::FilterExpression e = grid::FilterExpression::parse(text);
        (void)e.isEmpty();
    } catch (const grid::Error&) {
        // Not well formed: the list window shows the message.
    }
    return 0;
}
