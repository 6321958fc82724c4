// Makes the query key pair and enciphers query files for DecryptSqlText; a build tool that never ships.
//
//   vetlan-encipher genkey --bits <N> <private key file> <setting file>
//   vetlan-encipher encipher <private key file> <input file> <output file>
//
// Both key files have the layout of SqlKey.ini ([SqlKey] Exponent, Modulus: Base64 of the numbers'
// big-endian bytes). The setting file holds the exponent the program deciphers with (65537) and goes
// into the installation; the private file holds the other exponent and stays in the build tree.
#include "platform/text/IniFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <openssl/bn.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The bounds genkey accepts for the length of the modulus, both included. readKeyFile holds a key
// it reads to the lower one as well.
constexpr int kMinBits = 16;
constexpr int kMaxBits = 16384;
constexpr unsigned long kDecryptionExponent = 65537;

// Any failure of the tool's work; main prints its text and exits 1.
class ToolError : public std::runtime_error
{
public:
    explicit ToolError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Lets a unique_ptr release an OpenSSL number, so a throw from check() halfway through a
// calculation leaks nothing.
struct BnFree
{
    void operator()(BIGNUM* bn) const { BN_free(bn); }
};
struct BnCtxFree
{
    void operator()(BN_CTX* ctx) const { BN_CTX_free(ctx); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bn newBn()
{
    Bn bn(BN_new());
    if (!bn)
        throw ToolError(QStringLiteral("out of memory"));
    return bn;
}

// For OpenSSL calls that return 0 on failure; what names the call in the message. BN_mod_inverse
// returns a pointer and is tested where it is called.
void check(int ok, const char* what)
{
    if (!ok)
        throw ToolError(QStringLiteral("OpenSSL failed: %1").arg(QLatin1String(what)));
}

// Big-endian and without leading zero bytes: 65537 gives the three bytes 01 00 01, and zero gives
// an empty array. A caller that needs a fixed width must pad the result itself.
QByteArray bytesOfBn(const BIGNUM* bn)
{
    QByteArray bytes(BN_num_bytes(bn), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(bytes.data()));
    return bytes;
}

Bn bnOfBytes(const QByteArray& bytes)
{
    Bn bn(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<int>(bytes.size()),
                    nullptr));
    if (!bn)
        throw ToolError(QStringLiteral("out of memory"));
    return bn;
}

struct Key
{
    Bn exponent;
    Bn modulus;
};

void writeKeyFile(const QString& path, const char* comment, const BIGNUM* exponent, const BIGNUM* modulus,
                  bool ownerOnly)
{
    if (const QString dir = QFileInfo(path).absolutePath(); !QDir().mkpath(dir))
        throw ToolError(QStringLiteral("cannot create the folder %1").arg(dir));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ToolError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    // The permissions are narrowed while the file is still empty, before any key text is written.
    // If that fails, the throw leaves the file without a key.
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw ToolError(QStringLiteral("cannot restrict the permissions of %1").arg(path));
    // The decryption exponent 65537, bytes 01 00 01, is written as "Exponent=AQAB".
    const QByteArray text = QByteArray("; ") + comment +
                            "\r\n[SqlKey]\r\nExponent=" + bytesOfBn(exponent).toBase64() +
                            "\r\nModulus=" + bytesOfBn(modulus).toBase64() + "\r\n";
    // The write may only fill a buffer, so flush() is what brings out an error such as a full
    // disk.
    if (file.write(text) != text.size() || !file.flush())
        throw ToolError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

Key readKeyFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw ToolError(QStringLiteral("no key file %1").arg(path));
    const text::IniFile ini(path);
    auto part = [&](const char* name) {
        const auto decoded =
            QByteArray::fromBase64Encoding(ini.readString(u"SqlKey", QString::fromLatin1(name)).toLatin1(),
                                           QByteArray::AbortOnBase64DecodingErrors);
        // Empty text decodes without an error, so an empty result needs its own test.
        if (!decoded || decoded.decoded.isEmpty())
            throw ToolError(
                QStringLiteral("%1: [SqlKey] %2 is missing or not Base64").arg(path, QLatin1String(name)));
        return bnOfBytes(decoded.decoded);
    };
    Key key{part("Exponent"), part("Modulus")};
    // With a zero exponent every block would encipher to 1. The least length of the modulus also
    // keeps the block length L - 1 in encipher above zero.
    if (BN_is_zero(key.exponent.get()) || BN_num_bits(key.modulus.get()) < kMinBits)
        throw ToolError(QStringLiteral("%1 holds no usable key").arg(path));
    return key;
}

// Two primes whose product has exactly the chosen bit length, with the decryption exponent 65537
// invertible modulo lcm(p - 1, q - 1).
void generateKey(int bits, const QString& privatePath, const QString& settingPath)
{
    std::unique_ptr<BN_CTX, BnCtxFree> ctx(BN_CTX_new());
    if (!ctx)
        throw ToolError(QStringLiteral("out of memory"));
    Bn p = newBn(), q = newBn(), n = newBn(), p1 = newBn(), q1 = newBn(), gcd = newBn(), lambda = newBn(),
       e = newBn(), d = newBn(), rem = newBn();
    check(BN_set_word(e.get(), kDecryptionExponent), "BN_set_word");
    for (;;) {
        check(BN_generate_prime_ex(p.get(), (bits + 1) / 2, 0, nullptr, nullptr, nullptr),
              "BN_generate_prime_ex");
        check(BN_generate_prime_ex(q.get(), bits / 2, 0, nullptr, nullptr, nullptr), "BN_generate_prime_ex");
        // Equal primes, quite possible at the smallest sizes, would make the lcm formula below
        // wrong for their product, so both are drawn again.
        if (BN_cmp(p.get(), q.get()) == 0)
            continue;
        check(BN_mul(n.get(), p.get(), q.get(), ctx.get()), "BN_mul");
        // The halves add up to the wanted length, 9 and 8 bits for 17, but such a product can come
        // out one bit short. Then a new pair is drawn.
        if (BN_num_bits(n.get()) != bits)
            continue;
        check(BN_sub(p1.get(), p.get(), BN_value_one()), "BN_sub");
        check(BN_sub(q1.get(), q.get(), BN_value_one()), "BN_sub");
        check(BN_gcd(gcd.get(), p1.get(), q1.get(), ctx.get()), "BN_gcd");
        // lcm(p - 1, q - 1) is the product divided by the gcd: for 11 and 7 it is 10 * 6 / 2 = 30.
        check(BN_mul(lambda.get(), p1.get(), q1.get(), ctx.get()), "BN_mul");
        check(BN_div(lambda.get(), rem.get(), lambda.get(), gcd.get(), ctx.get()), "BN_div");
        check(BN_gcd(gcd.get(), e.get(), lambda.get(), ctx.get()), "BN_gcd");
        // Without a common factor the inverse taken next exists; otherwise the primes are drawn
        // again.
        if (!BN_is_one(gcd.get()))
            continue;
        if (!BN_mod_inverse(d.get(), e.get(), lambda.get(), ctx.get()))
            throw ToolError(QStringLiteral("OpenSSL failed: BN_mod_inverse"));
        break;
    }
    // Both files get the same modulus and opposite exponents, so they work only as a pair: a new
    // setting file needs the query files enciphered again with its private file.
    writeKeyFile(privatePath, "Enciphers the query files of one build. Private: never ship or commit it.",
                 d.get(), n.get(), true);
    writeKeyFile(settingPath, "Deciphers the query files of this installation; made with them by the build.",
                 e.get(), n.get(), false);
}

using Bits = std::string;

// Zeros go in front, so the number the bits stand for does not change: 19 bits padded to a
// multiple of 15 get 11 zeros and become 30.
void padLeft(Bits& bits, std::size_t multiple)
{
    const std::size_t rest = bits.size() % multiple;
    if (rest != 0)
        bits.insert(0, multiple - rest, '0');
}

void appendBits(Bits& bits, const QByteArray& bytes)
{
    for (const char ch : bytes)
        for (int b = 7; b >= 0; --b)
            bits.push_back((static_cast<unsigned char>(ch) >> b) & 1 ? '1' : '0');
}

// The number of bits must be a multiple of 8, since the array is sized by whole bytes; the callers
// pad first. The highest bit comes first: bit 9 is 0x40 of the second byte.
QByteArray bytesOf(const Bits& bits)
{
    QByteArray bytes(static_cast<qsizetype>(bits.size() / 8), '\0');
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1')
            bytes[static_cast<qsizetype>(i / 8)] = static_cast<char>(
                static_cast<unsigned char>(bytes[static_cast<qsizetype>(i / 8)]) | (0x80 >> (i % 8)));
    return bytes;
}

// The inverse of DecryptSqlText: the start marker "111" and the plain bits, in blocks of L - 1 bits
// (each below 2^(L-1) <= n), each block raised to the private exponent and written in exactly L bits.
QByteArray encipher(const QByteArray& plain, const Key& key)
{
    const std::size_t L = static_cast<std::size_t>(BN_num_bits(key.modulus.get()));
    std::unique_ptr<BN_CTX, BnCtxFree> ctx(BN_CTX_new());
    if (!ctx)
        throw ToolError(QStringLiteral("out of memory"));
    // The padding adds zeros in front, so the first 1 shows where the marker begins. Without it,
    // the leading zero bits of the text could not be told from the padding.
    Bits bits = "111";
    appendBits(bits, plain);
    padLeft(bits, L - 1);
    Bits cipher;
    // Each block grows by one bit. With a 16-bit modulus, 2 bytes of text make 19 bits, padded to
    // 30: two blocks of 15, written as 32 bits.
    cipher.reserve(bits.size() / (L - 1) * L);
    Bn c = newBn();
    for (std::size_t at = 0; at < bits.size(); at += L - 1) {
        Bits block = bits.substr(at, L - 1);
        // Filled to whole bytes for bytesOf; the value stays the same and so stays below the
        // modulus.
        padLeft(block, 8);
        const Bn m = bnOfBytes(bytesOf(block));
        check(BN_mod_exp(c.get(), m.get(), key.exponent.get(), key.modulus.get(), ctx.get()), "BN_mod_exp");
        Bits cBits;
        appendBits(cBits, bytesOfBn(c.get()));
        const std::size_t first = cBits.find('1');
        // The bytes may begin with zero bits or, for a zero result, be missing altogether. All
        // leading zeros are dropped and then restored to exactly L, because the blocks have no
        // separators and are told apart by width alone.
        cBits.erase(0, first == Bits::npos ? cBits.size() : first);
        cBits.insert(0, L - cBits.size(), '0');
        cipher += cBits;
    }
    // At most 7 zeros are added, fewer than the 16 bits or more of a block, so they cannot pass
    // for another block.
    padLeft(cipher, 8);
    return bytesOf(cipher).toBase64();
}

void encipherFile(const QString& keyPath, const QString& inputPath, const QString& outputPath)
{
    const Key key = readKeyFile(keyPath);
    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly))
        throw ToolError(QStringLiteral("cannot read %1: %2").arg(inputPath, input.errorString()));
    // The whole text is enciphered before the output is opened, so a bad key or an unreadable
    // input leaves an existing output file as it was.
    const QByteArray text = encipher(input.readAll(), key);
    if (const QString dir = QFileInfo(outputPath).absolutePath(); !QDir().mkpath(dir))
        throw ToolError(QStringLiteral("cannot create the folder %1").arg(dir));
    QFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) || output.write(text) != text.size() ||
        !output.flush())
        throw ToolError(QStringLiteral("cannot write %1: %2").arg(outputPath, output.errorString()));
}

int usage()
{
    std::fprintf(stderr, "usage: vetlan-encipher genkey --bits <N> <private key file> <setting file>\n"
                         "       vetlan-encipher encipher <private key file> <input file> <output file>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        // The arguments are taken by place: --bits must follow genkey directly. Any other shape or
        // count falls through to usage() and exit code 2.
        if (args.size() == 5 && args[0] == QLatin1String("genkey") && args[1] == QLatin1String("--bits")) {
            bool ok = false;
            const int bits = args[2].toInt(&ok);
            if (!ok || bits < kMinBits || bits > kMaxBits) {
                std::fprintf(stderr, "the key size is a number of bits from %d to %d\n", kMinBits, kMaxBits);
                return 2;
            }
            generateKey(bits, args[3], args[4]);
            return 0;
        }
        if (args.size() == 4 && args[0] == QLatin1String("encipher")) {
            encipherFile(args[1], args[2], args[3]);
            return 0;
        }
    } catch (const ToolError& e) {
        std::fprintf(stderr, "vetlan-encipher: %s\n", e.what());
        return 1;
    }
    return usage();
}
