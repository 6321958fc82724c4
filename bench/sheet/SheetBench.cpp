// The export benchmark: a list of many rows and 45 columns exported to .xlsx as a list window does it,
// beside libxlsxwriter writing the same cells straight from the data set (one format per column, no
// title block), in one run; the .ods export's time beside them.
//
//   vetlan-bench-sheet [--rows N] [--limit R]
//   vetlan-bench-sheet --content-rows N[,N...] [--limit R]
//
// The peak memory of each step, run in a child process of its own, is printed too. With --limit, exits 1
// when the export's ratio is above it.
//
// With --content-rows, the resources viewer's month of the real-size region of each number of content rows
// exported instead, every column of its grid, and each time's growth from one size to the next held
// against linear growth by a fifth more. The memory each export adds to what the process holds is held
// against a tenth of the process's peak with the viewer open.
#include "../BenchSupport.h"
#include "../RealMonth.h"
#include "../ResourcesViewer.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Export.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Database.h"
#include "platform/fb/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DataView.h"
#include "platform/grid/ValueText.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <tuple>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kColumns = 45;

// Runs the step in a child process, so that its peak memory is its own: the seconds it took and the
// megabytes it added to what the process held.
std::pair<double, long> inChild(const std::function<double()>& step)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {-1, -1};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const long before = bench::statusKb("VmRSS:");
        const double s = step();
        const long peak = (bench::statusKb("VmHWM:") - before) / 1024;
        const std::pair<double, long> out{s, peak};
        [[maybe_unused]] const auto n = ::write(pipe[1], &out, sizeof out);
        ::_exit(0);
    }
    std::pair<double, long> out{-1, -1};
    ::close(pipe[1]);
    [[maybe_unused]] const auto n = ::read(pipe[0], &out, sizeof out);
    ::close(pipe[0]);
    ::waitpid(pid, nullptr, 0);
    return out;
}

double direct(const fb::DataSet& ds, const QString& path, int columns = kColumns)
{
    const bench::TClock::time_point start = bench::TClock::now();
    // Row by row, as the export writes: one row held at a time.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Лист1");
    std::vector<lxw_format*> formats;
    std::vector<bool> numbers;
    for (int c = 0; c < columns; ++c) {
        lxw_format* f = workbook_add_format(wb);
        format_set_border(f, LXW_BORDER_THIN);
        format_set_text_wrap(f);
        const bool number = grid::fieldKind(ds.field(c)) == grid::FieldKind::Exact;
        format_set_num_format(f, number ? "#,##0.00" : "@");
        formats.push_back(f);
        numbers.push_back(number);
    }
    for (int r = 0; r < ds.totalRowCount(); ++r)
        for (int c = 0; c < columns; ++c) {
            const fb::Value& v = ds.rowValue(r, c);
            if (v.isNull())
                worksheet_write_blank(ws, r, c, formats[c]);
            else if (numbers[c])
                worksheet_write_number(ws, r, c, v.toDouble(), formats[c]);
            else
                worksheet_write_string(ws, r, c, v.toString().toUtf8().constData(), formats[c]);
        }
    workbook_close(wb);
    return bench::seconds(start);
}

struct TExportRun
{
    double rows = 0, plain = 0, xlsx = 0, ods = 0;
    long viewerPeak = 0, xlsxAdds = 0, odsAdds = 0; // MB; the process's peak while the viewer opens
};

// The export adds at most this share of the process's peak with the viewer open to what it holds.
constexpr double kMemoryShare = 0.10;

