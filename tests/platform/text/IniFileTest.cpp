/*
 * Checks text::IniFile on files in a temporary folder: answers are compared value by value on
 * reading, and the whole file byte by byte after a write. A test usually puts raw bytes at path(),
 * builds an IniFile on that path, and then asks the object and onDisk() for the outcome.
 * Googletest makes a new fixture object per test, so the folder is new each time and one test
 * never meets another's file. Within a test the table loops reuse the same path, so a case has to
 * set the file up before it builds its object.
 */
#include "platform/text/IniFile.h"

#include "platform/text/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

// Readable failures; found by argument-dependent lookup, hence global.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Ini text is written here in UTF-8 and put on disk as Windows-1251.
QByteArray cp(const char* utf8)
{
    return text::toCp1251(QString::fromUtf8(utf8));
}

QString u8(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class IniFileTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with a folder
    // that was not made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.filePath("test.ini"); }

    // Truncating lets a loop call this once per case and leave exactly these bytes. The file is
    // closed when put() returns, so an IniFile used afterwards finds the complete content.
    void put(const QByteArray& bytes)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // No value means that the file could not be opened, which keeps a missing file apart from an
    // empty one in the comparisons.
    std::optional<QByteArray> onDisk() const
    {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    QTemporaryDir m_dir;
};

// Names are trimmed and compared without case, Cyrillic ones too. The first '=' splits the line,
// so Eq=a=b=c gives "a=b=c". One pair of equal outer quotes is taken off: "a" and "b" loses its
// first and last quote and reads as a" and "b, while a lone quote or a mixed pair stays. The
// blanks inside quotes survive, and a no-break space is not a blank to be trimmed.
TEST_F(IniFileTest, ReadsValuesAsWindowsDoes)
{
    put(cp("; comment\r\n"
           "[Main]\r\n"
           "Path=DB\\Vetlan.fdb\r\n"
           "Eq=a=b=c\r\n"
           "  Spaced \t=  two words \t\r\n"
           "Quoted=\"  padded  \"\r\n"
           "Single='x'\r\n"
           "Mismatched=\"x'\r\n"
           "Lone=\"\r\n"
           "Inner=\"a\" and \"b\"\r\n"
           "Empty=\r\n"
           "Nbsp=\u00a0x\u00a0\r\n"
           "Путь=Привет ёЁ\r\n"
           "\r\n"
           "  [ Настройки ]  trailing text\r\n"
           "Ключ=значение\n"
           "Lf=last"));
    const text::IniFile ini(path());
    const struct
    {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Main", "Path", "DB\\Vetlan.fdb"},
        {"MAIN", "path", "DB\\Vetlan.fdb"},
        {" main ", "  PATH\t", "DB\\Vetlan.fdb"},
        {"Main", "eq", "a=b=c"},
        {"Main", "spaced", "two words"},
        {"Main", "Quoted", "  padded  "},
        {"Main", "Single", "x"},
        {"Main", "Mismatched", "\"x'"},
        {"Main", "Lone", "\""},
        {"Main", "Inner", "a\" and \"b"},
        {"Main", "Empty", ""},
        {"Main", "Nbsp", "\u00a0x\u00a0"},
        {"main", "ПУТЬ", "Привет ёЁ"},
        {"НАСТРОЙКИ", "ключ", "значение"},
        {"настройки", "LF", "last"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // No expected value is "default", so a key that is not found cannot pass, not even Empty,
        // whose value is there but has no characters.
        EXPECT_EQ(ini.readString(u8(c.section), u8(c.key), "default"), u8(c.value));
        EXPECT_TRUE(ini.valueExists(u8(c.section), u8(c.key)));
    }
}

TEST_F(IniFileTest, AbsentValueGivesDefault)
{
    {
        // A missing file reads like one without sections, and reading must not create it.
        const text::IniFile missing(m_dir.filePath("none.ini"));
        EXPECT_EQ(missing.readString(u"A", u"x", "d"), "d");
        EXPECT_EQ(missing.readInteger(u"A", u"x", -5), -5);
        EXPECT_TRUE(missing.readBool(u"A", u"x", true));
        EXPECT_TRUE(missing.readSections().isEmpty());
        EXPECT_FALSE(QFile::exists(m_dir.filePath("none.ini")));
    }
    // Near misses that must not become values: Orphan stands before the first header and so
    // belongs to no section, a leading ';' hides its line, and a line without '=' or with nothing
    // before it holds no key.
    put("Orphan=1\r\n"
        "[A]\r\n"
        ";Hidden=1\r\n"
        "NoEquals\r\n"
        "=nokey\r\n"
        "x=1\r\n"
        "[Open\r\n"
        "o=1\r\n"
        "[B]\r\n"
        "y=2\r\n");
    const text::IniFile ini(path());
    const struct
    {
        const char* section;
        const char* key;
    } cases[] = {
        {"A", "Orphan"}, {"", "Orphan"}, {"A", "Hidden"}, {"A", ";Hidden"}, {"A", "NoEquals"},
        {"A", ""},       {"A", "y"},     {"C", "x"},      {"Open", "o"},    {"[Open", "o"},
    };
    // The three calls have to agree: where valueExists() says no, both the string and the integer
    // read hand back the caller's default.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.readString(u8(c.section), u8(c.key), "d"), "d");
        EXPECT_EQ(ini.readInteger(u8(c.section), u8(c.key), -5), -5);
        EXPECT_FALSE(ini.valueExists(u8(c.section), u8(c.key)));
    }
    // A header without ']' is not a header: its lines belong to the section before it.
    EXPECT_EQ(ini.readString(u"A", u"o"), "1");
}

// The whole text must be a number, so "12abc" and "1 2" give the default. Hexadecimal is taken as
// 32 bits: 0xFFFFFFFF fits and reads as -1, 0x100000000 needs a 33rd bit and is refused. Decimal
// must fit a signed int, so 2147483647 is read and 2147483648 is not. Quotes come off before the
// number is read, hence "5" in quotes is 5, but an unclosed quote stays and spoils the number.
TEST_F(IniFileTest, ReadsIntegersAndFlagsAsTheProfileRoutines)
{
    const struct
    {
        const char* value;
        std::optional<int> integer; // none: not an integer, the default comes back
    } cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"007", 7},
        {"0x1F", 31},
        {"0X1f", 31},
        {"$ff", 255},
        {"-0x10", -16},
        {"0xFFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"\"5\"", 5},
        {"2147483648", std::nullopt},
        {"0x100000000", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"12abc", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"-", std::nullopt},
        {"1.5", std::nullopt},
        {"1 2", std::nullopt},
        {"0xG", std::nullopt},
        {"true", std::nullopt},
        {"\"1", std::nullopt},
    };
    // One file holds the whole table: case i becomes key k<i>, and the second loop must build the
    // key names in the same way.
    QByteArray file = "[N]\r\n";
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i)
        file += "k" + QByteArray::number(i) + "=" + cases[i].value + "\r\n";
    put(file);
    const text::IniFile ini(path());
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        const auto& c = cases[i];
        const QString key = "k" + QString::number(i);
        SCOPED_TRACE(c.value);
        // No case has 77 as its number, so a returned default cannot be mistaken for a value that
        // was read.
        EXPECT_EQ(ini.readInteger(u"N", key, 77), c.integer.value_or(77));
        // A flag is an integer that is not 0; anything else gives the default.
        EXPECT_EQ(ini.readBool(u"N", key, false), c.integer.value_or(0) != 0);
        // Both defaults are tried because one alone cannot tell a returned default from a flag
        // that was read: "abc" must give false above and true here, while "42" gives true both
        // times.
        EXPECT_EQ(ini.readBool(u"N", key, true), c.integer.value_or(1) != 0);
    }
}

