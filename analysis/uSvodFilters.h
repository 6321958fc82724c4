#pragma once

#include "core/uCommonProcs_NamedQuery.h"

#include <QString>

class TDbContext;

// SQL "like" patterns of the summaries' filters.
// The territory and the level below it: "45 268 000" gives "45 268 ___", "45 268 500" gives "45 268 5__",
// "45 300 000" gives "45 3__ ___", the region "45 000 000" gives "45 0__ ___"; a settlement stays as it is.
QString OktmoLevelMask(const QString& oktmoCode);
// The trailing zeros of characters 5 to 13 become "_", and characters 14 to 20 are free, so a group
// code covers every КБК of the group.
QString KbkMaskOfCode(const QString& kbkCode);
// The ОКВЭД group a summary selects: a section is its letter ("A", the codes of its classes); anything
// else is a class, its first two characters ("01" from "01.1": the code "01" and the codes "01.…").
// Code "0" (not determined) stays "0" and selects only itself.
QString OkvedGroupKey(const QString& okvedGroup);

// The filters of a summary, as its window keeps them and an entry takes them; empty is "not set".
struct TSvodFilters
{
    QString ResourceId;
    QString KbkId;
    QString OktmoCode;
    QString OkvedGroup;
};

// The parameters of a summary query of the КБК window, one fixed slot each (RES_ID, KBK_MASK,
// OKTMO_MASK, OKVED_GROUP), null for a filter not set, so that no value ever lands in another
// filter's place. Throws EVetlan for a КБК ID the book does not hold: that filter is never widened.
TParamValues SvodKbkParams(TDbContext& ctx, const TSvodFilters& filters);
