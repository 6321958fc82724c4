/*
 * Holds the tables that link one summary window to the next: the drill-downs each window offers
 * and the summaries the menu opens. A drill-down pairs an action with the entry, query and caption
 * to open, and with an Args function that works out the new filters from the current window's
 * filters and its current row. The tables are static locals, built on the first call and shared by
 * reference afterwards. SvodMenuRows takes some of its rows from the drill-down tables by action
 * name, so renaming an action there affects the menu too.
 */
#include "analysis/uSvodCatalogue.h"

#include "analysis/ufrmSvod.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Log.h"

namespace {

// Titles by which the codes of the current row are read; two of them also serve as NeedsColumn.
// They are filled during static initialisation, so the tables that copy them must not be asked for
// before that.
const QString kKbkColumn = QStringLiteral("Код дохода по БК");
const QString kDistrictColumn = QStringLiteral("Код МР или ГО по ОКТМО");
const QString kSectionColumn = QStringLiteral("Раздел ОКВЭД");
const QString kClassColumn = QStringLiteral("Класс ОКВЭД");

// The window's КБК, or the one of the row's code.
QString kbkOf(const TfrmSvod& w)
{
    // A filter set on the window decides, whatever the row shows. Otherwise the row holds a code
    // and not an ID, so IdByCode has to translate it; a row without a code gives an empty ID and
    // no lookup is made.
    if (!w.Filters().KbkId.isEmpty())
        return w.Filters().KbkId;
    const QString code = w.rowText(kKbkColumn);
    return code.isEmpty() ? QString() : w.IdByCode(QStringLiteral("NhiKBKByCode"), code);
}

// The window's district when it names one in full, else the row's.
QString districtOf(const TfrmSvod& w)
{
    // Ten characters make a full code, the length the dynamics select also works with: 6 for the
    // district plus " 000". A shorter filter, or none, does not single out a district, so the code
    // in the row is taken instead.
    const QString& oktmo = w.Filters().OktmoCode;
    return oktmo.size() == 10 ? oktmo : w.rowText(kDistrictColumn);
}

TSvodFilters kbkInTerritory(const TfrmSvod& w)
{
    // The values go in by position: resource, КБК, territory. Reordering the fields of
    // TSvodFilters could shift them into the wrong filters.
    return {w.Filters().ResourceId, kbkOf(w), w.Filters().OktmoCode, {}};
}

// The same, narrowed to the ОКВЭД group of the row's column.
template <const QString& Column> TSvodFilters kbkInTerritoryOfRowGroup(const TfrmSvod& w)
{
    // Column is a template argument and not a parameter, so that each use is still a function of
    // the window alone and fits Args. With kSectionColumn the group is the row's section, with
    // kClassColumn its class.
    TSvodFilters f = kbkInTerritory(w);
    f.OkvedGroup = w.rowText(Column);
    return f;
}

} // namespace

