/*
 * Turns the filters of a summary window into the ordered parameter values its query takes. A query
 * name is looked up in one table to find its window, and the window selects the builder that fills
 * the slots. The builders share small helpers that turn an empty filter into null and shorten a
 * code or widen it into a "like" mask. Slots are matched by position, so the order inside each
 * returned list is part of the contract with the queries. Nothing is cached between calls; only
 * the КБК mask reads the database.
 */
#include "analysis/uSvodFilters.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Records.h"

// The tests run from the widest level to the narrowest, because a wider code also passes the
// narrower tests: "45 300 000" ends with "000" too and would come out as "45 300 ___" if that test
// ran first. Each mask keeps the spaces and the length of 10, since "_" stands for exactly one
// character. A code shorter than 10 characters is treated as its region, and an empty one gives "
// ___ ___", so callers test for empty first.
QString OktmoLevelMask(const QString& c)
{
    // The region covers every territory in it, not only those of a grouping "0".
    if (c.size() < 10 || c.mid(3) == QLatin1String("000 000"))
        return c.left(2) + QStringLiteral(" ___ ___");
    if (c.endsWith(QLatin1String("00 000")))
        return c.left(4) + QStringLiteral("__ ___");
    if (c.endsWith(QLatin1String("000")))
        return c.left(6) + QStringLiteral(" ___");
    if (c.endsWith(QLatin1String("00")))
        return c.left(8) + QStringLiteral("__");
    return c;
}

// Unlike OktmoLevelMask, it ignores the last three digits, so a settlement's code widens to its
// whole district.
QString DistrictSettlementsMask(const QString& oktmoCode)
{
    return oktmoCode.left(6) + QStringLiteral(" ___");
}

QString KbkMaskOfCode(const QString& kbkCode)
{
    QString head = kbkCode.left(13);
    // Goes backwards and stops at the first digit that is not zero, so zeros inside the
    // significant part stay: "18210100000000000110" keeps "182101", with its zero at index 4, and
    // gets 14 underscores. Indexes 0 to 3 are never masked.
    for (int i = qMin<int>(head.size(), 13) - 1; i >= 4 && head[i] == QLatin1Char('0'); --i)
        head[i] = QLatin1Char('_');
    return head + QString(7, QLatin1Char('_'));
}

QString OkvedGroupKey(const QString& okvedGroup)
{
    // The letter test keeps "0" out of the sections; left(2) then returns that single character
    // whole.
    if (okvedGroup.size() == 1 && okvedGroup[0].isLetter())
        return okvedGroup;
    return okvedGroup.left(2);
}

namespace {

fb::Value textOrNull(const QString& s)
{
    return s.isEmpty() ? fb::Value() : fb::Value(s);
}

// The empty test comes before the mask, because the mask of an empty code is not empty and would
// reach the query as a pattern instead of null.
fb::Value oktmoMaskOf(const TSvodFilters& f)
{
    return textOrNull(f.OktmoCode.isEmpty() ? QString() : OktmoLevelMask(f.OktmoCode));
}

fb::Value okvedGroupOf(const TSvodFilters& f)
{
    return textOrNull(f.OkvedGroup.isEmpty() ? QString() : OkvedGroupKey(f.OkvedGroup));
}

} // namespace

QString KbkMaskOfId(TDbContext& ctx, const QString& kbkId)
{
    const fb::Value code = GetFieldById(ctx, QStringLiteral("KBK_TBL"), QStringLiteral("CODE"), kbkId);
    // A code that is not exactly 20 characters long raises the same error as an absent one, since
    // the mask relies on fixed positions.
    if (code.isNull() || code.toString().size() != 20)
        throw EVetlan(QStringLiteral("КБК с идентификатором ") + kbkId +
                      QStringLiteral(" нет в справочнике КБК: свод не построен"));
    return KbkMaskOfCode(code.toString());
}

TParamValues SvodKbkParams(TDbContext& ctx, const TSvodFilters& f)
{
    // Without a КБК the lookup is skipped, so an unset filter gives null rather than the
    // exception.
    const QString kbkMask = f.KbkId.isEmpty() ? QString() : KbkMaskOfId(ctx, f.KbkId);
    return {textOrNull(f.ResourceId), textOrNull(kbkMask), oktmoMaskOf(f), okvedGroupOf(f)};
}