// Names that occur twice resolve to the first: K=second loses to k=first, and the second [dup] is
// not merged in, so its key j stays unseen.
TEST_F(IniFileTest, ReadsDuplicatesAndJunkAsWindowsDoes)
{
    // The length 10 is needed because the text begins with a zero byte, at which a plain C string
    // would end. It counts the three junk bytes, the blank, the word and CR LF, and must be
    // changed along with the text.
    put(QByteArray("\x00\x01\xff junk\r\n", 10) + "[Dup]\r\n"
                                                  "k=first\r\n"
                                                  "K=second\r\n"
                                                  "[Other]\r\n"
                                                  "o=\"q\"\r\n"
                                                  "junk line\r\n"
                                                  "[dup]\r\n"
                                                  "k=third\r\n"
                                                  "j=only in the second\r\n"
                                                  "[Empty]\r\n");
    const text::IniFile ini(path());
    EXPECT_EQ(ini.readString(u"dup", u"k"), "first");
    EXPECT_EQ(ini.readString(u"Dup", u"j", "d"), "d");
    // A repeated section is listed once, in its first spelling. Empty is listed here although
    // sectionExists() below denies it.
    EXPECT_EQ(ini.readSections(), QStringList({"Dup", "Other", "Empty"}));
    EXPECT_EQ(ini.readSection(u"DUP"), QStringList({"k"}));
    EXPECT_EQ(ini.readSectionValues(u"dup"), QStringList({"k=first"}));
    // The values come unquoted, as readString() gives them, and the line without '=' is left out.
    EXPECT_EQ(ini.readSectionValues(u"other"), QStringList({"o=q"}));
    EXPECT_TRUE(ini.readSection(u"Empty").isEmpty());
    EXPECT_TRUE(ini.sectionExists(u"other"));
    EXPECT_FALSE(ini.sectionExists(u"Empty")); // no key: counts as absent
    EXPECT_FALSE(ini.sectionExists(u"None"));
}

