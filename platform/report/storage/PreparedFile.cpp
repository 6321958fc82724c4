/*
 * Turns a prepared report into bytes and back. The file holds a plain signature, then a version
 * number and one compressed block with the title, fonts, pictures and pages. write() and read()
 * mirror each other field by field, so a change in one needs the same change in the other.
 * Failures come out as Error of kind File.
 */
#include "platform/report/storage/PreparedFile.h"

#include "platform/report/Error.h"
#include "platform/text/SaveFile.h"

#include <QDataStream>
#include <QFile>

namespace report {

namespace {

const QByteArray kSignature = QByteArrayLiteral("VETLAN-PREPARED-REPORT\n");
constexpr quint32 kVersion = 1;
// Fixes how Qt encodes strings, images and colours, whichever Qt the program runs with. Both the
// outer and the inner stream have to set it, on saving and on loading.
constexpr auto kStreamVersion = QDataStream::Qt_6_4;

void write(QDataStream& s, const PreparedReport& r)
{
    // Sizes are cast to 32 bits so that the file does not depend on the width of size_t.
    s << r.title << quint32(r.fonts.size());
    for (const PreparedFont& f : r.fonts)
        s << f.family << f.pointSize << f.bold << f.italic << f.underline << f.lineHeight;
    s << quint32(r.pictures.size());
    for (const QImage& image : r.pictures)
        s << image;
    s << quint32(r.pages.size());
    for (const PreparedPage& page : r.pages) {
        s << page.size << quint32(page.items.size());
        for (const PreparedItem& it : page.items) {
            s << quint8(it.kind) << it.rect << it.lines << qint32(it.font) << it.textTop << it.padding
              << quint8(it.align) << it.color << it.fill << it.sides << it.lineWidth << it.lineColor
              << qint32(it.picture) << it.keepAspect;
        }
    }
}

void read(QDataStream& s, PreparedReport& r, const QString& path)
{
    auto broken = [&] {
        return Error(Error::Kind::File, QStringLiteral("Файл отчёта %1 повреждён").arg(path));
    };
    quint32 count = 0;
    s >> r.title >> count;
    // Testing the status ends the loop soon after the bytes run out, even if a damaged count
    // claims billions of entries. The half-read last entry does no harm, as the check at the end
    // throws.
    for (quint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        PreparedFont f;
        s >> f.family >> f.pointSize >> f.bold >> f.italic >> f.underline >> f.lineHeight;
        r.fonts.push_back(f);
    }
    s >> count;
    for (quint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        QImage image;
        s >> image;
        r.pictures.push_back(image);
    }
    s >> count;
    for (quint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        PreparedPage page;
        quint32 items = 0;
        s >> page.size >> items;
        for (quint32 k = 0; k < items && s.status() == QDataStream::Ok; ++k) {
            PreparedItem it;
            quint8 kind = 0, align = 0;
            qint32 font = -1, picture = -1;
            s >> kind >> it.rect >> it.lines >> font >> it.textTop >> it.padding >> align >> it.color >>
                it.fill >> it.sides >> it.lineWidth >> it.lineColor >> picture >> it.keepAspect;
            // Checked before the casts to the enums, and possible because fonts and pictures were
            // read earlier. With two fonts, index 2 is refused while -1 passes as "none". Picture
            // and Right must remain the last values of their enums for these limits to hold.
            if (kind > quint8(PreparedItem::Kind::Picture) || align > quint8(PreparedItem::Align::Right) ||
                font >= qint32(r.fonts.size()) || picture >= qint32(r.pictures.size()))
                throw broken();
            if (kind == quint8(PreparedItem::Kind::Text) && font < 0)
                throw broken();
            it.kind = PreparedItem::Kind(kind);
            it.align = PreparedItem::Align(align);
            it.font = font;
            it.picture = picture;
            page.items.push_back(std::move(it));
        }
        r.pages.push_back(std::move(page));
    }
    // Bytes left over mean damage too, not just a premature end.
    if (s.status() != QDataStream::Ok || !s.atEnd())
        throw broken();
}

} // namespace

void savePrepared(const PreparedReport& report, const QString& path)
{
    QByteArray payload;
    {
        QDataStream s(&payload, QIODevice::WriteOnly);
        s.setVersion(kStreamVersion);
        write(s, report);
    }
    QByteArray bytes = kSignature;
    {
        // Append keeps the signature already in the array; WriteOnly would clear it.
        QDataStream s(&bytes, QIODevice::Append);
        s.setVersion(kStreamVersion);
        s << kVersion << qCompress(payload);
    }
    QString reason;
    if (!text::saveWholeFile(path, bytes, &reason))
        throw Error(Error::Kind::File,
                    QStringLiteral("Не удалось сохранить отчёт в файл %1: %2").arg(path, reason));
}

PreparedReport loadPrepared(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(Error::Kind::File,
                    QStringLiteral("Не удалось открыть файл отчёта %1: %2").arg(path, file.errorString()));
    // Read raw, so the stream made below starts right at the version. A file shorter than the
    // signature also fails here.
    if (file.read(kSignature.size()) != kSignature)
        throw Error(Error::Kind::File, QStringLiteral("Файл %1 не является сохранённым отчётом").arg(path));
    QDataStream s(&file);
    s.setVersion(kStreamVersion);
    quint32 version = 0;
    QByteArray compressed;
    s >> version >> compressed;
    // Tested before unpacking, so that a newer layout is reported as newer and not as damaged.
    if (s.status() == QDataStream::Ok && version > kVersion)
        throw Error(Error::Kind::File,
                    QStringLiteral("Отчёт %1 сохранён более новой версией программы").arg(path));
    // qUncompress gives an empty array on failure. A real payload has at least the title's length
    // and three counts, 16 bytes, so empty can only mean damage.
    const QByteArray payload = qUncompress(compressed);
    if (s.status() != QDataStream::Ok || payload.isEmpty())
        throw Error(Error::Kind::File, QStringLiteral("Файл отчёта %1 повреждён").arg(path));
    QDataStream p(payload);
    p.setVersion(kStreamVersion);
    PreparedReport report;
    read(p, report, path);
    return report;
}

} // namespace report
