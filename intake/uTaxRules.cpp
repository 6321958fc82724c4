/*
 * Implements the rules that turn raw field values into the codes the program compares and stores.
 * The view and buffer overloads do the work without allocating, and the QByteArray overloads wrap
 * them for callers that want an owned result. No state is kept between calls.
 */
#include "intake/uTaxRules.h"

#include <cstring>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool OkvedUndetermined(QByteArrayView value)
{
    if (value.size() >= 2 && value[0] == '0' && value[1] == '0')
        return true;
    // "A12" and "5" are undetermined; "0" is not, because it ends with a zero.
    const bool twoDigits = value.size() >= 2 && isDigit(value[0]) && isDigit(value[1]);
    const bool endsWithZero = !value.isEmpty() && value.back() == '0';
    return !value.isEmpty() && !twoDigits && !endsWithZero;
}

QByteArrayView OkvedGroupCode(QByteArrayView value, int groupingLength, char* buffer)
{
    static constexpr char kZero[] = "0";
    if (OkvedUndetermined(value))
        return QByteArrayView(kZero, 1);
    // Dots do not count towards the length: "62.01.1" with a length of 4 gives "6201".
    qsizetype n = 0;
    for (char c : value) {
        if (n == groupingLength)
            break;
        if (c != '.')
            buffer[n++] = c;
    }
    return QByteArrayView(buffer, n);
}

QByteArray OkvedGroupCode(QByteArrayView value, int groupingLength)
{
    QByteArray buffer(qMax(groupingLength, 1), Qt::Uninitialized);
    // The view may point into the local buffer, so it is copied before that goes away.
    return OkvedGroupCode(value, groupingLength, buffer.data()).toByteArray();
}

void ZeroKbkDetailInPlace(char* kbk, qsizetype size)
{
    if (size >= 17) { // a whole КБК: one store
        std::memcpy(kbk + 13, "0000", 4);
        return;
    }
    for (qsizetype i = 13; i < size; ++i)
        kbk[i] = '0';
}

QByteArray ZeroKbkDetail(QByteArrayView kbk)
{
    QByteArray result = kbk.toByteArray();
    ZeroKbkDetailInPlace(result.data(), result.size());
    return result;
}

qsizetype OktmoKey(QByteArrayView code, char* buffer)
{
    // Codes mostly have no blank among their first eight characters: one word then.
    if (code.size() >= kOktmoKeyLength) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        std::uint64_t word;
        std::memcpy(&word, code.data(), sizeof word);
        // A blank byte becomes zero under the XOR, and the next test is nonzero exactly when some
        // byte is zero. "12 34567890" therefore goes to the loop, which gives "12345678".
        const std::uint64_t x = word ^ (kOnes * ' ');
        if (((x - kOnes) & ~x & (kOnes * 0x80)) == 0) {
            std::memcpy(buffer, &word, sizeof word);
            return kOktmoKeyLength;
        }
    }
    qsizetype n = 0;
    for (char c : code) {
        if (n == kOktmoKeyLength)
            break;
        if (c != ' ')
            buffer[n++] = c;
    }
    return n;
}

QByteArray OktmoKey(QByteArrayView code)
{
    char buffer[kOktmoKeyLength];
    return QByteArray(buffer, OktmoKey(code, buffer));
}

QString IdFileDateText(const QString& idFile)
{
    const qsizetype star = idFile.indexOf(QLatin1Char('*'));
    if (star < 0)
        return idFile;
    // "A**B" gives "B"; a value ending with its first star gives an empty text.
    qsizetype begin = star + 1;
    while (begin < idFile.size() && idFile[begin] == QLatin1Char('*'))
        ++begin;
    return idFile.mid(begin);
}
