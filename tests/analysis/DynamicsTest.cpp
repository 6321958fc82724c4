// The dynamics of an indicator: its select as the filters build it, and its rows over months the
// generator wrote and the load put into a real database, one month of the year left out.
#include "LoadedMonth.h"
#include "RunnerCsv.h"
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "analysis/uDynamics.h"
#include "analysis/uSvodFilters.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crypt.h"
#include "intake/uResource.h"
#include "platform/fb/DataSet.h"

#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <map>

TEST(DynamicsYearTest, OnlyDigitsAbove1950AndBelow2100)
{
    // 1950 with 1951 and 2099 with 2100 pin the two open ends of the range. The leading blank and
    // the minus are there because a plain conversion to a number could accept them.
    const std::pair<const char*, bool> cases[] = {{"2024", true},  {"1951", true},   {"2099", true},
                                                  {"1950", false}, {"2100", false},  {"", false},
                                                  {"20a4", false}, {" 2024", false}, {"-2024", false}};
    for (const auto& [year, shown] : cases)
        EXPECT_EQ(IsDynamicsYear(QString::fromUtf8(year)), shown) << year;
}

TEST(DynamicsTitlesTest, TheAmountsAreHeadedByTheIndicatorCode)
{
    const QStringList titles = DynamicsTitles(QStringLiteral("30100"));
    // Two territory columns and 17 amounts: four groups of three months and their quarter make 16,
    // and the year is the last. So the first quarter stands at 2 + 3 = 5 and the year at 2 + 16 =
    // 18.
    ASSERT_EQ(titles.size(), 19);
    EXPECT_EQ(titles[0], QStringLiteral("Код по ОКТМО"));
    EXPECT_EQ(titles[1], QStringLiteral("Муниципальное образование"));
    EXPECT_EQ(titles[2], QStringLiteral("30100|январь"));
    EXPECT_EQ(titles[5], QStringLiteral("30100|I-й квартал"));
    EXPECT_EQ(titles[18], QStringLiteral("30100|итого за год"));
}

namespace {

using TAmounts = std::array<std::int64_t, 17>;

// The months, quarters and year from the sums of the months as loaded: a month is its sum less the
// month before's, and 0 when its own sum is 0.
TAmounts FromCumulative(const std::array<std::int64_t, 12>& m)
{
    // For sums 100, 150, 0, 180 the months are 100, 50, 0 and 180. Without the case for a zero
    // sum, the month not loaded would show as 0 - 150 = -150.
    std::array<std::int64_t, 12> inc{};
    for (int k = 0; k < 12; ++k)
        inc[k] = k == 0 ? m[0] : m[k] == 0 ? 0 : m[k] - m[k - 1];
    TAmounts a{};
    // The position runs on over months and quarters alike, so quarter q lands at q * 4 + 3, for
    // example 7 for the second one, and index 16 is left for the year.
    int at = 0;
    for (int q = 0; q < 4; ++q) {
        std::int64_t quarter = 0;
        for (int k = q * 3; k < q * 3 + 3; ++k) {
            a[at++] = inc[k];
            quarter += inc[k];
        }
        a[at++] = quarter;
        a[16] += quarter;
    }
    return a;
}

QString S(const QByteArray& b)
{
    return QString::fromLatin1(b);
}

// One line of the result without its territory code, which is the key in TShown. Amounts are in
// ten-thousandths, and the defaulted comparison lets whole maps be compared at once.
struct TShownRow
{
    QString name;
    TAmounts amounts{};
    bool operator==(const TShownRow&) const = default;
};

// GoogleTest uses this to print a row readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const TShownRow& r)
{
    out << r.name.toStdString();
    for (std::int64_t a : r.amounts)
        out << ' ' << a;
    return out;
}

using TShown = std::map<QString, TShownRow>;

// A filter set as a user gives it: codes, not IDs.
struct TDynamicsCase
{
    // An empty member means that filter is not set. The test turns the КБК, category and status
    // codes into IDs before it fills TDynamicsFilters.
    const char* label;
    QString oktmo = {}, kbkCode = {}, okvedText = {};
    QByteArray categoryCode = {}, statusCode = {};
};

// Matches as SQL LIKE does for patterns made of plain characters and underscores; a percent sign
// has no special meaning here. Each underscore takes exactly one character, so text and pattern
// must be of equal length.
bool Like(QStringView text, QStringView pattern)
{
    if (pattern.isEmpty())
        return text.isEmpty();
    return !text.isEmpty() && (pattern.front() == QLatin1Char('_') || pattern.front() == text.front()) &&
           Like(text.mid(1), pattern.mid(1));
}

} // namespace

