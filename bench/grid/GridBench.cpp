// The grid benchmark: filters, sorts and footer totals of a list window over a data set of many rows,
// each beside copying the same values of every row once, in the same run; then the painting of the titles,
// wrapped over narrow columns, while the grid scrolls, beside the painting of its rows at the same steps.
//
//   vetlan-bench-grid [--rows N] [--repeat N] [--limit R]
//   vetlan-bench-grid --content-rows N[,N...] [--repeat N]
//
// The rows come from an embedded scratch database (fetched once). Each line prints the operation's time,
// the copy's time and their ratio; with --limit, exits 1 when a ratio is above it.
//
// With --content-rows, the resources viewer instead, on months of the real-size region of each number of
// content rows: the month opened in its grid beside a plain fetch of the same statement's rows (limit 2),
// filtered, sorted and totalled beside a copy of the values read (limit 3), and each time's growth from one
// size to the next held against linear growth by a fifth more.
#include "RealMonth.h"
#include "ResourcesViewer.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Log.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Database.h"
#include "platform/fb/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DataView.h"
#include "platform/grid/TitleHeader.h"
#include "platform/grid/ValueText.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <memory>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// The median of the runs, in milliseconds; prepare runs before each, untimed.
double timed(int repeat, const std::function<void()>& run, const std::function<void()>& prepare = {})
{
    // Needs repeat of at least 1: with no runs the list stays empty and the last line would index
    // past its end. main clamps the option to 1 before passing it on, in both modes.
    std::vector<double> ms;
    for (int i = 0; i < repeat; ++i) {
        // Undoes what the previous run left behind, a filter or a sort, so that every run starts
        // from the same state and the undoing stays off the clock.
        if (prepare)
            prepare();
        const TClock::time_point start = TClock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(TClock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    // An even count takes the upper of the two middle runs: 5 runs give index 2, the third
    // fastest, and 4 runs give index 2 as well.
    return ms[ms.size() / 2];
}

// What every operation is held against: each row's values of the fields it reads, copied once.
double copyTime(const fb::DataSet& ds, const std::vector<int>& fields, int repeat)
{
    // Kept outside the timed lambda so that its storage survives clear(): the first run pays for
    // the allocation, the later ones only for destroying and copying values.
    std::vector<fb::Value> out;
    return timed(repeat, [&] {
        out.clear();
        out.reserve(static_cast<size_t>(ds.totalRowCount()) * fields.size());
        // Rows are counted and read from the data set, not through a view, so a filter still set
        // on a view does not shrink the yardstick.
        for (int r = 0; r < ds.totalRowCount(); ++r)
            for (int f : fields)
                out.push_back(ds.rowValue(r, f));
    });
}

// What measureViewer found for one month size; realRegion compares neighbouring sizes from these.
struct TViewerRun
{
    // A double so that the division of two sizes keeps its fraction.
    double rows = 0;
    // The label and milliseconds of each reported operation, in the order of the report calls.
    // Labels carry passing row counts and sums that differ between sizes, so runs are matched by
    // position and not by label.
    std::vector<std::pair<QString, double>> times; // each operation's and its yardstick's
};

// The rows' order by the fields' values copied out, texts compared plainly and amounts as numbers: what
// a sort costs with nothing of a view, the first key in the direction given and the others ascending.
double plainSortTime(const fb::DataSet& ds, const std::vector<int>& fields, bool ascending, int repeat)
{
    // One sort key with its values by row number; only the vector that the flag selects is filled,
    // the other stays empty.
    struct TKey
    {
        bool text;
        std::vector<QString> texts;
        std::vector<std::int64_t> amounts;
    };
    std::vector<TKey> keys;
    const int n = ds.totalRowCount();
    for (int f : fields) {
        // Only Exact fields are compared as amounts; every other kind goes in as the text of its
        // value. The keys are built before the clock starts, so the time covers ordering alone.
        TKey key{grid::fieldKind(ds.field(f)) != grid::FieldKind::Exact, {}, {}};
        for (int r = 0; r < n; ++r) {
            const fb::Value& v = ds.rowValue(r, f);
            if (key.text)
                key.texts.push_back(v.toString());
            else
                key.amounts.push_back(v.isNull() ? std::numeric_limits<std::int64_t>::min() : v.toAmount());
        }
        keys.push_back(std::move(key));
    }
    std::vector<int> order(static_cast<size_t>(n));
    return timed(repeat, [&] {
        // Row numbers are reset inside each run; otherwise every run after the first would sort an
        // order that is already sorted.
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const TKey& key = keys[k];
                // Both branches give a negative, zero or positive result, so the direction is
                // applied in one place below.
                const int c = key.text ? key.texts[size_t(a)].compare(key.texts[size_t(b)])
                                       : (key.amounts[size_t(a)] < key.amounts[size_t(b)]   ? -1
                                          : key.amounts[size_t(a)] > key.amounts[size_t(b)] ? 1
                                                                                           : 0);
                // The first key that differs decides. With amounts 500 and 300 as a descending
                // first key, c is 1 and c > 0 puts 500 in front; as a later key the same pair goes
                // 300 first. Equal values pass on to the next key.
                if (c != 0)
                    return (k == 0 && !ascending) ? c > 0 : c < 0;
            }
            // Rows equal in all keys must compare as not less, as std::stable_sort requires; they
            // then keep their data set order.
            return false;
        });
    });
}

