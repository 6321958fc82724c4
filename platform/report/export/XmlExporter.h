#pragma once

#include "platform/report/export/Exporter.h"

namespace report {

// The prepared pages as XML: each page with its texts (their lines), lines, rectangles and
// pictures where they stand, in millimetres, for programs that read the report's content.
class XmlExporter : public Exporter
{
public:
    QString caption() const override { return QStringLiteral("Документ XML"); }
    QString fileFilter() const override { return QStringLiteral("Документ XML (*.xml)"); }
    QString suffix() const override { return QStringLiteral("xml"); }
    void write(const PreparedReport& report, const QString& path) const override;
};

} // namespace report
