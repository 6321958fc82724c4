#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

class TDbContext;

// The digest of the exchange files: MD5 as 32 upper-case hexadecimal digits.
QString Md5OfBuffer(QByteArrayView buffer);
// Of the text's Windows-1251 bytes.
QString Md5OfString(const QString& text);

// Writes the rows of the table to an exchange file: all of them, or (when the user agrees to the
// question) only those whose ID is in ids. The old file is replaced only by a complete new one. Every
// outcome is told in a box; true when the file was written.
[[nodiscard]] bool ExportListToXml(TDbContext& ctx, const QString& table, const QString& fileName,
                                   const QString& appVersion, const std::optional<QStringList>& ids = {});

// Reads an exchange file into the table: a row whose ID the table lacks is inserted, the others updated;
// a row that fails is listed and logged and the others are kept. False when the file was refused, or
// the user stopped at the check-sum question; nothing is written then.
bool ImportListFromXml(TDbContext& ctx, const QString& table, const QString& fileName);