// The months are generated and loaded once for the whole suite, and the generator's own results
// are kept in static members. A test can then compare shown, which runs the real select, with
// expected, which adds up the generator's rows without any SQL.
class DynamicsTest : public DemoDbFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The base set-up comes first, because the load below connects to the database it
        // provides.
        DemoDbFixture::SetUpTestSuite();
        s_work = std::make_unique<QTemporaryDir>();
        // The load has a context of its own, which ends with this method.
        TDbContext ctx;
        ASSERT_TRUE(ConnectInstalled(ctx, s_work->filePath(QStringLiteral("app/")), databasePath()));
        // March is never loaded: its amount is 0 and April's is its whole sum.
        TGeneratedMonths loaded =
            GenerateAndLoadMonths(ctx, s_work->path(), {1, 2, 4, 5}, 40);
        s_months = std::move(loaded.months);
        s_resources = std::move(loaded.resources);
    }
    static void TearDownTestSuite()
    {
        s_work.reset();
        s_months.clear();
        VetlanDbFixture::TearDownTestSuite();
    }

    // The query folder is removed before the copy, so no file from the base set-up is left among
    // the installed ones.
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        // The runner reads the installed query files and their key.
        QDir(ctx.queryDir()).removeRecursively();
        CopyInstalledQueries(ctx.appPath);
        ASSERT_TRUE(InstallSqlDecryptor(ctx));
    }

    // A table name cannot be a bound parameter, so it is joined into the text; the code itself is
    // bound.
    QString idOfCode(const QString& table, const QString& code)
    {
        return queryValue(QStringLiteral("select ID from ") + table + QStringLiteral(" where CODE = ?"),
                          {code})
            .toString();
    }
    QString nameOf(const QString& oktmo)
    {
        return queryValue(
                   QStringLiteral("select first 1 NAME from BUDGET_RECIPIENT_TBL where OKTMO_CODE = ?"),
                   {oktmo})
            .toString();
    }

    // Runs the select and keys its rows by territory code. A null amount is read as 0, and two
    // rows with the same code would end as the later one.
    TShown shown(const TDynamicsFilters& filters)
    {
        fb::DataSet ds;
        OpenDynamics(ctx, ds, DynamicsSelect(ctx, filters));
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function
        // returning a map does not allow.
        EXPECT_TRUE(ds.isActive());
        EXPECT_EQ(ds.fieldCount(), 19);
        TShown rows;
        for (int row = 0; row < ds.totalRowCount(); ++row) {
            TShownRow& r = rows[ds.rowValue(row, 0).toString()];
            r.name = ds.rowValue(row, 1).toString();
            // The offset of 2 skips the code and the name.
            for (int i = 0; i < 17; ++i)
                r.amounts[i] = ds.rowValue(row, i + 2).isNull() ? 0 : ds.rowValue(row, i + 2).toAmount();
        }
        return rows;
    }

    // Works out the result from the generator's rows: filters them, adds up the cumulative sums of
    // the wanted slot per territory and month, and leaves the split into months to FromCumulative.
    TShown expected(const TDynamicsCase& c, int slot)
    {
        std::map<QString, std::array<std::int64_t, 12>> sums;
        std::map<QString, bool> any;
        const QString mask = c.kbkCode.isEmpty() ? QString() : KbkMaskOfCode(c.kbkCode);
        for (const auto& [month, result] : s_months)
            for (const taxgen::TExpectedRow& row : result.Rows) {
                const QString oktmo = S(row.Key.Oktmo);
                // The first six characters name the district. For 65 602 402 this keeps all rows
                // beginning with 65 602, not just those of that settlement.
                if (!c.oktmo.isEmpty() && oktmo.left(6) != c.oktmo.left(6))
                    continue;
                if (!mask.isEmpty() && !Like(S(row.Key.Kbk), mask))
                    continue;
                if (!c.okvedText.isEmpty() && !S(row.Key.Okved).startsWith(c.okvedText))
                    continue;
                if (!c.categoryCode.isEmpty() && row.Key.Category != c.categoryCode)
                    continue;
                if (!c.statusCode.isEmpty() && row.Key.Status != c.statusCode)
                    continue;
                // Skipped before the map is touched, so a territory with nothing but zeros gets no
                // entry and no row.
                if (row.Sums[slot] == 0)
                    continue;
                // With no territory filter the rows are gathered by district, such as 65 601; with
                // one, each full settlement code has its own row.
                const QString key = c.oktmo.isEmpty() ? oktmo.left(6) : oktmo;
                // Many generated rows fall on the same territory and month, so they are added; the
                // month number starts at 1 and the array at 0.
                sums[key][month - 1] += row.Sums[slot];
            }
        TShown rows;
        for (const auto& [key, m] : sums) {
            TShownRow& r = rows[key];
            r.amounts = FromCumulative(m);
            // With a territory filter the key is a full code and is looked up as it is. Otherwise
            // 65 601 is completed to 65 601 000, while a key whose fifth and sixth characters are
            // 00, such as 65 600, is expected to have no name.
            r.name = !c.oktmo.isEmpty()                     ? nameOf(key)
                     : key.mid(4, 2) == QLatin1String("00") ? QString()
                                                            : nameOf(key + QStringLiteral(" 000"));
        }
        return rows;
    }

    static inline std::unique_ptr<QTemporaryDir> s_work;
    // Keyed by month number from 1, as is the map of resource IDs below. Only loaded months are
    // needed here, since expected starts each territory with twelve zeros.
    static inline std::map<int, taxgen::TResult> s_months;
    static inline std::map<int, QString> s_resources;
};

