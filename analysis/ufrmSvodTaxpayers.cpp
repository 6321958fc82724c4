/*
 * Builds the summaries by taxpayer status and by taxpayer category from one shared declaration
 * function. Each constructor passes its own constant of texts and field names, together with its
 * drill-downs and parameters, and the result goes to TfrmSvod. Territory is filter 0 and the
 * status or category is filter 1 in both, which the widget lookups in the constructors rely on.
 */
#include "analysis/ufrmSvodTaxpayers.h"

#include "analysis/uSvodCatalogue.h"
#include "platform/grid/DbLookupCombo.h"

namespace {

// The two descriptions: the book of the second drop-down and its texts.
struct TTaxpayers
{
    // Points to the member of TSvodFilters that the second drop-down works with, so one
    // declaration function can serve either field.
    QString TSvodFilters::*Field;
    // The constants below fill these by position, and as they share one type a swapped pair would
    // compile unnoticed.
    const char *combo, *nameEdit, *label, *book, *titleWord, *codeVariable, *nameVariable;
};

// The territory filter uses the full NhiOKTMO list in both summaries; what differs comes in
// through the arguments.
TSvodDeclaration declaration(const TTaxpayers& t, const std::vector<TSvodDrillDown>& drillDowns,
                             TSvodParams params, bool settlements)
{
    // Widget and book names are plain ASCII and go through fromLatin1. The label, title word and
    // variable names hold Cyrillic and need fromUtf8, or they would show as garbled text.
    return {.Filters = {SvodOktmoFilterSpec(QStringLiteral("NhiOKTMO")),
                        {.Field = t.Field,
                         .Combo = QString::fromLatin1(t.combo),
                         .NameEdit = QString::fromLatin1(t.nameEdit),
                         .Label = QString::fromUtf8(t.label),
                         .Book = QString::fromLatin1(t.book),
                         .KeyField = QStringLiteral("ID"),
                         .CodeField = QStringLiteral("CODE"),
                         .Columns = {QStringLiteral("CODE"), QStringLiteral("NAME")},
                         .Titles = {QStringLiteral("Код"), QStringLiteral("Наименование")},
                         .TitleWord = QString::fromUtf8(t.titleWord),
                         .CodeVariable = QString::fromUtf8(t.codeVariable),
                         .NameVariable = QString::fromUtf8(t.nameVariable)}},
            .DrillDowns = drillDowns,
            .Params = params,
            .Settlements = settlements};
}

// Its field must match the drop-down's book: StatusId takes the ID of a row in
// NhiTaxPayerStatuses.
const TTaxpayers kStatus = {
    &TSvodFilters::StatusId, "cbbStatus", "edtStatusName", "Статус налогоплательщика:",
    "NhiTaxPayerStatuses",   "Статус",    "Код статуса",   "Наименование статуса"};
const TTaxpayers kCategory = {
    &TSvodFilters::CategoryId, "cbbCategory", "edtCategoryName", "Категория налогоплательщика:",
    "NhiTaxPayerCategories",   "Категория",   "Код категории",   "Наименование категории"};

} // namespace

TfrmSvodStatus::TfrmSvodStatus(TVetlanState& state, QWidget* parent, const QString& resourceId,
                               const QString& oktmoCode, const QString& queryName, const QString& caption,
                               const QString& statusId, const QString& okvedGroup, bool oktmoChoice)
    : TfrmSvod(
          state, parent, declaration(kStatus, SvodStatusDrillDowns(), SvodStatusParams, false),
          {.ResourceId = resourceId, .OktmoCode = oktmoCode, .OkvedGroup = okvedGroup, .StatusId = statusId},
          queryName, caption),
      cbbOKTMO(filterCombo(0)), cbbStatus(filterCombo(1)), edtOKTMOName(filterName(0)),
      edtStatusName(filterName(1))
{
    // Just the drop-down is disabled. The filter stays declared, so the status keeps index 1 and
    // oktmoCode still reaches the base as a starting value.
    if (!oktmoChoice)
        cbbOKTMO->setEnabled(false);
}

// Unlike the status summary, this one asks for Settlements and leaves the territory drop-down as
// the base made it.
TfrmSvodCategory::TfrmSvodCategory(TVetlanState& state, QWidget* parent, const QString& resourceId,
                                   const QString& oktmoCode, const QString& queryName, const QString& caption,
                                   const QString& categoryId, const QString& okvedGroup)
    : TfrmSvod(state, parent, declaration(kCategory, SvodCategoryDrillDowns(), SvodCategoryParams, true),
               {.ResourceId = resourceId,
                .OktmoCode = oktmoCode,
                .OkvedGroup = okvedGroup,
                .CategoryId = categoryId},
               queryName, caption),
      cbbOKTMO(filterCombo(0)), cbbCategory(filterCombo(1)), edtOKTMOName(filterName(0)),
      edtCategoryName(filterName(1))
{
}