// Drill-downs of the window by КБК. The rows with ShownFor form a descent: SvodChargeEnterKBK
// leads to the sections (SvodChargeEnterKBK_R_OKVED), a section to its classes
// (SvodChargeEnterKBK_PR_OKVED), and a class to its codes (SvodChargeEnterKBK_OKVED_PR). ShownFor
// of one step has to repeat the query name that the step before opens, or the chain breaks.
const std::vector<TSvodDrillDown>& SvodKbkDrillDowns()
{
    const QString bk = QStringLiteral("Бюджетная классификация - ");
    static const std::vector<TSvodDrillDown> rows = {
        {.Action = QStringLiteral("actSvodChargeEnterKBK"),
         .Text = QStringLiteral("Свод по КБК"),
         .Opens = {TSvodEntry::ShowSvodKBK, QStringLiteral("SvodChargeEnterKBK"),
                   bk + QStringLiteral("свод по КБК")},
         .Args =
             [](const TfrmSvod& w) {
                 // A summary over every КБК: neither the КБК nor the territory of the current
                 // window is passed on.
                 return TSvodFilters{w.Filters().ResourceId, {}, {}, {}};
             }},
        {.Action = QStringLiteral("actSvodChargeEnterMRGO_KBK"),
         .Text = QStringLiteral("Выборка по КБК в разрезе МР и ГО"),
         .Opens = {TSvodEntry::ShowSvodMRGO_KBK, QStringLiteral("SvodChargeEnterMRGO_KBK"),
                   bk + QStringLiteral("выборка по КБК в разрезе МР и ГО")},
         .Args =
             [](const TfrmSvod& w) {
                 return TSvodFilters{w.Filters().ResourceId, kbkOf(w), {}, {}};
             },
         .Level = TSvodLevel::Region},
        {.Action = QStringLiteral("actSvodChargeEnterMRGO_KBK_Ex"),
         .Text = QStringLiteral("Выборка по КБК, МР в разрезе поселений"),
         .Opens = {TSvodEntry::ShowSvodMRGO_KBK_Ex, QStringLiteral("SvodChargeEnterMRGO_KBK_Ex"),
                   bk + QStringLiteral("выборка по КБК, МР в разрезе поселений")},
         .Args =
             [](const TfrmSvod& w) {
                 // The КБК and the district may each come from the window or from the row, decided
                 // separately.
                 return TSvodFilters{w.Filters().ResourceId, kbkOf(w), districtOf(w), {}};
             },
         .Level = TSvodLevel::NotSettlement},
        {.Action = QStringLiteral("actSvodChargeEnterKBK_OKVEDField"),
         .Text = QStringLiteral("Выборка по КБК в разрезе разделов ОКВЭД"),
         .Opens = {TSvodEntry::ShowSvodKBK_OKVED, QStringLiteral("SvodChargeEnterKBK_R_OKVED"),
                   bk + QStringLiteral("выборка по КБК в разрезе разделов ОКВЭД")},
         .Args = kbkInTerritory,
         .ShownFor = QStringLiteral("SvodChargeEnterKBK"),
         .SeparatorBefore = true},
        {.Action = QStringLiteral("actSvodChargeEnterKBK_OKVED_R"),
         .Text = QStringLiteral("Выборка по КБК в разрезе ОКВЭД (по разделу ОКВЭД)"),
         .Opens = {TSvodEntry::ShowSvodKBK_OKVED, QStringLiteral("SvodChargeEnterKBK_OKVED_R"),
                   bk + QStringLiteral("выборка по КБК в разрезе ОКВЭД (по разделу ОКВЭД)")},
         .Args = kbkInTerritoryOfRowGroup<kSectionColumn>,
         .ShownFor = QStringLiteral("SvodChargeEnterKBK_R_OKVED"),
         .NeedsColumn = kSectionColumn},
        {.Action = QStringLiteral("actSvodChargeEnterKBK_OKVEDSubField"),
         .Text = QStringLiteral("Выборка по КБК в разрезе классов раздела ОКВЭД"),
         .Opens = {TSvodEntry::ShowSvodKBK_OKVED, QStringLiteral("SvodChargeEnterKBK_PR_OKVED"),
                   bk + QStringLiteral("выборка по КБК в разрезе классов раздела ОКВЭД")},
         .Args = kbkInTerritoryOfRowGroup<kSectionColumn>,
         .ShownFor = QStringLiteral("SvodChargeEnterKBK_R_OKVED"),
         .NeedsColumn = kSectionColumn},
        {.Action = QStringLiteral("actSvodChargeEnterKBK_OKVED_PR"),
         .Text = QStringLiteral("Выборка по КБК в разрезе ОКВЭД (по классу ОКВЭД)"),
         .Opens = {TSvodEntry::ShowSvodKBK_OKVED, QStringLiteral("SvodChargeEnterKBK_OKVED_PR"),
                   bk + QStringLiteral("выборка по КБК в разрезе ОКВЭД (по классу ОКВЭД)")},
         .Args = kbkInTerritoryOfRowGroup<kClassColumn>,
         .ShownFor = QStringLiteral("SvodChargeEnterKBK_PR_OKVED"),
         .NeedsColumn = kClassColumn},
        {.Action = QStringLiteral("actSvodChargeEnterKBK_OKVED"),
         .Text = QStringLiteral("Выборка по КБК в разрезе ОКВЭД"),
         .Opens = {TSvodEntry::ShowSvodKBK_OKVED, QStringLiteral("SvodChargeEnterKBK_OKVED"),
                   bk + QStringLiteral("выборка по КБК в разрезе ОКВЭД")},
         .Args = kbkInTerritory,
         .ShownFor = QStringLiteral("SvodChargeEnterKBK")},
        {.Action = QStringLiteral("actSvodChargeEnterKBK_Status"),
         .Text = QStringLiteral("Выборка по КБК в разрезе статусов налогоплательщиков"),
         .Opens = {TSvodEntry::ShowSvodKBK_OKVED, QStringLiteral("SvodChargeEnterKBK_Status"),
                   bk + QStringLiteral("выборка по КБК в разрезе статусов налогоплательщиков")},
         .Args = kbkInTerritory,
         .ShownFor = QStringLiteral("SvodChargeEnterKBK")},
        {.Action = QStringLiteral("actSvodChargeEnterKBK_Category"),
         .Text = QStringLiteral("Выборка по КБК в разрезе категорий налогоплательщиков"),
         .Opens = {TSvodEntry::ShowSvodKBK_OKVED, QStringLiteral("SvodChargeEnterKBK_Category"),
                   bk + QStringLiteral("выборка по КБК в разрезе категорий налогоплательщиков")},
         .Args = kbkInTerritory,
         .ShownFor = QStringLiteral("SvodChargeEnterKBK")},
    };
    return rows;
}

