/*
 * Builds the table that replaces old ОКТМО codes with new ones, and reports the replacements made.
 * Loading turns each line of the recoding file into a table entry once its new code is found in
 * the book; an empty file gives a single default replacement instead. Reporting later reads the
 * same table together with its counts, so it belongs after the codes have been processed.
 */
#include "intake/uCommonProcs_OktmoRecoding.h"

#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCommonProcs_Text.h"
#include "core/uDbContext.h"
#include "intake/uOktmoRecoding.h"
#include "intake/uTaxRules.h"
#include "platform/text/Cp1251.h"

#include <QFile>

namespace {

// The code must come without blanks. Only its first 8 characters reach the lookup, so 45301000123
// is sought as "45 301 000".
bool inBook(TDbContext& ctx, const QString& code)
{
    return !GetIdByCode(ctx, QStringLiteral("BUDGET_RECIPIENT_TBL"), QStringLiteral("ID"),
                        OktmoBookLayout(code), true, false)
                .isNull();
}

QString withoutBlanks(QString code)
{
    return code.remove(QLatin1Char(' '));
}

} // namespace

// Cuts by position: a code that already has blanks would be split in the wrong places, and
// characters past the eighth are dropped.
QString OktmoBookLayout(const QString& code)
{
    return code.mid(0, 2) + QLatin1Char(' ') + code.mid(2, 3) + QLatin1Char(' ') + code.mid(5, 3);
}

bool LoadOktmoRecoding(TDbContext& ctx, TOktmoRecodingTable& recoding)
{
    // Cleared before the file is opened, so a missing file leaves no default from an earlier load.
    recoding.DefaultReplacement.clear();
    QFile file(ctx.appPath + QStringLiteral("OLD_NEW.KOD"));
    if (!file.open(QIODevice::ReadOnly)) {
        WriteLog(QStringLiteral("Файл перекодировки OLD_NEW.KOD не найден"));
        return false;
    }
    const QByteArray bytes = file.readAll();
    QStringList lines;
    if (!bytes.isEmpty()) {
        lines = text::fromCp1251(bytes).split(QLatin1Char('\n'));
        if (lines.last().isEmpty()) // the line end of the last line
            lines.removeLast();
        for (QString& line : lines)
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
    }
    // Only a file of no bytes gets here: one holding a single line end still counts as one blank
    // line and sets no default.
    if (lines.isEmpty()) {
        const QString code =
            GetParameter(ctx, QStringLiteral("REGION_CODE")).toString() + QStringLiteral("999000");
        // Kept without blanks, though the book is asked with them: region 45 gives 45999000,
        // sought as "45 999 000".
        recoding.DefaultReplacement = code.toLatin1();
        WriteLog(QStringLiteral("Файл перекодировки OLD_NEW.KOD пустой, поэтому все ненайденные коды ОКТМО "
                                "будут меняться на ") +
                 code);
        if (!inBook(ctx, code)) {
            WriteLog(QStringLiteral(
                         "Кода ОКТМО %1 нет в справочнике ОКТМО. Автоматическая замена ненайденных кодов "
                         "ОКТМО на %1 невозможна.")
                         .arg(code));
            recoding.DefaultReplacement.clear();
        }
    }
    WriteLog(QStringLiteral(
                 "Файл перекодировки OLD_NEW.KOD (между кодами должен быть символ табуляции, обозначенный "
                 "как <=>). Записей в файле ") +
             QString::number(lines.size()));
    for (const QString& line : lines) {
        // A copy, since the replacement works in place and the line itself must keep its tab for
        // the split below.
        QString shown = line;
        WriteLog(shown.replace(QLatin1Char('\t'), QStringLiteral("<=>")));
        QStringList parts;
        SplitText(line, QLatin1Char('\t'), parts);
        if (parts.size() < 2) {
            WriteLog(QStringLiteral("Нет символа табуляции"));
            continue;
        }
        const QString oldCode = withoutBlanks(parts[0]), newCode = withoutBlanks(parts[1]);
        // Keyed as the load looks codes up: an 11-digit code by its municipality's 8 digits.
        if (inBook(ctx, newCode))
            recoding.Table.insert(OktmoKey(oldCode.toLatin1()), OktmoKey(newCode.toLatin1()));
        else
            WriteLog(QStringLiteral("Кода ОКТМО %1 нет в справочнике").arg(OktmoBookLayout(newCode)));
    }
    WriteLog(QStringLiteral("Полученная таблица перекодировки. Записей в таблице ") +
             QString::number(recoding.Table.size()));
    for (auto it = recoding.Table.cbegin(); it != recoding.Table.cend(); ++it)
        WriteLog(QString::fromLatin1(it.key()) + QLatin1Char('=') + QString::fromLatin1(it.value()));
    // True means the file could be read, even when the default was dropped or no line was
    // accepted.
    return true;
}

void LogOktmoRecoding(const TOktmoRecodingTable& recoding)
{
    for (const auto& [code, n] : recoding.counts()) {
        // A code without an entry of its own was given the default; when that is empty too, the
        // line shows no replacement.
        QByteArray replacement = recoding.Table.value(code);
        if (replacement.isEmpty())
            replacement = recoding.DefaultReplacement;
        const QString line = QStringLiteral("Поменяли ОКТМО %1 на %2")
                                 .arg(QString::fromLatin1(code), QString::fromLatin1(replacement));
        if (n == 0) {
            WriteLog(line);
            continue;
        }
        // Russian plural: 2 to 4 take "раза" except in the teens, so 3 and 22 do, while 1, 5 and
        // 12 take "раз".
        const bool few = n % 10 >= 2 && n % 10 <= 4 && !(n % 100 >= 11 && n % 100 <= 19);
        WriteLog(line +
                 QStringLiteral(" (%1 %2)").arg(n).arg(few ? QStringLiteral("раза") : QStringLiteral("раз")));
    }
}
