#include "analysis/ufrmSvodSimple.h"

TfrmSvodSimple::TfrmSvodSimple(TDbContext& ctx, QWidget* parent, const QString& resourceId,
                               const QString& queryName, const QString& caption)
    : TfrmSvod(ctx, parent, {.Params = SvodSimpleParams, .Settlements = true}, {.ResourceId = resourceId},
               queryName, caption)
{
}
