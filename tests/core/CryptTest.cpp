/*
 * Checks how enciphered SQL texts are read, from three sides: the encipher tool run as a separate
 * process, the key setting file, and named queries run against a database. ToolKey has the tool
 * make a key pair in a temporary folder, reads the setting back as a TSqlKey and enciphers bytes
 * through files, so that a test can compare what DecryptSqlText returns with what went in. The
 * file helpers record failures in gtest without stopping their caller. The database tests put the
 * setting into the context's program folder and call InstallSqlDecryptor before they open a query
 * with the decipher flag.
 */
#include "VetlanDbFixture.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uDbContext.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/text/Cp1251.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A failed open is recorded without ending the test, and the caller then gets an empty array.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    return file.readAll();
}

// The ASSERT macros return from this helper only, so a caller goes on after a failed write. The
// file is flushed and closed when the local QFile goes out of scope, which lets the tool read it
// straight afterwards.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Exit code of the encipher tool; its error output goes to the test's log.
int runTool(const QStringList& args)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral(VETLAN_ENCIPHER_TOOL), args);
    // A tool that does not start, runs past two minutes (120000 ms) or crashes gives -1, so a test
    // that expects 0 fails in these cases too.
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    return tool.exitCode();
}

// Counts significant bits: leading zero bytes are skipped, then the bits of the first non-zero
// byte are added to eight for each byte after it. The bytes 00 01 00 give (3 - 1 - 1) * 8 + 1 = 9.
// An empty or all-zero array gives 0.
int bitLength(const QByteArray& bigEndian)
{
    for (qsizetype i = 0; i < bigEndian.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bigEndian[i]);
        if (byte != 0) {
            int bits = 0;
            for (unsigned v = byte; v != 0; v >>= 1)
                ++bits;
            return static_cast<int>((bigEndian.size() - i - 1) * 8) + bits;
        }
    }
    return 0;
}

// A key pair made by the tool in a folder of its own.
class ToolKey
{
public:
    // A failed run is only recorded at first, but when it leaves no setting file ReadSqlKey throws
    // EVetlan and the test ends there.
    explicit ToolKey(int bits) : m_bits(bits)
    {
        EXPECT_EQ(runTool({QStringLiteral("genkey"), QStringLiteral("--bits"), QString::number(bits),
                           privatePath(), settingPath()}),
                  0);
        // Read in the body because key is declared before m_dir: while the members are being
        // initialized in order, the folder does not exist yet.
        key = ReadSqlKey(settingPath());
    }

    QString privatePath() const { return m_dir.filePath(QStringLiteral("private.ini")); }
    QString settingPath() const { return m_dir.filePath(QStringLiteral("SqlKey.ini")); }
    int bits() const { return m_bits; }

    // The text of the enciphered file the tool makes of these bytes.
    QString encipher(const QByteArray& plain) const
    {
        const QString in = m_dir.filePath(QStringLiteral("plain.sql"));
        const QString out = m_dir.filePath(QStringLiteral("enciphered.sql"));
        // The output name is the same on every call. Without the removal, a failed run would hand
        // back the cipher of the previous text.
        QFile::remove(out);
        writeAll(in, plain);
        EXPECT_EQ(runTool({QStringLiteral("encipher"), privatePath(), in, out}), 0);
        return QString::fromLatin1(readAll(out));
    }

    TSqlKey key;

private:
    // Deletes the folder with both key files when the object goes, and makes ToolKey non-copyable.
    QTemporaryDir m_dir;
    int m_bits;
};

// The same seed gives the same bytes, so a failure for one size can be repeated. bounded(256)
// yields 0 to 255.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& ch : bytes)
        ch = static_cast<char>(random.bounded(256));
    return bytes;
}

