#pragma once

#include <QByteArray>
#include <QString>

struct zip;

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
    QByteArray read(const char* name);
    // Writes the archive (beside its path, then in its place).
    void close();

private:
    [[noreturn]] void fail();

    QString m_path;
    zip* m_zip = nullptr;
};

} // namespace sheet
