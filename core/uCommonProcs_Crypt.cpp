/*
 * Turns enciphered query text back into SQL with an exponent and a modulus read from a setting
 * file. ReadSqlKey checks both numbers, and InstallSqlDecryptor stores a closure holding them in
 * the context. The overload taking the context calls that closure, so InstallSqlDecryptor has to
 * succeed first unless the text is empty. The work itself is done on strings of '0' and '1': each
 * cipher block is raised to the exponent modulo the modulus, and the joined results are cut at a
 * start marker.
 */
#include "core/uCommonProcs_Crypt.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Files.h"
#include "core/uDbContext.h"
#include "platform/text/Cp1251.h"
#include "platform/text/IniFile.h"

#include <QFileInfo>

#include <openssl/bn.h>

#include <memory>
#include <new>
#include <string>

namespace {

// Owning pointers release OpenSSL's numbers on every way out, including the throws in the middle
// of a block loop.
struct BnFree
{
    void operator()(BIGNUM* bn) const { BN_free(bn); }
};
struct BnCtxFree
{
    void operator()(BN_CTX* ctx) const { BN_CTX_free(ctx); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
using BnCtx = std::unique_ptr<BN_CTX, BnCtxFree>;

Bn newBn()
{
    Bn bn(BN_new());
    if (!bn)
        throw std::bad_alloc();
    return bn;
}

// Reads the bytes as an unsigned number, most significant first; no bytes at all give zero.
Bn bnOfBytes(const QByteArray& bytes)
{
    Bn bn(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<int>(bytes.size()),
                    nullptr));
    if (!bn)
        throw std::bad_alloc();
    return bn;
}

// The algorithm is stated on strings of '0' and '1'; query files are small enough to follow it
// literally, which keeps the block widths (L cipher bits, L - 1 plain bits) easy to check.
using Bits = std::string;

void appendBitsOf(Bits& bits, const unsigned char* bytes, qsizetype size)
{
    bits.reserve(bits.size() + static_cast<std::size_t>(size) * 8);
    for (qsizetype i = 0; i < size; ++i)
        for (int b = 7; b >= 0; --b)
            bits.push_back((bytes[i] >> b) & 1 ? '1' : '0');
}

// Adds zeros in front, so the number the bits stand for keeps its value: 9 bits padded to a
// multiple of 8 get 7 zeros and become 16. An empty string stays empty.
void padLeft(Bits& bits, std::size_t multiple)
{
    const std::size_t rest = bits.size() % multiple;
    if (rest != 0)
        bits.insert(0, multiple - rest, '0');
}

// Whole bytes of a bit string whose length is a multiple of 8.
QByteArray bytesOf(const Bits& bits, std::size_t from, std::size_t count)
{
    QByteArray bytes(static_cast<qsizetype>(count / 8), '\0');
    for (std::size_t i = 0; i < count; ++i)
        if (bits[from + i] == '1')
            bytes[static_cast<qsizetype>(i / 8)] = static_cast<char>(
                static_cast<unsigned char>(bytes[static_cast<qsizetype>(i / 8)]) | (0x80 >> (i % 8)));
    return bytes;
}

// The number's binary digits without leading zeros ("0" for zero).
Bits binaryOf(const BIGNUM* value)
{
    QByteArray bytes(BN_num_bytes(value), '\0');
    BN_bn2bin(value, reinterpret_cast<unsigned char*>(bytes.data()));
    Bits bits;
    appendBitsOf(bits, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    // Zero takes no bytes, so no '1' is found and the single digit is supplied here.
    const std::size_t first = bits.find('1');
    return first == Bits::npos ? Bits("0") : bits.substr(first);
}

QByteArray decodeKeyPart(const text::IniFile& ini, const char* name)
{
    const QString value = ini.readString(QString::fromLatin1(kSqlKeySection), QString::fromLatin1(name));
    const auto decoded =
        QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Decoding is strict here, unlike that of the query text: one stray character in a key part is
    // an error, not something to skip.
    if (value.isEmpty() || !decoded || decoded.decoded.isEmpty())
        throw EVetlan(
            QStringLiteral("В файле %1 нет ключа расшифровки запросов: [%2] %3 не задан или не в Base64.")
                .arg(ini.fileName(), QLatin1String(kSqlKeySection), QLatin1String(name)));
    return decoded.decoded;
}

} // namespace

TSqlKey ReadSqlKey(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw EVetlan(QStringLiteral("Не найден файл ключа расшифровки запросов %1.").arg(path));
    const text::IniFile ini(path);
    TSqlKey key{decodeKeyPart(ini, "Exponent"), decodeKeyPart(ini, "Modulus")};
    // Below 2 bits the modulus is 0 or 1, which leaves no room for the L - 1 plain bits of a
    // block.
    if (BN_is_zero(bnOfBytes(key.exponent).get()) || BN_num_bits(bnOfBytes(key.modulus).get()) < 2)
        throw EVetlan(QStringLiteral("В файле %1 ключ расшифровки запросов неверен.").arg(path));
    return key;
}

bool InstallSqlDecryptor(TDbContext& ctx)
{
    const QString path = ResolvePathNoCase(ctx.appPath + QLatin1String(kSqlKeyFileName));
    if (!QFileInfo::exists(path))
        return false;
    // The key is read while the closure is being built, before the assignment, so a throw leaves
    // the earlier decryptor in place.
    ctx.sqlDecryptor = [key = ReadSqlKey(path)](const QString& text) {
        return DecryptSqlText(text, key);
    };
    return true;
}

QString DecryptSqlText(const QString& text, const TSqlKey& key)
{
    const Bn e = bnOfBytes(key.exponent);
    const Bn n = bnOfBytes(key.modulus);
    const int keyBits = BN_num_bits(n.get());
    if (keyBits < 2)
        return QString();
    const std::size_t L = static_cast<std::size_t>(keyBits);
    BnCtx bnCtx(BN_CTX_new());
    if (!bnCtx)
        throw std::bad_alloc();

    // Leading zero bits carry no block boundary: they are dropped and the rest is padded again to
    // whole blocks. With L = 12, 3 bytes starting with 3 zero bits leave 21 bits, padded to 24,
    // which is two blocks.
    const QByteArray cipher = QByteArray::fromBase64(text.toLatin1());
    Bits bits;
    appendBitsOf(bits, reinterpret_cast<const unsigned char*>(cipher.constData()), cipher.size());
    const std::size_t firstOne = bits.find('1');
    bits.erase(0, firstOne == Bits::npos ? bits.size() : firstOne);
    padLeft(bits, L);

    Bits plain;
    Bn m = newBn();
    for (std::size_t at = 0; at < bits.size(); at += L) {
        const Bits block = bits.substr(at, L);
        Bits blockBytes = block;
        padLeft(blockBytes, 8);
        const Bn c = bnOfBytes(bytesOf(blockBytes, 0, blockBytes.size()));
        if (BN_is_zero(c.get()))
            BN_zero(m.get());
        else if (!BN_mod_exp(m.get(), c.get(), e.get(), n.get(), bnCtx.get()))
            throw std::bad_alloc();
        // Each block must give its full L - 1 bits, since a result's leading zeros are part of the
        // text; without them all later bits would shift.
        Bits mBits = binaryOf(m.get());
        padLeft(mBits, L - 1);
        plain += mBits;
    }

    // The first "111" ends the filler, and what follows is the text. Of 22 plain bits with the
    // marker at position 3, 6 are dropped and 16 remain: two characters.
    const std::size_t marker = plain.find("111");
    if (marker == Bits::npos)
        return QString();
    plain.erase(0, marker + 3);
    padLeft(plain, 8);
    return text::fromCp1251(bytesOf(plain, 0, plain.size()));
}

QString DecryptSqlText(const TDbContext& ctx, const QString& text)
{
    if (text.isEmpty())
        return text;
    if (!ctx.sqlDecryptor)
        throw EVetlan(QStringLiteral("Не задан ключ расшифровки запросов."));
    return ctx.sqlDecryptor(text);
}
