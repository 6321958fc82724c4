#pragma once

#include "core/uCommonProcs_NamedQuery.h"

#include <QString>
#include <QStringList>

class TDbContext;

// The filters of the dynamics of an indicator; empty is "not set", except the year and the indicator,
// which it always needs.
struct TDynamicsFilters
{
    QString Year;
    QString IndicatorCode; // "30100": names the contents column C30100
    QString KbkId = {};
    QString OktmoCode = {}; // a district: one row per settlement of it, else one per district
    QString CategoryId = {};
    QString StatusId = {};
    QString OkvedText = {}; // the ОКВЭД codes beginning with it
};

// The select and its bound values, in the order of its "?".
struct TDynamicsSelect
{
    QString Sql;
    TParamValues Params;
};

// Whether a year can be shown: digits only, above 1950 and below 2100.
bool IsDynamicsYear(const QString& year);

// The titles of the 19 columns, the amount columns headed by the indicator code ("30100|январь").
QStringList DynamicsTitles(const QString& indicatorCode);

// The select of one indicator's months, quarters and year per territory. The contents hold each month
// cumulatively from January: a month's amount is its sum less the month before's, and 0 when its own
// sum is 0. Every filter value is bound; only the indicator names a column, and a code that is not one
// of the indicators is refused (EVetlan), as is a year that cannot be shown.
TDynamicsSelect DynamicsSelect(TDbContext& ctx, const TDynamicsFilters& filters);

// Opens the select on the data set as the lists read.
inline void OpenDynamics(TDbContext& ctx, fb::DataSet& dataSet, const TDynamicsSelect& select)
{
    OpenSelectDataSet(ctx, dataSet, select.Sql, select.Params);
}