TParamValues SvodOktmoParams(TDbContext&, const TSvodFilters& f)
{
    // DistrictSettlementsMask would turn an empty code into " ___", hence the test here as well.
    return {textOrNull(f.ResourceId),
            textOrNull(f.OktmoCode.isEmpty() ? QString() : DistrictSettlementsMask(f.OktmoCode))};
}

TParamValues SvodStatusParams(TDbContext&, const TSvodFilters& f)
{
    return {textOrNull(f.ResourceId), oktmoMaskOf(f), textOrNull(f.StatusId), okvedGroupOf(f)};
}

// Differs from SvodStatusParams only in the third slot; a StatusId left in the filters is ignored.
TParamValues SvodCategoryParams(TDbContext&, const TSvodFilters& f)
{
    return {textOrNull(f.ResourceId), oktmoMaskOf(f), textOrNull(f.CategoryId), okvedGroupOf(f)};
}

TParamValues SvodOkvedParams(TDbContext&, const TSvodFilters& f)
{
    // OkvedCode goes in unchanged, while the group is cut to its key, so "01.1" in both fields
    // gives "01.1" and "01".
    return {textOrNull(f.ResourceId), textOrNull(f.OkvedCode), oktmoMaskOf(f), okvedGroupOf(f)};
}

TParamValues SvodSimpleParams(TDbContext&, const TSvodFilters& f)
{
    return {textOrNull(f.ResourceId)};
}

TSvodParams SvodParamsOf(TSvodWindow window)
{
    switch (window) {
    case TSvodWindow::KBK:
        // Leaves the switch for the return below it, which also gives a value outside the
        // enumeration a builder.
        break;
    case TSvodWindow::OKTMO:
        return SvodOktmoParams;
    case TSvodWindow::Status:
        return SvodStatusParams;
    case TSvodWindow::Category:
        return SvodCategoryParams;
    case TSvodWindow::OKVED:
        return SvodOkvedParams;
    case TSvodWindow::Simple:
        return SvodSimpleParams;
    }
    return SvodKbkParams;
}

