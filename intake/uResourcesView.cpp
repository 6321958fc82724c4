/*
 * Backs the resources viewer with data and rules, apart from its widgets. Named queries give the
 * tree of years and months, and one chosen month then supplies the quoted variables of a report.
 * Which actions are enabled is worked out purely from a state passed in, without a query. The
 * calculated columns live in an ini section that is read whole and rewritten whole, so a change
 * goes through a read, an edit of the list and a write.
 */
#include "intake/uResourcesView.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Text.h"
#include "platform/fb/DataSet.h"
#include "platform/text/IniFile.h"

namespace {

const QString kCalcColumns = QStringLiteral("CalcColumns");

// An inactive data set becomes an exception here, so callers can go straight to field indexes and
// rows.
void openOrThrow(TDbContext& ctx, fb::DataSet& ds, const QString& name, const TParamValues& values)
{
    OpenNamedDataSet(ctx, ds, name, values);
    if (!ds.isActive())
        throw EVetlan(QStringLiteral("Не найден файл ") + name + QStringLiteral("_s.sql"));
}

} // namespace

QString TResource::caption() const
{
    return QString::number(FOR_MONTH).rightJustified(2, QLatin1Char('0')) + QLatin1Char('/') +
           QString::number(FOR_YEAR);
}

// Runs one query for the years and then one more per year, its parameter being that year. Years
// and months keep the order in which the queries return them; nothing is sorted here.
std::vector<TResourceYear> ReadResourceTree(TDbContext& ctx)
{
    std::vector<TResourceYear> years;
    fb::DataSet yearsDs;
    openOrThrow(ctx, yearsDs, QStringLiteral("ResourceYears"), {});
    const int yearField = yearsDs.fieldIndex(QStringLiteral("FOR_YEAR"));
    for (int row = 0; row < yearsDs.totalRowCount(); ++row) {
        TResourceYear year;
        year.year = yearsDs.rowValue(row, yearField).toString().toInt();
        fb::DataSet ds;
        openOrThrow(ctx, ds, QStringLiteral("ResourceOfYear"), {fb::Value(year.year)});
        const int id = ds.fieldIndex(QStringLiteral("ID")),
                  state = ds.fieldIndex(QStringLiteral("STATE_DATE")),
                  forming = ds.fieldIndex(QStringLiteral("ADM_FORMING_TIME")),
                  month = ds.fieldIndex(QStringLiteral("FOR_MONTH"));
        for (int r = 0; r < ds.totalRowCount(); ++r) {
            TResource resource;
            resource.ID = ds.rowValue(r, id).toString().trimmed();
            resource.STATE_DATE = ds.rowValue(r, state).toDate();
            const fb::Value formingTime = ds.rowValue(r, forming);
            // A null time leaves ADM_FORMING_TIME an invalid QDateTime.
            if (!formingTime.isNull())
                resource.ADM_FORMING_TIME = formingTime.toDateTime();
            resource.FOR_YEAR = year.year;
            resource.FOR_MONTH = ds.rowValue(r, month).toString().toInt();
            year.months.push_back(resource);
        }
        years.push_back(std::move(year));
    }
    return years;
}

TResourcesActionEnabling ResourcesActionEnabling(const TResourcesActionState& s)
{
    TResourcesActionEnabling e{};
    // The row count matters only while the contents are open: a count of 5 with contentsOpen false
    // still enables nothing that needs rows.
    const bool rows = s.contentsOpen && s.rows > 0;
    e.print = e.showSumList = e.groupBy = rows;
    e.find = rows && !s.grouped;
    // Needs no rows, so columns can be chosen for empty contents too.
    e.selectColumns = e.addCalcColumn = !s.grouped;
    e.filterSelected = rows && s.hasCurrentField;
    e.deleteFilter = s.filtered;
    e.deleteResource = s.monthSelected;
    // The months themselves are read again too: one loaded meanwhile, here or elsewhere, shows then.
    e.refresh = true;
    e.showSumListChecked = s.sumListActive;
    e.lockChecked = s.frozenColumns > 0;
    e.report = s.contentsOpen;
    return e;
}

std::vector<std::pair<QString, QString>> ResourceReportVariables(const TResource& resource)
{
    return {
        {QStringLiteral("Отчетный месяц"), ReportQuoted(MonthName(resource.FOR_MONTH))},
        {QStringLiteral("Отчетный год"), ReportQuoted(QString::number(resource.FOR_YEAR))},
        {QStringLiteral("По состоянию на"),
         ReportQuoted(resource.STATE_DATE.toString(QStringLiteral("dd.MM.yyyy")))},
    };
}

QStringList ReadCalcColumns(const QString& iniPath)
{
    return text::IniFile(iniPath).readSectionValues(kCalcColumns);
}

bool WriteCalcColumns(const QString& iniPath, const QStringList& columns)
{
    text::IniFile ini(iniPath);
    // Erased first, because writing names one by one would leave those no longer in the list.
    if (!ini.eraseSection(kCalcColumns))
        return false;
    for (const QString& line : columns) {
        // The first "=" divides the line, so an expression may hold more of them: "A=B=C" gives
        // the name "A" and the expression "B=C". A line without "=" or with an empty name ends the
        // write with false.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || !ini.writeString(kCalcColumns, line.left(eq), line.mid(eq + 1)))
            return false;
    }
    return true;
}

// Deletion matches whole lines, so "a=1" does not remove an "a=5" that another viewer has written
// since. From "a=1", "b=2", deleting "a=1" and adding "c=3" leaves "b=2", "c=3"; added lines go to
// the end.
bool ChangeCalcColumns(const QString& iniPath, const QStringList& deletedLines, const QStringList& addedLines)
{
    QStringList lines = ReadCalcColumns(iniPath);
    for (const QString& line : deletedLines)
        lines.removeAll(line);
    return WriteCalcColumns(iniPath, lines + addedLines);
}