QByteArray longSql()
{
    QString sql;
    // The single arg(i) replaces each %1 of the piece. The loop checks the length before adding,
    // so the text ends up a little over 40000 characters.
    for (int i = 0; sql.size() < 40000; ++i)
        sql += QStringLiteral("SELECT %1 AS \"Код поселения по ОКТМО\", 'Сумма «налога» №%1' AS NAME\r\n"
                              "FROM RDB$DATABASE WHERE 1 = 1 -- строка %1\r\nUNION ALL\r\n")
                   .arg(i);
    // Each piece ends in UNION ALL, so one more select is needed to close the statement.
    sql += QStringLiteral("SELECT 0, 'конец' FROM RDB$DATABASE\r\n");
    return text::toCp1251(sql);
}

// Accepts an empty text as well, and does not check that the length is a multiple of four.
const QRegularExpression kBase64Text(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));

} // namespace

// The tool's enciphering and DecryptSqlText are exact inverses, whatever the key size (from the small
// keys the stored 44-character modulus implies to 2048 bits) and whatever the bytes, including
// lengths on either side of the block widths and texts that begin with zero bytes.
TEST(CryptTest, ToolAndDecryptSqlTextRoundTripOverKeySizesAndTexts)
{
    const QByteArray cyrillic = text::toCp1251(QStringLiteral(
        "SELECT NAME FROM BUDGET_RECIPIENT_TBL WHERE NAME = 'Ёлкинское сельское поселение' -- №"));
    // The sample has no question mark of its own, so one in the bytes would mean a letter that the
    // code page conversion had replaced.
    ASSERT_EQ(cyrillic.count('?'), 0);
    const QByteArray sql = longSql();
    for (const int bits : {16, 17, 64, 255, 256, 264, 2048}) {
        SCOPED_TRACE(bits);
        const ToolKey key(bits);
        EXPECT_EQ(bitLength(key.key.modulus), bits);
        EXPECT_EQ(key.key.exponent, QByteArray::fromBase64("AQAB"));
        // The explicit length 9 (three zeros and six letters) is needed because a QByteArray made
        // from a bare literal stops at the first zero byte.
        std::vector<QByteArray> texts = {QByteArray(),
                                         QByteArray("x"),
                                         QByteArray(1, '\0'),
                                         QByteArray("\0\0\0select", 9),
                                         cyrillic,
                                         QByteArray(200, '\0'),
                                         sql};
        // The whole bytes that fit below the modulus: 16 bits give 1, 17 give 2, 256 give 31 and
        // 264 give 32. The sizes around it meet the edges of one block and the start of a third.
        const qsizetype blockBytes = (bits - 1) / 8;
        for (qsizetype size : {blockBytes - 1, blockBytes, blockBytes + 1, 2 * blockBytes + 1, qsizetype(97)})
            if (size >= 0)
                texts.push_back(randomBytes(size, static_cast<quint32>(bits * 1000 + size)));
        // One key serves all texts of a size, as making a pair needs a run of the tool for each.
        for (const QByteArray& plain : texts) {
            SCOPED_TRACE(plain.size());
            const QString cipher = key.encipher(plain);
            EXPECT_TRUE(kBase64Text.match(cipher).hasMatch());
            const QString decrypted = DecryptSqlText(cipher, key.key);
            // Compared both as bytes and as text: the first shows that nothing is lost on the way
            // back to the code page, the second that the characters are those the code page gives.
            EXPECT_EQ(text::toCp1251(decrypted), plain);
            EXPECT_EQ(decrypted, text::fromCp1251(plain));
        }
    }
}

TEST(CryptTest, TheSmallKeysModulusIsTheStored44Characters)
{
    const ToolKey key(264);
    // 264 bits are 33 bytes, and Base64 writes 4 characters for 3 bytes, so 33 / 3 * 4 = 44 with
    // no padding. A leading zero byte kept in the modulus would make it 48.
    EXPECT_EQ(key.key.modulus.toBase64().size(), 44);
    EXPECT_LE(key.key.exponent.toBase64().size(), 8);
}

