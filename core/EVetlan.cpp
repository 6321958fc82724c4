/*
 * Picks the text for a caught exception by its dynamic type; an engine error with empty text falls
 * through to what(), read as UTF-8.
 */
#include "core/EVetlan.h"

#include "platform/fb/Error.h"

QString ErrorMessage(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const EVetlan*>(&e))
        return own->message();
    if (const auto* engine = dynamic_cast<const fb::Error*>(&e); engine && !engine->text().isEmpty())
        return engine->text();
    return QString::fromUtf8(e.what());
}
