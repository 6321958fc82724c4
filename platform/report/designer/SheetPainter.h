#pragma once

#include "platform/report/designer/SheetLayout.h"
#include "platform/report/prepared/PreparedReport.h"

#include <QRectF>
#include <QString>

namespace report {

class ReportData;

// The data set a column set shows: its own, its data band's, or the report's first.
QString columnsDataSet(const Template& t, const Page& page, const DataBand* dataBand, const Item& columns,
                       const ReportData& data);

// An object's place on the designer's sheet, mm. `w` left out reaches the band's right edge.
QRectF itemRect(const Page& page, const BandStrip& strip, const Item& it);

// The sheet as one prepared page, so that PagePainter draws the objects as they print: texts as
// written (their expressions in brackets), a column set as its cells for the fields of its data
// set, pictures from their files. The strips and the margins are the view's to draw.
PreparedReport paintSheet(const Template& t, int pageIndex, const SheetLayout& layout, const ReportData& data,
                          const QString& baseDir);

} // namespace report