// Compares the select with the generator's rows for two indicators under six filter sets, twelve
// comparisons in all.
TEST_F(DynamicsTest, EachTerritoryHasItsMonthsQuartersAndYearFromTheCumulativeMonths)
{
    // A content row of January in a district with no other rows, once with no amount and once with 0:
    // neither may bring the district in.
    const QString district = QStringLiteral("65 799 000");
    execSql(QStringLiteral("insert into BUDGET_RECIPIENT_TBL (OKTMO_CODE, NAME) values (?, 'Пустой округ')"),
            {district});
    // The default Value binds a null and the other binds 0, so both kinds of empty content row are
    // present.
    for (const fb::Value& amount : {fb::Value(), fb::Value(0)})
        execSql(
            QStringLiteral(
                "insert into CONTENTS_TBL (RESOURCE_ID, KBK_ID, BUDGET_RECIPIENT_ID, C30100) "
                "select cast(? as char(32)), (select first 1 ID from KBK_TBL), ID, cast(? as numeric(18, 4)) "
                "from BUDGET_RECIPIENT_TBL "
                "where OKTMO_CODE = ?"),
            {s_resources[1], amount, district});

    const std::vector<TDynamicsCase> cases = {
        {"no filter"},
        {"the settlements of a district", QStringLiteral("65 601 000")},
        {"the settlements of the district of a settlement", QStringLiteral("65 602 402")},
        {"a КБК group", {}, QStringLiteral("18210100000000000000")},
        {"ОКВЭД codes beginning with the text", {}, {}, QStringLiteral("47")},
        {"a category and a status", {}, {}, {}, "2", "3"},
    };
    for (const char* code : {"30100", "40100"})
        for (const TDynamicsCase& c : cases) {
            // Names the indicator and the filter set in any failure message of this round.
            SCOPED_TRACE(std::string(code) + ", " + c.label);
            TDynamicsFilters filters{QStringLiteral("2024"), QString::fromLatin1(code)};
            filters.OktmoCode = c.oktmo;
            filters.OkvedText = c.okvedText;
            // The filters take IDs, so the codes of the case are looked up here; an unset code
            // leaves its filter empty.
            if (!c.kbkCode.isEmpty())
                filters.KbkId = idOfCode(QStringLiteral("KBK_TBL"), c.kbkCode);
            if (!c.categoryCode.isEmpty())
                filters.CategoryId = idOfCode(QStringLiteral("TAXPAYER_CATEGORY_TBL"), S(c.categoryCode));
            if (!c.statusCode.isEmpty())
                filters.StatusId = idOfCode(QStringLiteral("TAXPAYER_STATUS_TBL"), S(c.statusCode));
            const TShown rows = shown(filters);
            EXPECT_EQ(rows, expected(c, IndicatorSlot(QByteArrayView(code))));
            // Two empty maps would also be equal, so the comparison alone would not show that the
            // filter matched anything.
            EXPECT_FALSE(rows.empty());
            // Without a territory filter the keys are six characters long, so the empty district
            // would appear as 65 799.
            EXPECT_FALSE(rows.count(district.left(6)));
        }
    // Another year has no rows.
    EXPECT_TRUE(shown({QStringLiteral("2023"), QStringLiteral("30100")}).empty());
}

