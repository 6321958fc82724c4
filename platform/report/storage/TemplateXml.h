#pragma once

#include "platform/report/model/Template.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// Templates are XML files of our own format (docs/report-templates.md). Reading checks the
// whole file: an unknown element or attribute, or a value that does not read, is an
// Error (Kind::Template) with its line, so that a hand-written template fails where it is wrong.
namespace report {

Template readTemplate(const QByteArray& xml, const QString& fileName = {});
Template readTemplateFile(const QString& path);

QByteArray writeTemplate(const Template& t);
void writeTemplateFile(const Template& t, const QString& path);

// The attributes an element of `t` (the template, a page, a band, a data band, a group or an
// object, by its address) is written with, in the order they are written.
std::vector<std::pair<QString, QString>> writtenAttributes(const Template& t, const void* element);
// `t` with one attribute of an element set (an empty value leaves it out), read back as a file
// is read: a value the reader refuses throws its Error.
Template withAttribute(const Template& t, const void* element, const QString& name, const QString& value);

} // namespace report