// Every row of the month's statement fetched and kept, with nothing of a data set or a view.
double plainFetch(TDbContext& ctx, const QString& resourceId)
{
    // Reading and decrypting the statement happens before the clock starts, so the yardstick holds
    // the database work and not the file's.
    const QString sql = DecryptSqlText(ctx, ReadTextFile(ctx.queryDir() + QStringLiteral("ResourceContents_s.sql")));
    const TClock::time_point start = TClock::now();
    // The named parameter becomes a positional one, to which the resource id is handed as the
    // value.
    bench::fetchAll(ctx, QString(sql).replace(QStringLiteral(":RES_ID"), QStringLiteral("?")), resourceId);
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Opens the month several times, then filters, sorts and totals in the viewer opened last. passed
// is only ever lowered here, so one failure at any size lasts to the exit code.
TViewerRun measureViewer(QApplication& app, const QString& database, const QString& resourceId, int repeat,
                         bool& passed)
{
    TDbContext ctx;
    bench::connectInstalled(ctx, database);
    TViewerRun run;
    // Prints one line, judges it and stores the time. 150 ms against a yardstick of 60 ms is a
    // ratio of 2.50: within a limit of 3, beyond a limit of 2. Only the printed label is cut to 44
    // characters.
    const auto report = [&](const QString& what, double ms, double yardstick, const char* against, double limit) {
        const double ratio = ms / yardstick;
        const bool ok = ratio <= limit;
        passed = passed && ok;
        std::printf("%-44s %9.1f ms   %s %8.1f ms   ratio %5.2f (limit %.0f) %s\n", qPrintable(what.left(44)), ms,
                    against, yardstick, ratio, limit, ok ? "PASS" : "FAIL");
        run.times.emplace_back(what, ms);
    };

    std::vector<double> fetches, opens;
    // Declared after ctx and therefore destroyed before it, since the viewer is built on that
    // context.
    std::unique_ptr<TfrmResources> viewer;
    // Fetch and opening alternate, so a slow spell of the machine tends to touch both. There are
    // at least two rounds: a repeat of 5 gives 2, a repeat of 8 gives 4.
    for (int i = 0; i < std::max(2, repeat / 2); ++i) {
        fetches.push_back(plainFetch(ctx, resourceId));
        // Without this the new viewer would be constructed while the old one still lives, because
        // openMonth assigns over the pointer only after construction.
        viewer.reset();
        opens.push_back(bench::openMonth(ctx, app, viewer));
    }
    // These references point into the last viewer, so it must not be reset or reopened from here
    // on.
    const fb::DataSet& ds = viewer->fibdsGrid;
    grid::DataView& view = viewer->dsGrid;
    grid::DataGrid& g = *viewer->grid();
    run.rows = ds.totalRowCount();
    std::printf("%d rows shown\n", ds.totalRowCount());
    // The fastest of each is compared rather than the median, as there may be only two rounds.
    report(QStringLiteral("the month opened in the grid"), *std::min_element(opens.begin(), opens.end()),
           *std::min_element(fetches.begin(), fetches.end()), "fetch", 2);

    const auto field = [&ds](const char* name) { return ds.fieldIndex(QString::fromLatin1(name)); };
    // The fields passed must be those the expression reads: they set how many values per row the
    // yardstick copies.
    const auto filter = [&](const QString& text, const std::vector<int>& fields) {
        const double ms = timed(
            repeat, [&] { view.setFilterText(text); }, [&] { view.clearFilter(); });
        // timed ends with a run and not with a prepare, so the filter is still set here and the
        // count is that of the passing rows.
        const int passing = view.rowCount();
        view.clearFilter();
        report(QStringLiteral("filter %1 (%2 rows pass)").arg(text).arg(passing), ms, copyTime(ds, fields, repeat),
               "copy", 3);
    };
    filter(QStringLiteral("[PAY_COUNT] > 3"), {field("PAY_COUNT")});
    filter(QStringLiteral("[KBK_CODE] LIKE '1821060%' AND [C30100] > '1000'"), {field("KBK_CODE"), field("C30100")});
    filter(QStringLiteral("[OKTMO_NAME] LIKE '%поселение 65 61%'"), {field("OKTMO_NAME")});

    // Sort markers and footers take a grid column's index while copying takes a field's, so both
    // are looked up by name. A name the grid lacks throws, which main reports as an error with
    // exit code 1.
    const auto column = [&g](const char* name) {
        for (int c = 0; c < g.columnCount(); ++c)
            if (g.column(c).fieldName == QLatin1String(name))
                return c;
        throw std::runtime_error(std::string("no column ") + name);
    };
    const auto sort = [&](const QString& what, const std::vector<const char*>& names, bool ascending) {
        std::vector<grid::ColumnSort> markers;
        std::vector<int> fields;
        for (const char* name : names) {
            // Only the first marker takes the given direction, the rest ascend, matching
            // plainSortTime. With C40100 and OKVED_CODE and ascending false, C40100 descends and
            // OKVED_CODE ascends.
            markers.push_back({column(name), markers.empty() ? ascending : true});
            fields.push_back(field(name));
        }
        const double ms = timed(
            repeat, [&] { g.setSortMarkers(markers); }, [&] { g.setSortMarkers({}); });
        report(what, ms, copyTime(ds, fields, repeat), "copy", 3);
        const double plain = plainSortTime(ds, fields, ascending, repeat);
        // For information only: this ratio has no limit and is not stored for the growth
        // comparison.
        std::printf("%-44s %12s   std::stable_sort of the copied values %.1f ms: ratio %.2f\n", "", "", plain,
                    ms / plain);
    };
    sort(QStringLiteral("sort by OKTMO_NAME (texts, collated)"), {"OKTMO_NAME"}, true);
    sort(QStringLiteral("sort by C40100 desc, then OKVED_CODE"), {"C40100", "OKVED_CODE"}, false);
    g.setSortMarkers({});

    g.setSumListActive(true);
    g.setColumnFooter(column("C30100"), grid::FooterKind::Sum);
    // Keeps the text of the last run, which becomes part of the printed label.
    QString sum;
    const double total = timed(repeat, [&] {
        g.recalcFooter();
        sum = g.footerText(column("C30100"));
    });
    report(QStringLiteral("footer sum of C30100 (%1)").arg(sum), total, copyTime(ds, {field("C30100")}, repeat), "copy",
           3);
    return run;
}

// Returns the process exit code: 0 when every ratio and every growth passed. The sizes are
// expected in ascending order, as each is compared with the one before it.
int realRegion(QApplication& app, const std::vector<std::int64_t>& sizes, int repeat)
{
    QTemporaryDir work;
    // Set before the first month is loaded, so that the log lands in the temporary directory and
    // goes away with it.
    SetLogFileName(work.filePath(QStringLiteral("Log.log")));
    bool passed = true;
    std::vector<TViewerRun> runs;
    for (std::size_t n = 0; n < sizes.size(); ++n) {
        const bench::TLoadedMonth month =
            bench::loadRealMonth(work.filePath(QStringLiteral("month%1").arg(n)),
                                 work.filePath(QStringLiteral("Vetlan%1.fdb").arg(n)), sizes[n]);
        runs.push_back(measureViewer(app, month.Database, month.ResourceId, repeat, passed));
        // By now measureViewer has returned and its viewer and context are gone. Removing the file
        // here keeps one month's database on disk at a time.
        QFile::remove(month.Database);
    }
    // Starts at the second size: a single size is held to its ratios only, with no growth to
    // judge.
    for (std::size_t n = 1; n < runs.size(); ++n) {
        const double sizeRatio = runs[n].rows / runs[n - 1].rows;
        std::printf("\nfrom %.0f to %.0f content rows (%.1f times as many):\n", runs[n - 1].rows, runs[n].rows,
                    sizeRatio);
        bench::TGrowth growth;
        // Relies on measureViewer reporting the same operations in the same order at every size;
        // an operation reported only for some sizes would pair unrelated times.
        for (std::size_t i = 0; i < runs[n].times.size(); ++i)
            growth.print(qPrintable(runs[n].times[i].first.left(36) + QStringLiteral(" (ms)")),
                         runs[n - 1].times[i].second, runs[n].times[i].second, sizeRatio);
        passed = passed && growth.passed;
    }
    return passed ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication is constructed, which is when Qt picks its platform plugin.
    // A value already in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Grid filter, sort and totals against copying the values"));
    parser.addHelpOption();
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Rows (100000)."),
                                        QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption repeatOption(QStringLiteral("repeat"),
                                          QStringLiteral("Runs of each, the median kept (5)."),
                                          QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption limitOption(QStringLiteral("limit"), QStringLiteral("Highest ratio accepted."),
                                         QStringLiteral("R"));
    const QCommandLineOption contentRows(QStringLiteral("content-rows"),
                                         QStringLiteral("The resources viewer on months of the real-size "
                                                        "region of so many content rows, smaller first, instead."),
                                         QStringLiteral("N,N"));
    parser.addOptions({rowsOption, repeatOption, limitOption, contentRows});
    parser.process(app);
    // This mode returns on every path, so the scratch database below is not created for it.
    if (parser.isSet(contentRows)) {
        try {
            return realRegion(app, bench::contentRowSizes(parser.value(contentRows)),
                              std::max(1, parser.value(repeatOption).toInt()));
        } catch (const std::exception& e) {
            std::printf("error: %s\n", e.what());
        }
        return 1;
    }
    // Text that is not a number reads as 0 and so becomes 1000. The count also shapes the query:
    // 2500 rows take 3 thousands of which k < 2500 keeps the first 2500. The recursion yields 0 to
    // 999 for each factor, so 1,000,000 rows is the most it can produce.
    const int rows = std::max(1000, parser.value(rowsOption).toInt());
    const int repeat = std::max(1, parser.value(repeatOption).toInt());
    // 0 stands for no limit; the check at the end applies only to a positive one.
    const double limit = parser.isSet(limitOption) ? parser.value(limitOption).toDouble() : 0;

    // Declared first and so destroyed last, after the data set, the transaction and the database
    // whose file it holds.
    QTemporaryDir dir;
    fb::Database db;
    db.create(
        {dir.filePath(QStringLiteral("bench.fdb")), QStringLiteral("SYSDBA"), QStringLiteral("bench"), {}});
    fb::Transaction read(db);
    fb::DataSet ds;
    ds.setDatabase(db);
    ds.setTransaction(read);
    // A thousand by as many hundreds as needed: the engine's recursion stops at 1024 levels.
    ds.setSelectSql(
        QStringLiteral(
            "with recursive n as (select 0 i from rdb$database union all select i + 1 from n where i < 999) "
            "select k as ID, cast(lpad(mod(k * 7919, 100000), 5, '0') || '10' || lpad(mod(k, 97), 3, '0') as "
            "varchar(20)) as CODE, "
            "cast('Поселение ' || mod(k * 104729, 99991) || ' район ' || mod(k, 53) as varchar(100)) as "
            "NAME, "
            "cast(mod(k * 7919, 1000003) / 100.0 as numeric(18,4)) as AMOUNT, "
            "dateadd(mod(k, 3650) day to date '2015-01-01') as D "
            "from (select a.i * 1000 + b.i as k from n a cross join n b where a.i < %1) where k < %2")
            .arg((rows + 999) / 1000)
            .arg(rows));
    const TClock::time_point fetchStart = TClock::now();
    ds.open();
    std::printf("%d rows fetched in %.0f ms\n\n", ds.totalRowCount(),
                std::chrono::duration<double, std::milli>(TClock::now() - fetchStart).count());
    // These numbers serve as field indices for copying and as column indices for sort markers and
    // footers, so the columns made from the fields must stand in field order.
    const int code = ds.fieldIndex(QStringLiteral("CODE")), name = ds.fieldIndex(QStringLiteral("NAME")),
              amount = ds.fieldIndex(QStringLiteral("AMOUNT"));

    grid::DataView view(ds);
    grid::DataGrid g;
    g.setView(&view);
    g.setColumnsFromFields();
    g.setFooterRowCount(1);
    g.resize(900, 600);
    g.show();
    // Lets the pending show and layout events run now, so they do not fall into the first
    // measurement.
    app.processEvents();

    // The highest ratio among the lines printed by report; the painting lines further down do not
    // enter it.
    double worst = 0;
    const auto report = [&](const char* what, double ms, double copy, const QString& note = {}) {
        const double ratio = copy > 0 ? ms / copy : 0;
        worst = std::max(worst, ratio);
        std::printf("%-50.50s %8.1f ms   copy %6.1f ms   ratio %5.1f   %s\n", what, ms, copy, ratio,
                    qPrintable(note));
    };

    // The filter of the last run is still set when the passing rows are counted, and is cleared
    // only after that.
    const auto filter = [&](const char* text, const std::vector<int>& fields) {
        const double ms = timed(
            repeat, [&] { view.setFilterText(QString::fromUtf8(text)); }, [&] { view.clearFilter(); });
        report(text, ms, copyTime(ds, fields, repeat), QStringLiteral("%1 rows pass").arg(view.rowCount()));
        view.clearFilter();
    };
    // Amounts spread evenly from 0 to about 10000, so the first condition alone passes roughly
    // half of the rows.
    filter("[AMOUNT] > '5000' AND [NAME] LIKE '%7%'", {amount, name});
    filter("[CODE]  = '01234' OR [CODE] = NULL", {code});
    // Row k = 10 has the code 79190, 10 and 010 joined, 7919010010: its third character is 1 and
    // it does not end in 00, so it passes. The last three digits are k mod 97, so only multiples
    // of 97 end in 00.
    filter("(CODE like '__1__%') and (not (CODE like '%00'))", {code});
    // Codes are 5 + 2 + 3 = 10 characters long, so of the three patterns only the one of ten
    // underscores fits them.
    filter("([CODE] LIKE '__________' OR [CODE] LIKE '_________' OR [CODE] LIKE '________' OR [CODE]='')",
           {code});
    // The compared text is exactly 11 characters long, the length cut out; names whose number
    // begins with 1 match.
    filter("Substring([NAME],1,11)='Поселение 1'", {name});

    const auto sort = [&](const char* what, std::vector<grid::ColumnSort> markers,
                          const std::vector<int>& fields) {
        const double ms = timed(
            repeat, [&] { g.setSortMarkers(markers); }, [&] { g.setSortMarkers({}); });
        report(what, ms, copyTime(ds, fields, repeat));
    };
    sort("sort by NAME (texts, collated)", {{name, true}}, {name});
    sort("sort by AMOUNT desc, then CODE", {{amount, false}, {code, true}}, {amount, code});
    g.setSortMarkers({});

    g.setSumListActive(true);
    const auto total = [&](const char* what, grid::FooterKind kind) {
        g.setColumnFooter(amount, kind);
        QString text;
        const double ms = timed(repeat, [&] {
            g.recalcFooter();
            text = g.footerText(amount);
        });
        report(what, ms, copyTime(ds, {amount}, repeat), text);
    };
    total("footer sum of AMOUNT (exact)", grid::FooterKind::Sum);
    total("footer average of AMOUNT", grid::FooterKind::Average);

    // Events are processed inside the timed part so that work the grid posts for later is counted
    // too; detaching the view beforehand is not timed.
    const double shown = timed(
        repeat,
        [&] {
            g.setView(&view);
            app.processEvents();
        },
        [&] { g.setView(nullptr); });
    report("all rows into the grid again (rebinding the view)", shown, copyTime(ds, {0}, repeat));

    // Thirty narrow columns under two-level titles, most of them wrapped onto two or three lines.
    std::vector<grid::GridColumn> columns;
    const char* const captions[] = {
        "Код", "Код дохода по БК", "Поступило в бюджет района|Наименование дохода",
        "Поступило в бюджет района|Начислено налоговых санкций", "Дата представления сведений"};
    // Six copies of the five fields make the thirty columns. Captions pair with fields by position
    // alone, so the select list and the captions must both keep at least five entries.
    for (int copy = 0; copy < 6; ++copy)
        for (int f = 0; f < 5; ++f) {
            grid::GridColumn c;
            c.fieldName = ds.fields()[f].name;
            c.caption = QString::fromUtf8(captions[f]);
            columns.push_back(std::move(c));
        }
    g.setColumns(std::move(columns));
    // Thirty columns of 80 pixels need 2400 in a window 900 wide, which gives the horizontal
    // scroll bar a range to move through.
    for (int c = 0; c < g.columnCount(); ++c)
        g.setColumnWidth(c, 80);
    app.processEvents();
    // Painted into a picture: a repaint on the screen would time the window's flush as well.
    const auto scrolling = [&](QWidget* painted) {
        QImage picture(painted->size(), QImage::Format_ARGB32_Premultiplied);
        return timed(repeat, [&] {
            // Both ends are included, so a run paints 101 times, from the top left corner to the
            // far end of both bars.
            for (int step = 0; step <= 100; ++step) {
                // Multiplied before dividing, as step / 100 in whole numbers would be 0 until the
                // last step: a maximum of 1500 at step 50 gives 750.
                g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum() * step / 100);
                g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum() * step / 100);
                // Paints at once into the picture, without waiting for the event loop.
                painted->render(&picture);
            }
        });
    };
    // Measured before the titles because every painting line below is printed as a ratio to it.
    const double rowsPainted = scrolling(g.viewport());
    const double titlesPainted = scrolling(g.titleHeader()->viewport());
    const auto paintReport = [&](const char* what, double ms) {
        std::printf("%-50.50s %8.1f ms   rows %6.1f ms   ratio %5.2f   %d px high\n", what, ms, rowsPainted,
                    rowsPainted > 0 ? ms / rowsPainted : 0, g.titleHeader()->height());
    };
    paintReport("titles painted at 100 steps of scrolling", titlesPainted);
    // Dragging a divider: every step wraps the titles again at the new width.
    QImage titlesPicture(g.titleHeader()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    paintReport("titles painted at 100 steps of a column resize", timed(repeat, [&] {
                    for (int step = 0; step <= 100; ++step) {
                        // The fourth column, one with a two-level title, goes from 40 to 240
                        // pixels in steps of 2; each run starts again at 40.
                        g.setColumnWidth(3, 40 + step * 2);
                        g.titleHeader()->viewport()->render(&titlesPicture);
                    }
                }));

    // Reached only after all lines are printed, so a run beyond the limit still shows every result
    // before it exits with 1.
    if (limit > 0 && worst > limit) {
        std::printf("\nworst ratio %.1f is above the limit %.1f\n", worst, limit);
        return 1;
    }
    return 0;
}
