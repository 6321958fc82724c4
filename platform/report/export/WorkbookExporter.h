#pragma once

#include "platform/report/export/Exporter.h"

namespace sheet {
struct Sheet;
}

namespace report {

// The pages as one worksheet: every text in the cell where it stands on paper, over as many cells
// as it covers, the columns and rows cut at the texts' edges and sized as on paper.
sheet::Sheet reportSheet(const PreparedReport& report);

// A workbook of Excel (.xlsx) or of LibreOffice Calc (.ods), written by platform/sheet.
class WorkbookExporter : public Exporter
{
public:
    enum class Format
    {
        Xlsx,
        Ods
    };
    explicit WorkbookExporter(Format format) : m_format(format) {}

    QString caption() const override;
    QString fileFilter() const override;
    QString suffix() const override;
    void write(const PreparedReport& report, const QString& path) const override;

private:
    Format m_format;
};

} // namespace report
