#pragma once

#include "platform/report/model/Template.h"

#include <QByteArray>
#include <QString>

// Templates are XML files of our own format (docs/report-templates.md). Reading checks the
// whole file: an unknown element or attribute, or a value that does not read, is an
// Error (Kind::Template) with its line, so that a hand-written template fails where it is wrong.
namespace report {

Template readTemplate(const QByteArray& xml, const QString& fileName = {});
Template readTemplateFile(const QString& path);

QByteArray writeTemplate(const Template& t);
void writeTemplateFile(const Template& t, const QString& path);

} // namespace report