TExportRun exportMonth(QApplication& app, const QTemporaryDir& dir, const bench::TLoadedMonth& month)
{
    TDbContext ctx;
    bench::connectInstalled(ctx, month.Database);
    std::unique_ptr<TfrmResources> viewer;
    if (!bench::resetPeak())
        std::printf("the process's peak cannot be reset: the peaks below include what came before\n");
    const long beforeViewer = bench::statusKb("VmRSS:") / 1024;
    bench::openMonth(ctx, app, viewer);
    TExportRun run;
    run.viewerPeak = bench::statusKb("VmHWM:") / 1024;
    const fb::DataSet& ds = viewer->fibdsGrid;
    run.rows = ds.totalRowCount();
    // In this process, not a child: the export's progress window paints, and the painting's threads do not
    // survive a fork. The process's peak starts again from what it holds before each step: the seconds,
    // the step's peak and what it added to what the process held.
    const auto step = [](const std::function<void()>& work) {
        // What an earlier step freed leaves the process, or this step would reuse it unseen.
        ::malloc_trim(0);
        bench::resetPeak();
        const long before = bench::statusKb("VmRSS:");
        const bench::TClock::time_point start = bench::TClock::now();
        work();
        const long peak = bench::statusKb("VmHWM:");
        return std::tuple<double, long, long>(bench::seconds(start), peak / 1024, (peak - before) / 1024);
    };
    long plainPeak = 0, plainAdds = 0, oursPeak = 0, odsPeak = 0;
    std::tie(run.plain, plainPeak, plainAdds) =
        step([&] { direct(ds, dir.filePath(QStringLiteral("direct.xlsx")), int(ds.fields().size())); });
    std::tie(run.xlsx, oursPeak, run.xlsxAdds) =
        step([&] { ExportGridToExcel(*viewer->grid(), QStringLiteral("Содержимое")); });
    std::tie(run.ods, odsPeak, run.odsAdds) =
        step([&] { ExportGridToCalc(*viewer->grid(), QStringLiteral("Содержимое")); });
    const auto share = [&](long adds) { return run.viewerPeak > 0 ? 100.0 * adds / run.viewerPeak : 0.0; };
    std::printf("%.0f rows x %d columns; process peak with the viewer open %ld MB (the viewer adds %ld MB)\n",
                run.rows, int(ds.fields().size()), run.viewerPeak, run.viewerPeak - beforeViewer);
    std::printf("libxlsxwriter alone   %7.2f s   process peak %6ld MB   adds %5ld MB\n", run.plain, plainPeak,
                plainAdds);
    std::printf("export to .xlsx       %7.2f s   process peak %6ld MB   adds %5ld MB (%4.1f %%)   ratio %.2f\n",
                run.xlsx, oursPeak, run.xlsxAdds, share(run.xlsxAdds), run.xlsx / run.plain);
    std::printf("export to .ods        %7.2f s   process peak %6ld MB   adds %5ld MB (%4.1f %%)\n", run.ods,
                odsPeak, run.odsAdds, share(run.odsAdds));
    std::printf("an export may add %.0f %% of that peak: %ld MB\n", 100 * kMemoryShare,
                long(kMemoryShare * run.viewerPeak));
    for (const QFileInfo& file : QDir(dir.path()).entryInfoList(QDir::Files))
        QFile::remove(file.filePath());
    return run;
}

