#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>

// One of the 40 indicator codes whose amounts the system keeps. Its slot (the position in
// IndicatorCodes) is its place in TContent::Sums; its column in the content tables is c<code>.
struct TIndicatorCode
{
    const char* Code;
    const char16_t* Group;
    const char16_t* Detail;
};

inline constexpr int kIndicatorCount = 40;

extern const std::array<TIndicatorCode, kIndicatorCount> IndicatorCodes;

// The slot of an indicator code compared exactly, or -1.
int IndicatorSlot(QByteArrayView code);
int IndicatorSlot(QStringView code);
bool IsIndicatorCode(QStringView code);
// The 15 debtor attribute codes that the revenue loaders pass over.
bool IsSkippedIndicator(QStringView code);
bool IsSkippedIndicator(QByteArrayView code);

// "c30100": the amount column of the slot in the content tables.
QString IndicatorColumnName(int slot);
// The column title as the resources viewer shows it: "group|detail|code"; the detail of slots 23 to 34
// is split at its last comma into two levels.
QString IndicatorTitle(int slot);
// The name kept in the schema's column descriptions (COLUMNS_TBL.NAME): "Начислено всего", and for the
// parts of the total debt "Из общей суммы задолженности: недоимка по налогу".
QString IndicatorDescription(int slot);

// One payment record and, after summing, one row of content: the IDs of its reference-book rows and the
// amounts of the 40 indicators in ten-thousandths.
struct TContent
{
    QString OkvedId;    // empty when the ОКВЭД detail is off
    QString KbkId;      // empty when the code is unknown
    QString CategoryId; // empty when the detail is off or the code is unknown
    QString OktmoId;    // budget recipient; empty when none was found
    QString StatusId;   // empty when the detail is off or the code is unknown
    std::int32_t PayCount = 0;
    std::array<std::int64_t, kIndicatorCount> Sums{};
};

// Adds the amount (ten-thousandths) to the sum of the code and counts it; an unknown code changes
// nothing. False, with nothing changed, when the sum would not fit in 64 bits.
[[nodiscard]] bool AddIndicatorAmount(TContent& content, QStringView code, std::int64_t amount);
[[nodiscard]] bool AddIndicatorAmount(TContent& content, int slot, std::int64_t amount);

// The header of one received file, as the reception check reads it.
struct TVetlanFile
{
    QString FileName;
    QString IdFile;                                // ИДФАЙЛ
    QString InfoType;                              // ТИПИНФ
    QString RecipientId;                           // ИДПОЛ
    QString SenderName;                            // НАИМОТПР
    QString SenderPhone;                           // ТЕЛОТПР
    QString SenderJobTitle;                        // ДОЛЖНОТПР
    QString SenderFio;                             // ФИООТПР
    QString FormatVersion;                         // ВЕРСФОРМ
    QString ProgramVersion;                        // ВЕРСПРОГ
    std::int32_t DocumentCount = 0;                // КОЛДОК
    QStringList ErrorLines{QStringLiteral("@@@")}; // the reception check appends the documents in error
};
