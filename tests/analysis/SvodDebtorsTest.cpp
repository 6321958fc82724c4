// The debtor summaries against the rows the generator meant the debtor loads to store.
#include "LoadedMonth.h"
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "analysis/uSvodFilters.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "intake/uTaxRules.h"
#include "platform/fb/DataSet.h"

#include <QTemporaryDir>

#include <map>

namespace {

// Debtors and their debt by district and КБК: "district;КБК" = (count, ten-thousandths).
using TDebtSums = std::map<QString, std::pair<std::int64_t, std::int64_t>>;

// Counts one debtor and adds its debt under a key cut down to the district. The first six
// characters of the ОКТМО code are kept and " 000" closes them, so a debtor of "65 601 404" falls
// under "65 601 000;" followed by its КБК. The key has to match, character for character, the one
// opened() builds from the summary's own columns.
TDebtSums expectedSums(const taxgen::TResult& month, TDebtorKind kind)
{
    const TDebtorKindInfo& k = DebtorKindInfo(kind);
    TDebtSums sums;
    for (const taxgen::TExpectedDebtor& d : month.Debtors) {
        if (d.Legal != (kind == TDebtorKind::Legal))
            continue;
        const QString oktmo = QString::fromLatin1(d.Values[std::size_t(k.Oktmo)]);
        auto& s = sums[oktmo.left(6) + QStringLiteral(" 000;") + QString::fromLatin1(d.Values[std::size_t(k.Kbk)])];
        ++s.first;
        // A debt that does not parse adds zero while its debtor is still counted, just as opened()
        // reads a null debt as zero.
        s.second += ParseTaxAmount(d.Values[std::size_t(k.KbkBound)]).value_or(0);
    }
    return sums;
}

} // namespace

class SvodDebtorsTest : public DemoDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        // The directory is emptied before the copy, so the summaries run on the installed queries
        // and not on a file an earlier test could have changed.
        QDir(ctx.queryDir()).removeRecursively();
        CopyInstalledQueries(ctx.appPath);
        ASSERT_TRUE(InstallSqlDecryptor(ctx));
        emptyLoadedMonths();
    }

    taxgen::TResult generate(int monthNo, std::uint64_t seed)
    {
        const QString folder = m_work.filePath(QStringLiteral("m%1").arg(monthNo));
        QDir().mkpath(folder);
        taxgen::TOptions options;
        options.Folder = folder;
        options.Files = 2;
        options.Documents = 3000;
        options.Seed = seed;
        options.Month = monthNo;
        return taxgen::GenerateMonth(options);
    }

    // Opens the summary for one resource and turns its rows into the same map as expectedSums(),
    // so the two compare directly. Rows with equal district and КБК are added together. The checks
    // are EXPECT because ASSERT cannot be used in a function that returns a value.
    TDebtSums opened(const QString& query, const QString& resourceId)
    {
        fb::DataSet svod;
        OpenNamedDataSet(ctx, svod, query, SvodSimpleParams(ctx, {resourceId}), true);
        EXPECT_TRUE(svod.isActive());
        const int district = svod.fieldIndex(QStringLiteral("Код МР или ГО по ОКТМО")),
                  kbk = svod.fieldIndex(QStringLiteral("Код дохода по БК")),
                  count = svod.fieldIndex(QStringLiteral("Количество должников")),
                  debt = svod.fieldIndex(QStringLiteral("Задолженность"));
        EXPECT_TRUE(district >= 0 && kbk >= 0 && count >= 0 && debt >= 0);
        TDebtSums sums;
        for (int row = 0; row < svod.totalRowCount(); ++row) {
            auto& s = sums[svod.rowValue(row, district).toString() + QLatin1Char(';') + svod.rowValue(row, kbk).toString()];
            s.first += svod.rowValue(row, count).toInt64();
            s.second += svod.rowValue(row, debt).isNull() ? 0 : svod.rowValue(row, debt).toAmount();
        }
        return sums;
    }
    // The text in extra is appended to the SQL as it stands, so it has to be valid after the month
    // condition. By default the query has no order, so its answer is certain only while the month
    // has one resource.
    QString resourceOf(int monthNo, const char* extra = "")
    {
        return queryValue(QStringLiteral("select first 1 ID from RESOURCE_TBL where FOR_MONTH = ? %1")
                              .arg(QString::fromLatin1(extra)),
                          {monthNo})
            .toString();
    }

    QTemporaryDir m_work;
};

// A month whose debtors came before its revenue load holds them on a resource of its own: the summary of
// either resource sums the month's; a month of debtors only is summed alone.
TEST_F(SvodDebtorsTest, TheDebtorSummariesSumTheMonthsDebtorsWhicheverOfItsResourcesHoldsThem)
{
    const taxgen::TResult february = generate(2, 21), march = generate(3, 22);
    for (const TDebtorKind kind : {TDebtorKind::Legal, TDebtorKind::Individual}) {
        ASSERT_TRUE(LoadMonthDebtors(ctx, february, 2, kind).Loaded);
        ASSERT_TRUE(LoadMonthDebtors(ctx, march, 3, kind).Loaded);
    }
    // Read before the revenue load, while February holds nothing but debtors; afterwards the month
    // has a second resource and the query could return either.
    const QString februaryDebtors = resourceOf(2);
    TLoadOrder order = taxgen::DemoLoadOrder(m_work.filePath(QStringLiteral("m2")));
    const TMonthLoad revenue = RegisterAndLoadMonth(ctx, february, order);
    ASSERT_EQ(revenue.end.Outcome, TLoadOutcome::Loaded) << revenue.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_NE(revenue.end.ResourceId, februaryDebtors);

    const struct
    {
        const char* query;
        TDebtorKind kind;
    } summaries[] = {{"Svod_DEB_URF", TDebtorKind::Legal}, {"Svod_DEB_FIF", TDebtorKind::Individual}};
    for (const auto& s : summaries) {
        SCOPED_TRACE(s.query);
        const TDebtSums expected = expectedSums(february, s.kind);
        // An empty map would equal an empty summary, so the month must give more than five groups
        // before the comparison means anything.
        ASSERT_GT(expected.size(), 5u);
        EXPECT_EQ(opened(QString::fromLatin1(s.query), revenue.end.ResourceId), expected);
        EXPECT_EQ(opened(QString::fromLatin1(s.query), februaryDebtors), expected);
        EXPECT_EQ(opened(QString::fromLatin1(s.query), resourceOf(3)), expectedSums(march, s.kind));
    }
}