TEST(CryptTest, LineEndsAndLineBreaksInTheFileAreSkipped)
{
    const ToolKey key(256);
    const QByteArray plain = text::toCp1251(QStringLiteral("select 'Ветлан' from rdb$database"));
    const QString cipher = key.encipher(plain);
    QString wrapped;
    // Pieces of 20 characters end between Base64 groups of four. mid() cuts the last piece short
    // where the cipher ends.
    for (qsizetype i = 0; i < cipher.size(); i += 20)
        wrapped += cipher.mid(i, 20) + QStringLiteral("\r\n");
    EXPECT_EQ(text::toCp1251(DecryptSqlText(wrapped, key.key)), plain);
    EXPECT_EQ(text::toCp1251(DecryptSqlText(cipher + QStringLiteral("\n"), key.key)), plain);
}

// Blocks that decipher to 1 (c = 1 gives m = 1 for any exponent) hold no "111".
TEST(CryptTest, TextWithoutTheStartMarkerGivesAnEmptyText)
{
    const ToolKey key(64);
    // Builds a bit string with ones exactly 64 places apart, so that every 64-bit block counted
    // from the right end has the value 1. With four rounds it is 1 + 4 * 64 = 257 bits long.
    QString bits = QStringLiteral("1");
    for (int block = 0; block < 4; ++block)
        bits += QString(key.bits() - 1, QLatin1Char('0')) + QLatin1Char('1');
    // Zeros go in front, which leaves the number unchanged: 257 bits need 7 and become 33 bytes.
    // The outer remainder turns 8 into 0 when the length is already whole.
    bits = QString((8 - bits.size() % 8) % 8, QLatin1Char('0')) + bits;
    QByteArray bytes;
    for (qsizetype i = 0; i < bits.size(); i += 8)
        bytes.append(static_cast<char>(bits.mid(i, 8).toUInt(nullptr, 2)));
    EXPECT_EQ(DecryptSqlText(QString::fromLatin1(bytes.toBase64()), key.key), QString());
    EXPECT_EQ(DecryptSqlText(QStringLiteral("AQ=="), key.key), QString());     // one block of 1
    EXPECT_EQ(DecryptSqlText(QStringLiteral("AAAAAA=="), key.key), QString()); // zero bits only
    EXPECT_EQ(DecryptSqlText(QString(), key.key), QString());
}

// What the texts decipher to is left open; only the absence of an exception is required. Cutting a
// real cipher in half or dropping its first three characters covers damaged files.
TEST(CryptTest, MalformedTextsGiveSomeTextAndNoError)
{
    const ToolKey key(64);
    const QString cipher = key.encipher("select 1 from rdb$database");
    for (const QString& text :
         {QStringLiteral("not base64 at all!"), QStringLiteral("Это не запрос"), QStringLiteral("===="),
          QStringLiteral("////////////////////////////////////////"), cipher.left(cipher.size() / 2),
          cipher.mid(3), QString::fromLatin1(randomBytes(3000, 7).toBase64())})
        EXPECT_NO_THROW(DecryptSqlText(text, key.key)) << qPrintable(text);
    // Degenerate keys, a modulus of 1 and no key at all, must give an empty text. Qt's comparison
    // treats a null and an empty QString as equal.
    EXPECT_EQ(DecryptSqlText(cipher, TSqlKey{QByteArray("\1"), QByteArray("\1")}), QString());
    EXPECT_EQ(DecryptSqlText(cipher, TSqlKey{}), QString());
}

