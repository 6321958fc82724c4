#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TDbContext;

// A loaded month as the resources viewer lists it.
struct TResource
{
    QString ID;
    QDate STATE_DATE;
    QDateTime ADM_FORMING_TIME;
    int FOR_YEAR = 0;
    int FOR_MONTH = 0;
    // "03/2024", the caption of its tree node.
    QString caption() const;
};

struct TResourceYear
{
    int year = 0;
    std::vector<TResource> months; // only resources with contents
};

// Every year that has resources, newest first, with the months whose own resource has contents (a
// debtor resource of the same period is not one of them). Throws when a query cannot be run.
std::vector<TResourceYear> ReadResourceTree(TDbContext& ctx);

// What the viewer's action rules depend on.
struct TResourcesActionState
{
    bool monthSelected = false;
    bool contentsOpen = false;
    int rows = 0;
    bool hasCurrentField = false;
    bool filtered = false;
    bool sumListActive = false;
    int frozenColumns = 0;
    bool grouped = false;
};

struct TResourcesActionEnabling
{
    bool find, filterSelected, deleteFilter, print, showSumList; // the contents have rows
    bool groupBy;                    // the contents have rows, grouped or not
    bool selectColumns, addCalcColumn; // while not grouped
    bool deleteResource; // a month is chosen
    bool refresh;
    bool showSumListChecked, lockChecked, report;
    // Loaded amounts are never edited here, whatever the table.
    bool addNew = false, edit = false, editMany = false, saveToFile = false, multiSelect = false;
};

TResourcesActionEnabling ResourcesActionEnabling(const TResourcesActionState& state);

// The report variables of the month shown, each a quoted text: "Отчетный месяц", "Отчетный год",
// "По состоянию на".
std::vector<std::pair<QString, QString>> ResourceReportVariables(const TResource& resource);

// The calculated columns kept in the file's [CalcColumns] section, "name=expression" in file order.
QStringList ReadCalcColumns(const QString& iniPath);
// Rewrites the section with the list, in its order; an empty list leaves no section. False when the
// file cannot be written.
bool WriteCalcColumns(const QString& iniPath, const QStringList& columns);
// One viewer's change of the columns applied to the file as it is now, so that the columns another viewer
// kept meanwhile stay. False when the file cannot be written.
bool ChangeCalcColumns(const QString& iniPath, const QStringList& deletedLines, const QStringList& addedLines);
