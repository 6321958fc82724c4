/*
 * Builds the list of export formats on the first call and hands out the same list afterwards.
 * Callers reach the concrete exporters through the Exporter interface.
 */
#include "platform/report/export/Exporter.h"

#include "platform/report/export/DocumentExporter.h"
#include "platform/report/export/HtmlExporter.h"
#include "platform/report/export/PdfExporter.h"
#include "platform/report/export/WorkbookExporter.h"
#include "platform/report/export/XmlExporter.h"

namespace report {

const std::vector<std::unique_ptr<Exporter>>& exporters()
{
    // A static local is built once, even with several threads calling. The lambda fills it by
    // push_back because an initializer list would have to copy the unique_ptrs, which cannot be
    // copied.
    static const std::vector<std::unique_ptr<Exporter>> list = [] {
        std::vector<std::unique_ptr<Exporter>> all;
        all.push_back(std::make_unique<PdfExporter>());
        all.push_back(std::make_unique<WorkbookExporter>(WorkbookExporter::Format::Xlsx));
        all.push_back(std::make_unique<WorkbookExporter>(WorkbookExporter::Format::Ods));
        all.push_back(std::make_unique<DocumentExporter>(DocumentExporter::Format::Rtf));
        all.push_back(std::make_unique<DocumentExporter>(DocumentExporter::Format::Odt));
        all.push_back(std::make_unique<HtmlExporter>());
        all.push_back(std::make_unique<XmlExporter>());
        return all;
    }();
    return list;
}

} // namespace report
