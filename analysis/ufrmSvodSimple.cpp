/*
 * Gives TfrmSvod an empty filter and drill-down list, with the resource as the one starting value.
 */
#include "analysis/ufrmSvodSimple.h"

TfrmSvodSimple::TfrmSvodSimple(TVetlanState& state, QWidget* parent, const QString& resourceId,
                               const QString& queryName, const QString& caption)
    : TfrmSvod(state, parent, {.Params = SvodSimpleParams, .Settlements = true}, {.ResourceId = resourceId},
               queryName, caption)
{
}
