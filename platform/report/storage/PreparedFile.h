#pragma once

#include "platform/report/prepared/PreparedReport.h"

#include <QString>

// Saved prepared reports (.fp3 files): the pages as they were rendered, in a binary file of
// our own (a signature, a format version, then the compressed pages), so that a saved report
// reopens without its data. Throws Error (Kind::File).
namespace report {

void savePrepared(const PreparedReport& report, const QString& path);
PreparedReport loadPrepared(const QString& path);

} // namespace report
