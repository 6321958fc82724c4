/*
 * Joins the menu rows of the subsystems into one table, in the order they are listed, and names
 * the actions left without a window.
 */
#include "app/uMainMenu.h"

#include "analysis/uSvods.h"
#include "analysis/uTaxBenefitsMenu.h"
#include "analysis/ufrmDynamics.h"
#include "analysis/ufrmMonitoring.h"
#include "intake/uIntakeMenu.h"
#include "refbooks/uRefbookMenu.h"

TMenuRows MainMenuRows(TVetlanState& state)
{
    TMenuRows rows;
    for (TMenuRows part : {RefbookMenuRows(state), IntakeMenuRows(state), SvodKbkMenuRows(state),
                           DynamicsMenuRows(state), TaxBenefitsMenuRows(state), MonitoringMenuRows(state)})
        for (TMenuRow& row : part)
            rows.push_back(std::move(row));
    // Runs after the join, so that it is given the rows of all the subsystems at once.
    AddTerritoryRules(rows);
    return rows;
}

const QStringList& NotBuiltActions()
{
    static const QStringList names{"actHlpContents"};
    return names;
}
