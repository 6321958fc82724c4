#pragma once

#include <QString>

class TDbContext;
class TOktmoRecodingTable;

// Fills the recoding from OLD_NEW.KOD beside the program (old code, tab, new code): only new
// codes the ОКТМО book holds are taken. An empty file sets the default replacement
// <REGION_CODE>999000 when the book has it. False when the file is missing. Everything is logged.
bool LoadOktmoRecoding(TDbContext& ctx, TOktmoRecodingTable& recoding);
// One log line per code that was replaced or not found during a check or a load.
void LogOktmoRecoding(const TOktmoRecodingTable& recoding);
// "NN NNN NNN", the book's layout of an 8-digit code.
QString OktmoBookLayout(const QString& code);