TEST(CryptTest, KeySettingThatCannotServeIsRefusedWithTheFileName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SqlKey.ini"));
    // Each entry spoils one thing: a missing value, one that cannot be used, or a section of
    // another name.
    const char* bad[] = {
        "[SqlKey]\r\nModulus=0GsAx7nrkB/JbtZbDD6gRcJO+r69JeHkaiW3hquJH5wl\r\n",
        "[SqlKey]\r\nExponent=AQAB\r\n",
        "[SqlKey]\r\nExponent=AQAB\r\nModulus=not*base64\r\n",
        "[SqlKey]\r\nExponent=AAAA\r\nModulus=0GsAx7nrkB/JbtZbDD6gRcJO+r69JeHkaiW3hquJH5wl\r\n",
        "[SqlKey]\r\nExponent=AQAB\r\nModulus=AQ==\r\n",
        "[Other]\r\nExponent=AQAB\r\nModulus=0GsAx7nrkB/JbtZbDD6gRcJO+r69JeHkaiW3hquJH5wl\r\n",
    };
    for (const char* content : bad) {
        writeAll(path, content);
        try {
            // Returning normally is the failure here. An exception of another type is not caught
            // and fails the test as well.
            ReadSqlKey(path);
            ADD_FAILURE() << content;
        } catch (const EVetlan& e) {
            EXPECT_TRUE(e.message().contains(path)) << qPrintable(e.message());
        }
    }
    EXPECT_THROW(ReadSqlKey(dir.filePath(QStringLiteral("absent.ini"))), EVetlan);
    // Names in lower case, blanks around the equals sign and bare line feeds are all accepted.
    writeAll(path, "[sqlkey]\nexponent = AQAB\nmodulus = 0GsAx7nrkB/JbtZbDD6gRcJO+r69JeHkaiW3hquJH5wl\n");
    EXPECT_EQ(bitLength(ReadSqlKey(path).modulus), 264);
}

TEST(CryptTest, InstallSqlDecryptorReadsTheProgramFoldersSettingOnce)
{
    const ToolKey key(128);
    QTemporaryDir app;
    TDbContext ctx;
    // The trailing slash is part of the value, since file names are appended to appPath directly.
    ctx.appPath = app.path() + QLatin1Char('/');
    // Having no setting is not an error: the call returns false and leaves the decryptor unset. An
    // empty text then still deciphers to an empty one, while any real text throws.
    EXPECT_FALSE(InstallSqlDecryptor(ctx));
    EXPECT_FALSE(ctx.sqlDecryptor);
    EXPECT_EQ(DecryptSqlText(ctx, QString()), QString());
    EXPECT_THROW(DecryptSqlText(ctx, QStringLiteral("AQAB")), EVetlan);

    writeAll(app.filePath(QStringLiteral("sqlkey.ini")), "[SqlKey]\r\nExponent=AQAB\r\n");
    EXPECT_THROW((void)InstallSqlDecryptor(ctx), EVetlan); // found whatever the case of its name

    // The bad file has to go first: where file names ignore case, it would be the same file and
    // QFile::copy does not overwrite.
    ASSERT_TRUE(QFile::remove(app.filePath(QStringLiteral("sqlkey.ini"))));
    ASSERT_TRUE(QFile::copy(key.settingPath(), app.filePath(QLatin1String(kSqlKeyFileName))));
    ASSERT_TRUE(InstallSqlDecryptor(ctx));
    const QString cipher = key.encipher("select 2 from rdb$database");
    // With the setting gone, the following calls can succeed only if the decryptor holds the key
    // itself.
    ASSERT_TRUE(QFile::remove(app.filePath(QLatin1String(kSqlKeyFileName))));
    EXPECT_EQ(ctx.sqlDecryptor(cipher), QStringLiteral("select 2 from rdb$database"));
    EXPECT_EQ(DecryptSqlText(ctx, cipher), QStringLiteral("select 2 from rdb$database"));
}

class CryptDbTest : public VetlanDbFixture
{
protected:
    int parameterCount(const QString& code)
    {
        return static_cast<int>(
            queryValue(QStringLiteral("select count(*) from PARAMETERS where CODE = ?"), {code}).toInt64());
    }
};

