#pragma once

#include <QByteArray>
#include <QString>

class TDbContext;

// The key that turns enciphered query files back into SQL: an exponent and a modulus, each as the
// number's bytes, most significant first. The files are made with the other exponent of the pair by
// tools/encipher, which never ships.
struct TSqlKey
{
    QByteArray exponent;
    QByteArray modulus;
};

// The installation's decryption setting: a file beside the program, made by the build together with
// the enciphered query files it belongs to, and replaced with them:
//
//   [SqlKey]
//   Exponent=<Base64 of the exponent's bytes>
//   Modulus=<Base64 of the modulus's bytes>
//
// It is not in DB.ini: DB.ini is the user's file (the program writes it and it is carried over from
// older installations), while this one changes whenever the build re-enciphers the query files.
inline constexpr const char kSqlKeyFileName[] = "SqlKey.ini";
inline constexpr const char kSqlKeySection[] = "SqlKey";

// Reads the setting file at <path>. Throws EVetlan, naming the file, when it is missing, a part is
// missing or is not Base64, the exponent is zero or the modulus is below 2.
TSqlKey ReadSqlKey(const QString& path);

// Reads <program folder>/SqlKey.ini once and installs it as ctx.sqlDecryptor, which the decipher flag
// of the named-query routines calls. False, leaving sqlDecryptor as it was, when the installation has
// no such file (an enciphered query then fails with its own message); throws EVetlan when the file is
// there but unusable. The decryptor holds its own copy of the key and may be called from any thread.
[[nodiscard]] bool InstallSqlDecryptor(TDbContext& ctx);

// The SQL text of an enciphered query file: the text is Base64 (characters outside its alphabet, such
// as line ends, are skipped), deciphered in blocks of the modulus's bit length, the result Windows-1251.
// There is no error result: a malformed text gives a meaningless text, and a text whose deciphered
// bits hold no start marker gives an empty text.
QString DecryptSqlText(const QString& text, const TSqlKey& key);

// DecryptSqlText with the installation's key, for callers that read enciphered files themselves.
// An empty text stays empty; throws EVetlan when no key is installed.
QString DecryptSqlText(const TDbContext& ctx, const QString& text);
