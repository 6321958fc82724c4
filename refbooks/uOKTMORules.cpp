/*
 * Text rules for territory and settlement codes that depend on their arguments alone.
 */
#include "refbooks/uOKTMORules.h"

fb::Value TextOrNull(const QString& text)
{
    return text.trimmed().isEmpty() ? fb::Value() : fb::Value(text);
}

QString FormatSettlementCode(const QString& code)
{
    QString digits = code;
    digits.remove(QLatin1Char(' '));
    if (digits.size() != 8)
        return code;
    // The range test accepts ASCII digits only, where QChar::isDigit would also take those of
    // other scripts.
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return code;
    return digits.left(2) + QLatin1Char(' ') + digits.mid(2, 3) + QLatin1Char(' ') + digits.mid(5, 3);
}

QString DeactivationPattern(int level, const QString& ownCode)
{
    const QString any = QStringLiteral("%");
    // For "12 345 000", level 1 gives "12 345%", level 0 "12%" and the default "12 3%"; for "12
    // 945 000" level 0 gives "12 9%". Level 2 has no wildcard and matches its own code alone.
    switch (level) {
    case 2:
        return ownCode;
    case 1:
        return ownCode.left(6) + any;
    case 0: {
        // Districts numbered 8xx and 9xx are grouped under their first digit.
        const QChar fourth = ownCode.size() >= 4 ? ownCode.at(3) : QChar();
        return (fourth == QLatin1Char('8') || fourth == QLatin1Char('9') ? ownCode.left(4)
                                                                         : ownCode.left(2)) +
               any;
    }
    default:
        return ownCode.left(4) + any;
    }
}