TEST_F(DynamicsTest, TheTitlesComeWholeAndOnlyAnIndicatorNamesAColumn)
{
    fb::DataSet ds;
    OpenDynamics(ctx, ds, DynamicsSelect(ctx, {QStringLiteral("2024"), QStringLiteral("30100")}));
    ASSERT_TRUE(ds.isActive());
    // The names are read from the opened data set, so a heading cut short on its way through the
    // database would show here.
    QStringList names;
    for (int f = 0; f < ds.fieldCount(); ++f)
        names << ds.field(f).name;
    EXPECT_EQ(names, DynamicsTitles(QStringLiteral("30100")));

    // The code selects a column and cannot be a bound value, so it has to be a known indicator.
    // The cases are an unknown number, a name that is no indicator, text running on after a valid
    // code, and nothing at all.
    for (const char* code : {"99999", "PAY_COUNT", "30100, RDB$DB_KEY", ""})
        EXPECT_THROW(DynamicsSelect(ctx, {QStringLiteral("2024"), QString::fromLatin1(code)}), EVetlan)
            << code;
    EXPECT_THROW(DynamicsSelect(ctx, {QStringLiteral("1950"), QStringLiteral("30100")}), EVetlan);
}

// The conditions stand in a fixed order, each with its own bound value.
TEST_F(DynamicsTest, EveryFilterIsABoundValueInItsOwnPlace)
{
    const QString kbk = idOfCode(QStringLiteral("KBK_TBL"), QStringLiteral("18210102010010000110"));
    ASSERT_FALSE(kbk.isEmpty());
    // The members are year, indicator, КБК, territory, category, status and ОКВЭД text, which is
    // not the order in which they are bound.
    TDynamicsFilters all{QStringLiteral("2024"),       QStringLiteral("30100"), kbk,
                         QStringLiteral("65 601 404"), QStringLiteral("7"),     QStringLiteral("8"),
                         QStringLiteral("47'1")};
    const TDynamicsSelect s = DynamicsSelect(ctx, all);
    // Seven filters give six parameters, because the indicator names a column. The year comes
    // first in the filters and is bound last.
    ASSERT_EQ(s.Params.size(), 6u);
    // The КБК is given by ID but bound as a mask of its code: the first 13 of 20 characters are
    // kept and the last 7 may be anything.
    EXPECT_EQ(s.Params[0].toString(), QStringLiteral("1821010201001_______"));
    // The settlement 65 601 404 widens to every code of its district.
    EXPECT_EQ(s.Params[1].toString(), QStringLiteral("65 601 ___"));
    EXPECT_EQ(s.Params[2].toString(), QStringLiteral("7"));
    EXPECT_EQ(s.Params[3].toString(), QStringLiteral("8"));
    // The quote inside the text arrives unchanged as a parameter, and the check on Sql below shows
    // that the text was not joined into the statement.
    EXPECT_EQ(s.Params[4].toString(), QStringLiteral("47'1"));
    EXPECT_EQ(s.Params[5].toString(), QStringLiteral("2024"));
    EXPECT_FALSE(s.Sql.contains(QStringLiteral("47'1")));
    const QStringList order = {QStringLiteral("KBK_ID"),
                               QStringLiteral("b.OKTMO_CODE like"),
                               QStringLiteral("TAXPAYER_CATEGORY_ID"),
                               QStringLiteral("TAXPAYER_STATUS_ID"),
                               QStringLiteral("starting with"),
                               QStringLiteral("FOR_YEAR")};
    // The search starts at the where clause, since names such as FOR_YEAR may also stand earlier
    // in the statement.
    const qsizetype where = s.Sql.indexOf(QStringLiteral("where"));
    qsizetype at = where;
    for (const QString& part : order) {
        const qsizetype next = s.Sql.indexOf(part, where);
        // A part that is missing gives -1 and fails here too, not only one that is out of order.
        EXPECT_GT(next, at) << part.toStdString();
        at = next;
    }
    // Opening the select shows that the database accepts all six parameters together.
    fb::DataSet ds;
    OpenDynamics(ctx, ds, s);
    EXPECT_TRUE(ds.isActive());
    // An ID that no КБК row has is refused, not treated as a filter that is not set.
    EXPECT_THROW(
        DynamicsSelect(ctx, {QStringLiteral("2024"), QStringLiteral("30100"), QStringLiteral("999999")}),
        EVetlan);
}

