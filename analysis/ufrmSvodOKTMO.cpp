/*
 * Sets up TfrmSvod with a single territory filter, its list taken from NhiOKTMORajony. As it is
 * the sole filter, index 0 names both its drop-down and its name field.
 */
#include "analysis/ufrmSvodOKTMO.h"

#include "analysis/uSvodCatalogue.h"

TfrmSvodOKTMO::TfrmSvodOKTMO(TVetlanState& state, QWidget* parent, const QString& resourceId,
                             const QString& oktmoCode, const QString& queryName, const QString& caption)
    : TfrmSvod(state, parent,
               {.Filters = {SvodOktmoFilterSpec(QStringLiteral("NhiOKTMORajony"))},
                .DrillDowns = SvodOktmoDrillDowns(),
                .Params = SvodOktmoParams},
               {.ResourceId = resourceId, .OktmoCode = oktmoCode}, queryName, caption),
      cbbOKTMO(filterCombo(0)), edtOKTMOName(filterName(0))
{
}