// Drill-downs of the window by ОКТМО: four kinds of amounts times four summaries make 16 rows.
// ChargeEnter with KBK gives the action actSvodChargeEnterKBK, the query SvodChargeEnterKBK and
// the caption "Начисления и поступления - свод по КБК".
const std::vector<TSvodDrillDown>& SvodOktmoDrillDowns()
{
    // Each kind of amounts has the same four summaries by КБК, under its own caption and sub-menu.
    struct TKind
    {
        // Part of a query name, so a change here asks for queries of other names: Debts gives
        // SvodDebtsKBK, for example.
        const char* name; // the middle of the action and query names
        // menu names the sub-menu, with "/" between an outer and an inner one.
        QString caption, menu;
    };
    const QString charge = QStringLiteral("Начисления и поступления");
    const TKind kinds[] = {
        {"ChargeEnter", charge, charge},
        {"ChargeStructure", QStringLiteral("Структура начислений"),
         charge + QStringLiteral("/Структура начислений")},
        {"EnterStructure", QStringLiteral("Структура поступлений"),
         charge + QStringLiteral("/Структура поступлений")},
        {"Debts", QStringLiteral("Задолженность"), QStringLiteral("Задолженность")},
    };
    // The lambda is called on the spot and only when the static is first initialised, which lets a
    // loop fill a const table.
    static const std::vector<TSvodDrillDown> rows = [&] {
        std::vector<TSvodDrillDown> table;
        for (const TKind& kind : kinds) {
            const QString svod = QStringLiteral("Svod") + QLatin1String(kind.name);
            // args is a plain function pointer, which a lambda without captures turns into. A row
            // therefore cannot hold on to kind or svod, whose life ends with the pass of the loop;
            // what it needs of them is copied into its strings.
            const auto row = [&](const char* suffix, TSvodEntry entry, const char* text, const char* caption,
                                 TSvodFilters (*args)(const TfrmSvod&), TSvodLevel level) {
                table.push_back({.Action = QStringLiteral("act") + svod + QLatin1String(suffix),
                                 .Text = QString::fromUtf8(text),
                                 .Opens = {entry, svod + QLatin1String(suffix),
                                           kind.caption + QStringLiteral(" - ") + QString::fromUtf8(caption)},
                                 .Args = args,
                                 .Level = level,
                                 .Menu = kind.menu});
            };
            row(
                "KBK", TSvodEntry::ShowSvodKBK, "Свод по КБК", "свод по КБК",
                [](const TfrmSvod& w) {
                    return TSvodFilters{w.Filters().ResourceId, {}, {}, {}};
                },
                TSvodLevel::Any);
            row(
                "MRGO_KBK", TSvodEntry::ShowSvodMRGO_KBK, "Выборка по КБК в разрезе МР и ГО",
                "выборка по КБК в разрезе МР и ГО",
                [](const TfrmSvod& w) {
                    return TSvodFilters{w.Filters().ResourceId, kbkOf(w), {}, {}};
                },
                TSvodLevel::Region);
            // The territory is left to the entry's default.
            row(
                "KBK_OKVED", TSvodEntry::ShowSvodKBK_OKVED, "Выборка по КБК в разрезе ОКВЭД",
                "выборка по КБК в разрезе ОКВЭД",
                [](const TfrmSvod& w) {
                    return TSvodFilters{w.Filters().ResourceId, kbkOf(w), {}, {}};
                },
                TSvodLevel::Any);
            row(
                "MRGO_KBK_Ex", TSvodEntry::ShowSvodMRGO_KBK_Ex, "Выборка по КБК, МР и ГО в разрезе поселений",
                "выборка по КБК, МР и ГО в разрезе поселений",
                [](const TfrmSvod& w) {
                    // The only one of the four summaries here that passes a district, as it splits
                    // one district into its settlements.
                    return TSvodFilters{w.Filters().ResourceId, kbkOf(w), districtOf(w), {}};
                },
                TSvodLevel::NotSettlement);
        }
        return table;
    }();
    return rows;
}

