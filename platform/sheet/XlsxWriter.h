#pragma once

#include "platform/sheet/Sheet.h"

#include <QString>

namespace sheet {

// Writes the sheet to a new .xlsx file row by row, holding one row in memory whatever the sheet's length
// (texts are written in their cells, not in a table of the workbook's strings). Throws sheet::Error; a
// file it began is removed then.
void writeXlsx(const Sheet& sheet, const QString& path, const Progress& progress = {});

} // namespace sheet
