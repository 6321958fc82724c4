#pragma once

#include <QString>

namespace report {

// A font of the template once inherited: the report's, then the page's, the band's, the object's.
struct FontSettings
{
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10;
    bool bold = false, italic = false, underline = false;
};

// Applies a font as the template writes it ("family,size,styles", any part left out) over the
// inherited one. Returns what is wrong with the text (then `font` is left as it was), or empty.
QString applyFontText(FontSettings& font, const QString& text);

} // namespace report
