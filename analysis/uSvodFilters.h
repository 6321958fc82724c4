#pragma once

#include "core/uCommonProcs_NamedQuery.h"

#include <QString>

#include <optional>

class TDbContext;

// SQL "like" patterns of the summaries' filters.
// The territory and the level below it: "45 268 000" gives "45 268 ___", "45 268 500" gives "45 268 5__",
// "45 300 000" gives "45 3__ ___", the region "45 000 000" gives "45 ___ ___"; a settlement stays as it is.
QString OktmoLevelMask(const QString& oktmoCode);
// The settlements of the district a code lies in: "45 268 000" and "45 268 561" give "45 268 ___".
QString DistrictSettlementsMask(const QString& oktmoCode);
// The trailing zeros of characters 5 to 13 become "_", and characters 14 to 20 are free, so a group
// code covers every КБК of the group.
QString KbkMaskOfCode(const QString& kbkCode);
// The mask of the КБК the book holds under that ID. Throws EVetlan for an ID the book does not hold:
// that filter is never widened.
QString KbkMaskOfId(TDbContext& ctx, const QString& kbkId);
// The ОКВЭД group a summary selects: a section is its letter ("A", the codes of its classes); anything
// else is a class, its first two characters ("01" from "01.1": the code "01" and the codes "01.…").
// Code "0" (not determined) stays "0" and selects only itself.
QString OkvedGroupKey(const QString& okvedGroup);

// The filters of a summary, as its window keeps them and an entry takes them; empty is "not set".
struct TSvodFilters
{
    QString ResourceId = {};
    QString KbkId = {};
    QString OktmoCode = {};
    QString OkvedGroup = {};
    QString StatusId = {};
    QString CategoryId = {};
    QString OkvedCode = {};
};

// The summary windows, each with its own parameter slots.
enum class TSvodWindow
{
    KBK,
    OKTMO,
    Status,
    Category,
    OKVED,
    Simple
};

// The parameters of a summary query of the КБК window, one fixed slot each (RES_ID, KBK_MASK,
// OKTMO_MASK, OKVED_GROUP), null for a filter not set, so that no value ever lands in another
// filter's place. Throws EVetlan for a КБК ID the book does not hold: that filter is never widened.
TParamValues SvodKbkParams(TDbContext& ctx, const TSvodFilters& filters);
// Of the window by ОКТМО: RES_ID and OKTMO_MASK, the settlements of its district (null without one).
TParamValues SvodOktmoParams(TDbContext& ctx, const TSvodFilters& filters);
// Of the windows by status and by category: RES_ID, OKTMO_MASK, STATUS_ID or CATEGORY_ID, OKVED_GROUP.
TParamValues SvodStatusParams(TDbContext& ctx, const TSvodFilters& filters);
TParamValues SvodCategoryParams(TDbContext& ctx, const TSvodFilters& filters);
// Of the window by ОКВЭД: RES_ID, OKVED_CODE, OKTMO_MASK, OKVED_GROUP; a territory emptied in the window
// is the null of its own slot.
TParamValues SvodOkvedParams(TDbContext& ctx, const TSvodFilters& filters);
// Of the summaries of the resource alone: RES_ID.
TParamValues SvodSimpleParams(TDbContext& ctx, const TSvodFilters& filters);

using TSvodParams = TParamValues (*)(TDbContext& ctx, const TSvodFilters& filters);
TSvodParams SvodParamsOf(TSvodWindow window);
// The window that shows a summary query, from the one table of every summary query; empty for a name
// the table does not hold.
std::optional<TSvodWindow> SvodWindowOfQuery(const QString& queryName);
