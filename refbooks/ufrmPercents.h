#pragma once

#include "refbooks/ufrmNhiBookCard.h"

#include <array>
#include <cstdint>
#include <optional>

namespace grid {
class DbLookupCombo;
class DbNumberEdit;
} // namespace grid

// The card of one row of the percents: the КБК and the territory (or all territories), the twelve
// shares, "other" kept at 100 % less the eight summed ones while they are all given; group codes and
// territory groups are refused, and so is a negative "other".
class TfrmPercents : public TfrmNhiBookCard
{
    Q_OBJECT
public:
    // kbk, oktmo: the shared books the lookups list (not owned; they outlive the card).
    TfrmPercents(TDbContext* ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet, fb::DataSet& kbk,
                 fb::DataSet& oktmo);
    ~TfrmPercents() override;

protected:
    void actSaveExecute() override;

private:
    void neVGT_GOZChange();
    // The row's shares in ten-thousandths, in kPercentShares order; nullopt for an empty one.
    std::array<std::optional<std::int64_t>, 12> shares() const;

    fb::DataSet& m_kbk;
    fb::DataSet& m_oktmo;
    grid::DbLookupCombo* cbbKBK;
    grid::DbLookupCombo* cbbOKTMO;
    std::array<grid::DbNumberEdit*, 12> m_shareEdits{};
    bool m_settingOther = false;
};
