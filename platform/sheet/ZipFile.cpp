#include "platform/sheet/ZipFile.h"

#include "platform/sheet/Error.h"

#include <QFile>

#include <zip.h>

#include <utility>

namespace sheet {

ZipFile::ZipFile(const QString& path, Mode mode) : m_path(path)
{
    int error = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(),
                     mode == Mode::Create ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_CHECKCONS, &error);
    if (!m_zip) {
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

void ZipFile::addBuffer(const char* name, const QByteArray& data, bool store)
{
    zip_source_t* src = zip_source_buffer(m_zip, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
    const zip_int64_t index = src ? zip_file_add(m_zip, name, src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        if (src)
            zip_source_free(src);
        fail();
    }
    if (store && zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)
        fail();
}

void ZipFile::addFile(const char* name, const QString& file)
{
    zip_source_t* src = zip_source_file(m_zip, QFile::encodeName(file).constData(), 0, -1);
    if (!src || zip_file_add(m_zip, name, src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        if (src)
            zip_source_free(src);
        fail();
    }
}

QByteArray ZipFile::read(const char* name)
{
    zip_stat_t st;
    zip_file_t* f = zip_stat(m_zip, name, 0, &st) == 0 ? zip_fopen(m_zip, name, 0) : nullptr;
    if (!f)
        fail();
    QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (read != static_cast<zip_int64_t>(st.size))
        throw Error(m_path, QStringLiteral("не удалось прочитать ") + QString::fromLatin1(name));
    return data;
}

void ZipFile::close()
{
    if (zip_close(m_zip) != 0)
        fail();
    m_zip = nullptr;
}

} // namespace sheet
