#pragma once

// A generated month put into the suite's database as a user would: its files registered as a check that
// passed them leaves them, then loaded through the load pipeline.
#include "TestFiles.h"
#include "core/uCommonProcs_Crc.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uDbContext.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uDebtors.h"
#include "intake/uLoadPipeline.h"
#include "intake/uOktmoRecoding.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

// The load's end and the errors it showed; no question is put.
struct TMonthLoad
{
    TLoadEnd end;
    QStringList errors;
};

inline TMonthLoad RegisterAndLoadMonth(TDbContext& ctx, const taxgen::TResult& month, const TLoadOrder& order)
{
    for (const QString& path : month.Files) {
        fb::Transaction t(ctx.fibdbVetlan);
        t.start();
        fb::Statement q(ctx.fibdbVetlan, t);
        q.prepare(QStringLiteral("insert into VETLAN_FILE_TBL (NAME, CRC32) values (?, ?)"));
        q.setParam(0, QFileInfo(path).fileName());
        q.setParam(1, CRC32Text(FileCRC32(path)));
        q.execute();
        t.commit();
    }
    class TQuietHost : public ILoadHost
    {
    public:
        explicit TQuietHost(TMonthLoad& result) : m_result(result) {}
        bool askSkipFile(const QString&) override { return false; }
        bool askFileError(const QString&) override { return false; }
        void showError(const QString& text) override { m_result.errors << text; }
        void loadEnded(const TLoadEnd& e) override { m_result.end = e; }

    private:
        TMonthLoad& m_result;
    };
    TMonthLoad result;
    TQuietHost host(result);
    TOktmoRecodingTable recoding;
    TLoadPipeline pipeline(ctx, host, order, recoding);
    pipeline.run();
    return result;
}

// A program folder with the installation's query files and their key, connected to the database as
// SYSDBA; false when the key does not install.
[[nodiscard]] inline bool ConnectInstalled(TDbContext& ctx, const QString& appPath,
                                           const QString& databasePath)
{
    ctx.appPath = appPath;
    CopyInstalledQueries(ctx.appPath);
    if (!InstallSqlDecryptor(ctx))
        return false;
    ctx.fibdbVetlan.connect({databasePath, QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
    return true;
}

struct TGeneratedMonth
{
    taxgen::TResult month;
    QString resourceId;
};

// The month of the options written into the folder (made here), registered and loaded in the demo load
// order for that month, with or without the details of ОКВЭД, category and status.
inline TGeneratedMonth GenerateAndLoadMonth(TDbContext& ctx, const QString& folder, taxgen::TOptions options,
                                            bool detailed = true)
{
    QDir().mkpath(folder);
    options.Folder = folder;
    TGeneratedMonth generated{taxgen::GenerateMonth(options), {}};
    TLoadOrder order = taxgen::DemoLoadOrder(folder);
    order.Month = options.Month;
    order.Options.OkvedDetail = order.Options.CategoryDetail = order.Options.StatusDetail = detailed;
    const TMonthLoad load = RegisterAndLoadMonth(ctx, generated.month, order);
    EXPECT_EQ(load.end.Outcome, TLoadOutcome::Loaded) << load.errors.join(QLatin1Char('\n')).toStdString();
    generated.resourceId = load.end.ResourceId;
    return generated;
}

// Small months of the demo region (two files of 300 documents, the seed seedBase + month), each generated
// into dir/m<month> and loaded; their results and resources by month.
struct TGeneratedMonths
{
    std::map<int, taxgen::TResult> months;
    std::map<int, QString> resources;
};
inline TGeneratedMonths GenerateAndLoadMonths(TDbContext& ctx, const QString& dir, std::initializer_list<int> months,
                                              std::uint64_t seedBase)
{
    TGeneratedMonths loaded;
    for (int month : months) {
        taxgen::TOptions options;
        options.Files = 2;
        options.Documents = 300;
        options.Seed = seedBase + month;
        options.Month = month;
        TGeneratedMonth one = GenerateAndLoadMonth(ctx, dir + QStringLiteral("/m%1").arg(month), options);
        loaded.months[month] = std::move(one.month);
        loaded.resources[month] = one.resourceId;
    }
    return loaded;
}

// One kind of the month's debtors loaded as the main menu's command loads them, for the period the
// generator wrote (`monthNo` of 2024); nothing is asked.
inline TDebtorLoadEnd LoadMonthDebtors(TDbContext& ctx, const taxgen::TResult& month, int monthNo, TDebtorKind kind)
{
    class TFilesHost : public IDebtorHost
    {
    public:
        TFilesHost(const taxgen::TResult& month, int monthNo) : m_month(month), m_monthNo(monthNo) {}
        bool chooseFiles(TPeriodFiles& choice) override
        {
            choice = {m_month.Files, QDate(2024, m_monthNo + 1, 10), 2024, m_monthNo};
            return true;
        }
        QString chooseResource(const TDebtorKindInfo&) override { return {}; }
        void setCaption(const QString&) override {}
        void windowLine(const QString&) override {}
        void showProtocol(const TDebtorKindInfo&) override {}

    private:
        const taxgen::TResult& m_month;
        int m_monthNo;
    };
    TFilesHost host(month, monthNo);
    TOktmoRecodingTable recoding;
    return LoadDebtors(ctx, host, kind, recoding, QDateTime::currentDateTime());
}
