#include "platform/grid/RowSort.h"

#include "ScratchDatabase.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Script.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <random>

namespace {

// Rows of every shape of column a list sorts by, drawn at random: few distinct texts of both cases and
// alphabets with empty and blank ones, mostly distinct texts, codes of digits and blanks, numbers with
// negatives and many equal values, numbers over the whole 64-bit range, reals with both zeros, dates,
// times, booleans, bytes; nulls in each.
class RowSortTest : public ::testing::Test
{
protected:
    static constexpr int kRows = 6000; // past the point where mostly distinct texts are no longer looked up

    ScratchDatabase s;
    fb::Transaction tra{s.db};
    fb::DataSet ds;

    void SetUp() override
    {
        tra.start();
        fb::runScript(
            tra, fb::splitScript(QStringLiteral(
                     "create table T (ID integer not null primary key, FEW varchar(10), MANY varchar(24),"
                     " CODE varchar(11), DOC varchar(12), AMOUNT numeric(18,4), BIG bigint, QTY integer,"
                     " RATE double precision, D date, TS timestamp, TM time, FLAG boolean,"
                     " RAW char(3) character set octets);"
                     "commit;")));
        std::mt19937 random(29);
        const auto pick = [&](const QStringList& pool) {
            return pool[int(random() % pool.size())];
        };
        const fb::Value null;
        const auto nullOr = [&](int oneIn, const fb::Value& v) -> const fb::Value& {
            return random() % oneIn == 0 ? null : v;
        };
        const QStringList few{"а", "А", "б", "Б", "b", "B", "", "  ", "ёж", "еж", "Еж", "a b"};
        const QString letters = QStringLiteral("абвгдеёжАБВabcXY 1");
        QStringList codes;
        for (int c = 0; c < 30; ++c) {
            QString code;
            for (int k = 0, length = int(random() % 11); k < length; ++k)
                code += QChar(u"0123456789 "[random() % 11]);
            codes << code;
        }
        const double reals[] = {-1.5, -0.0, 0.0, 2.25, 1e300, -1e-300};

        fb::Statement insert(s.db, tra);
        insert.prepare(QStringLiteral("insert into T values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            QString many;
            for (int k = 0, length = 3 + int(random() % 10); k < length; ++k)
                many += letters[int(random() % letters.size())];
            std::int64_t big = static_cast<std::int64_t>((std::uint64_t(random()) << 32) | random());
            if (i < 2) // both ends: a range no 64-bit rank can hold
                big = i == 0 ? std::numeric_limits<std::int64_t>::min()
                             : std::numeric_limits<std::int64_t>::max();
            const QDate day = QDate(2020, 1, 1).addDays(random() % 200);
            const QTime time = QTime::fromMSecsSinceStartOfDay(int(random() % 86'400'000));
            insert.setParam(0, i);
            insert.setParam(1, nullOr(12, pick(few)));
            insert.setParam(2, nullOr(20, many));
            insert.setParam(3, nullOr(10, pick(codes)));
            insert.setParam(4, QString::number((i * 7919) % 100'003));
            insert.setParam(5, nullOr(15, fb::Value::amount((int(random() % 101) - 50) * 12'345)));
            insert.setParam(6, nullOr(15, big));
            insert.setParam(7, nullOr(15, int(random() % 2'000'001) - 1'000'000));
            insert.setParam(8, nullOr(10, random() % 2 ? reals[random() % 6] : double(int(random())) / 7));
            insert.setParam(9, nullOr(10, day));
            insert.setParam(10, nullOr(10, QDateTime(day, time)));
            insert.setParam(11, nullOr(10, QTime::fromMSecsSinceStartOfDay(int(random() % 20) * 60'000)));
            insert.setParam(12, nullOr(5, random() % 2 == 0));
            insert.setParam(13, nullOr(8, fb::Value::bytes(QByteArray(3, char(random() % 4)))));
            insert.execute();
        }
        tra.commit();
        ds.setDatabase(s.db);
        ds.setTransaction(tra);
        ds.setSelectSql(QStringLiteral("select * from T order by ID"));
        ds.open();
        ASSERT_EQ(ds.totalRowCount(), kRows);
    }
};

} // namespace

// The sort puts rows where a stable sort by compareRows would, from any starting order of any subset.
TEST_F(RowSortTest, AgreesWithTheStableSortByValues)
{
    const QStringList fields{"FEW",  "MANY", "CODE", "DOC", "AMOUNT", "BIG", "QTY",
                             "RATE", "D",    "TS",   "TM",  "FLAG",   "RAW"};
    // "-" before a field: descending.
    std::vector<QStringList> cases;
    for (const QString& f : fields) {
        cases.push_back({f});
        cases.push_back({"-" + f});
    }
    const std::vector<QStringList> several{
        {"FEW", "MANY"},  // big runs, then texts mostly distinct
        {"-QTY", "MANY"}, // small runs, then the same texts
        {"FEW", "-CODE", "AMOUNT"},
        {"-FLAG", "D", "-TM", "FEW"},
        {"AMOUNT", "-BIG", "RAW"}, // keys that cannot be ranked after one that can
        {"RAW", "-FEW", "RATE"},
        {"CODE", "TS"},
    };
    cases.insert(cases.end(), several.begin(), several.end());

    std::vector<int> all(kRows);
    std::iota(all.begin(), all.end(), 0);
    std::vector<int> scrambled; // every third row, backwards
    for (int r = kRows - 1; r >= 0; r -= 3)
        scrambled.push_back(r);

    for (const QStringList& c : cases) {
        std::vector<grid::FieldSort> keys;
        for (const QString& name : c) {
            const int field = ds.fieldIndex(name.startsWith(u'-') ? name.mid(1) : name);
            ASSERT_GE(field, 0) << name.toStdString();
            if (std::none_of(keys.begin(), keys.end(),
                             [&](const grid::FieldSort& k) { return k.field == field; }))
                keys.push_back({field, !name.startsWith(u'-')});
        }
        for (const std::vector<int>& start : {all, scrambled}) {
            std::vector<int> expected = start;
            std::sort(expected.begin(), expected.end());
            std::stable_sort(expected.begin(), expected.end(),
                             [&](int a, int b) { return grid::compareRows(ds, keys, a, b) < 0; });
            std::vector<int> sorted = start;
            grid::sortRows(ds, keys, sorted);
            ASSERT_EQ(sorted.size(), expected.size());
            const auto wrong = std::mismatch(sorted.begin(), sorted.end(), expected.begin());
            EXPECT_EQ(wrong.first, sorted.end())
                << c.join(u',').toStdString() << " over " << start.size() << " rows: row " << *wrong.first
                << " at place " << (wrong.first - sorted.begin()) << " where row " << *wrong.second
                << " belongs";
        }
    }
}
