#pragma once

// A month of the real-size region for the benchmarks that take it, and the database it loads into.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCreateDatabase.h"
#include "core/uDbContext.h"
#include "intake/uLoadPipeline.h"
#include "intake/uOktmoRecoding.h"
#include "intake/uResource.h"
#include "tools/taxgen/RealRegion.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <array>
#include <cstdint>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

// What a benchmark keeps of a generated month: the generator's own rows stay in the child that made
// them, so that the benchmark's peak memory is what it measures.
struct TRealMonth
{
    QStringList Files;
    std::int64_t Documents = 0, Bytes = 0, Rows = 0;
    std::array<std::int64_t, kIndicatorCount> Totals{}; // the column totals the rows are meant to load to
};

inline TRealMonth generateRealMonth(const QString& folder, std::int64_t contentRows, int files)
{
    struct TFigures
    {
        std::int64_t documents, bytes, rows;
        std::array<std::int64_t, kIndicatorCount> totals;
        bool ok;
    };
    QDir().mkpath(folder);
    int pipe[2];
    if (::pipe(pipe) != 0)
        throw EVetlan(QStringLiteral("no pipe for the generator"));
    const pid_t pid = ::fork();
    if (pid == 0) {
        TFigures out{};
        try {
            taxgen::TOptions options;
            options.Folder = folder;
            options.Files = files;
            taxgen::SpreadOverContentRows(options, contentRows);
            const taxgen::TResult month = taxgen::GenerateMonth(options);
            out = {month.Documents, month.Bytes, std::int64_t(month.Rows.size()), {}, true};
            for (const taxgen::TExpectedRow& r : month.Rows)
                for (int i = 0; i < kIndicatorCount; ++i)
                    out.totals[std::size_t(i)] += r.Sums[std::size_t(i)];
        } catch (const std::exception& e) {
            std::printf("error: %s\n", e.what());
        }
        [[maybe_unused]] const auto n = ::write(pipe[1], &out, sizeof out);
        ::_exit(0);
    }
    ::close(pipe[1]);
    TFigures out{};
    const bool read = ::read(pipe[0], &out, sizeof out) == ssize_t(sizeof out);
    ::close(pipe[0]);
    ::waitpid(pid, nullptr, 0);
    if (!read || !out.ok)
        throw EVetlan(QStringLiteral("the month of %1 content rows was not generated").arg(contentRows));
    TRealMonth month{{}, out.documents, out.bytes, out.rows, out.totals};
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        month.Files << QDir(folder).filePath(name);
    return month;
}

// A fresh database with the real region's books and the month's files registered, as the format check
// leaves them.
inline void openRealDatabase(TDbContext& ctx, const QString& database, const QStringList& files)
{
    CreateVetlanDatabase(database, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
    connectInstalled(ctx, database);
    taxgen::AddRealRegionBooks(ctx.fibdbVetlan);
    registerFiles(ctx, files);
}

// Loads the month's registered files as the load window loads them; the resource loaded.
inline TLoadEnd loadRegisteredMonth(TDbContext& ctx, const QString& folder)
{
    class TQuietHost : public ILoadHost
    {
    public:
        bool askSkipFile(const QString&) override { return false; }
        bool askFileError(const QString&) override { return false; }
        void showError(const QString& text) override { std::printf("error: %s\n", qPrintable(text)); }
        void loadEnded(const TLoadEnd& e) override { end = e; }
        TLoadEnd end;
    } host;
    TOktmoRecodingTable recoding;
    TLoadPipeline pipeline(ctx, host, taxgen::DemoLoadOrder(folder), recoding);
    pipeline.run();
    if (host.end.Outcome != TLoadOutcome::Loaded)
        throw EVetlan(QStringLiteral("the load failed: ") + host.end.ErrorText);
    return host.end;
}

// A month of so many content rows generated and loaded into a fresh database of the real region, its
// files gone again: the database and the resource.
struct TLoadedMonth
{
    QString Database, ResourceId;
    std::int64_t Rows = 0;
};
inline TLoadedMonth loadRealMonth(const QString& folder, const QString& database, std::int64_t contentRows)
{
    const TRealMonth month = generateRealMonth(folder, contentRows, 2);
    TLoadedMonth loaded{database, {}, month.Rows};
    {
        TDbContext ctx;
        openRealDatabase(ctx, database, month.Files);
        loaded.ResourceId = loadRegisteredMonth(ctx, folder).ResourceId;
    }
    for (const QString& file : month.Files)
        QFile::remove(file);
    std::printf("\nmonth of %lld content rows: %lld documents, %.1f MB\n", qlonglong(month.Rows),
                qlonglong(month.Documents), double(month.Bytes) / (1 << 20));
    return loaded;
}

// The sizes of a --content-rows list ("100000,1000000").
inline std::vector<std::int64_t> contentRowSizes(const QString& list)
{
    std::vector<std::int64_t> sizes;
    for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const std::int64_t n = item.trimmed().toLongLong(&ok);
        if (!ok || n < 1)
            throw EVetlan(QStringLiteral("bad --content-rows ") + list);
        sizes.push_back(n);
    }
    return sizes;
}

// A figure's growth from one size to the next beside its limit: linear growth by a fifth more at most.
struct TGrowth
{
    bool passed = true;
    void print(const char* what, double small, double large, double sizeRatio)
    {
        const double growth = small > 0 ? large / small : 0;
        const double limit = sizeRatio * 1.2;
        const bool ok = growth <= limit;
        passed = passed && ok;
        std::printf("  growth of %-44s %9.3f -> %9.3f: %6.2f (limit %.1f) %s\n", what, small, large, growth, limit,
                    ok ? "PASS" : "FAIL");
    }
};

} // namespace bench
