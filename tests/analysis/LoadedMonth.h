#pragma once

// A generated month put into the suite's database as a user would: its files registered as a check that
// passed them leaves them, then loaded through the load pipeline.
#include "core/uCommonProcs_Crc.h"
#include "core/uDbContext.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uDebtors.h"
#include "intake/uLoadPipeline.h"
#include "intake/uOktmoRecoding.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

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
