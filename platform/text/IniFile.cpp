/*
 * Reads and edits an ini file held as a list of lines, each with its original bytes beside the
 * decoded name and value. Lookups first call refresh, which compares a stat stamp and reloads the
 * file when it has changed. Writers refresh too, refuse a file that could not be read, change a
 * copy of the lines and pass it to save. The copy replaces m_lines only once the file is written,
 * so a failed save leaves memory as it was, and untouched lines go back byte for byte.
 */
#include "platform/text/IniFile.h"

#include "platform/text/Cp1251.h"
#include "platform/text/SaveFile.h"

#include <QFile>

#include <sys/stat.h>
#include <utility>

namespace text {
namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Only spaces and tabs: QString::trimmed would also take a no-break space (0xA0), which is part of a value.
QStringView blankTrimmed(QStringView s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

// The first byte that is not a blank decides; an empty line counts as blank.
bool isBlankOrComment(const QByteArray& bytes)
{
    for (char c : bytes) {
        if (c != ' ' && c != '\t')
            return c == ';';
    }
    return true;
}

// Compares decoded text, so Cyrillic names match in any case too.
bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Strips one pair of equal quotes, which lets a value keep its outer blanks. A single quote
// character is too short to be a pair and stays.
QString unquoted(const QString& value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        return value.sliced(1, value.size() - 2);
    return value;
}

// A whole integer, decimal or hex ("0x1F", "$1F"); hex takes 32 bits and wraps, as the profile routines'
// callers expect ("0xFFFFFFFF" is -1).
bool parseInteger(QStringView s, int& result)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    bool negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    int base = 10;
    if (s.sliced(i).startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        i += 2;
    } else if (i < n && s[i] == u'$') {
        base = 16;
        ++i;
    }
    if (i == n)
        return false;
    // A minus widens the decimal range by one: -2147483648 passes, 2147483648 does not.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : negative ? 2147483648ull : 2147483647ull;
    quint64 v = 0;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        v = v * base + digit;
        // Tested after each digit, so v is within 32 bits before the next multiplication and the
        // 64-bit product cannot overflow.
        if (v > limit)
            return false;
    }
    const auto bits = static_cast<quint32>(v);
    // Negated as unsigned, because 2147483648 has no positive int to negate.
    result = static_cast<int>(negative ? 0u - bits : bits);
    return true;
}

// A line break in a name or value would read back as extra lines.
bool fitsOneLine(QStringView s)
{
    return !s.contains(u'\r') && !s.contains(u'\n');
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

IniFile::Stamp IniFile::stampOf(const QString& path)
{
    struct stat st;
    // Any failure of stat, not only a missing file, gives the default stamp, which refresh takes
    // for an absent file.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    Stamp s;
    s.exists = true;
    s.device = static_cast<qint64>(st.st_dev);
    // A file replaced by rename has another inode, and ctime moves even when a tool sets mtime
    // back, so such changes show although size and mtime agree.
    s.inode = static_cast<qint64>(st.st_ino);
    s.size = static_cast<qint64>(st.st_size);
    s.mtimeNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctimeNs = static_cast<qint64>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

// bytes and eol are kept as they came for save to write back; name and value are trimmed, decoded
// copies for lookups.
IniFile::Line IniFile::parseLine(QByteArray bytes, QByteArray eol)
{
    Line line;
    line.bytes = std::move(bytes);
    line.eol = std::move(eol);
    // One byte is one code unit in Windows-1251, so offsets in the text are offsets in the bytes.
    const QString text = fromCp1251(line.bytes);
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    if (start == text.size() || text[start] == u';')
        return line;
    if (text[start] == u'[') {
        const qsizetype close = text.indexOf(u']', start + 1);
        // Text after the bracket is ignored. Without a closing bracket the line is neither header
        // nor key, even if it has a = in it.
        if (close >= 0) {
            line.kind = Kind::Section;
            line.name = blankTrimmed(QStringView(text).sliced(start + 1, close - start - 1)).toString();
        }
        return line;
    }
    // The first = divides: "a=b=c" is key a with value b=c.
    const qsizetype eq = text.indexOf(u'=', start);
    if (eq < 0)
        return line;
    const QStringView name = blankTrimmed(QStringView(text).first(eq));
    if (name.isEmpty())
        return line;
    line.kind = Kind::Key;
    line.name = name.toString();
    qsizetype value = eq + 1;
    while (value < text.size() && isBlank(text[value]))
        ++value;
    // writeString cuts the bytes here to replace a value, which keeps the name, indentation and
    // spacing as typed.
    line.valueStart = value;
    line.value = blankTrimmed(QStringView(text).sliced(value)).toString();
    return line;
}

// The first header of that name wins; keys under a later duplicate are not found.
qsizetype IniFile::findSection(const Lines& lines, QStringView section)
{
    section = blankTrimmed(section);
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        if (lines[i].kind == Kind::Section && sameName(lines[i].name, section))
            return i;
    }
    return -1;
}

qsizetype IniFile::sectionEnd(const Lines& lines, qsizetype header)
{
    qsizetype i = header + 1;
    while (i < qsizetype(lines.size()) && lines[i].kind != Kind::Section)
        ++i;
    return i;
}

// header must be an index that findSection found, not its -1.
qsizetype IniFile::findKey(const Lines& lines, qsizetype header, QStringView key)
{
    key = blankTrimmed(key);
    const qsizetype end = sectionEnd(lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines[i].kind == Kind::Key && sameName(lines[i].name, key))
            return i;
    }
    return -1;
}

