/*
 * Declares the КБК summary to TfrmSvod: a constructor hands over a declaration, the starting
 * filter values, the query name and the caption. The declaration lists two filters, КБК first and
 * territory second, and the base's filterCombo and filterName are then asked for the widgets by
 * the same positions. The drill-downs and the territory filter come from shared catalogue
 * functions.
 */
#include "analysis/ufrmSvodKBK.h"

#include "analysis/uSvodCatalogue.h"

namespace {

// Level 1 takes the territory list from NhiOKTMORajony, while another level, such as 2, takes it
// from NhiOKTMO.
TSvodDeclaration declaration(int level)
{
    return {.FormName = QStringLiteral("frmSvodKBK"),
            .Filters = {{.Field = &TSvodFilters::KbkId,
                         .Combo = QStringLiteral("cbbKBK"),
                         .NameEdit = QStringLiteral("edtKBKName"),
                         .Label = QStringLiteral("КБК:"),
                         .Book = QStringLiteral("NhiKBK"),
                         .KeyField = QStringLiteral("ID"),
                         .CodeField = QStringLiteral("CODE"),
                         .Columns = {QStringLiteral("CODE"), QStringLiteral("NAME")},
                         .Titles = {QStringLiteral("Код"), QStringLiteral("Наименование")},
                         .TitleWord = QStringLiteral("КБК"),
                         .CodeVariable = QStringLiteral("Код дохода по БК"),
                         .NameVariable = QStringLiteral("Наименование дохода по БК")},
                        SvodOktmoFilterSpec(level == 1 ? QStringLiteral("NhiOKTMORajony")
                                                       : QStringLiteral("NhiOKTMO"))},
            .DrillDowns = SvodKbkDrillDowns(),
            .Params = SvodKbkParams,
            .Settlements = true,
            .ExportWithFilters = true};
}

} // namespace

// The four starting values are given by position, so they depend on the member order of
// TSvodFilters. All are strings, so a swapped pair would still compile.
TfrmSvodKBK::TfrmSvodKBK(TVetlanState& state, QWidget* parent, const QString& resourceId,
                         const QString& kbkId, const QString& oktmoCode, const QString& okvedGroup,
                         const QString& queryName, const QString& caption, int level)
    : TfrmSvod(state, parent, declaration(level), {resourceId, kbkId, oktmoCode, okvedGroup}, queryName,
               caption),
      Level(level), cbbKBK(filterCombo(0)), cbbOKTMO(filterCombo(1)), edtKBKName(filterName(0)),
      edtOKTMOName(filterName(1))
{
}
