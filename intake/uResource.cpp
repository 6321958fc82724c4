/*
 * Holds the table of money indicators and turns a slot, which is a position in that table, into a
 * code, a column name or a text, and a code back into its slot. The lookups come in a byte form
 * and a QStringView form with the same results. Amounts are added to a content row by slot, and
 * -1, the answer for an unknown code, can be passed on safely to the functions that take a slot.
 */
#include "intake/uResource.h"

#include <QLatin1StringView>

#include <cstring>

namespace {

constexpr const char16_t* kAccrued = u"Начислено";
constexpr const char16_t* kReceived = u"Поступило";
constexpr const char16_t* kRefunded = u"Возмещено";
constexpr const char16_t* kDebt = u"Общая сумма задолженности";
constexpr const char16_t* kOfDebt = u"Из общей суммы задолженности";
constexpr const char16_t* kOverpaid = u"Переплата";

// None of these codes is in IndicatorCodes, so they have no slot; a code added to one list must
// stay out of the other.
constexpr const char* kSkippedCodes[] = {"50500", "50700", "50800", "50900", "60000",
                                         "60100", "60200", "60300", "60400", "60500",
                                         "60600", "60700", "60800", "60900", "70000"};

// The parts of the total debt (slots 20 to 34) name a part of it; the other groups name a kind of sum.
constexpr int kFirstDebtPart = 20;
constexpr int kLastDebtPart = 34;
// Their details from "Сумма непогашенной отсрочки (рассрочки), всего" on have a middle title level.
constexpr int kFirstThreeLevel = 23;

bool validSlot(int slot)
{
    return slot >= 0 && slot < kIndicatorCount;
}

} // namespace

// The order is the slot numbering: Sums is indexed by it, and the debt constants above point at
// 40200 (20), 40600 (23) and 40830 (34). A row inserted or moved shifts them. TPaymentRecord keeps
// a bit per slot in 64 bits, which limits the table's length.
const std::array<TIndicatorCode, kIndicatorCount> IndicatorCodes = {{
    {"30100", kAccrued, u"всего"},
    {"30110", kAccrued, u"налога"},
    {"30120", kAccrued, u"пени"},
    {"30130", kAccrued, u"налоговых санкций"},
    {"30140", kAccrued, u"процентов"},
    {"30200", kReceived, u"всего"},
    {"30210", kReceived, u"налога"},
    {"30220", kReceived, u"пени"},
    {"30230", kReceived, u"налоговых санкций"},
    {"30240", kReceived, u"процентов"},
    {"30300", kRefunded, u"всего"},
    {"30310", kRefunded, u"налога"},
    {"30320", kRefunded, u"пени"},
    {"30330", kRefunded, u"налоговых санкций"},
    {"30340", kRefunded, u"процентов"},
    {"40100", kDebt, u"всего"},
    {"40110", kDebt, u"налога"},
    {"40120", kDebt, u"пени"},
    {"40130", kDebt, u"налоговых санкций"},
    {"40140", kDebt, u"процентов"},
    {"40200", kOfDebt, u"Недоимка по налогу"},
    {"40300", kOfDebt, u"Неурегулированная задолженность по пени"},
    {"40400", kOfDebt, u"Неурегулированная задолженность по налоговым санкциям"},
    {"40600", kOfDebt, u"Сумма непогашенной отсрочки (рассрочки), всего"},
    {"40610", kOfDebt, u"Сумма непогашенной отсрочки (рассрочки), по налогу"},
    {"40620", kOfDebt, u"Сумма непогашенной отсрочки (рассрочки), по пени"},
    {"40630", kOfDebt, u"Сумма непогашенной отсрочки (рассрочки), по налоговым санкциям"},
    {"40700", kOfDebt, u"Остаток непогашенной реструктурированной задолженности, всего"},
    {"40710", kOfDebt, u"Остаток непогашенной реструктурированной задолженности, по налогу"},
    {"40720", kOfDebt, u"Остаток непогашенной реструктурированной задолженности, по пени"},
    {"40730", kOfDebt, u"Остаток непогашенной реструктурированной задолженности, по налоговым санкциям"},
    {"40800", kOfDebt, u"Остаток непогашенной задолженности, приостановленной к взысканию, всего"},
    {"40810", kOfDebt, u"Остаток непогашенной задолженности, приостановленной к взысканию, по налогу"},
    {"40820", kOfDebt, u"Остаток непогашенной задолженности, приостановленной к взысканию, по пени"},
    {"40830", kOfDebt,
     u"Остаток непогашенной задолженности, приостановленной к взысканию, по налоговым санкциям"},
    {"50000", kOverpaid, u"всего"},
    {"50100", kOverpaid, u"по налогу"},
    {"50200", kOverpaid, u"по пени"},
    {"50300", kOverpaid, u"по налоговым санкциям"},
    {"50400", kOverpaid, u"по процентам"},
}};

