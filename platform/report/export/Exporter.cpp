#include "platform/report/export/Exporter.h"

#include "platform/report/export/HtmlExporter.h"
#include "platform/report/export/PdfExporter.h"

namespace report {

const std::vector<std::unique_ptr<Exporter>>& exporters()
{
    static const std::vector<std::unique_ptr<Exporter>> list = [] {
        std::vector<std::unique_ptr<Exporter>> all;
        all.push_back(std::make_unique<PdfExporter>());
        all.push_back(std::make_unique<HtmlExporter>());
        return all;
    }();
    return list;
}

} // namespace report
