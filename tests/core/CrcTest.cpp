/*
 * Checks the CRC-32 of files and of memory against published values and against a plain
 * byte-at-a-time reference. The known values pin down the table and the text form; the reference,
 * built on that table, then judges UpdateCRC32 on random data of many lengths. UpdateCRC32 and the
 * reference work on the bare register, so the caller starts it at 0xFFFFFFFF and inverts it at the
 * end, while FileCRC32 returns the finished value.
 */
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crc.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Truncates, so tests can reuse one name for shorter content. A failed ASSERT returns from this
// helper only; the calling test is marked failed but goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The same seed gives the same bytes, so a failure can be repeated.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    // The bytes left after the whole 32-bit words: a size of 100003 takes 25000 words and 3 single
    // bytes.
    for (qsizetype i = size / 4 * 4; i < size; ++i)
        bytes[i] = static_cast<char>(random.bounded(256));
    return bytes;
}

// The register a byte at a time, as the table is meant to be used.
quint32 byteWise(quint32 v, const QByteArray& bytes)
{
    // The register's low byte combined with the input byte picks the entry: 0xFFFFFFFF and 'a'
    // (0x61) give index 0x9E.
    const auto& table = CRC32Table();
    for (const char b : bytes)
        v = (v >> 8) ^ table[(v ^ static_cast<unsigned char>(b)) & 0xFF];
    return v;
}

quint32 checksum(const QByteArray& bytes)
{
    // No bytes leave the register at 0xFFFFFFFF, and the inversion turns that into 0, the value
    // expected for an empty file.
    return UpdateCRC32(0xFFFFFFFFu, bytes.constData(), bytes.size()) ^ 0xFFFFFFFFu;
}

// kB from a line of /proc/self/status, -1 when absent.
qint64 statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // From "VmHWM:  1234 kB" the key is cut off, the blanks trimmed and the first word, 1234,
    // returned.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').front().toLongLong();
    return -1;
}

} // namespace

TEST(CrcTest, KnownVectorsAsEightUpperCaseHexDigits)
{
    QTemporaryDir dir;
    const struct
    {
        QByteArray content;
        const char* crc;
    } cases[] = {{QByteArray(), "00000000"},
                 {QByteArray("abc"), "352441C2"},
                 {QByteArray("123456789"), "CBF43926"},
                 {QByteArray("The quick brown fox jumps over the lazy dog"), "414FA339"}};
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("f.txt"));
        writeAll(path, c.content);
        EXPECT_EQ(CRC32Text(FileCRC32(path)), QLatin1String(c.crc)) << c.content.constData();
        EXPECT_EQ(CRC32Text(checksum(c.content)), QLatin1String(c.crc));
    }
    EXPECT_EQ(CRC32Text(0), QStringLiteral("00000000"));
    EXPECT_EQ(CRC32Text(0xABCDEF01u), QStringLiteral("ABCDEF01"));
    EXPECT_EQ(CRC32Text(0xFu), QStringLiteral("0000000F"));
}

TEST(CrcTest, TableIsTheReflectedPolynomialsAndUpdateFollowsIt)
{
    InitCRC32Table();
    const auto& table = CRC32Table();
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[1], 0x77073096u);
    // Index 128 has only its top bit set. Seven shifts bring it down to bit 0 and the eighth step
    // leaves the polynomial itself.
    EXPECT_EQ(table[128], 0xEDB88320u);
    EXPECT_EQ(table[255], 0x2D02EF8Du);
    const QByteArray data = randomBytes(100003, 1);
    EXPECT_EQ(UpdateCRC32(0xFFFFFFFFu, data.constData(), data.size()), byteWise(0xFFFFFFFFu, data));
    EXPECT_EQ(UpdateCRC32(0x12345678u, data.constData(), 17), byteWise(0x12345678u, data.left(17)));
    EXPECT_EQ(UpdateCRC32(0x12345678u, data.constData(), 0), 0x12345678u);
    // Fed in pieces, as the file is read.
    quint32 v = 0xFFFFFFFFu;
    // 24 pieces of 4099 bytes and a last one of 1627. 4099 is 3 more than a multiple of 16, so the
    // pieces do not end on whole blocks.
    for (qsizetype at = 0; at < data.size(); at += 4099)
        v = UpdateCRC32(v, data.constData() + at, qMin<qsizetype>(4099, data.size() - at));
    EXPECT_EQ(v, byteWise(0xFFFFFFFFu, data));
}

