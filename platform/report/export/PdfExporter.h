/*
 * Gives PDF export its Russian labels and its extension as inline constants, and leaves the work
 * of producing the file to write().
 */
#pragma once

#include "platform/report/export/Exporter.h"

namespace report {

class PdfExporter : public Exporter
{
public:
    QString caption() const override { return QStringLiteral("Документ PDF"); }
    QString fileFilter() const override { return QStringLiteral("Документ PDF (*.pdf)"); }
    QString suffix() const override { return QStringLiteral("pdf"); }
    void write(const PreparedReport& report, const QString& path) const override;
};

} // namespace report