// The runner prints the window's rows, per district and per settlement of a district.
TEST_F(DynamicsTest, TheRunnerPrintsTheRowsOfTheSelect)
{
    // The empty string runs the select without a territory and expects one line per district; the
    // second value asks for the settlements of one district.
    for (const QString& district : {QString(), QStringLiteral("65 601 000")}) {
        SCOPED_TRACE(district.toStdString());
        TDynamicsFilters filters{QStringLiteral("2024"), QStringLiteral("30100")};
        filters.OktmoCode = district;
        std::vector<QStringList> meant;
        {
            // The inner block closes the data set before the database is disconnected below.
            fb::DataSet ds;
            OpenDynamics(ctx, ds, DynamicsSelect(ctx, filters));
            // With no rows the comparison would come down to the heading line alone.
            ASSERT_GT(ds.totalRowCount(), 0);
            meant.push_back(DynamicsTitles(filters.IndicatorCode));
            for (int row = 0; row < ds.totalRowCount(); ++row) {
                QStringList line;
                for (int f = 0; f < ds.fieldCount(); ++f)
                    line << ds.rowValue(row, f).toString();
                meant.push_back(line);
            }
        }
        ctx.fibdbVetlan.disconnect(); // the embedded engine lets one process at a time have the file
        QStringList args{QStringLiteral("--database"), databasePath(),
                         QStringLiteral("--app"),      ctx.appPath,
                         QStringLiteral("--dynamics"), QStringLiteral("--year"),
                         QStringLiteral("2024"),       QStringLiteral("--indicator"),
                         QStringLiteral("30100")};
        if (!district.isEmpty())
            args << QStringLiteral("--oktmo") << district;
        QProcess runner;
        runner.start(QStringLiteral(VETLAN_SVOD_TOOL), args);
        // False when the runner could not be started or is still working after 60 seconds.
        ASSERT_TRUE(runner.waitForFinished(60000));
        ASSERT_EQ(runner.exitCode(), 0) << runner.readAllStandardError().toStdString();
        std::vector<QStringList> printed;
        // Skipping empty parts drops the piece after the last line break, which would otherwise
        // count as one more row.
        for (const QString& line :
             QString::fromUtf8(runner.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            printed.push_back(CsvFields(line));
        EXPECT_EQ(printed, meant);
        // The next round reads its rows through ctx again, so the connection is restored.
        connect();
    }
    // An indicator that is none is refused as the command line's fault.
    ctx.fibdbVetlan.disconnect();
    QProcess runner;
    runner.start(QStringLiteral(VETLAN_SVOD_TOOL),
                 {QStringLiteral("--database"), databasePath(), QStringLiteral("--app"), ctx.appPath,
                  QStringLiteral("--dynamics"), QStringLiteral("--year"), QStringLiteral("2024"),
                  QStringLiteral("--indicator"), QStringLiteral("PAY_COUNT")});
    ASSERT_TRUE(runner.waitForFinished(60000));
    // A refused argument ends with 2, so a caller can tell it from the 0 of a finished run.
    EXPECT_EQ(runner.exitCode(), 2);
}

// The months of one district from its cumulative sums, in a year of its own: a month not loaded is 0 and
// the next takes its whole sum, a falling sum is a negative month, a January not loaded is 0 and
// February its whole sum.
TEST_F(DynamicsTest, AMonthIsItsSumLessTheMonthBefore)
{
    // One district with the sums stored for it and the amounts they must give. A month absent from
    // sums gets no content row.
    struct TCase
    {
        const char* district;
        std::map<int, int> sums; // cumulative, by month
        // In the order of the columns: three months and their quarter, four times over, then the
        // year.
        TAmounts shown;          // in whole units
    };
    // In the first case February is 150 - 100 = 50, March is 0, April takes its whole 180 and May
    // is 170 - 180 = -10, so the quarters are 150 and 170 and the year 320. In the second, January
    // is 0, February takes its whole 40 and March is 60 - 40 = 20, so the year is 60.
    const TCase cases[] = {
        {"65 781 000",
         {{1, 100}, {2, 150}, {4, 180}, {5, 170}},
         {100, 50, 0, 150, 180, -10, 0, 170, 0, 0, 0, 0, 0, 0, 0, 0, 320}},
        {"65 782 000", {{2, 40}, {3, 60}}, {0, 40, 20, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60}},
    };
    // A year apart from the generated 2024 keeps these rows and the loaded ones out of each
    // other's results.
    const QString year = QStringLiteral("2031");
    std::map<int, QString> resources;
    // All five months get a resource marked as loaded, March included; the gaps of the cases come
    // from content rows that are not inserted.
    for (int month = 1; month <= 5; ++month) {
        execSql(QStringLiteral("insert into RESOURCE_TBL (STATE_DATE, FOR_YEAR, FOR_MONTH, IS_LOADED) "
                               "values ('01.01.2031', 2031, ?, 1)"),
                {month});
        resources[month] = queryValue(QStringLiteral("select ID from RESOURCE_TBL where FOR_YEAR = 2031 and "
                                                     "FOR_MONTH = ?"),
                                      {month})
                               .toString();
    }
    for (const TCase& c : cases) {
        execSql(QStringLiteral("insert into BUDGET_RECIPIENT_TBL (OKTMO_CODE, NAME) values (?, 'Район')"),
                {QString::fromLatin1(c.district)});
        for (const auto& [month, sum] : c.sums)
            execSql(
                QStringLiteral("insert into CONTENTS_TBL (RESOURCE_ID, KBK_ID, BUDGET_RECIPIENT_ID, C30100) "
                               "select cast(? as char(32)), (select first 1 ID from KBK_TBL), ID, "
                               "cast(? as numeric(18, 4)) from BUDGET_RECIPIENT_TBL where OKTMO_CODE = ?"),
                {resources[month], sum, QString::fromLatin1(c.district)});
    }
    const TShown rows = shown({year, QStringLiteral("30100")});
    // Exactly the two districts may appear, so a row from the generated year would fail here.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.district);
        // No territory filter is set, so the key is the district part of the code, such as 65 781.
        const auto row = rows.find(QString::fromLatin1(c.district).left(6));
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->second.name, QStringLiteral("Район"));
        TAmounts meant = c.shown;
        // The cases are written in whole units and the amounts read back are in ten-thousandths,
        // so 320 is compared as 3200000.
        for (std::int64_t& a : meant)
            a *= 10000;
        EXPECT_EQ(row->second.amounts, meant);
    }
}
