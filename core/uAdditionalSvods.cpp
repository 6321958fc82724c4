/*
 * Turns a folder of query files into menu items, each opening a list window filled by its file's
 * query. The menu is built from a sorted scan of the folder, and a click hands the scanned entry
 * to the function that shows the window. That function prepares the statement first, because only
 * then are its parameter names known, then gets a value for each parameter found in the fixed
 * question table, binds the values and opens the query. The order of that table decides the order
 * of the questions, whatever the order in the statement.
 */
#include "core/uAdditionalSvods.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Select.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uParameterQuestion.h"
#include "core/uVetlanApplication.h"
#include "core/uVetlanState.h"
#include "core/ufrmGrid.h"
#include "platform/grid/DataGrid.h"

#include <QAction>
#include <QCollator>
#include <QDir>
#include <QMainWindow>
#include <QMenu>

#include <algorithm>
#include <stdexcept>

namespace {

// In the order they are asked.
const char* const kQuestions[] = {"RESOURCE_ID", "PREV_RESOURCE_ID", "KBK_ID",        "OKTMO_ID",
                                  "STATUS_ID",   "CATEGORY_ID",      "OKVED_ID",      "KBK_CODE",
                                  "OKTMO_CODE",  "STATUS_CODE",      "CATEGORY_CODE", "OKVED_CODE"};

// The plain list, named by its summary: the name heads its saved layouts and names its report data.
class TfrmAdditionalSvod : public TfrmGrid
{
public:
    TfrmAdditionalSvod(TDbContext& ctx, const QString& name, QWidget* parent)
        : TfrmGrid(ctx, TGridSetup{.formName = name, .caption = name}, parent)
    {
    }
};

} // namespace

std::vector<TAdditionalSvod> AdditionalSvods(const QString& folder)
{
    std::vector<TAdditionalSvod> svods;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.sql")}, QDir::Files | QDir::Readable, QDir::NoSort);
    // The cut is limited to the name's length: "a.sql" has 5 characters, so 5 are cut and the
    // item's name is empty.
    for (const QFileInfo& f : files)
        svods.push_back({f.fileName().chopped(std::min<qsizetype>(6, f.fileName().size())), f.filePath()});
    // The folder's listing order is the file system's: the menu keeps one order everywhere.
    QCollator collator(QLocale(QLocale::Russian));
    std::sort(svods.begin(), svods.end(), [&collator](const TAdditionalSvod& a, const TAdditionalSvod& b) {
        return collator.compare(a.file, b.file) < 0;
    });
    return svods;
}

QStringList AdditionalSvodQuestions(const QStringList& parameterNames)
{
    // Walking the question table, not the statement, gives each name once and in the table's
    // spelling: {"oktmo_id", "KBK_ID", "kbk_id"} gives KBK_ID, OKTMO_ID.
    QStringList asked;
    for (const char* name : kQuestions)
        if (parameterNames.contains(QLatin1String(name), Qt::CaseInsensitive))
            asked << QString::fromLatin1(name);
    return asked;
}

QString AskAdditionalParameter(TVetlanState& state, const QString& parameter)
{
    // The spelling must be the table's own: for "kbk_id" the list holds "KBK_ID", the exact
    // comparison fails and the call throws.
    const TParameterQuestion* question = FindParameterQuestion(parameter);
    // A document's own questions (LIMIT, the district's) are not a summary's.
    if (!question || !AdditionalSvodQuestions({parameter}).contains(parameter))
        throw std::logic_error("No question for the parameter " + parameter.toStdString());
    return AskParameterQuestion(state.ctx, state.books, *question, state.mainWindow());
}

void BuildAdditionalSvodsMenu(TVetlanState& state, QMainWindow& window)
{
    auto* menu = window.findChild<QMenu*>(QStringLiteral("miAdditionalSvods"));
    if (!menu)
        throw std::logic_error("The main menu has no miAdditionalSvods");
    menu->clear();
    for (const TAdditionalSvod& svod : AdditionalSvods(state.ctx.queryDir() + QStringLiteral("Additional/"))) {
        // "&" is a letter of the name, not a mnemonic.
        QAction* item = menu->addAction(QString(svod.name).replace(QLatin1Char('&'), QLatin1String("&&")));
        // The entry is captured by value because the scanned list is gone by the time of a click;
        // the state is held by reference and must outlive the connection.
        QObject::connect(item, &QAction::triggered, &window, [&state, svod, item] {
            // An exception must not leave a slot into Qt's event loop, so it is reported here.
            try {
                ShowAdditionalSvod(state, svod);
            } catch (const std::exception& e) {
                HandleException(item, e);
            }
        });
    }
}

TfrmGrid* ShowAdditionalSvod(TVetlanState& state, const TAdditionalSvod& svod)
{
    TWaitCursor wait;
    TDbContext& ctx = state.ctx;
    auto* window = new TfrmAdditionalSvod(ctx, svod.name, state.mainWindow());
    // The window deletes itself when closed, so the returned pointer is good only until then.
    window->setAttribute(Qt::WA_DeleteOnClose);
    state.ShowMdiChild(window);

    fb::DataSet& ds = window->fibdsGrid;
    ds.setAutoCommit(true);
    ds.setSelectSql(DecipheredQueryText(ctx, ReadTextFile(svod.file), svod.file));
    {
        // The lock covers the prepare alone and is released before the questions are asked; the
        // open below takes it again.
        TNamedQueryLock::Guard lock(ctx.NamedQueryBusy);
        ds.prepare();
    }
    // One entry per occurrence, and its index is the one setParam takes. With KBK_ID, OKTMO_ID,
    // KBK_ID the first value is obtained once and set at 0 and 2. A parameter outside the question
    // table gets no value here, and an empty value is bound like any other.
    const QStringList occurrences = ds.paramNames();
    for (const QString& parameter : AdditionalSvodQuestions(occurrences)) {
        const QString value = state.svodQuestions.additional(parameter);
        for (int i = 0; i < occurrences.size(); ++i)
            if (occurrences[i].compare(parameter, Qt::CaseInsensitive) == 0)
                ds.setParam(i, fb::Value(value));
    }
    {
        TNamedQueryLock::Guard lock(ctx.NamedQueryBusy);
        ds.open();
    }
    grid::DataGrid& grid = *window->grid();
    // The columns come from the fields of the opened query, and must exist before names and a
    // saved layout can be applied to them.
    grid.setColumnsFromFields();
    ApplyColumnNames(ctx, grid);
    // Every title of a field already sorts the list, as in every list window.
    RestoreGridLayout(grid, IntegerSetting(GetParameterDef(ctx, QStringLiteral("GRID_FORMAT"), 0), 0),
                      ctx.appPath);
    return window;
}