TEST_F(IniFileTest, ListsKeysAndSectionsInFileOrder)
{
    // Neither the sections nor the keys are in alphabetical order, so a sorted result would fail.
    // B=3 repeats b in another case and is dropped from both listings; the commented a=0 must not
    // hide the real a=1.
    put(cp("[Z]\r\nb=2\r\n; a=0\r\nПоле=\"Да\"\r\na=1\r\nB=3\r\n[Y]\r\n[X]\r\nx=1\r\n"));
    const text::IniFile ini(path());
    EXPECT_EQ(ini.readSections(), QStringList({"Z", "Y", "X"}));
    EXPECT_EQ(ini.readSection(u"z"), QStringList({"b", u8("Поле"), "a"}));
    EXPECT_EQ(ini.readSectionValues(u"z"), QStringList({"b=2", u8("Поле=Да"), "a=1"}));
}

// One write, with the complete file before and after it, so that a case also shows that the bytes
// around the written line stay as they were.
struct WriteCase
{
    const char* name;
    std::optional<QByteArray> before; // none: no file
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
    const char* reads = nullptr; // what a read gives back, when not the value itself
};

// A replaced line keeps its key's spelling and the blanks before the value, but loses those after
// the old value. A new key goes after the last line of its section that is neither blank nor a
// comment. New lines end in LF if the file has only LF ends, and in CR LF if it is new, empty or
// mixed; a last line without an end gets one before something is added behind it.
TEST_F(IniFileTest, WriteChangesOnlyItsLine)
{
    // The length is given because the first byte is zero. 0x98 has no character in Windows-1251,
    // so a trip through text could lose it; the case with this junk expects these bytes back
    // unchanged.
    const QByteArray junk("\x00\x98\xff\x81 ;\r\n", 8);
    const WriteCase cases[] = {
        {"replaces in place, keeping how the key was written",
         "; top\r\n[Main]\r\n  Path = old value \r\n\r\n; about Other\r\n[Other]\r\nPath=x\r\n", "main",
         "PATH", "DB\\new.fdb",
         "; top\r\n[Main]\r\n  Path = DB\\new.fdb\r\n\r\n; about Other\r\n[Other]\r\nPath=x\r\n"},
        {"appends after the section's last key, before its comments and blanks",
         "[A]\r\na=1\r\n; note\r\n\r\n[B]\r\nb=2\r\n", "a", "c", "3",
         "[A]\r\na=1\r\nc=3\r\n; note\r\n\r\n[B]\r\nb=2\r\n"},
        {"appends at the end of the last section", "[A]\r\na=1\r\n[B]\r\nb=2\r\n\r\n", "B", "c", "3",
         "[A]\r\na=1\r\n[B]\r\nb=2\r\nc=3\r\n\r\n"},
        {"appends after a junk line, which is not a blank", "[A]\r\njunk\r\n[B]\r\n", "A", "k", "v",
         "[A]\r\njunk\r\nk=v\r\n[B]\r\n"},
        {"fills an empty section", "[E]\r\n\r\n[F]\r\n", "e", "k", "v", "[E]\r\nk=v\r\n\r\n[F]\r\n"},
        {"adds a missing section at the end", "[A]\r\na=1\r\n\r\n", "New", "k", "v",
         "[A]\r\na=1\r\n\r\n[New]\r\nk=v\r\n"},
        {"creates the file", std::nullopt, "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"fills an empty file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"ends an unterminated last line first", "[A]\r\na=1", "A", "b", "2", "[A]\r\na=1\r\nb=2\r\n"},
        {"keeps an LF file LF", "[A]\na=1\n", "A", "b", "2", "[A]\na=1\nb=2\n"},
        {"keeps an LF file LF for a new section", "[A]\na=1", "N", "k", "v", "[A]\na=1\n[N]\nk=v\n"},
        {"replaces an unterminated last line without ending it", "[A]\nk=1", "A", "k", "2", "[A]\nk=2"},
        {"keeps each line end of a mixed file, adds CR LF", "[A]\na=1\r\n", "A", "b", "2",
         "[A]\na=1\r\nb=2\r\n"},
        {"writes into the first of duplicate sections", "[D]\r\nk=1\r\n[d]\r\nk=2\r\nj=3\r\n", "D", "j", "4",
         "[D]\r\nk=1\r\nj=4\r\n[d]\r\nk=2\r\nj=3\r\n"},
        {"replaces the first of duplicate keys", "[D]\r\nk=1\r\nk=2\r\n", "D", "K", "3",
         "[D]\r\nk=3\r\nk=2\r\n"},
        {"keeps junk bytes", junk + "[A]\r\na=1\r\n" + junk, "A", "a", "2", junk + "[A]\r\na=2\r\n" + junk},
        {"writes Cyrillic as Windows-1251", cp("[Настройки]\r\nПуть=старый\r\n"), "НАСТРОЙКИ", "путь",
         "Привет ёЁ №€", cp("[Настройки]\r\nПуть=Привет ёЁ №€\r\n")},
        {"names a new Cyrillic section and key", std::nullopt, "Раздел", "Ключ", "Значение",
         cp("[Раздел]\r\nКлюч=Значение\r\n")},
        {"writes what the code page lacks as '?'", std::nullopt, "S", "k", "日本", "[S]\r\nk=??\r\n", "??"},
        {"keeps quotes and backslashes as given", std::nullopt, "S", "k", "\"C:\\a b\\\"",
         "[S]\r\nk=\"C:\\a b\\\"\r\n", "C:\\a b\\"},
        {"leaves the file alone for the same value", "[A]\r\nk = 1 \r\n", "A", "k", "1", "[A]\r\nk = 1 \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's file must go first, or a case without a starting file would write
        // into the old one.
        QFile::remove(path());
        if (c.before)
            put(*c.before);
        text::IniFile ini(path());
        ASSERT_TRUE(ini.writeString(u8(c.section), u8(c.key), u8(c.value)));
        // Writing an equal value has to leave even the blank at the end of "k = 1 " in place,
        // whereas a real replacement drops it.
        EXPECT_EQ(onDisk(), c.after);
        const QString reads = u8(c.reads ? c.reads : c.value);
        EXPECT_EQ(ini.readString(u8(c.section), u8(c.key)), reads);
        // A second object has nothing of its own yet, so this value comes from the file and not
        // from what the writing object may hold.
        EXPECT_EQ(text::IniFile(path()).readString(u8(c.section), u8(c.key)), reads);
    }
}

// The defaults in the reads differ from the stored values, so that a read that missed its key
// would fail. Flags are stored as 1 and 0, which keeps them readable as integers.
TEST_F(IniFileTest, WritesNumbersAndFlagsAsText)
{
    text::IniFile ini(path());
    ASSERT_TRUE(ini.writeInteger(u"S", u"n", -12));
    ASSERT_TRUE(ini.writeBool(u"S", u"t", true));
    ASSERT_TRUE(ini.writeBool(u"S", u"f", false));
    EXPECT_EQ(onDisk(), "[S]\r\nn=-12\r\nt=1\r\nf=0\r\n");
    EXPECT_EQ(ini.readInteger(u"S", u"n", 0), -12);
    EXPECT_TRUE(ini.readBool(u"S", u"t", false));
    EXPECT_FALSE(ini.readBool(u"S", u"f", true));
}

// Deleting a key takes out all its lines in the first section of that name, so that no later
// duplicate comes to light, but leaves a second section of the name alone, since reads do not
// reach it. Erasing a section takes every section of the name, because otherwise the second one
// would become the one that is read.
TEST_F(IniFileTest, DeletesKeysAndSections)
{
    const struct
    {
        const char* name;
        QByteArray before;
        bool erase; // the section, else the key
        const char* section;
        const char* key;
        QByteArray after;
    } cases[] = {
        {"every line of the key in the section read",
         "[A]\r\nk=1\r\n;c\r\nK=2\r\n[B]\r\nk=3\r\n[a]\r\nk=4\r\n", false, "a", "K",
         "[A]\r\n;c\r\n[B]\r\nk=3\r\n[a]\r\nk=4\r\n"},
        {"the last line of the file", "[A]\nx=1\nk=1", false, "A", "k", "[A]\nx=1\n"},
        {"every section of the name with its lines",
         "; top\r\n[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n[a]\r\nx=1\r\n", true, "a", "", "; top\r\n[B]\r\nb=1\r\n"},
        {"a missing key leaves the file alone", "[A]\r\n; k=1\r\n", false, "A", "k", "[A]\r\n; k=1\r\n"},
        {"a missing section leaves the file alone", "[A]\r\nk=1\r\n", true, "B", "", "[A]\r\nk=1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.before);
        text::IniFile ini(path());
        ASSERT_TRUE(c.erase ? ini.eraseSection(u8(c.section)) : ini.deleteKey(u8(c.section), u8(c.key)));
        EXPECT_EQ(onDisk(), c.after);
        if (c.erase)
            EXPECT_FALSE(ini.readSections().contains(u8(c.section), Qt::CaseInsensitive));
        else
            EXPECT_FALSE(ini.valueExists(u8(c.section), u8(c.key)));
    }

    text::IniFile missing(m_dir.filePath("none.ini"));
    // Having nothing to delete counts as success, and it must not leave an empty file behind.
    EXPECT_TRUE(missing.deleteKey(u"A", u"k"));
    EXPECT_TRUE(missing.eraseSection(u"A"));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("none.ini")));
}

