#pragma once

#include "analysis/uFilterPanel.h"
#include "analysis/uSvodCatalogue.h"
#include "analysis/uSvodFilters.h"
#include "core/ufrmGrid.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class TVetlanState;
namespace grid {
class DbLookupCombo;
}

// One filter of a summary window: a drop-down over a book, its code and name columns, and a read-only
// editor with the chosen row's NAME beside it.
struct TSvodFilterSpec
{
    QString TSvodFilters::*Field = nullptr; // the filter it sets
    QString Combo, NameEdit, Label;         // "cbbKBK", "edtKBKName", "КБК:"
    QString Book;                           // the named query of the book, no parameters
    QString KeyField, CodeField;            // the value kept, the code shown
    QStringList Columns, Titles;            // of the drop-down
    bool ActiveOnly = false;                // only the rows with IS_ACTIVE = 1
    QString TitleWord; // "КБК": ", КБК code "name"" in print, "КБК=code name" in export
    QString CodeVariable, NameVariable; // the report variables of the code and the name; empty: none
};

// The territory drop-down of the summary windows ("cbbOKTMO"), its active rows of the book given.
TSvodFilterSpec SvodOktmoFilterSpec(const QString& book);

// What a summary window states about itself; the base does the rest.
struct TSvodDeclaration
{
    // The window's object name, which heads the sections of its saved layouts ("frmSvodKBK").
    QString FormName = QStringLiteral("frmSvod");
    std::vector<TSvodFilterSpec> Filters;
    std::vector<TSvodDrillDown> DrillDowns;
    // The query's positional parameters from the window's filters.
    TParamValues (*Params)(TDbContext& ctx, const TSvodFilters& filters) = nullptr;
    bool Settlements = false; // "Населённые пункты поселения" over rows with a settlement code
    bool ExportWithFilters = false; // the workbook carries the period and the filters' lines
};

// The base of the summary windows: a read-only list of one summary query of one resource, its filters
// in drop-downs (a filter not given at creation stays off for the window's life; a refresh takes the
// others from their drop-downs), its drill-downs from the catalogue, the period in its print, report
// variables and workbook. The query runs on a worker while the wait window shows, first by Open once the
// window is on screen, then by each refresh.
class TfrmSvod : public TfrmGrid
{
    Q_OBJECT
public:
    TfrmSvod(TVetlanState& state, QWidget* parent, TSvodDeclaration declaration, const TSvodFilters& filters,
             const QString& queryName, const QString& caption);
    ~TfrmSvod() override;

    // The first opening; a failure is logged and shown, and the window stays usable.
    void Open();

    const TSvodFilters& Filters() const { return m_filters; }
    const QString& QueryName() const { return m_queryName; }
    const QString& SvodCaption() const { return m_caption; }
    // The current row's text in that column; empty without a row or without the column.
    QString rowText(const QString& column) const;
    bool hasColumn(const QString& column) const;
    // The ID of a code through a book's by-code query, when exactly one row answers; else empty.
    QString IdByCode(const QString& query, const QString& code) const;

    grid::DbLookupCombo* filterCombo(int filter) const { return m_combos.at(filter); }
    QLineEdit* filterName(int filter) const { return m_names.at(filter); }

    void alGridUpdate() override;
    void SetFRVariables() override;
    // The report variables of the summary, after the list's own: (name, quoted text).
    std::vector<std::pair<QString, QString>> SvodVariables() const;
    // The print title: caption (resource date, and "КБК code "name"" for each filter set).
    QString PrintTitle() const;
    // The workbook's title and a "КБК=code name" line per filter set.
    QString ExportTitle() const;
    QStringList ExportFilterLines() const;
    // The caption of the report data set: the caption, or its ends around "..." when it is long.
    static QString ReportUserName(const QString& caption);

    fb::DataSet fibdsSvod, fibdsOKATO;
    QLabel *lblSvodName, *lblResource, *stbPanel0, *stbPanel1;

protected:
    void actRefreshExecute() override;
    void actPrintExecute() override;
    void Act_ToExcelExecute() override;
    void Act_ToOpenOfficeCalcExecute() override;

private:
    void buildPanel();
    void openBooks();
    void addDrillDowns();
    void ShowFilterValues();
    void StartOpening(bool logSteps);
    void FormatGrid();
    void readFilters();
    void showSettlements();
    // The chosen code and NAME of each filter set, with its declaration.
    std::vector<std::pair<const TSvodFilterSpec*, std::pair<QString, QString>>> chosenFilters() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TVetlanState& m_state;
    const TSvodDeclaration m_declaration;
    TSvodFilters m_filters;
    const QString m_queryName, m_caption;
    std::vector<std::unique_ptr<fb::DataSet>> m_books;
    std::vector<grid::DbLookupCombo*> m_combos;
    std::vector<QLineEdit*> m_names;
    std::vector<QAction*> m_drillActions;
    bool m_opening = false;
    TChangeBalloon m_balloon;
};