// What the build laid out: the listed source enciphered under query/, its decryption setting beside
// the program, and no private key anywhere in the tree.
TEST_F(CryptDbTest, QueryFileEncipheredByTheBuildOpensWithTheDecipherFlag)
{
    const QString appDir = QStringLiteral(VETLAN_APP_DIR "/");
    const QByteArray installed = readAll(appDir + QStringLiteral("query/CheckSqlKey_s.sql"));
    const QByteArray source = readAll(QStringLiteral(VETLAN_SOURCE_DIR "/query/CheckSqlKey_s.sql"));
    ASSERT_FALSE(installed.isEmpty());
    // Three separate signs that the build did not simply copy the source: other bytes, no readable
    // keyword, and Base64 characters only.
    EXPECT_NE(installed, source);
    EXPECT_FALSE(installed.toUpper().contains("SELECT"));
    EXPECT_TRUE(kBase64Text.match(QString::fromLatin1(installed)).hasMatch());
    EXPECT_EQ(text::toCp1251(DecryptSqlText(QString::fromLatin1(installed),
                                            ReadSqlKey(appDir + QLatin1String(kSqlKeyFileName)))),
              source);
    for (QDirIterator it(appDir, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        // The whole path is matched, folder names included, in any letter case.
        const QString path = it.next();
        EXPECT_FALSE(path.contains(QLatin1String("private"), Qt::CaseInsensitive)) << qPrintable(path);
    }
    EXPECT_EQ(ReadSqlKey(appDir + QLatin1String(kSqlKeyFileName)).exponent, QByteArray::fromBase64("AQAB"));

    // Repeats the check through the program's own path: the file and the setting go to the test's
    // context, and the query is then opened by its name without the _s suffix.
    writeFile(QStringLiteral("query/CheckSqlKey_s.sql"), QString::fromLatin1(installed));
    ASSERT_TRUE(
        QFile::copy(appDir + QLatin1String(kSqlKeyFileName), ctx.appPath + QLatin1String(kSqlKeyFileName)));
    ASSERT_TRUE(InstallSqlDecryptor(ctx));
    fb::DataSet ds;
    OpenNamedDataSet(ctx, ds, QStringLiteral("CheckSqlKey"), {}, true);
    ASSERT_TRUE(ds.isActive());
    EXPECT_EQ(ds.value(QStringLiteral("CHECK_TEXT")).toString(),
              QStringLiteral("Ключ расшифровки запросов подходит"));
}

// A data set with enciphered companions and parameters, and an enciphered statement, on a key of the
// test's own.
TEST_F(CryptDbTest, EncipheredDataSetAndStatementRun)
{
    const ToolKey key(512);
    ASSERT_TRUE(QFile::copy(key.settingPath(), ctx.appPath + QLatin1String(kSqlKeyFileName)));
    ASSERT_TRUE(InstallSqlDecryptor(ctx));
    // Converts to the code page before enciphering, since the tool works on bytes and the
    // deciphered bytes are read as Cp1251.
    auto writeEnciphered = [&](const QString& file, const QString& sql) {
        writeFile(QStringLiteral("query/") + file, key.encipher(text::toCp1251(sql)));
    };
    writeEnciphered(
        QStringLiteral("CryptProbe_s.sql"),
        QStringLiteral("select cast(:A as integer) + 1 as A1, cast(:B as varchar(30)) || ' — тест' "
                       "as B from rdb$database"));
    writeEnciphered(QStringLiteral("CryptProbe_r.sql"), QStringLiteral("select 1 as A1 from rdb$database"));
    writeEnciphered(
        QStringLiteral("CryptInsert_q.sql"),
        QStringLiteral("insert into PARAMETERS (CODE, NAME, STRING_VALUE) values (:C, 'Шифр', :V)"));

    fb::DataSet ds;
    // The values fill :A and :B in the order they appear: 41 + 1 gives 42, and the Cyrillic
    // parameter is joined to a Cyrillic literal from the enciphered text.
    OpenNamedDataSet(ctx, ds, QStringLiteral("CryptProbe"), {41, QStringLiteral("Запрос")}, true);
    ASSERT_TRUE(ds.isActive());
    EXPECT_EQ(ds.value(QStringLiteral("A1")).toInt64(), 42);
    EXPECT_EQ(ds.value(QStringLiteral("B")).toString(), QStringLiteral("Запрос — тест"));

    ExecNamedQueryOnce(ctx, QStringLiteral("CryptInsert"),
                       {QStringLiteral("T_CRYPT"), QStringLiteral("Шифр")}, true);
    EXPECT_EQ(parameterCount(QStringLiteral("T_CRYPT")), 1);

    // Without the flag the Base64 text goes to the server as it is, which rejects it.
    EXPECT_ANY_THROW(OpenNamedDataSet(ctx, ds, QStringLiteral("CryptProbe"), {41, QStringLiteral("x")}));
}