TEST_F(IniFileTest, ObjectsOnOneFileSeeEachOthersWrites)
{
    text::IniFile a(path());
    text::IniFile b(path());
    ASSERT_TRUE(a.writeString(u"S", u"k", u"1"));
    // Here b was built before the file existed, so it has to notice that the file has appeared.
    EXPECT_EQ(b.readString(u"S", u"k"), "1");
    // Same size, written at once: the check must not rest on the size or a coarse clock.
    ASSERT_TRUE(a.writeString(u"S", u"k", u"2"));
    EXPECT_EQ(b.readString(u"S", u"k"), "2");
    // A write starts from what is on disk, so it does not undo the other object's write.
    ASSERT_TRUE(b.writeString(u"S", u"other", u"x"));
    ASSERT_TRUE(a.writeString(u"S", u"k", u"3"));
    EXPECT_EQ(onDisk(), "[S]\r\nk=3\r\nother=x\r\n");
    // Another program's edit, in place and of the same size.
    {
        // ReadWrite opens without truncating, so a single byte can be overwritten and the rest
        // stays.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Offset 7 is the value of k: "[S]" with its CR LF takes bytes 0 to 4, "k=" takes 5 and 6,
        // so the 3 turns into a 4.
        ASSERT_TRUE(file.seek(7));
        file.write("4");
    }
    EXPECT_EQ(a.readString(u"S", u"k"), "4");
    QFile::remove(path());
    // Once the file is gone, the values read from it earlier must not be answered any more.
    EXPECT_FALSE(a.valueExists(u"S", u"k"));
}

