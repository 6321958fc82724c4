#pragma once

#include "tools/taxgen/TaxMonthGenerator.h"

#include <QByteArray>
#include <QString>

// The error files a reception check of a generated month must leave, from what the generator wrote: the
// yardstick the check's own files are compared with.
namespace taxgen {

// The bytes of the file's reception error file; empty when the check must leave none (no document in
// error, or a file that fails for being cut off).
QByteArray ExpectedReceptionErrorFile(const TReceptionFile& file);
// Writes them into the folder (made when absent) under the names of their files. Throws
// std::runtime_error when one cannot be written.
void WriteExpectedReceptionErrors(const QString& folder, const TResult& month);

} // namespace taxgen
