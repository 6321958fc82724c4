/*
 * Paints the prepared pages one after another into a PDF through a single QPainter, giving every
 * page its own paper size. The layout has to be set before the page it applies to is started:
 * before begin() for the first, before newPage() for the rest.
 */
#include "platform/report/export/PdfExporter.h"

#include "platform/report/Error.h"
#include "platform/report/paint/PagePainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

// QPageSize is given upright and the orientation turns it: 297 x 210 mm becomes 210 x 297 with
// Landscape. Zero margins put the origin at the paper's corner.
QPageLayout layoutOf(const PreparedPage& page)
{
    const QSizeF size = page.size;
    const bool landscape = size.width() > size.height();
    const QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Millimeter);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

} // namespace

void PdfExporter::write(const PreparedReport& report, const QString& path) const
{
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Ветлан"));
    writer.setTitle(report.title);
    constexpr int kResolution = 600;
    writer.setResolution(kResolution);
    if (!report.pages.empty())
        writer.setPageLayout(layoutOf(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(Error::Kind::File, QStringLiteral("Не удалось записать файл %1").arg(path));
    PagePainter pages(report);
    for (int i = 0; i < int(report.pages.size()); ++i) {
        if (i > 0) {
            writer.setPageLayout(layoutOf(report.pages[i]));
            writer.newPage();
        }
        // The scale is dots per millimetre: 600 / 25.4 is about 23.6.
        pages.paint(painter, i, kResolution / 25.4);
    }
    if (!painter.end())
        throw Error(Error::Kind::File, QStringLiteral("Не удалось записать файл %1").arg(path));
}

} // namespace report
