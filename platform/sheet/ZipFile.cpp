/*
 * Wraps a libzip handle so that an archive is either written by close or dropped by the
 * destructor. Both ways of adding end in one function, which replaces an entry of the same name
 * and sets its compression. libzip reads what was added only when close writes the archive, so the
 * buffers and files behind the entries must stay unchanged until then.
 */
#include "platform/sheet/ZipFile.h"

#include "platform/sheet/Error.h"

#include <QFile>

#include <zip.h>

#include <utility>

namespace sheet {

namespace {

// zlib's own default: libzip's, the best, takes three times as long for a file a tenth smaller.
constexpr zip_uint32_t kDeflateLevel = 6;

} // namespace

ZipFile::ZipFile(const QString& path, Mode mode) : m_path(path)
{
    int error = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(),
                     mode == Mode::Create ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_CHECKCONS, &error);
    if (!m_zip) {
        // Without a handle there is nothing to ask for the reason, so the code left by zip_open
        // gets an error object of its own.
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString reason = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw Error(path, reason);
    }
}

ZipFile::~ZipFile()
{
    if (m_zip)
        zip_discard(m_zip);
}

void ZipFile::fail()
{
    throw Error(m_path, QString::fromUtf8(zip_strerror(m_zip)));
}

void ZipFile::add(const char* name, zip_source_t* src, bool store)
{
    if (!src)
        fail();
    // A replaced entry would keep the old one's level: it goes, and the new one is added.
    const zip_int64_t old = zip_name_locate(m_zip, name, 0);
    if (old >= 0 && zip_delete(m_zip, static_cast<zip_uint64_t>(old)) != 0) {
        // libzip owns the source only once zip_file_add succeeds; a failure up to there must free
        // it, one after must not.
        zip_source_free(src);
        fail();
    }
    const zip_int64_t index = zip_file_add(m_zip, name, src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        fail();
    }
    if (zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index),
                                 store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, store ? 0 : kDeflateLevel) != 0)
        fail();
}

void ZipFile::addBuffer(const char* name, const QByteArray& data, bool store)
{
    add(name, zip_source_buffer(m_zip, data.constData(), static_cast<zip_uint64_t>(data.size()), 0), store);
}

void ZipFile::addFile(const char* name, const QString& file)
{
    add(name, zip_source_file(m_zip, QFile::encodeName(file).constData(), 0, -1), false);
}

void ZipFile::readChunks(const char* name, const std::function<void(QByteArrayView chunk)>& chunk)
{
    zip_stat_t st;
    zip_file_t* f = zip_stat(m_zip, name, 0, &st) == 0 ? zip_fopen(m_zip, name, 0) : nullptr;
    if (!f)
        fail();
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    zip_uint64_t total = 0;
    zip_int64_t read = 0;
    try {
        while ((read = zip_fread(f, buffer.data(), static_cast<zip_uint64_t>(buffer.size()))) > 0) {
            total += static_cast<zip_uint64_t>(read);
            chunk(QByteArrayView(buffer).first(read));
        }
    } catch (...) {
        zip_fclose(f);
        throw;
    }
    zip_fclose(f);
    // An entry that ends early without a read error still shows as a total short of its recorded
    // size.
    if (read < 0 || total != st.size)
        throw Error(m_path, QStringLiteral("не удалось прочитать ") + QString::fromLatin1(name));
}

void ZipFile::close()
{
    // A failed zip_close keeps the handle, which fail reads and the destructor then discards; only
    // success may clear it.
    if (zip_close(m_zip) != 0)
        fail();
    m_zip = nullptr;
}

} // namespace sheet
