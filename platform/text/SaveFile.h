#pragma once

#include <QByteArray>
#include <QString>

namespace text {

// Writes the bytes in place of the file, whole or not at all: through a temporary file that
// replaces it only once every byte is on disk. A short write (a full disk, a size limit) that
// QSaveFile's commit alone would take for success fails here. False with the reason.
[[nodiscard]] bool saveWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace text
