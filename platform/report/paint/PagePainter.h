#pragma once

#include "platform/report/prepared/PreparedReport.h"

#include <QFont>

#include <vector>

class QPainter;

namespace report {

// Draws prepared pages on any painter: the preview's widget, a printer, a PDF. The page's
// top-left corner is at the painter's origin; `pixelsPerMm` is the device's scale.
class PagePainter
{
public:
    explicit PagePainter(const PreparedReport& report);

    void paint(QPainter& painter, int page, double pixelsPerMm);

private:
    const QFont& font(int index, double pixelsPerMm, double dpi);

    const PreparedReport& m_report;
    std::vector<QFont> m_fonts;
    double m_fontsScale = 0, m_fontsDpi = 0;
};

} // namespace report