void IniFile::refresh() const
{
    const Stamp now = stampOf(m_path);
    if (m_loaded && now == m_stamp)
        return;
    // Taken before reading: a change during the read shows as a new stamp next time.
    m_stamp = now;
    m_loaded = true;
    m_lines.clear();
    m_eol = "\r\n";
    m_unreadable = false;
    if (!now.exists)
        return;

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The writers check this flag: m_lines is empty now, and saving from it would replace the
        // file's content with just the new lines.
        m_unreadable = true;
        return;
    }
    const QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_unreadable = true;
        return;
    }

    qsizetype lf = 0, crlf = 0;
    qsizetype start = 0;
    while (start < all.size()) {
        // A carriage return counts only as part of CRLF within this line; a lone one stays in the
        // bytes. A last line without a break gets an empty eol, so saving does not add one.
        qsizetype nl = all.indexOf('\n', start);
        QByteArray eol;
        qsizetype end;
        if (nl < 0) {
            end = all.size();
            nl = all.size() - 1;
        } else if (nl > start && all[nl - 1] == '\r') {
            end = nl - 1;
            eol = "\r\n";
            ++crlf;
        } else {
            end = nl;
            eol = "\n";
            ++lf;
        }
        m_lines.push_back(parseLine(all.sliced(start, end - start), std::move(eol)));
        start = nl + 1;
    }
    // CRLF stays for new files and for mixed endings; only a file whose breaks are all LF gets LF
    // for added lines.
    if (lf > 0 && crlf == 0)
        m_eol = "\n";
}

// The pointer leads into m_lines and holds only until a reload or save replaces them.
const IniFile::Line* IniFile::findValue(QStringView section, QStringView key) const
{
    refresh();
    const qsizetype header = findSection(m_lines, section);
    if (header < 0)
        return nullptr;
    const qsizetype k = findKey(m_lines, header, key);
    return k < 0 ? nullptr : &m_lines[k];
}

QString IniFile::readString(QStringView section, QStringView key, const QString& def) const
{
    const Line* line = findValue(section, key);
    return line ? unquoted(line->value) : def;
}

int IniFile::readInteger(QStringView section, QStringView key, int def) const
{
    const Line* line = findValue(section, key);
    int result;
    // A missing key and text that is not a whole number, such as "12 px", both give the default.
    if (line && parseInteger(unquoted(line->value), result))
        return result;
    return def;
}

