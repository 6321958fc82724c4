/*
 * Replaces a file's content through QSaveFile, with the write, flush, size check and commit as one
 * chain whose first failure stops the rest.
 */
#include "platform/text/SaveFile.h"

#include <QSaveFile>

namespace text {

bool saveWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
                    file.size() == bytes.size() && file.commit();
    if (!ok) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
    }
    return ok;
}

} // namespace text
