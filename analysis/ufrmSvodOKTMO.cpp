#include "analysis/ufrmSvodOKTMO.h"

#include "analysis/uSvodCatalogue.h"

TfrmSvodOKTMO::TfrmSvodOKTMO(TDbContext& ctx, QWidget* parent, const QString& resourceId,
                             const QString& oktmoCode, const QString& queryName, const QString& caption)
    : TfrmSvod(ctx, parent,
               {.Filters = {SvodOktmoFilterSpec(QStringLiteral("NhiOKTMORajony"))},
                .DrillDowns = SvodOktmoDrillDowns(),
                .Params = SvodOktmoParams},
               {.ResourceId = resourceId, .OktmoCode = oktmoCode}, queryName, caption),
      cbbOKTMO(filterCombo(0)), edtOKTMOName(filterName(0))
{
}
