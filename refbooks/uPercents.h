#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TDbContext;
namespace fb {
class DataSet;
}

// Shares are exact ten-thousandths of a percent, as NUMERIC(9,4) keeps them: 100 % is 1 000 000.
constexpr std::int64_t kWholePercent = 1000000;

// A share of a КБК's revenue, in the order the card and the bulk copy show them.
struct TPercentShare
{
    const char* field;
    const char* name; // of its edits: ne<name> on the card, ce<name> in the bulk copy
    const char* label;
    bool summed; // one of the eight that with "other" make 100 %; ГП, СП and ВГР ГО are parts of МБ
};
inline constexpr std::array<TPercentShare, 12> kPercentShares{{
    {"RF_PERCENT", "RF", "% отчислений в бюджет РФ", true},
    {"SRF_PERCENT", "SRF", "% отчислений в бюджет субъекта РФ", true},
    {"MB_VGT_GFZ_PERCENT", "MB_VGT_GFZ", "% отчислений в МБ, бюджет ВГТ ГФЗ", true},
    {"GP_PERCENT", "GP", "% отчислений в бюджет ГП", false},
    {"SP_PERCENT", "SP", "% отчислений в бюджет СП", false},
    {"VGT_GOZ_PERCENT", "VGT_GOZ", "% отчислений в бюджет ВГР ГО", false},
    {"PFRF_PERCENT", "PFRF", "% отчислений в бюджет ПФ РФ", true},
    {"FSSRF_PERCENT", "FSSRF", "% отчислений в бюджет ФСС РФ", true},
    {"FFOMS_PERCENT", "FFOMS", "% отчислений в бюджет ФФ ОМС", true},
    {"TFOMS_PERCENT", "TFOMS", "% отчислений в бюджет ТФ ОМС", true},
    {"AO_PERCENT", "AO", "% отчислений в бюджет СФР", true},
    {"OTHER_PERCENT", "OTHER", "% прочих отчислений", false},
}};
constexpr int kOtherShare = 11;

// The entry of the territory lookups that stands for every territory (a null territory).
QString AllTerritoriesText();
// Why a save is refused when the shares outside "other" pass 100 %.
QString NegativeOtherMessage();

// A group code (characters 12 and 13 "00") is no code percents are kept for.
bool IsGroupKbk(const QString& code);
// The region itself: a code of 2 characters, or "00 000" at characters 5 to 10 of "NN NNN NNN".
bool IsRegionOKTMO(const QString& code);
// Whether the card may save the percents of this territory; nullopt stands for all territories.
bool IsPercentTerritoryAccepted(const std::optional<QString>& oktmoCode);

// "Other" as 100 % less the eight summed shares (values in kPercentShares order, nullopt for an empty
// one); nullopt, leaving "other" as it is, while one of the summed shares is empty.
std::optional<std::int64_t> OtherPercent(const std::array<std::optional<std::int64_t>, 12>& shares);
// The eight summed shares and "other".
std::int64_t SummedPercent(const std::array<std::int64_t, 12>& shares);

// The territories a chosen one adds to the bulk copy's list: the code prefix they share, by its district
// and settlement digits; nullopt for the region (nothing is added). A code with "00" at characters 5-6
// that is no region gives the empty prefix: every territory.
std::optional<QString> TerritoryPrefix(const QString& oktmoCode);

struct TTerritoryItem
{
    QString code; // null for all territories
    QString text; // "<code>  <name>"
};
// The territories in force of the ОКТМО book (OKTMO_CODE, NAME, IS_ACTIVE) whose code begins with the
// prefix, in the book's order.
std::vector<TTerritoryItem> TerritoriesUnder(const fb::DataSet& book, const QString& prefix);

// One set of shares, in kPercentShares order, and whether it is in force.
struct TPercentValues
{
    std::array<std::int64_t, 12> shares{};
    bool isActive = true;
};
// Writes the shares of a КБК for a territory (nullopt: all territories): the pair's row is updated when it
// has one, else one is inserted; each statement commits on its own. Throws what the server refuses, the
// write transaction rolled back.
void SavePercentPair(TDbContext& ctx, const QString& kbkCode, const std::optional<QString>& oktmoCode,
                     const TPercentValues& values);
