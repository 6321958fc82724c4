#pragma once

#include "platform/report/export/Exporter.h"

namespace report {

// One page of HTML holding every page, each text where it stands on paper.
class HtmlExporter : public Exporter
{
public:
    QString caption() const override { return QStringLiteral("Страница HTML"); }
    QString fileFilter() const override { return QStringLiteral("Страница HTML (*.html *.htm)"); }
    QString suffix() const override { return QStringLiteral("html"); }
    void write(const PreparedReport& report, const QString& path) const override;
};

} // namespace report
