#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

struct zip;
struct zip_source;

namespace sheet {

// A zip archive the writers make or mend: discarded unless closed; every failure is an Error naming the
// archive's path.
class ZipFile
{
public:
    enum class Mode
    {
        Create, // a new archive in place of any file there
        Mend    // an archive that must be whole
    };
    ZipFile(const QString& path, Mode mode);
    ~ZipFile();
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    // An entry from a buffer, which the archive does not copy: it must live until close. An entry of
    // that name is replaced.
    void addBuffer(const char* name, const QByteArray& data, bool store = false);
    void addFile(const char* name, const QString& file);
    // The entry's bytes as they are inflated, chunk by chunk.
    void readChunks(const char* name, const std::function<void(QByteArrayView chunk)>& chunk);
    // Writes the archive (beside its path, then in its place).
    void close();

private:
    void add(const char* name, zip_source* src, bool store);
    [[noreturn]] void fail();

    QString m_path;
    zip* m_zip = nullptr;
};

} // namespace sheet
