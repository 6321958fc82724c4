#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace text {

// An INI file with the behaviour of the Windows profile routines, which the program's ini files were made
// for: sections and keys compare case-insensitively, the first of duplicate sections or keys wins, a value
// is the text after the first '=' with blanks trimmed and one pair of matching quotes (" or ') removed,
// backslashes are plain characters. The file is Windows-1251; lines that are not keys (comments, blanks,
// junk) are never interpreted, and a write changes only the lines it must, keeping every other byte.
// Names are compared with surrounding blanks trimmed; characters the code page lacks are written as '?'.
//
// Each write goes to disk at once, atomically. Each call first re-reads the file if it changed on disk, so
// objects on the same file (or another program) see each other's writes. Not thread-safe.
//
// Line ends: CR LF or LF are read. Lines kept keep their own line end; new lines get LF when every line of
// the file ended in LF, CR LF otherwise (a new file is CR LF).
class IniFile
{
public:
    // The file need not exist; it is created by the first write.
    explicit IniFile(QString path);

    const QString& fileName() const { return m_path; }

    QString readString(QStringView section, QStringView key, const QString& def = QString()) const;
    // A value that is not a whole integer (decimal, or hex as "0x1F" or "$1F") gives def.
    int readInteger(QStringView section, QStringView key, int def) const;
    // The integer value is not 0; "true" is not an integer and gives def.
    bool readBool(QStringView section, QStringView key, bool def) const;

    // True when the section holds a key: an empty section counts as absent, as the ini code of the
    // program was written to expect.
    bool sectionExists(QStringView section) const;
    bool valueExists(QStringView section, QStringView key) const;
    // Keys and sections in file order, each once, spelled as first written.
    QStringList readSection(QStringView section) const;
    // "key=value" per key of readSection, value as readString gives it.
    QStringList readSectionValues(QStringView section) const;
    QStringList readSections() const;

    // Replaces the key's value in its line (the text up to the value stays as written), or adds "key=value"
    // after the last line of the section that is not a blank or a comment, or adds the section at the end.
    // False, with the file and this object unchanged, when the file cannot be written (read-only, folder
    // missing or not writable, existing but unreadable) or the text cannot stand in one line (CR or LF
    // anywhere; a key that is empty, has '=' or begins with ';' or '['; a section with ']'). Writing the
    // value already there leaves the file untouched and gives true.
    [[nodiscard]] bool writeString(QStringView section, QStringView key, QStringView value);
    [[nodiscard]] bool writeInteger(QStringView section, QStringView key, int value);
    // "1" or "0".
    [[nodiscard]] bool writeBool(QStringView section, QStringView key, bool value);

    // Removes every section of that name with all its lines, up to the next section. True when absent.
    [[nodiscard]] bool eraseSection(QStringView section);
    // Removes the key's lines from the section that reads see. True when absent.
    [[nodiscard]] bool deleteKey(QStringView section, QStringView key);

private:
    enum class Kind
    {
        Other, // comment, blank or junk
        Section,
        Key
    };

    struct Line
    {
        QByteArray bytes; // without its line end
        QByteArray eol;   // "\r\n", "\n", or empty on an unterminated last line
        Kind kind = Kind::Other;
        QString name;             // section or key name, trimmed
        QString value;            // trimmed, quotes kept
        qsizetype valueStart = 0; // byte offset of the value in bytes
    };
    using Lines = std::vector<Line>;

    // Identity of the file's content on disk; a replaced file is a new inode, so a rewrite to the same
    // size within the clock's resolution is still seen.
    struct Stamp
    {
        bool exists = false;
        qint64 device = 0, inode = 0, size = 0, mtimeNs = 0, ctimeNs = 0;
        bool operator==(const Stamp&) const = default;
    };

    static Stamp stampOf(const QString& path);
    static Line parseLine(QByteArray bytes, QByteArray eol);
    // Index of the first section of that name, or -1.
    static qsizetype findSection(const Lines& lines, QStringView section);
    // One past the section's last line.
    static qsizetype sectionEnd(const Lines& lines, qsizetype header);
    // Index of the key's first line in the section, or -1.
    static qsizetype findKey(const Lines& lines, qsizetype header, QStringView key);

    void refresh() const;
    const Line* findValue(QStringView section, QStringView key) const;
    void insertLine(Lines& lines, qsizetype at, const QByteArray& bytes) const;
    bool save(Lines lines);

    QString m_path;
    mutable Lines m_lines;
    mutable QByteArray m_eol = "\r\n"; // for lines this object adds
    mutable Stamp m_stamp;
    mutable bool m_loaded = false;
    mutable bool m_unreadable = false; // exists but could not be read: refuse writes that would wipe it
};

} // namespace text
