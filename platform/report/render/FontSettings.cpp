/*
 * Reads a font text of the form family, size, styles and lays the parts given over an inherited
 * font. The work is done on a copy that replaces the caller's font only at the end, so a text with
 * an error in its last part changes nothing.
 */
#include "platform/report/render/FontSettings.h"

#include <QStringList>

namespace report {

QString applyFontText(FontSettings& font, const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    FontSettings f = font;
    const QStringList parts = text.split(QLatin1Char(','));
    if (!parts.value(0).trimmed().isEmpty())
        f.family = parts[0].trimmed();
    if (parts.size() > 1 && !parts[1].trimmed().isEmpty()) {
        bool ok = false;
        const double size = parts[1].trimmed().toDouble(&ok);
        // Accepts sizes above 0 and up to 500; an empty size part is not an error and keeps the
        // inherited size.
        if (!ok || size <= 0 || size > 500)
            return QStringLiteral("размер шрифта «%1» не число").arg(parts[1].trimmed());
        f.size = size;
    }
    bool styled = false;
    for (int i = 2; i < parts.size(); ++i) {
        const QString style = parts[i].trimmed().toLower();
        if (style.isEmpty())
            continue;
        // The first style named replaces all inherited ones. Over a bold font ",,italic" gives
        // italic without bold, ",,regular" gives a plain face, and ",12" leaves the bold as it
        // was.
        if (!styled) {
            f.bold = f.italic = f.underline = false;
            styled = true;
        }
        if (style == u"bold")
            f.bold = true;
        else if (style == u"italic")
            f.italic = true;
        else if (style == u"underline")
            f.underline = true;
        else if (style != u"regular")
            return QStringLiteral("начертание шрифта «%1»: допустимы bold, italic, underline, regular").arg(style);
    }
    font = f;
    return {};
}

} // namespace report