namespace {

// What tells the two windows by taxpayers apart.
struct TTaxpayerKind
{
    const char* name; // "Status", "Category"
    // The filter this kind sets, as a pointer to a member: the shared code writes StatusId for one
    // twin and CategoryId for the other without a branch.
    QString TSvodFilters::*filter;
    TSvodEntry entry;
    // codeColumn is the title of the column with the row's code, byCodeQuery the query that turns
    // this code into an ID, captionHead the part of the caption before the dash.
    QString codeColumn, byCodeQuery, captionHead;
    QString many, one; // "статусам налогоплательщиков", "статусу налогоплательщика"
};

// The twins' drill-downs: the summary of all, one's by КБК and by sections, one's classes of a section.
std::vector<TSvodDrillDown> taxpayerDrillDowns(const TTaxpayerKind& kind)
{
    // For Status this becomes SvodStatus_MO_, and the two names below SvodStatus_MO_Full and
    // SvodStatus_MO_R_OKVED_Full. Those two are kept in variables because each is opened by one
    // row and is the ShownFor of another.
    const QString svod = QStringLiteral("Svod") + QLatin1String(kind.name) + QStringLiteral("_MO_");
    const QString all = svod + QStringLiteral("Full");
    const QString sections = svod + QStringLiteral("R_OKVED_Full");
    // text comes in lower case and is used twice: as it stands after the dash of the caption, and
    // with its first letter raised as the action's text.
    const auto row = [&](const char* action, const QString& query, const QString& text,
                         TSvodFilters (*args)(const TfrmSvod&)) {
        return TSvodDrillDown{.Action = QStringLiteral("act") + svod + QLatin1String(action),
                              .Text = text.left(1).toUpper() + text.mid(1),
                              .Opens = {kind.entry, query, kind.captionHead + QStringLiteral(" - ") + text},
                              .Args = args};
    };
    // The order is fixed: the lines below and taxpayerTable address these rows by index. Args
    // stays null here, because the functions for it are templates over the kind and taxpayerTable
    // puts them in.
    std::vector<TSvodDrillDown> rows = {
        row("Full", all, QStringLiteral("свод по ") + kind.many, nullptr),
        row("KBK_Full", svod + QStringLiteral("KBK_Full"),
            QStringLiteral("выборка по ") + kind.one + QStringLiteral(" в разрезе КБК"), nullptr),
        row("OKVEDField_Full", sections,
            QStringLiteral("выборка по ") + kind.one + QStringLiteral(" в разрезе разделов ОКВЭД"), nullptr),
        row("OKVEDSubField_Full", svod + QStringLiteral("PR_OKVED_Full"),
            QStringLiteral("выборка по ") + kind.one + QStringLiteral(" в разрезе классов раздела ОКВЭД"),
            nullptr),
    };
    // Rows 1 and 2 start from one status or category, picked in the summary of all by the code in
    // its row; hence that query and the code column.
    rows[1].ShownFor = rows[2].ShownFor = all;
    rows[1].NeedsColumn = rows[2].NeedsColumn = kind.codeColumn;
    // The row supplies just the section here. The status or category is read from the window's
    // filter by classesOfRowSection, so that filter is named as needed; without it the classes
    // would not be limited to one status or category.
    rows[3].ShownFor = sections;
    rows[3].NeedsColumn = kSectionColumn;
    rows[3].NeedsFilter = kind.filter;
    return rows;
}

// Every drill-down of the twins keeps the window's resource and territory.
TSvodFilters inTerritory(const TfrmSvod& w)
{
    return {.ResourceId = w.Filters().ResourceId, .OktmoCode = w.Filters().OktmoCode};
}

// The ID of the row's code; a code not found exactly once leaves the filter off, and the log says so.
template <const TTaxpayerKind& Kind> TSvodFilters ofRowCode(const TfrmSvod& w)
{
    // The territory comes first, then the one filter of this kind on top; a КБК or ОКВЭД filter of
    // the window is not carried over.
    TSvodFilters f = inTerritory(w);
    const QString code = w.rowText(Kind.codeColumn);
    f.*Kind.filter = w.IdByCode(Kind.byCodeQuery, code);
    // The brackets are needed: a call binds tighter than .*, which would otherwise be applied to
    // the result of isEmpty.
    if ((f.*Kind.filter).isEmpty())
        WriteLog(QStringLiteral("Код \"") + code +
                 QStringLiteral("\" не найден в справочнике ровно один раз: ") +
                 QStringLiteral("свод открыт без этого фильтра"));
    return f;
}

// Filters for the classes of the row's section. The status or category is the window's own ID, so
// no code has to be translated, and the section is all that is read from the row.
template <const TTaxpayerKind& Kind> TSvodFilters classesOfRowSection(const TfrmSvod& w)
{
    TSvodFilters f = inTerritory(w);
    f.*Kind.filter = w.Filters().*Kind.filter;
    f.OkvedGroup = w.rowText(kSectionColumn);
    return f;
}

// Completes the shared rows for one kind. Kind is a template argument so that ofRowCode and
// classesOfRowSection can be instantiated for it and still pass as functions of the window alone.
// The indexes follow taxpayerDrillDowns: 0 all, 1 by КБК, 2 by sections, 3 classes.
template <const TTaxpayerKind& Kind> std::vector<TSvodDrillDown> taxpayerTable()
{
    std::vector<TSvodDrillDown> rows = taxpayerDrillDowns(Kind);
    rows[0].Args = inTerritory;
    rows[1].Args = rows[2].Args = ofRowCode<Kind>;
    rows[3].Args = classesOfRowSection<Kind>;
    return rows;
}

// The values go by position, in the order of the fields of TTaxpayerKind. Serving as a template
// argument by reference asks for static storage; the strings have to be initialised before a table
// is asked for.
const TTaxpayerKind kStatus = {"Status",
                               &TSvodFilters::StatusId,
                               TSvodEntry::ShowSvodStatus,
                               QStringLiteral("Код статуса"),
                               QStringLiteral("NhiStatusByCode"),
                               QStringLiteral("Статусы налогоплательщиков"),
                               QStringLiteral("статусам налогоплательщиков"),
                               QStringLiteral("статусу налогоплательщика")};
const TTaxpayerKind kCategory = {"Category",
                                 &TSvodFilters::CategoryId,
                                 TSvodEntry::ShowSvodCategory,
                                 QStringLiteral("Код категории"),
                                 QStringLiteral("NhiCategoryByCode"),
                                 QStringLiteral("Категории налогоплательщиков"),
                                 QStringLiteral("категориям налогоплательщиков"),
                                 QStringLiteral("категории налогоплательщика")};

} // namespace