// The size is checked first because memcmp reads five bytes whatever the view holds. "30110" gives
// 1; a code outside the table gives -1.
int IndicatorSlot(QByteArrayView code)
{
    if (code.size() != 5)
        return -1;
    for (int i = 0; i < kIndicatorCount; ++i) {
        if (std::memcmp(code.data(), IndicatorCodes[i].Code, 5) == 0)
            return i;
    }
    return -1;
}

int IndicatorSlot(QStringView code)
{
    if (code.size() != 5)
        return -1;
    for (int i = 0; i < kIndicatorCount; ++i) {
        if (code == QLatin1StringView(IndicatorCodes[i].Code))
            return i;
    }
    return -1;
}

bool IsIndicatorCode(QStringView code)
{
    return IndicatorSlot(code) >= 0;
}

// False does not mean that the code has a slot: an unknown code gives false here and -1 from
// IndicatorSlot.
bool IsSkippedIndicator(QByteArrayView code)
{
    if (code.size() != 5)
        return false;
    for (const char* skipped : kSkippedCodes) {
        if (std::memcmp(code.data(), skipped, 5) == 0)
            return true;
    }
    return false;
}

bool IsSkippedIndicator(QStringView code)
{
    if (code.size() != 5)
        return false;
    for (const char* skipped : kSkippedCodes) {
        if (code == QLatin1StringView(skipped))
            return true;
    }
    return false;
}

// Slot 0 gives "c30100"; a slot out of range gives an empty string, as in the two functions below.
QString IndicatorColumnName(int slot)
{
    if (!validSlot(slot))
        return QString();
    return QLatin1Char('c') + QLatin1StringView(IndicatorCodes[slot].Code);
}

// Levels are parted by "|". Slot 1 gives "Начислено|налога|30110"; slot 23 has one level more: "Из
// общей суммы задолженности|Сумма непогашенной отсрочки (рассрочки)|всего|40600".
QString IndicatorTitle(int slot)
{
    if (!validSlot(slot))
        return QString();
    const TIndicatorCode& c = IndicatorCodes[slot];
    QString detail = QString::fromUtf16(c.Detail);
    // Every detail in this range must contain a comma: without one, left(-1) and mid(0) would each
    // give the whole text and double it.
    if (slot >= kFirstThreeLevel && slot <= kLastDebtPart) {
        // "…задолженности, приостановленной к взысканию, всего": the detail follows the last comma.
        const qsizetype comma = detail.lastIndexOf(QLatin1Char(','));
        detail = detail.left(comma) + QLatin1Char('|') + detail.mid(comma + 1).trimmed();
    }
    return QString::fromUtf16(c.Group) + QLatin1Char('|') + detail + QLatin1Char('|') +
           QLatin1StringView(c.Code);
}

QString IndicatorDescription(int slot)
{
    if (!validSlot(slot))
        return QString();
    const TIndicatorCode& c = IndicatorCodes[slot];
    const QString group = QString::fromUtf16(c.Group);
    QString detail = QString::fromUtf16(c.Detail);
    if (slot >= kFirstDebtPart && slot <= kLastDebtPart) {
        // The detail now follows a colon inside a sentence: slot 20 reads "Из общей суммы
        // задолженности: недоимка по налогу", while slot 1 is plainly "Начислено налога".
        detail[0] = detail[0].toLower();
        return group + QStringLiteral(": ") + detail;
    }
    return group + QLatin1Char(' ') + detail;
}

// False means overflow and nothing else; the row is then unchanged, because the sum is formed
// aside and stored only if it fits. A slot out of range is ignored with true and does not raise
// PayCount.
bool AddIndicatorAmount(TContent& content, int slot, std::int64_t amount)
{
    if (!validSlot(slot))
        return true;
    std::int64_t sum;
    if (__builtin_add_overflow(content.Sums[slot], amount, &sum))
        return false;
    content.Sums[slot] = sum;
    ++content.PayCount;
    return true;
}

// An unknown code becomes slot -1 and so is passed over with true; a caller that must notice it
// has to check IsIndicatorCode itself.
bool AddIndicatorAmount(TContent& content, QStringView code, std::int64_t amount)
{
    return AddIndicatorAmount(content, IndicatorSlot(code), amount);
}