std::optional<TSvodWindow> SvodWindowOfQuery(const QString& queryName)
{
    using enum TSvodWindow;
    // The window can't be inferred from a name: "SvodTaxCategoryMRGO" is Simple, but
    // "SvodTaxCategoryMRGO_Ex" is Category. A row with the wrong window would make SvodParamsOf
    // pick a builder with other slots.
    static const std::pair<const char*, TSvodWindow> queries[] = {
        {"SvodChargeEnterKBK", KBK},
        {"SvodChargeStructureKBK", KBK},
        {"SvodEnterStructureKBK", KBK},
        {"SvodDebtsKBK", KBK},
        {"SvodMonitoringKBK", KBK},
        {"SvodChargeEnterMRGO_KBK", KBK},
        {"SvodChargeStructureMRGO_KBK", KBK},
        {"SvodEnterStructureMRGO_KBK", KBK},
        {"SvodDebtsMRGO_KBK", KBK},
        {"SvodChargeEnterMRGO_KBK_Ex", KBK},
        {"SvodChargeStructureMRGO_KBK_Ex", KBK},
        {"SvodEnterStructureMRGO_KBK_Ex", KBK},
        {"SvodDebtsMRGO_KBK_Ex", KBK},
        {"SvodChargeEnterKBK_OKVED", KBK},
        {"SvodChargeStructureKBK_OKVED", KBK},
        {"SvodEnterStructureKBK_OKVED", KBK},
        {"SvodDebtsKBK_OKVED", KBK},
        {"SvodChargeEnterKBK_Status", KBK},
        {"SvodChargeEnterKBK_Category", KBK},
        {"SvodChargeEnterKBK_R_OKVED", KBK},
        {"SvodChargeEnterKBK_PR_OKVED", KBK},
        {"SvodChargeEnterKBK_OKVED_R", KBK},
        {"SvodChargeEnterKBK_OKVED_PR", KBK},
        {"SvodMonitoringSP", OKTMO},
        {"SvodStatus_MO_Full", Status},
        {"SvodStatus_MO_KBK_Full", Status},
        {"SvodStatus_MO_R_OKVED_Full", Status},
        {"SvodStatus_MO_PR_OKVED_Full", Status},
        {"SvodMonitoringStatus", Status},
        {"SvodMonitoringMR", Status},
        {"SvodMonitoringGO", Status},
        {"SvodMonitoringGP", Status},
        {"SvodCategory_MO_Full", Category},
        {"SvodCategory_MO_KBK_Full", Category},
        {"SvodCategory_MO_R_OKVED_Full", Category},
        {"SvodCategory_MO_PR_OKVED_Full", Category},
        {"SvodMonitoringCategory", Category},
        {"SvodTaxCategoryMRGO_Ex", Category},
        {"SvodChargeEnterOKVED", OKVED},
        {"SvodMonitoringOKVED", OKVED},
        {"CrossMRGO_KBK_Total", Simple},
        {"CrossMRGO_KBK_Group", Simple},
        {"CrossMRGO_KBK_All", Simple},
        {"CrossMRGO_OKVEDFields", Simple},
        {"CrossMRGO_OKVEDSubFields", Simple},
        {"CrossKBK_OKVEDFields", Simple},
        {"CrossKBK_OKVEDSubFields", Simple},
        {"CrossKBK_Statuses", Simple},
        {"CrossKBK_Categories", Simple},
        {"CrossPGS_KBK_Group", Simple},
        {"CrossPGS_KBK_Total", Simple},
        {"CrossPGS_KBK_All", Simple},
        {"CrossPGS_OKVEDFields", Simple},
        {"CrossPGS_OKVEDSubFields", Simple},
        {"CrossOKVEDFields_KBKMRGO", Simple},
        {"CrossOKVEDSubFields_KBKMRGO", Simple},
        {"CrossCategories_KBKMRGO", Simple},
        {"CrossOKVED_KBKMRGO", Simple},
        {"SvodChargeEnterMRGO_KBK_Svod", Simple},
        {"SvodChargeEnterMRGO_KBK_Ex_Svod", Simple},
        {"SvodChargeEnterR_OKVED_MRGO", Simple},
        {"SvodChargeEnterR_OKVED_MRGO_Ex", Simple},
        {"SvodTaxStatusMRGO", Simple},
        {"SvodTaxStatusMRGO_Ex", Simple},
        {"SvodTaxCategoryMRGO", Simple},
        {"SvodEnterRatingKBK", Simple},
        {"SvodEnterRatingMRGO_KBK", Simple},
        {"SvodEnterRatingOKVEDField", Simple},
        {"SvodEnterRatingMRGO_OKVEDField", Simple},
        {"Svod_DEB_URF", Simple},
        {"Svod_DEB_FIF", Simple},
        {"SvodChargeEnterR_OKVED", OKVED},
        {"SvodChargeEnterPR_OKVED", OKVED},
        {"SvodChargeEnterR_OKVED_R", OKVED},
        {"SvodChargeEnterR_OKVED_KBK_R", OKVED},
        {"SvodChargeEnterR_OKVED_Status_R", OKVED},
        {"SvodChargeEnterR_OKVED_Category_R", OKVED},
        {"SvodChargeEnterR_OKVED_PR", OKVED},
        {"SvodChargeEnterR_OKVED_KBK_PR", OKVED},
        {"SvodChargeEnterR_OKVED_Status_PR", OKVED},
        {"SvodChargeEnterR_OKVED_Category_PR", OKVED},
        {"SvodChargeEnterOKVED_KBK", OKVED},
        {"SvodChargeEnterOKVED_MRGO", OKVED},
        {"SvodChargeEnterR_OKVED_MRGO_R", OKVED},
        {"SvodChargeEnterR_OKVED_MRGO_PR", OKVED},
    };
    // Compares whole names, case included, and the first match wins.
    for (const auto& [name, window] : queries)
        if (queryName == QLatin1String(name))
            return window;
    return std::nullopt;
}
