#pragma once

// What the load benchmarks share: the generated month and a fresh database for it.

#include "BenchDatabase.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCreateDatabase.h"
#include "core/uDbContext.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QDir>

namespace bench {

// A fresh database with the month's files registered, as the format check leaves them.
inline void openDatabase(TDbContext& ctx, const QString& database, const taxgen::TResult& month)
{
    CreateVetlanDatabase(database, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
    connectInstalled(ctx, database);
    registerFiles(ctx, month.Files);
}

inline taxgen::TResult generate(const QString& folder, std::int64_t bytes, int files, int skippedPercent)
{
    QDir().mkpath(folder);
    taxgen::TOptions options;
    options.Folder = folder;
    options.Files = files;
    options.Bytes = bytes;
    options.SkippedPercent = skippedPercent;
    return taxgen::GenerateMonth(options);
}

} // namespace bench
