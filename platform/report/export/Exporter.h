#pragma once

#include "platform/report/prepared/PreparedReport.h"

#include <QString>

#include <memory>
#include <vector>

namespace report {

// A file format the preview offers for its pages. write() throws Error (Kind::File).
class Exporter
{
public:
    virtual ~Exporter() = default;
    virtual QString caption() const = 0;    // for the menu
    virtual QString fileFilter() const = 0; // for the file dialog
    virtual QString suffix() const = 0;
    virtual void write(const PreparedReport& report, const QString& path) const = 0;
};

// The formats, in the order the preview offers them.
const std::vector<std::unique_ptr<Exporter>>& exporters();

} // namespace report
