#pragma once

#include "platform/sheet/Sheet.h"

#include <QString>

namespace sheet {

// Writes the sheet to a new .xlsx file (the workbook held in memory until it is closed: merged cells
// need it). Throws sheet::Error; a file it began is removed then.
void writeXlsx(const Sheet& sheet, const QString& path, const Progress& progress = {});

} // namespace sheet
