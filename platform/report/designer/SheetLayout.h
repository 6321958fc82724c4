#pragma once

#include "platform/report/designer/DesignDocument.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace report {

// A band as the designer draws it: a titled strip, its caption above its own area.
struct BandStrip
{
    BandRef ref;
    QString caption;
    double top = 0; // mm from the sheet's top to the band's own area, under its caption
    double height = 0;
};

// The page as the designer lays it out: every band in the order it prints, one under another
// inside the margins; the sheet grows when the bands need more than the page.
struct SheetLayout
{
    QSizeF size;  // mm
    QRectF body;  // inside the margins
    std::vector<BandStrip> strips;

    // The strip whose area (or caption, with `captions`) holds the point; -1 when none.
    int stripAt(double y, bool captions = true) const;
};

constexpr double kCaptionHeight = 4.5; // mm

SheetLayout layoutSheet(const Template& t, int pageIndex);

// A band's title as the designer shows it ("Данные «Файлы»: frxds_2").
QString bandCaption(const Template& t, const BandRef& ref);

} // namespace report