TEST_F(IniFileTest, FileThatCannotBeWrittenChangesNothing)
{
    const QByteArray content = "[S]\r\nk=1\r\n";
    put(content);
    // Just the file is made read-only and its folder stays writable. On Unix a new file could
    // still be renamed over it there, and that must not happen either.
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    text::IniFile readOnly(path());
    EXPECT_EQ(readOnly.readString(u"S", u"k"), "1");
    EXPECT_FALSE(readOnly.writeString(u"S", u"k", u"2"));
    EXPECT_FALSE(readOnly.writeString(u"S", u"new", u"2"));
    EXPECT_FALSE(readOnly.deleteKey(u"S", u"k"));
    EXPECT_FALSE(readOnly.eraseSection(u"S"));
    EXPECT_EQ(onDisk(), content);
    // A refused write must not linger in the object: it still answers with the old value and does
    // not know the new key.
    EXPECT_EQ(readOnly.readString(u"S", u"k"), "1");
    EXPECT_FALSE(readOnly.valueExists(u"S", u"new"));

    const QString inMissingFolder = m_dir.filePath("absent/test.ini");
    text::IniFile nowhere(inMissingFolder);
    // The missing folder is not created for the file, so the write reports failure and nothing is
    // remembered.
    EXPECT_FALSE(nowhere.writeString(u"S", u"k", u"v"));
    EXPECT_FALSE(nowhere.valueExists(u"S", u"k"));
    EXPECT_FALSE(QFile::exists(inMissingFolder));

    // Exists but cannot be read: writing would wipe what it holds.
    const QString folder = m_dir.filePath("folder.ini");
    // A folder in the file's place exists but cannot be opened for reading, which tells this case
    // apart from a missing file, where a write would create one.
    ASSERT_TRUE(QDir().mkdir(folder));
    text::IniFile unreadable(folder);
    EXPECT_EQ(unreadable.readString(u"S", u"k", "d"), "d");
    EXPECT_FALSE(unreadable.writeString(u"S", u"k", u"v"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// Such text would be read back as something else. A line break in the value could start a section
// of its own, key "a=b" with value "v" would read as key a with value "b=v", a leading ';' would
// make a comment, and "a]b" would end the header at the first bracket. A blank key would leave
// nothing before the '='.
TEST_F(IniFileTest, RefusesTextThatCannotStandInOneLine)
{
    const QByteArray content = "[S]\r\nk=1\r\n";
    put(content);
    const struct
    {
        QString section, key, value;
    } cases[] = {
        {"S", "k", "a\r\n[Injected]"},
        {"S", "k", "a\nb"},
        {"S", "k", "a\rb"},
        {"S", "", "v"},
        {"S", "  ", "v"},
        {"S", "a=b", "v"},
        {"S", ";k", "v"},
        {"S", "[k", "v"},
        {"S", "k\n", "v"},
        {"a]b", "k", "v"},
        {"a\nb", "k", "v"},
    };
    text::IniFile ini(path());
    for (const auto& c : cases) {
        SCOPED_TRACE((c.section + "/" + c.key + "/" + c.value).toStdString());
        // The refusal comes before the file is touched, so the bytes are compared after each case
        // and the next one needs no fresh file.
        EXPECT_FALSE(ini.writeString(c.section, c.key, c.value));
        EXPECT_EQ(onDisk(), content);
        EXPECT_EQ(ini.readString(u"S", u"k"), "1");
    }
}

} // namespace
