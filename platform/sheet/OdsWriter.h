#pragma once

#include "platform/sheet/Sheet.h"

#include <QString>

namespace sheet {

// Writes the sheet to a new OpenDocument spreadsheet (.ods): the table streamed row by row into the
// document's content, zipped with "mimetype" stored first as the format asks. Throws sheet::Error; a file
// it began is removed then.
void writeOds(const Sheet& sheet, const QString& path, const Progress& progress = {});

} // namespace sheet