// Drill-downs of the window by status. The descent runs from SvodStatus_MO_Full through
// SvodStatus_MO_R_OKVED_Full to SvodStatus_MO_PR_OKVED_Full.
const std::vector<TSvodDrillDown>& SvodStatusDrillDowns()
{
    static const std::vector<TSvodDrillDown> rows = taxpayerTable<kStatus>();
    return rows;
}

// The same rows over CategoryId: a change in taxpayerDrillDowns reaches both twins.
const std::vector<TSvodDrillDown>& SvodCategoryDrillDowns()
{
    static const std::vector<TSvodDrillDown> rows = taxpayerTable<kCategory>();
    return rows;
}

namespace {

const QString kOkvedColumn = QStringLiteral("ОКВЭД");

// The window's ОКВЭД code, or the row's.
QString okvedCodeOf(const TfrmSvod& w)
{
    return w.Filters().OkvedCode.isEmpty() ? w.rowText(kOkvedColumn) : w.Filters().OkvedCode;
}

// Drops every filter but the resource, so the summaries by sections and by codes start afresh.
TSvodFilters ofResource(const TfrmSvod& w)
{
    return {.ResourceId = w.Filters().ResourceId};
}

// Unlike with kbkOf, nothing is looked up, because the filter is the code itself and not an ID.
TSvodFilters ofOkvedCode(const TfrmSvod& w)
{
    return {.ResourceId = w.Filters().ResourceId, .OkvedCode = okvedCodeOf(w)};
}

// One group of the row in the window's territory, or over every district.
template <const QString& Column> TSvodFilters groupInTerritory(const TfrmSvod& w)
{
    return {.ResourceId = w.Filters().ResourceId,
            .OktmoCode = w.Filters().OktmoCode,
            .OkvedGroup = w.rowText(Column)};
}

// Without OktmoCode the selection by МР и ГО covers all districts; with the window's territory it
// would be cut down to that one.
template <const QString& Column> TSvodFilters groupByDistricts(const TfrmSvod& w)
{
    return {.ResourceId = w.Filters().ResourceId, .OkvedGroup = w.rowText(Column)};
}

} // namespace

