/*
 * Describes the summary by ОКВЭД to TfrmSvod, with an activity filter at index 0 and a territory
 * filter at index 1. The constructor fetches the widgets by those indexes, so the order in the
 * declaration and in the member initialisers must stay the same.
 */
#include "analysis/ufrmSvodOKVED.h"

#include "analysis/uSvodCatalogue.h"

namespace {

// Both KeyField and CodeField are CODE, so the OkvedCode filter carries the code itself and not a
// record ID.
TSvodDeclaration declaration(int level)
{
    // A local copy is taken so that one of its variables can be changed before it joins the
    // declaration; level 1 lists NhiOKTMORajony, other levels NhiOKTMO.
    TSvodFilterSpec oktmo =
        SvodOktmoFilterSpec(level == 1 ? QStringLiteral("NhiOKTMORajony") : QStringLiteral("NhiOKTMO"));
    oktmo.CodeVariable.clear(); // the code's variable is the ОКВЭД's here
    return {.Filters = {{.Field = &TSvodFilters::OkvedCode,
                         .Combo = QStringLiteral("cbbOKVED"),
                         .NameEdit = QStringLiteral("edtOKVEDName"),
                         .Label = QStringLiteral("ОКВЭД:"),
                         .Book = QStringLiteral("NhiOKVED"),
                         .KeyField = QStringLiteral("CODE"),
                         .CodeField = QStringLiteral("CODE"),
                         .Columns = {QStringLiteral("CODE"), QStringLiteral("NAME")},
                         .Titles = {QStringLiteral("Код"), QStringLiteral("Наименование")},
                         .TitleWord = QStringLiteral("ОКВЭД"),
                         .CodeVariable = QStringLiteral("ОКВЭД"),
                         .NameVariable = QStringLiteral("Наименование экономической деятельности")},
                        oktmo},
            .DrillDowns = SvodOkvedDrillDowns(),
            .Params = SvodOkvedParams};
}

} // namespace

// The ОКВЭД group has no filter in the declaration, so it goes in here as a starting value.
TfrmSvodOKVED::TfrmSvodOKVED(TVetlanState& state, QWidget* parent, const QString& resourceId,
                             const QString& okvedCode, const QString& oktmoCode, const QString& okvedGroup,
                             const QString& queryName, const QString& caption, int level)
    : TfrmSvod(state, parent, declaration(level),
               {.ResourceId = resourceId,
                .OktmoCode = oktmoCode,
                .OkvedGroup = okvedGroup,
                .OkvedCode = okvedCode},
               queryName, caption),
      Level(level), cbbOKVED(filterCombo(0)), cbbOKTMO(filterCombo(1)), edtOKVEDName(filterName(0)),
      edtOKTMOName(filterName(1))
{
}
