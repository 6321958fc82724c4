#pragma once

#include "platform/report/export/Exporter.h"

namespace report {

// The pages as a text document: the texts that stand alone as paragraphs, the rows of texts side
// by side as tables with the report's frames, a page break between pages. RTF for word
// processors of any kind, ODT (OpenDocument) for LibreOffice Writer.
class DocumentExporter : public Exporter
{
public:
    enum class Format
    {
        Rtf,
        Odt
    };
    explicit DocumentExporter(Format format) : m_format(format) {}

    QString caption() const override;
    QString fileFilter() const override;
    QString suffix() const override;
    void write(const PreparedReport& report, const QString& path) const override;

private:
    Format m_format;
};

} // namespace report