// Drill-downs of the window by ОКВЭД, 15 rows in this order: four summaries and selections (0 to
// 3), the five selections of a section (4 to 8), the summary of a section's classes (9) and the
// five selections of a class (10 to 14). Some rows are adjusted by their place while the vector
// grows, so a row added among the first four changes what t.back() and t[4] refer to.
const std::vector<TSvodDrillDown>& SvodOkvedDrillDowns()
{
    const QString head = QStringLiteral("Экономическая деятельность - ");
    // The caption is the text with its first letter lowered, behind the head: "Свод по ОКВЭД"
    // gives "Экономическая деятельность - свод по ОКВЭД".
    const auto row = [&](const char* action, TSvodEntry entry, const char* query, const char* text,
                         TSvodFilters (*args)(const TfrmSvod&), const char* caption = nullptr) {
        const QString t = QString::fromUtf8(text);
        return TSvodDrillDown{
            .Action = QLatin1String(action),
            .Text = t,
            .Opens = {entry, QLatin1String(query),
                      head + (caption ? QString::fromUtf8(caption) : t.left(1).toLower() + t.mid(1))},
            .Args = args};
    };
    // The selections of one group: a section's over the sections, a class's over the classes.
    const auto groupRows = [&](const char* suffix, const QString& column, const char* over, const char* field,
                               const char* subject, TSvodFilters (*inTerritory)(const TfrmSvod&),
                               TSvodFilters (*byDistricts)(const TfrmSvod&)) {
        // One prefix serves sections and classes; the suffix at the end tells them apart. The
        // selection by КБК gets SvodChargeEnterR_OKVED_KBK_R for a section and
        // SvodChargeEnterR_OKVED_KBK_PR for a class.
        const QString svod = QStringLiteral("SvodChargeEnterR_OKVED_");
        const QString by =
            QStringLiteral("Выборка по ") + QString::fromUtf8(subject) + QStringLiteral(" в разрезе ");
        struct TBy
        {
            // name ends the action, query is the middle of the query name with its own underscore,
            // text ends the caption. The selection by ОКВЭД has no middle:
            // SvodChargeEnterR_OKVED_R.
            const char *name, *query, *text;
        };
        const TBy bys[] = {{"OKVED", "", "ОКВЭД"},
                           {"MRGO", "MRGO_", "МР и ГО"},
                           {"KBK", "KBK_", "КБК"},
                           {"Status", "Status_", "статусов налогоплательщиков"},
                           {"Category", "Category_", "категорий налогоплательщиков"}};
        std::vector<TSvodDrillDown> rows;
        for (const TBy& b : bys) {
            const QString text = by + QString::fromUtf8(b.text);
            // The selection by districts differs from its four neighbours in three ways: it opens
            // through another entry, takes its filters without the territory, and has the level
            // Region.
            const bool mrgo = QLatin1String(b.name) == QLatin1String("MRGO");
            // Field with Status gives actSvodOKVEDFieldByStatus, SubField gives
            // actSvodOKVEDSubFieldByStatus. over is the query of the summary that the row is shown
            // for.
            TSvodDrillDown r{.Action = QStringLiteral("actSvodOKVED") + QLatin1String(field) +
                                       QStringLiteral("By") + QLatin1String(b.name),
                             .Text = text,
                             .Opens = {mrgo ? TSvodEntry::ShowSvodOKVED_MRGO : TSvodEntry::ShowSvodOKVED,
                                       svod + QLatin1String(b.query) + QLatin1String(suffix),
                                       head + text.left(1).toLower() + text.mid(1)},
                             .Args = mrgo ? byDistricts : inTerritory,
                             .ShownFor = QLatin1String(over),
                             .Level = mrgo ? TSvodLevel::Region : TSvodLevel::Any,
                             .NeedsColumn = column};
            rows.push_back(r);
        }
        return rows;
    };
    static const std::vector<TSvodDrillDown> rows = [&] {
        std::vector<TSvodDrillDown> t = {
            row("actSvodChargeEnterOKVEDField", TSvodEntry::ShowSvodOKVED, "SvodChargeEnterR_OKVED",
                "Свод по разделам ОКВЭД", ofResource),
            row("actSvodChargeEnterOKVED", TSvodEntry::ShowSvodOKVED, "SvodChargeEnterOKVED", "Свод по ОКВЭД",
                ofResource),
            row("actSvodChargeEnterOKVED_KBK", TSvodEntry::ShowSvodOKVED_KBK, "SvodChargeEnterOKVED_KBK",
                "Выборка по ОКВЭД в разрезе КБК", ofOkvedCode),
            row("actSvodChargeEnterOKVED_MRGO", TSvodEntry::ShowSvodOKVED_MRGO, "SvodChargeEnterOKVED_MRGO",
                "Выборка по ОКВЭД в разрезе МР и ГО", ofOkvedCode),
        };
        // Meant for the last of the four rows, the one by МР и ГО, so it has to stay ahead of the
        // first insert.
        t.back().Level = TSvodLevel::Region;
        const auto sections =
            groupRows("R", kSectionColumn, "SvodChargeEnterR_OKVED", "Field", "разделу ОКВЭД",
                      groupInTerritory<kSectionColumn>, groupByDistricts<kSectionColumn>);
        t.insert(t.end(), sections.begin(), sections.end());
        t[4].SeparatorBefore = true;
        // row() leaves ShownFor and NeedsColumn at their defaults, so they are set afterwards: the
        // classes are those of one section, which is read from a row of the sections summary.
        TSvodDrillDown classes =
            row("actSvodChargeEnterOKVEDSubField", TSvodEntry::ShowSvodOKVED, "SvodChargeEnterPR_OKVED",
                "Свод по классам раздела ОКВЭД", groupInTerritory<kSectionColumn>);
        classes.ShownFor = QStringLiteral("SvodChargeEnterR_OKVED");
        classes.NeedsColumn = kSectionColumn;
        t.push_back(classes);
        const auto ofClass =
            groupRows("PR", kClassColumn, "SvodChargeEnterPR_OKVED", "SubField", "классу ОКВЭД",
                      groupInTerritory<kClassColumn>, groupByDistricts<kClassColumn>);
        t.insert(t.end(), ofClass.begin(), ofClass.end());
        // This caption is the classifier window's own, with its capital letter.
        t.back().Opens.Caption = head + t.back().Text;
        return t;
    }();
    return rows;
}

// Tells which window shows a summary. Several entries share one: the four by КБК, and the three by
// ОКВЭД.
TSvodWindow SvodWindowOf(TSvodEntry entry)
{
    // There is no default label, so a compiler that checks switches over enums can report an entry
    // without a case; such an entry would end in the КБК window.
    switch (entry) {
    case TSvodEntry::ShowSvodKBK:
    case TSvodEntry::ShowSvodMRGO_KBK:
    case TSvodEntry::ShowSvodKBK_OKVED:
    case TSvodEntry::ShowSvodMRGO_KBK_Ex:
        break;
    case TSvodEntry::ShowSvodOKTMO:
        return TSvodWindow::OKTMO;
    case TSvodEntry::ShowSvodStatus:
        return TSvodWindow::Status;
    case TSvodEntry::ShowSvodCategory:
        return TSvodWindow::Category;
    case TSvodEntry::ShowSvodOKVED:
    case TSvodEntry::ShowSvodOKVED_KBK:
    case TSvodEntry::ShowSvodOKVED_MRGO:
        return TSvodWindow::OKVED;
    case TSvodEntry::ShowSvodSimple:
        return TSvodWindow::Simple;
    }
    return TSvodWindow::KBK;
}