bool IniFile::readBool(QStringView section, QStringView key, bool def) const
{
    // Any nonzero integer is true; a word such as "yes" gives the default.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::sectionExists(QStringView section) const
{
    // A header with no keys under it counts as absent.
    return !readSection(section).isEmpty();
}

bool IniFile::valueExists(QStringView section, QStringView key) const
{
    return findValue(section, key) != nullptr;
}

QStringList IniFile::readSection(QStringView section) const
{
    refresh();
    QStringList keys;
    const qsizetype header = findSection(m_lines, section);
    if (header < 0)
        return keys;
    const qsizetype end = sectionEnd(m_lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line& line = m_lines[i];
        // A repeated key is listed once in its first spelling, matching findKey, which takes the
        // first one.
        if (line.kind == Kind::Key && !keys.contains(line.name, Qt::CaseInsensitive))
            keys.append(line.name);
    }
    return keys;
}

QStringList IniFile::readSectionValues(QStringView section) const
{
    const QStringList keys = readSection(section);
    QStringList lines;
    // readSection has just refreshed and nothing here reloads, so its keys are all found again in
    // the same lines.
    const qsizetype header = findSection(m_lines, section);
    for (const QString& key : keys)
        lines.append(key + u'=' + unquoted(m_lines[findKey(m_lines, header, key)].value));
    return lines;
}

QStringList IniFile::readSections() const
{
    refresh();
    QStringList sections;
    for (const Line& line : m_lines) {
        if (line.kind == Kind::Section && !sections.contains(line.name, Qt::CaseInsensitive))
            sections.append(line.name);
    }
    return sections;
}

void IniFile::insertLine(Lines& lines, qsizetype at, const QByteArray& bytes) const
{
    // Without this the new line would run on from a last line that had no break.
    if (at > 0 && lines[at - 1].eol.isEmpty())
        lines[at - 1].eol = m_eol;
    lines.insert(lines.begin() + at, parseLine(bytes, m_eol));
}

bool IniFile::writeString(QStringView section, QStringView key, QStringView value)
{
    section = blankTrimmed(section);
    key = blankTrimmed(key);
    // Refuses names that would parse back as something else: a = in the key would move the cut, a
    // leading ; or [ would make it a comment or header, and a ] would end the section name early.
    if (!fitsOneLine(section) || !fitsOneLine(key) || !fitsOneLine(value) || section.contains(u']') ||
        key.isEmpty() || key.contains(u'=') || key.startsWith(u';') || key.startsWith(u'['))
        return false;

    refresh();
    if (m_unreadable)
        return false;
    Lines lines = m_lines;
    const QByteArray encoded = toCp1251(value);
    const qsizetype header = findSection(lines, section);
    if (header < 0) {
        insertLine(lines, lines.size(), '[' + toCp1251(section) + ']');
        insertLine(lines, lines.size(), toCp1251(key) + '=' + encoded);
        return save(std::move(lines));
    }
    const qsizetype k = findKey(lines, header, key);
    if (k >= 0) {
        Line& line = lines[k];
        // Compared as encoded bytes, so a character stored as '?' does not cause a new write each
        // time.
        if (toCp1251(line.value) == encoded)
            return true;
        line = parseLine(line.bytes.first(line.valueStart) + encoded, line.eol);
        return save(std::move(lines));
    }
    // After the section's last meaningful line: blanks and comments before the next section stay with it.
    qsizetype at = sectionEnd(lines, header);
    // Stops at the header, or at a line with other text. With x=1, a blank line and then [b], the
    // new key goes right after x=1.
    while (at - 1 > header && lines[at - 1].kind == Kind::Other && isBlankOrComment(lines[at - 1].bytes))
        --at;
    insertLine(lines, at, toCp1251(key) + '=' + encoded);
    return save(std::move(lines));
}

bool IniFile::writeInteger(QStringView section, QStringView key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(QStringView section, QStringView key, bool value)
{
    return writeString(section, key, value ? u"1" : u"0");
}

bool IniFile::eraseSection(QStringView section)
{
    refresh();
    if (m_unreadable)
        return false;
    Lines lines;
    bool erasing = false, erased = false;
    for (const Line& line : m_lines) {
        // Decided anew at each header, so all sections of this name go, with the comments under
        // them.
        if (line.kind == Kind::Section)
            erasing = sameName(line.name, blankTrimmed(section));
        if (erasing)
            erased = true;
        else
            lines.push_back(line);
    }
    // Nothing to erase counts as success and leaves the file untouched.
    return !erased || save(std::move(lines));
}

bool IniFile::deleteKey(QStringView section, QStringView key)
{
    refresh();
    if (m_unreadable)
        return false;
    const qsizetype header = findSection(m_lines, section);
    if (header < 0 || findKey(m_lines, header, key) < 0)
        return true;
    Lines lines = m_lines;
    const qsizetype end = sectionEnd(lines, header);
    key = blankTrimmed(key);
    // Backwards, so that erasing does not shift indexes still to visit. All duplicates go, or the
    // next one would become the key's value.
    for (qsizetype i = end - 1; i > header; --i) {
        if (lines[i].kind == Kind::Key && sameName(lines[i].name, key))
            lines.erase(lines.begin() + i);
    }
    return save(std::move(lines));
}

bool IniFile::save(Lines lines)
{
    // QSaveFile replaces the file by rename, which a read-only mode does not stop when we run as root.
    if (QFile::exists(m_path) &&
        !(QFile::permissions(m_path) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
        return false;

    QByteArray data;
    for (const Line& line : lines)
        data += line.bytes + line.eol;
    if (!saveWholeFile(m_path, data))
        return false;
    m_lines = std::move(lines);
    // Stamped after the write, so the next refresh does not reload our own change.
    m_stamp = stampOf(m_path);
    m_loaded = true;
    return true;
}

} // namespace text