// The register over whole 16-byte blocks goes another way than the table's (a fold by carry-less
// multiplication where the processor has one): every length around its block and lane sizes, from every
// alignment and any register, gives the table's register.
TEST(CrcTest, UpdateGivesTheTablesRegisterAtEveryLengthAndAlignment)
{
    // The spare 64 bytes keep each slice below inside the data; mid would return a shorter piece
    // past the end.
    const QByteArray data = randomBytes(4096 + 64, 7);
    QRandomGenerator random(13);
    for (qsizetype length = 0; length <= 700; ++length) {
        for (qsizetype offset = 0; offset < 16; offset += 3) {
            // A random register shows that the result does not depend on the usual start value.
            const quint32 start = random.generate();
            const QByteArray piece = data.mid(offset, length);
            ASSERT_EQ(UpdateCRC32(start, piece.constData(), length), byteWise(start, piece))
                << length << " from " << offset;
        }
    }
    for (const qsizetype length : {1023, 1024, 1025, 4095, 4096}) {
        const QByteArray piece = data.mid(5, length);
        EXPECT_EQ(UpdateCRC32(0xFFFFFFFFu, piece.constData(), length), byteWise(0xFFFFFFFFu, piece))
            << length;
    }
}

TEST(CrcTest, FilesAroundTheBufferSize)
{
    QTemporaryDir dir;
    // For reads of 64 KiB these are one byte short, exact, one byte over, three full reads, and
    // three with a rest of 3393 bytes.
    for (const qsizetype size : {65535, 65536, 65537, 3 * 65536, 200001}) {
        const QByteArray data = randomBytes(size, static_cast<quint32>(size));
        const QString path = dir.filePath(QStringLiteral("f.bin"));
        writeAll(path, data);
        EXPECT_EQ(FileCRC32(path), byteWise(0xFFFFFFFFu, data) ^ 0xFFFFFFFFu) << size;
    }
}

TEST(CrcTest, HundredMegabyteFileIsHashedWithBoundedMemory)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bin"));
    constexpr qsizetype kChunk = 1 << 20;
    constexpr int kChunks = 100;
    quint32 expected = 0xFFFFFFFFu;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < kChunks; ++i) {
            const QByteArray chunk = randomBytes(kChunk, static_cast<quint32>(i));
            // Computed while writing, so the test never holds the 100 MiB itself and its own
            // memory does not hide the growth measured below.
            expected = UpdateCRC32(expected, chunk.constData(), chunk.size());
            ASSERT_EQ(file.write(chunk), kChunk);
        }
    }
    expected ^= 0xFFFFFFFFu;

    // Writing 5 resets the peak resident size the kernel reports.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    const bool reset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    clearRefs.close();
    // After a reset the current size is the base; without one it is the peak so far, and only
    // growth beyond that counts.
    const qint64 before = reset ? statusKb("VmRSS:") : statusKb("VmHWM:");
    ASSERT_GT(before, 0);
    EXPECT_EQ(FileCRC32(path), expected);
    const qint64 peak = statusKb("VmHWM:");
    // The limit is 16 MiB in kB. Reading the whole file at once would need about 100 MiB.
    EXPECT_LT(peak - before, 16 * 1024) << "peak grew by " << (peak - before) << " kB";
}

TEST(CrcTest, FileOpenedForReadingOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ro.txt"));
    writeAll(path, "123456789");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    EXPECT_EQ(CRC32Text(FileCRC32(path)), QStringLiteral("CBF43926"));

    // The running test program, a file the system holds open.
    const QString self = QCoreApplication::applicationFilePath();
    // Linux refuses to open a running program for writing, so this passes only if the file is
    // opened for reading alone.
    QFile file(self);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(FileCRC32(self), checksum(file.readAll()));
}

// An error has to be raised, as no return value is free to mean failure: 0 is the checksum of an
// empty file. A folder is refused like an absent file.
TEST(CrcTest, FileThatCannotBeOpenedRaises)
{
    QTemporaryDir dir;
    EXPECT_THROW(FileCRC32(dir.filePath(QStringLiteral("absent.bin"))), EVetlan);
    EXPECT_THROW(FileCRC32(dir.path()), EVetlan);
}