// The menu's summaries, first those of the simple window, then those of the other windows.
// Building them calls the drill-down tables, so none of those may call back here: entering the
// initialisation of a static again from within itself is undefined.
const std::vector<TSvodMenuRow>& SvodMenuRows()
{
    // The menu opens some summaries a window drills down to: their rows are the same.
    const auto drilled = [](const std::vector<TSvodDrillDown>& table, const char* action,
                            const char* menuAction = nullptr) {
        // Copies what the row opens and leaves Args, ShownFor and Level behind; Args needs an open
        // window to read from. menuAction replaces the action name where the menu uses another:
        // actSvodStatus_MO_Full is bound as actSvodTaxStatus.
        for (const TSvodDrillDown& row : table)
            if (row.Action == QLatin1String(action))
                return TSvodMenuRow{menuAction ? QLatin1String(menuAction) : row.Action, row.Opens};
        // An action renamed in its table alone ends up here on the first call of SvodMenuRows. A
        // static stays uninitialised after a throw, so the next call builds the table anew and
        // fails the same way.
        throw EVetlan(QStringLiteral("No drill-down ") + QLatin1String(action) + QStringLiteral(" to bind"));
    };
    // The summaries of the resource alone; a query's name is its action's without "act".
    const auto simple = [](const char* query, TSvodTitle title) {
        // The caption is left out, and title says whether the action's text or its hint is used.
        // CrossMRGO_KBK_Total gives the action actCrossMRGO_KBK_Total.
        return TSvodMenuRow{QStringLiteral("act") + QLatin1String(query),
                            {TSvodEntry::ShowSvodSimple, QLatin1String(query)},
                            title};
    };
    const auto simpleTitled = [](const char* action, const char* query, const char* caption) {
        // Here the caption is fixed and the action's name need not follow the query:
        // actSvodOKVEDFieldMRGO_Ex opens SvodChargeEnterR_OKVED_MRGO_Ex.
        return TSvodMenuRow{QLatin1String(action),
                            {TSvodEntry::ShowSvodSimple, QLatin1String(query), QString::fromUtf8(caption)}};
    };
    static const std::vector<TSvodMenuRow> rows = {
        simple("CrossMRGO_KBK_Total", TSvodTitle::ActionText),
        simple("CrossMRGO_KBK_Group", TSvodTitle::ActionText),
        simple("CrossMRGO_KBK_All", TSvodTitle::ActionText),
        simple("CrossMRGO_OKVEDFields", TSvodTitle::ActionText),
        simple("CrossMRGO_OKVEDSubFields", TSvodTitle::ActionText),
        simple("CrossKBK_OKVEDFields", TSvodTitle::ActionText),
        simple("CrossKBK_OKVEDSubFields", TSvodTitle::ActionText),
        simple("CrossKBK_Statuses", TSvodTitle::ActionText),
        simple("CrossKBK_Categories", TSvodTitle::ActionText),
        simple("CrossPGS_KBK_Group", TSvodTitle::ActionText),
        simple("CrossPGS_KBK_Total", TSvodTitle::ActionText),
        simple("CrossPGS_KBK_All", TSvodTitle::ActionText),
        simple("CrossPGS_OKVEDFields", TSvodTitle::ActionText),
        simple("CrossPGS_OKVEDSubFields", TSvodTitle::ActionText),
        simple("CrossOKVEDFields_KBKMRGO", TSvodTitle::ActionText),
        simple("CrossOKVEDSubFields_KBKMRGO", TSvodTitle::ActionText),
        simple("CrossCategories_KBKMRGO", TSvodTitle::ActionText),
        simple("CrossOKVED_KBKMRGO", TSvodTitle::ActionHint),
        simple("SvodEnterRatingKBK", TSvodTitle::ActionHint),
        simple("SvodEnterRatingMRGO_KBK", TSvodTitle::ActionHint),
        simple("SvodEnterRatingOKVEDField", TSvodTitle::ActionHint),
        simple("SvodEnterRatingMRGO_OKVEDField", TSvodTitle::ActionHint),
        // The debtors of a month may sit on a resource of their own, which the loaded months leave out.
        {QStringLiteral("actSvod_DEB_URF"),
         {TSvodEntry::ShowSvodSimple, QStringLiteral("Svod_DEB_URF")},
         TSvodTitle::ActionHint,
         QStringLiteral("DebtorResources_URF")},
        {QStringLiteral("actSvod_DEB_FIF"),
         {TSvodEntry::ShowSvodSimple, QStringLiteral("Svod_DEB_FIF")},
         TSvodTitle::ActionHint,
         QStringLiteral("DebtorResources_FIF")},
        simpleTitled("actSvodChargeEnterMRGO_KBK_Svod", "SvodChargeEnterMRGO_KBK_Svod",
                     "Бюджетная классификация - свод по КБК в разрезе МР и ГО"),
        simpleTitled("actSvodChargeEnterMRGO_KBK_Ex_Svod", "SvodChargeEnterMRGO_KBK_Ex_Svod",
                     "Бюджетная классификация - свод по КБК в разрезе МР и поселений"),
        simpleTitled("actSvodOKVEDFieldMGRO", "SvodChargeEnterR_OKVED_MRGO",
                     "Экономическая деятельность - свод по разделам ОКВЭД в разрезе МР и ГО"),
        simpleTitled("actSvodOKVEDFieldMRGO_Ex", "SvodChargeEnterR_OKVED_MRGO_Ex",
                     "Экономическая деятельность - свод по разделам ОКВЭД в разрезе МР и поселений"),
        simpleTitled("actSvodTaxStatusMRGO", "SvodTaxStatusMRGO",
                     "Статусы налогоплательщиков - свод по статусам налогоплательщиков в разрезе МР и ГО"),
        simpleTitled(
            "actSvodTaxStatusMRGO_Ex", "SvodTaxStatusMRGO_Ex",
            "Статусы налогоплательщиков - свод по статусам налогоплательщиков в разрезе МР и поселений"),
        simpleTitled(
            "actSvodTaxCategoryMRGO", "SvodTaxCategoryMRGO",
            "Категории налогоплательщиков - свод по категориям налогоплательщиков в разрезе МР и ГО"),

        drilled(SvodKbkDrillDowns(), "actSvodChargeEnterKBK"),
        drilled(SvodKbkDrillDowns(), "actSvodChargeEnterMRGO_KBK"),
        drilled(SvodKbkDrillDowns(), "actSvodChargeEnterMRGO_KBK_Ex"),
        {QStringLiteral("actSvodMonitoringKBK"),
         {TSvodEntry::ShowSvodKBK, QStringLiteral("SvodMonitoringKBK"),
          QStringLiteral("Мониторинг местных бюджетов - свод по КБК")}},
        {QStringLiteral("actSvodMonitoringSP"),
         {TSvodEntry::ShowSvodOKTMO, QStringLiteral("SvodMonitoringSP"),
          QStringLiteral("Мониторинг местных бюджетов - выборка по сельским поселениям")}},
        drilled(SvodStatusDrillDowns(), "actSvodStatus_MO_Full", "actSvodTaxStatus"),
        drilled(SvodCategoryDrillDowns(), "actSvodCategory_MO_Full", "actSvodTaxCategory"),
        {QStringLiteral("actSvodTaxCategoryMRGO_Ex"),
         {TSvodEntry::ShowSvodCategory, QStringLiteral("SvodTaxCategoryMRGO_Ex"),
          QStringLiteral(
              "Категории налогоплательщиков - свод по категориям налогоплательщиков в разрезе МР и "
              "поселений")}},
        drilled(SvodOkvedDrillDowns(), "actSvodChargeEnterOKVEDField", "actSvodOKVEDField"),
        drilled(SvodOkvedDrillDowns(), "actSvodChargeEnterOKVED"),
        drilled(SvodOkvedDrillDowns(), "actSvodChargeEnterOKVED_KBK"),
        drilled(SvodOkvedDrillDowns(), "actSvodChargeEnterOKVED_MRGO"),
        {QStringLiteral("actSvodMonitoringOKVED"),
         {TSvodEntry::ShowSvodOKVED, QStringLiteral("SvodMonitoringOKVED"),
          QStringLiteral("Мониторинг местных бюджетов - свод по ОКВЭД")}},
        {QStringLiteral("actSvodMonitoringStatus"),
         {TSvodEntry::ShowSvodStatus, QStringLiteral("SvodMonitoringStatus"),
          QStringLiteral("Мониторинг местных бюджетов - свод по статусам")}},
        {QStringLiteral("actSvodMonitoringCategory"),
         {TSvodEntry::ShowSvodCategory, QStringLiteral("SvodMonitoringCategory"),
          QStringLiteral("Мониторинг местных бюджетов - свод по категориям")}},
        {QStringLiteral("actSvodMonitoringMR"),
         {TSvodEntry::ShowSvodStatus, QStringLiteral("SvodMonitoringMR"),
          QStringLiteral("Мониторинг местных бюджетов - выборка по муниципальным районам"), false}},
        {QStringLiteral("actSvodMonitoringGO"),
         {TSvodEntry::ShowSvodStatus, QStringLiteral("SvodMonitoringGO"),
          QStringLiteral("Мониторинг местных бюджетов - выборка по городским округам"), false}},
        {QStringLiteral("actSvodMonitoringGP"),
         {TSvodEntry::ShowSvodStatus, QStringLiteral("SvodMonitoringGP"),
          QStringLiteral("Мониторинг местных бюджетов - выборка по городским поселениям"), false}},
    };
    return rows;
}