int realRegion(QApplication& app, const std::vector<std::int64_t>& sizes, double limit)
{
    QTemporaryDir work, exports;
    SetLogFileName(work.filePath(QStringLiteral("Log.log")));
    ExportPlace() = {exports.path(), [](const QString&) {
                         return true;
                     }};
    bool passed = true;
    std::vector<TExportRun> runs;
    for (std::size_t n = 0; n < sizes.size(); ++n) {
        const bench::TLoadedMonth month =
            bench::loadRealMonth(work.filePath(QStringLiteral("month%1").arg(n)),
                                 work.filePath(QStringLiteral("Vetlan%1.fdb").arg(n)), sizes[n]);
        runs.push_back(exportMonth(app, exports, month));
        const TExportRun& run = runs.back();
        if (limit > 0 && run.xlsx / run.plain > limit) {
            std::printf("the .xlsx ratio is above the limit %.2f\n", limit);
            passed = false;
        }
        if (std::max(run.xlsxAdds, run.odsAdds) > kMemoryShare * run.viewerPeak) {
            std::printf("an export adds more than %.0f %% of the process's peak\n", 100 * kMemoryShare);
            passed = false;
        }
        QFile::remove(month.Database);
    }
    for (std::size_t n = 1; n < runs.size(); ++n) {
        const TExportRun &a = runs[n - 1], &b = runs[n];
        const double sizeRatio = b.rows / a.rows;
        std::printf("\nfrom %.0f to %.0f content rows (%.1f times as many):\n", a.rows, b.rows, sizeRatio);
        bench::TGrowth growth;
        growth.print("export to .xlsx (s)", a.xlsx, b.xlsx, sizeRatio);
        growth.print("export to .ods (s)", a.ods, b.ods, sizeRatio);
        growth.print("libxlsxwriter alone (s)", a.plain, b.plain, sizeRatio);
        passed = passed && growth.passed;
    }
    return passed ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A list exported to .xlsx against libxlsxwriter alone"));
    parser.addHelpOption();
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Rows (100000)."),
                                        QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption limitOption(QStringLiteral("limit"), QStringLiteral("Highest ratio accepted."),
                                         QStringLiteral("R"));
    const QCommandLineOption contentRows(QStringLiteral("content-rows"),
                                         QStringLiteral("The resources viewer's month of the real-size region "
                                                        "of so many content rows, smaller first, instead."),
                                         QStringLiteral("N,N"));
    parser.addOptions({rowsOption, limitOption, contentRows});
    parser.process(app);
    if (parser.isSet(contentRows)) {
        try {
            return realRegion(app, bench::contentRowSizes(parser.value(contentRows)),
                              parser.isSet(limitOption) ? parser.value(limitOption).toDouble() : 0);
        } catch (const std::exception& e) {
            std::printf("error: %s\n", e.what());
        }
        return 1;
    }
    const int rows = std::max(1000, parser.value(rowsOption).toInt());

    QTemporaryDir dir;
    fb::Database db;
    db.create(
        {dir.filePath(QStringLiteral("bench.fdb")), QStringLiteral("SYSDBA"), QStringLiteral("bench"), {}});
    fb::Transaction read(db);
    fb::DataSet ds;
    ds.setDatabase(db);
    ds.setTransaction(read);
    // Nine each of a code, a name, an amount, a year and a date, as a content list has them.
    QStringList fields;
    for (int c = 0; c < kColumns; ++c) {
        const int k = c / 5 + 1;
        switch (c % 5) {
        case 0:
            fields << QStringLiteral(
                          "cast(lpad(mod(k * %1, 100000), 5, '0') || '10' || lpad(mod(k, 97), 3, '0') "
                          "as varchar(20)) as C%2")
                          .arg(7919 + k)
                          .arg(c);
            break;
        case 1:
            fields << QStringLiteral("cast('Поселение ' || mod(k * %1, 99991) || ' район ' || mod(k, 53) as "
                                     "varchar(100)) as C%2")
                          .arg(104729 + k)
                          .arg(c);
            break;
        case 2:
            fields << QStringLiteral("cast(mod(k * %1, 1000003) / 100.0 as numeric(18,4)) as C%2")
                          .arg(7919 * k)
                          .arg(c);
            break;
        case 3:
            fields << QStringLiteral("cast(2000 + mod(k, 25) as integer) as C%1").arg(c);
            break;
        default:
            fields
                << QStringLiteral("dateadd(mod(k + %1, 3650) day to date '2015-01-01') as C%2").arg(k).arg(c);
        }
    }
    ds.setSelectSql(bench::generatedRowsSql(fields.join(QStringLiteral(", ")), rows));
    const bench::TClock::time_point fetchStart = bench::TClock::now();
    ds.open();
    std::printf("%d rows x %d columns fetched in %.1f s; memory %ld MB\n\n", ds.totalRowCount(), kColumns,
                bench::seconds(fetchStart), bench::statusKb("VmRSS:") / 1024);

    grid::DataView view(ds);
    grid::DataGrid g;
    g.setView(&view);
    g.setColumnsFromFields();
    for (int c = 2; c < kColumns; c += 5) {
        grid::GridColumn column = g.column(c);
        column.caption = QStringLiteral("Сумма|%1").arg(c);
        column.displayFormat = QStringLiteral("#,##0.00");
        g.setColumn(c, column);
    }
    ExportPlace() = {dir.path(), [](const QString&) {
                         return true;
                     }};

    const auto [plain, plainPeak] =
        inChild([&] { return direct(ds, dir.filePath(QStringLiteral("direct.xlsx"))); });
    const auto [ours, oursPeak] = inChild([&] {
        const bench::TClock::time_point start = bench::TClock::now();
        ExportGridToExcel(g, QStringLiteral("Содержимое"));
        return bench::seconds(start);
    });
    const auto [ods, odsPeak] = inChild([&] {
        const bench::TClock::time_point start = bench::TClock::now();
        ExportGridToCalc(g, QStringLiteral("Содержимое"));
        return bench::seconds(start);
    });

    const auto size = [&](const char* filter) {
        const QFileInfoList files = QDir(dir.path()).entryInfoList({QString::fromUtf8(filter)}, QDir::Files);
        return files.isEmpty() ? -1.0 : files.first().size() / (1024.0 * 1024.0);
    };
    const double ratio = ours / plain;
    std::printf("libxlsxwriter alone   %7.2f s   peak +%5ld MB\n", plain, plainPeak);
    std::printf("export to .xlsx       %7.2f s   peak +%5ld MB   ratio %.2f   %.1f MB file\n", ours, oursPeak,
                ratio, size("Содержимое*.xlsx"));
    std::printf("export to .ods        %7.2f s   peak +%5ld MB                %.1f MB file\n", ods, odsPeak,
                size("Содержимое*.ods"));
    if (parser.isSet(limitOption) && ratio > parser.value(limitOption).toDouble())
        return 1;
    return 0;
}
