#pragma once

#include "platform/report/prepared/PreparedReport.h"

#include <QDateTime>
#include <QString>

namespace report {

struct Template;
class ReportData;

struct RenderOptions
{
    int maxPages = 0; // 0: all; the editor's preview stops early
    QString baseDir;  // where picture files of the template are found
    QDateTime now;    // the report's date and time; invalid: the current ones
    QString title;    // of the prepared report
};

// A template and its data in, prepared pages out. Texts are evaluated and laid out band by
// band; a template that shows the page count is rendered twice, the first time to count the
// pages. Throws Error naming the object, band or variable at fault.
PreparedReport render(const Template& t, const ReportData& data, const RenderOptions& options = {});

} // namespace report
