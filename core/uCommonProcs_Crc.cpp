#include "core/uCommonProcs_Crc.h"

#include "core/EVetlan.h"

#include <QFile>

#include <zlib.h>

#include <vector>

namespace {

constexpr qint64 kBufferSize = 65536;

} // namespace

void InitCRC32Table()
{
    (void)CRC32Table();
}

const std::array<quint32, 256>& CRC32Table()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 r = i;
            for (int k = 0; k < 8; ++k)
                r = (r >> 1) ^ ((r & 1) ? 0xEDB88320u : 0u);
            t[i] = r;
        }
        return t;
    }();
    return table;
}

quint32 UpdateCRC32(quint32 value, const void* buffer, qint64 length)
{
    // zlib computes the same register (its table is this one), inverted on entry and on exit, and
    // many times faster than a byte at a time.
    if (length <= 0)
        return value;
    return ~static_cast<quint32>(
        crc32_z(~value & 0xFFFFFFFFul, static_cast<const Bytef*>(buffer), static_cast<z_size_t>(length)));
}

quint32 FileCRC32(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EVetlan(QStringLiteral("Не удалось открыть файл %1: %2").arg(fileName, file.errorString()));
    std::vector<char> buffer(kBufferSize);
    quint32 value = 0xFFFFFFFFu;
    for (;;) {
        const qint64 read = file.read(buffer.data(), kBufferSize);
        if (read < 0)
            throw EVetlan(
                QStringLiteral("Не удалось прочитать файл %1: %2").arg(fileName, file.errorString()));
        if (read == 0)
            break;
        value = UpdateCRC32(value, buffer.data(), read);
    }
    return value ^ 0xFFFFFFFFu;
}

QString CRC32Text(quint32 crc)
{
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}
