// The summaries by КБК on months the generator wrote and the load put into a real database: every sum of
// every query against the generator's own rows that the query's filters cover, to the ten-thousandth.
#include "LoadedMonth.h"
#include "RunnerCsv.h"
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "analysis/uSvodFilters.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crypt.h"
#include "intake/uResource.h"
#include "platform/fb/DataSet.h"

#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <map>

namespace {

// SQL "like" with "_" and "%", as the queries use it.
bool Like(QStringView text, QStringView pattern)
{
    // An empty pattern matches only empty text. This is what ends the recursion, because the later
    // branches shorten the text or the pattern by one character per step.
    if (pattern.isEmpty())
        return text.isEmpty();
    // "%" is tried two ways: it stands for nothing and the rest of the pattern goes on here, or it
    // takes one character and stays in force. So "65 601 %" matches "65 601 404" by taking "404"
    // one character at a time until text and pattern are both used up.
    if (pattern.front() == QLatin1Char('%'))
        return Like(text, pattern.mid(1)) || (!text.isEmpty() && Like(text.mid(1), pattern));
    // Other pattern characters take exactly one character of text, so "0_" matches "01" but not
    // "0". The test for empty text must come first, since front() may not be called on an empty
    // view.
    return !text.isEmpty() && (pattern.front() == QLatin1Char('_') || pattern.front() == text.front()) &&
           Like(text.mid(1), pattern.mid(1));
}

// What one key adds up to. The shown side and the expected side are both built in this form and
// compared with ==, which also compares the set of slots: a slot holding 0 is not equal to a slot
// that is absent, so both sides must enter the same slots.
struct TTotals
{
    std::int64_t payCount = 0;
    // Sums are whole numbers of ten-thousandths, so 10.5 is held as 105000 and equality is exact,
    // with no rounding tolerance.
    std::map<int, std::int64_t> sums; // by indicator slot
    bool operator==(const TTotals&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print both sides when a
// comparison fails. It has to stay in the namespace of TTotals for that.
std::ostream& operator<<(std::ostream& out, const TTotals& t)
{
    out << "pay " << t.payCount;
    for (const auto& [slot, sum] : t.sums)
        out << ' ' << IndicatorCodes[slot].Code << '=' << sum;
    return out;
}

using TKeyed = std::map<QStringList, TTotals>;

// What each query groups by: its key columns, and the same key of a generator row; and, for a query
// that shows only some territories, which.
struct TQueryShape
{
    // The name does three jobs: it opens the query, finds the window the query belongs to through
    // SvodWindowOfQuery, and is passed to the runner on its command line.
    std::string name;
    // The order here must be the order in which key() returns its values, because the two lists
    // are compared as whole map keys.
    QStringList keyColumns;
    std::function<QStringList(const taxgen::TExpectedKey&)> key;
    // Empty means that the query shows every territory, so callers must test it before calling it:
    // calling an empty std::function throws.
    std::function<bool(const taxgen::TExpectedKey&)> covers = {};
    // When set, expected() compares just the first two digits of the territory, so a filter of "65
    // 000 000" keeps the rows whose code begins with "65". It also makes the big test pick its
    // region cases.
    bool regionWide = false; // the territory narrows it to its region only
};

// The generator keeps codes as bytes, while the data set and the masks use QString. Codes are
// converted here so that both sides compare as the same type.
QString S(const QByteArray& b)
{
    return QString::fromLatin1(b);
}

// The classifier's section of a code by the fixed ranges of its two-digit class; a code outside them
// (the "0" of a code not determined) is its own group.
QString Section(const QByteArray& code)
{
    struct TRange
    {
        // Both ends of a range belong to it, so {'C', 10, 33} takes 10 and 33 as well.
        char letter;
        int from, to;
    };
    static const TRange ranges[] = {{'A', 1, 3},   {'B', 5, 9},   {'C', 10, 33}, {'D', 35, 35}, {'E', 36, 39},
                                    {'F', 41, 43}, {'G', 45, 47}, {'H', 49, 53}, {'I', 55, 56}, {'J', 58, 63},
                                    {'K', 64, 66}, {'L', 68, 68}, {'M', 69, 75}, {'N', 77, 82}, {'O', 84, 84},
                                    {'P', 85, 85}, {'Q', 86, 88}, {'R', 90, 93}, {'S', 94, 96}, {'T', 97, 98},
                                    {'U', 99, 99}};
    const QByteArray head = code.left(2);
    // Stays false when the head is not two characters long or is not a number, and the loop then
    // matches no range. Without it the 0 that a failed conversion returns could not be told from a
    // real class.
    bool digits = false;
    const int okvedClass = head.size() == 2 ? head.toInt(&digits) : 0;
    // "10.71" has the head "10", which lies in 10 to 33 and gives "C"; "01" converts to 1 and
    // gives "A". Numbers that fall between ranges, such as 04 or 34, match nothing and leave the
    // loop.
    for (const TRange& r : ranges)
        if (digits && okvedClass >= r.from && okvedClass <= r.to)
            return QString(QLatin1Char(r.letter));
    // The code's first two characters stand as the group's name: "0" gives "0", "04" gives "04",
    // and an empty code gives an empty string.
    return S(head);
}

// Whether a code belongs to a group as a user names it: a section letter, or a class by its first two
// characters, which takes the class's own code and the codes under it.
bool InOkvedGroup(const QByteArray& code, const QString& group)
{
    // The letter test is needed as well as the length: the group "0" is also one character long,
    // but it names a code and has to go on to the comparison below.
    if (group.size() == 1 && group[0].isLetter())
        return Section(code) == group;
    // A longer group is cut to its class, so "10.7" becomes "10" and takes "10" and "10.71" alike.
    const QString okvedClass = group.left(2);
    // The dot keeps a short group from spreading: "0" takes the code "0" but not "01.11", which a
    // bare prefix test would let in.
    return S(code) == okvedClass || S(code).startsWith(okvedClass + QLatin1Char('.'));
}

// The value a key column shows for a generator row.
QString KeyOf(const QString& column, const taxgen::TExpectedKey& k)
{
    // The column titles must be spelled as the queries return them, since opened() looks the same
    // strings up in the data set. The map is built once and shared by later calls.
    static const std::map<QString, std::function<QString(const taxgen::TExpectedKey&)>> columns = {
        {QStringLiteral("Код дохода по БК"),
         [](const auto& k) {
             return S(k.Kbk);
         }},
        {QStringLiteral("Код МР или ГО по ОКТМО"),
         [](const auto& k) {
             // The first six characters are the region and the district with the space between
             // them, so "65 601 404" becomes "65 601 000", the district's own code.
             return S(k.Oktmo.left(6)) + QStringLiteral(" 000");
         }},
        {QStringLiteral("Код поселения по ОКТМО"),
         [](const auto& k) {
             return S(k.Oktmo);
         }},
        {QStringLiteral("ОКВЭД"),
         [](const auto& k) {
             return S(k.Okved);
         }},
        {QStringLiteral("Раздел ОКВЭД"),
         [](const auto& k) {
             return k.Okved.isEmpty() ? QString() : Section(k.Okved);
         }},
        {QStringLiteral("Класс ОКВЭД"),
         [](const auto& k) {
             // A code shorter than two characters is kept whole, so "0" is a class of its own here
             // too.
             return S(k.Okved.left(2));
         }},
        {QStringLiteral("Код статуса"),
         [](const auto& k) {
             return S(k.Status);
         }},
        {QStringLiteral("Код категории"),
         [](const auto& k) {
             return S(k.Category);
         }},
        {QStringLiteral("Группа КБК"),
         [](const auto& k) {
             // Three characters from the fourth on: "18210102010010000110" gives "101".
             return S(k.Kbk.mid(3, 3));
         }},
    };
    // at() throws for a title the map does not hold, so a shape with a new key column needs its
    // entry above first.
    return columns.at(column)(k);
}

// The table that drives the tests below: a query listed here is opened in process with a set of
// filters and also run through the command-line tool. It is built once, on the first call, and the
// returned reference stays valid for the rest of the run.
const std::vector<TQueryShape>& Shapes()
{
    static const QString kbk = QStringLiteral("Код дохода по БК"), okved = QStringLiteral("ОКВЭД"),
                         section = QStringLiteral("Раздел ОКВЭД"), okvedClass = QStringLiteral("Класс ОКВЭД");
    static const std::vector<TQueryShape> shapes = [] {
        // A query's key from its key columns alone.
        const auto byColumns = [](const char* name, const QStringList& columns,
                                  std::function<bool(const taxgen::TExpectedKey&)> covers = {}) {
            // The lambda holds its own copy of the column list. The shape is stored and called
            // long after the list passed in is gone, so a reference would dangle.
            return TQueryShape{name, columns,
                               [columns](const taxgen::TExpectedKey& k) {
                                   // The values are appended in the order of the columns, which
                                   // keeps the key in step with the column list it was made from.
                                   QStringList key;
                                   for (const QString& column : columns)
                                       key << KeyOf(column, k);
                                   return key;
                               },
                               std::move(covers)};
        };
        const QString status = QStringLiteral("Код статуса"), category = QStringLiteral("Код категории"),
                      district = QStringLiteral("Код МР или ГО по ОКТМО"),
                      settlement = QStringLiteral("Код поселения по ОКТМО"),
                      kbkGroup = QStringLiteral("Группа КБК");
        const auto territoryDigit = [](int position, char digit) {
            // Positions count from zero and include the spaces: in "65 601 404" position 3 is the
            // "6" of the district and position 7 the first "4" of the settlement. Both arguments
            // are captured by value because the returned function outlives this call.
            return [position, digit](const taxgen::TExpectedKey& k) {
                return k.Oktmo.mid(position, 1) == QByteArray(1, digit);
            };
        };
        std::vector<TQueryShape> shapes = {
            byColumns("CrossMRGO_KBK_Total", {district}),
            byColumns("CrossMRGO_KBK_Group", {district, kbkGroup}),
            byColumns("CrossMRGO_KBK_All", {district, kbk}),
            byColumns("CrossMRGO_OKVEDFields", {district, section}),
            byColumns("CrossMRGO_OKVEDSubFields", {district, okvedClass}),
            byColumns("CrossKBK_OKVEDFields", {kbk, section}),
            byColumns("CrossKBK_OKVEDSubFields", {kbk, okvedClass}),
            byColumns("CrossKBK_Statuses", {kbk, status}),
            byColumns("CrossKBK_Categories", {kbk, category}),
            byColumns("CrossPGS_KBK_Group", {district, settlement, kbkGroup}),
            byColumns("CrossPGS_KBK_Total", {district, settlement}),
            byColumns("CrossPGS_KBK_All", {district, settlement, kbk}),
            byColumns("CrossPGS_OKVEDFields", {district, settlement, section}),
            byColumns("CrossPGS_OKVEDSubFields", {district, settlement, okvedClass}),
            byColumns("CrossOKVEDFields_KBKMRGO", {section, kbk, district}),
            byColumns("CrossOKVEDSubFields_KBKMRGO", {okvedClass, kbk, district}),
            byColumns("CrossCategories_KBKMRGO", {category, kbk, district}),
            byColumns("CrossOKVED_KBKMRGO", {okved, kbk, district}),
            byColumns("SvodChargeEnterMRGO_KBK_Svod", {kbk, district}),
            byColumns("SvodChargeEnterMRGO_KBK_Ex_Svod", {kbk, district, settlement}),
            byColumns("SvodChargeEnterR_OKVED_MRGO", {section, district}),
            byColumns("SvodChargeEnterR_OKVED_MRGO_Ex", {section, district, settlement}),
            byColumns("SvodTaxStatusMRGO", {status, district}),
            byColumns("SvodTaxStatusMRGO_Ex", {status, district, settlement}),
            byColumns("SvodTaxCategoryMRGO", {category, district}),
            byColumns("SvodEnterRatingKBK", {kbk}),
            byColumns("SvodEnterRatingMRGO_KBK", {kbk, district}),
            byColumns("SvodEnterRatingOKVEDField", {section}),
            byColumns("SvodEnterRatingMRGO_OKVEDField", {section, district}),
            byColumns("SvodChargeEnterOKVED", {okved}),
            byColumns("SvodMonitoringOKVED", {okved}),
            byColumns("SvodChargeEnterR_OKVED", {section}),
            byColumns("SvodChargeEnterPR_OKVED", {section, okvedClass}),
            byColumns("SvodChargeEnterR_OKVED_R", {section, okved}),
            byColumns("SvodChargeEnterR_OKVED_KBK_R", {section, kbk}),
            byColumns("SvodChargeEnterR_OKVED_Status_R", {section, status}),
            byColumns("SvodChargeEnterR_OKVED_Category_R", {section, category}),
            byColumns("SvodChargeEnterR_OKVED_PR", {okvedClass, okved}),
            byColumns("SvodChargeEnterR_OKVED_KBK_PR", {okvedClass, kbk}),
            byColumns("SvodChargeEnterR_OKVED_Status_PR", {okvedClass, status}),
            byColumns("SvodChargeEnterR_OKVED_Category_PR", {okvedClass, category}),
            byColumns("SvodChargeEnterOKVED_KBK", {okved, kbk}),
            byColumns("SvodChargeEnterOKVED_MRGO", {district}),
            byColumns("SvodChargeEnterR_OKVED_MRGO_R", {section, district}),
            byColumns("SvodChargeEnterR_OKVED_MRGO_PR", {okvedClass, district}),
            byColumns("SvodStatus_MO_Full", {status}),
            byColumns("SvodStatus_MO_KBK_Full", {status, kbk}),
            byColumns("SvodStatus_MO_R_OKVED_Full", {status, section}),
            byColumns("SvodStatus_MO_PR_OKVED_Full", {status, section, okvedClass}),
            byColumns("SvodMonitoringStatus", {status}),
            byColumns("SvodCategory_MO_Full", {category}),
            byColumns("SvodCategory_MO_KBK_Full", {category, kbk}),
            byColumns("SvodCategory_MO_R_OKVED_Full", {category, section}),
            byColumns("SvodCategory_MO_PR_OKVED_Full", {category, section, okvedClass}),
            byColumns("SvodMonitoringCategory", {category}),
            byColumns("SvodTaxCategoryMRGO_Ex", {district, settlement, category}),
            // Over the whole region of the territory: municipal districts, city districts, urban settlements.
            byColumns("SvodMonitoringMR", {district}, territoryDigit(3, '6')),
            byColumns("SvodMonitoringGO", {district}, territoryDigit(3, '7')),
            byColumns("SvodMonitoringGP", {district, settlement}, territoryDigit(7, '1')),
            {"SvodChargeEnterKBK",
             {kbk},
             [](const auto& k) {
                 // This shape and those after it spell their key out by hand instead of going
                 // through KeyOf. The values must then be kept in the order of the column list by
                 // hand as well.
                 return QStringList{S(k.Kbk)};
             }},
            {"SvodMonitoringKBK",
             {kbk},
             [](const auto& k) {
                 return QStringList{S(k.Kbk)};
             }},
            {"SvodChargeEnterMRGO_KBK",
             {QStringLiteral("Код МР или ГО по ОКТМО")},
             [](const auto& k) {
                 return QStringList{S(k.Oktmo.left(6)) + QStringLiteral(" 000")};
             }},
            {"SvodChargeEnterMRGO_KBK_Ex",
             {QStringLiteral("Код МР или ГО по ОКТМО"), QStringLiteral("Код поселения по ОКТМО")},
             [](const auto& k) {
                 return QStringList{S(k.Oktmo.left(6)) + QStringLiteral(" 000"), S(k.Oktmo)};
             }},
            {"SvodChargeEnterKBK_OKVED",
             {kbk, okved},
             [](const auto& k) {
                 return QStringList{S(k.Kbk), S(k.Okved)};
             }},
            {"SvodChargeEnterKBK_Status",
             {kbk, QStringLiteral("Код статуса")},
             [](const auto& k) {
                 return QStringList{S(k.Kbk), S(k.Status)};
             }},
            {"SvodChargeEnterKBK_Category",
             {kbk, QStringLiteral("Код категории")},
             [](const auto& k) {
                 return QStringList{S(k.Kbk), S(k.Category)};
             }},
            {"SvodChargeEnterKBK_R_OKVED",
             {kbk, section},
             [](const auto& k) {
                 return QStringList{S(k.Kbk), k.Okved.isEmpty() ? QString() : Section(k.Okved)};
             }},
            {"SvodChargeEnterKBK_PR_OKVED",
             {kbk, section, okvedClass},
             [](const auto& k) {
                 return QStringList{S(k.Kbk), k.Okved.isEmpty() ? QString() : Section(k.Okved),
                                    S(k.Okved.left(2))};
             }},
            {"SvodChargeEnterKBK_OKVED_R",
             {kbk, section, okved},
             [](const auto& k) {
                 return QStringList{S(k.Kbk), k.Okved.isEmpty() ? QString() : Section(k.Okved), S(k.Okved)};
             }},
            {"SvodChargeEnterKBK_OKVED_PR",
             {kbk, okvedClass, okved},
             [](const auto& k) {
                 return QStringList{S(k.Kbk), S(k.Okved.left(2)), S(k.Okved)};
             }},
            {"SvodMonitoringSP",
             {QStringLiteral("Код МР или ГО по ОКТМО"), QStringLiteral("Код поселения по ОКТМО"), kbk},
             [](const auto& k) {
                 return QStringList{S(k.Oktmo.left(6)) + QStringLiteral(" 000"), S(k.Oktmo), S(k.Kbk)};
             },
             // Rural settlements only.
             [](const auto& k) {
                 // Position 7 is the first digit of the settlement part, so "65 601 404" is
                 // covered while "65 601 101" and the district's own "65 601 000" are not.
                 return k.Oktmo.mid(7, 1) == "4";
             }},
        };
        // The structures and the debts group as the charges and receipts do.
        for (const char* kind : {"ChargeStructure", "EnterStructure", "Debts"})
            for (const char* suffix : {"KBK", "MRGO_KBK", "KBK_OKVED", "MRGO_KBK_Ex"})
                for (const TQueryShape& shape : std::vector(shapes))
                    if (shape.name == std::string("SvodChargeEnter") + suffix) {
                        // The loop walks a copy of the list because push_back may move the
                        // vector's elements and would invalidate a reference into it. The three
                        // kinds and four endings add twelve shapes, for instance "SvodDebtsKBK"
                        // with the key of "SvodChargeEnterKBK".
                        shapes.push_back(shape);
                        shapes.back().name = std::string("Svod") + kind + suffix;
                    }
        // Set by name once the list is complete, because the constructors above leave the flag at
        // its default of false.
        for (TQueryShape& shape : shapes)
            shape.regionWide = shape.name == "SvodMonitoringMR" || shape.name == "SvodMonitoringGO" ||
                               shape.name == "SvodMonitoringGP";
        return shapes;
    }();
    return shapes;
}

// A filter set as a user would give it: codes, not IDs.
struct TFilterCase
{
    // Shown in the trace of a failure, next to the name of the query.
    const char* label;
    // An empty string means no filter of that kind. The income code is given as a code and turned
    // into an ID for the query, while the expected side makes a mask from the same code.
    QString kbkCode, oktmo, okvedGroup;
    // A case may fill in all three. The test then clears those that the query's window does not
    // filter by, so one case can serve three kinds of window.
    QByteArray statusCode = {}, categoryCode = {}, okvedCode = {};
};

// A month known from both sides: the ID under which the database holds it, and the generator's
// rows from which the expected sums are worked out.
struct TLoadedMonth
{
    QString resourceId;
    taxgen::TResult rows;
    // False for a month loaded without detail. expected() then blanks the three taxpayer fields of
    // the rows before it filters and groups them.
    bool detailed = true;
};

} // namespace

// Loads two months once for the whole suite, since generating and loading is the slow part, and
// keeps them in static members that the tests read. A test compares what a query shows, in process
// through opened() or printed by the runner, with sums over the generator's rows for the same
// month.
class SvodQueriesTest : public DemoDbFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The base set-up comes first because the connection below is made to databasePath().
        DemoDbFixture::SetUpTestSuite();
        s_work = std::make_unique<QTemporaryDir>();
        // A context for loading alone. It ends with this function, and the tests work through the
        // fixture's own ctx.
        TDbContext ctx;
        // A failed assertion returns from this function, so both months would stay empty and the
        // tests would have nothing to compare.
        ASSERT_TRUE(ConnectInstalled(ctx, s_work->filePath(QStringLiteral("app/")), databasePath()));
        // Both months go into the same database under resource IDs of their own. A query that
        // ignored its resource would therefore add the other month's rows and miss the expected
        // sums.
        s_detailed = loadMonth(ctx, 2, 11, true);
        s_plain = loadMonth(ctx, 3, 12, false);
    }
    static void TearDownTestSuite()
    {
        // Deletes the folder of generated files here, at a known point, instead of when static
        // objects are destroyed at the end of the program.
        s_work.reset();
        VetlanDbFixture::TearDownTestSuite();
    }

    // A month generated into a folder of its own, registered and loaded; without detail the load keeps
    // no ОКВЭД, category or status.
    static TLoadedMonth loadMonth(TDbContext& ctx, int month, std::uint64_t seed, bool detailed)
    {
        taxgen::TOptions options;
        options.Files = 2;
        options.Documents = 600;
        options.Seed = seed;
        options.Month = month;
        // The month number is part of the folder's name, "m2" or "m3", so two loads into the same
        // work folder do not mix their files.
        TGeneratedMonth generated =
            GenerateAndLoadMonth(ctx, s_work->filePath(QStringLiteral("m%1").arg(month)), options, detailed);
        // The rows are moved out of the local result, which is not used again, so the whole month
        // is not copied.
        return {generated.resourceId, std::move(generated.month), detailed};
    }

    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        // The folder is emptied before the copy so that it holds just the queries copied next,
        // with no leftovers among them.
        QDir(ctx.queryDir()).removeRecursively();
        CopyInstalledQueries(ctx.appPath);
        ASSERT_TRUE(InstallSqlDecryptor(ctx));
    }

    QString idOfCode(const QString& table, const QByteArray& code)
    {
        // A table name cannot be a bound parameter, so it is joined into the text, and the callers
        // here pass fixed names. The code itself is bound.
        return queryValue(QStringLiteral("select ID from ") + table + QStringLiteral(" where CODE = ?"),
                          {QString::fromLatin1(code)})
            .toString();
    }

    QString kbkId(const QString& code)
    {
        return queryValue(QStringLiteral("select ID from KBK_TBL where CODE = ?"), {code}).toString();
    }

    // The rows of the query as the window opens it, summed by the query's key.
    TKeyed opened(const TQueryShape& shape, const TSvodFilters& filters)
    {
        // Opens one query the way its window would and turns its rows into keyed totals. It
        // returns a value, so it can use EXPECT but not ASSERT, and it therefore has to carry on
        // sensibly after a failed check.
        fb::DataSet svod;
        const QString name = QString::fromStdString(shape.name);
        const std::optional<TSvodWindow> window = SvodWindowOfQuery(name);
        EXPECT_TRUE(window.has_value());
        // The window decides how the filters become query parameters: SvodParamsOf gives the
        // function for that window, which is then called with the context and the filters. The
        // fallback to KBK merely lets the call go ahead when the check above has already failed.
        OpenNamedDataSet(ctx, svod, name, SvodParamsOf(window.value_or(TSvodWindow::KBK))(ctx, filters),
                         true);
        EXPECT_TRUE(svod.isActive());
        std::vector<int> keyFields;
        for (const QString& column : shape.keyColumns) {
            // The index is kept even when the column is not found, so that positions in keyFields
            // still match those in keyColumns.
            keyFields.push_back(svod.fieldIndex(column));
            EXPECT_GE(keyFields.back(), 0) << column.toStdString();
        }
        const int payField = svod.fieldIndex(QStringLiteral("Количество платежей"));
        EXPECT_GE(payField, 0);
        TKeyed keyed;
        for (int row = 0; row < svod.totalRowCount(); ++row) {
            QStringList key;
            // A column that was not found gives an empty part. The key keeps its length and
            // rowValue is not called with a negative index.
            for (int f : keyFields)
                key << (f >= 0 ? svod.rowValue(row, f).toString() : QString());
            // Must come before keyed[key], which creates the entry. A repeated key would mean the
            // query had split a group, and the second row would silently overwrite the first in
            // the map.
            EXPECT_FALSE(keyed.count(key))
                << "a key shows twice: " << key.join(QLatin1Char('/')).toStdString();
            TTotals& totals = keyed[key];
            // A null count is read as 0, to be comparable with the generator's sums, which start
            // from 0.
            totals.payCount =
                svod.rowValue(row, payField).isNull() ? 0 : svod.rowValue(row, payField).toInt64();
            // Key and text columns have no indicator slot and are passed over. A null sum is still
            // entered, as 0, so each row of the result ends up with the same set of slots.
            for (int f = 0; f < svod.fieldCount(); ++f)
                if (const int slot = IndicatorSlot(svod.field(f).name); slot >= 0)
                    totals.sums[slot] = svod.rowValue(row, f).isNull() ? 0 : svod.rowValue(row, f).toAmount();
        }
        return keyed;
    }

    // The generator's rows under the same filters, summed by the same key, over the columns the query shows.
    static TKeyed expected(const TQueryShape& shape, const TLoadedMonth& month, const TFilterCase& filter,
                           const TKeyed& shownColumnsFrom)
    {
        // The first row is enough to learn the columns, since opened() enters the same slots for
        // each row. With no rows shown the list stays empty, but any expected key still makes the
        // two maps differ.
        std::vector<int> shownSlots;
        if (!shownColumnsFrom.empty())
            for (const auto& [slot, sum] : shownColumnsFrom.begin()->second.sums)
                shownSlots.push_back(slot);
        const QString kbkMask = filter.kbkCode.isEmpty() ? QString() : KbkMaskOfCode(filter.kbkCode);
        // The window by ОКТМО widens a territory to the settlements of its district, while the
        // others match it at the level at which it was given. The mask has to be chosen by the
        // query's window, or the expected rows would cover a different area from the one shown.
        const QString oktmoMask =
            filter.oktmo.isEmpty() ? QString()
            : SvodWindowOfQuery(QString::fromStdString(shape.name)) == TSvodWindow::OKTMO
                ? DistrictSettlementsMask(filter.oktmo)
                : OktmoLevelMask(filter.oktmo);
        TKeyed keyed;
        // Taken by value on purpose: the key may be blanked below, and the month's rows are shared
        // by the cases that follow.
        for (taxgen::TExpectedRow row : month.rows.Rows) {
            // Comes before the filters and the grouping, because the database holds no such
            // details for this month. Rows that differed just in them now fall under one key and
            // are added together.
            if (!month.detailed)
                row.Key.Okved = row.Key.Category = row.Key.Status = {};
            if (!kbkMask.isEmpty() && !Like(S(row.Key.Kbk), kbkMask))
                continue;
            // A region-wide query compares two digits and ignores the mask: "65 601 404" passes a
            // filter of "65 000 000" because both begin with "65".
            if (!oktmoMask.isEmpty() &&
                !(shape.regionWide ? row.Key.Oktmo.left(2) == filter.oktmo.left(2).toLatin1()
                                   : Like(S(row.Key.Oktmo), oktmoMask)))
                continue;
            if (!filter.okvedCode.isEmpty() && row.Key.Okved != filter.okvedCode)
                continue;
            if (!filter.statusCode.isEmpty() && row.Key.Status != filter.statusCode)
                continue;
            if (!filter.categoryCode.isEmpty() && row.Key.Category != filter.categoryCode)
                continue;
            if (!filter.okvedGroup.isEmpty() && !InOkvedGroup(row.Key.Okved, filter.okvedGroup))
                continue;
            // The query's own restriction is applied on top of the user's filters, so a row has to
            // pass both.
            if (shape.covers && !shape.covers(row.Key))
                continue;
            TTotals& totals = keyed[shape.key(row.Key)];
            totals.payCount += row.PayCount;
            // operator[] starts a new slot at 0, so a column whose sums are all zero is entered
            // here as well and matches the shown side.
            for (int slot : shownSlots)
                totals.sums[slot] += row.Sums[slot];
        }
        return keyed;
    }

    static inline std::unique_ptr<QTemporaryDir> s_work;
    // Filled in SetUpTestSuite, the first with detail and the second without.
    static inline TLoadedMonth s_detailed, s_plain;
};

// Crosses the shapes with the two months and with the filter cases that suit the query's window.
// For each combination the filters are built twice, as IDs and codes for the query and as masks
// and comparisons for the generator's rows.
TEST_F(SvodQueriesTest, EveryQuerySumsTheContentRowsItsFiltersCover)
{
    const std::vector<TFilterCase> detailedCases = {
        {"no filter", {}, {}, {}},
        {"region", {}, QStringLiteral("65 000 000"), {}},
        {"district", {}, QStringLiteral("65 601 000"), {}},
        {"rural settlements of the district", {}, QStringLiteral("65 601 400"), {}},
        {"settlement", {}, QStringLiteral("65 601 404"), {}},
        {"one КБК", QStringLiteral("18210102010010000110"), {}, {}},
        {"group КБК in a district", QStringLiteral("18210100000000000000"), QStringLiteral("65 601 000"), {}},
        {"ОКВЭД section", {}, {}, QStringLiteral("A")},
        {"ОКВЭД class", {}, {}, QStringLiteral("01")},
        {"ОКВЭД class in a district, given longer", {}, QStringLiteral("65 601 000"), QStringLiteral("10.7")},
        {"ОКВЭД not determined", {}, {}, QStringLiteral("0")},
    };
    const std::vector<TFilterCase> plainCases = {
        {"no filter", {}, {}, {}},
        {"district", {}, QStringLiteral("65 601 000"), {}},
        {"group КБК", QStringLiteral("18210100000000000000"), {}, {}},
    };
    // The window by ОКТМО takes a district, given by its own code or by one of its settlements.
    const std::vector<TFilterCase> districtCases = {
        {"no filter", {}, {}, {}},
        {"district", {}, QStringLiteral("65 601 000"), {}},
        {"district of a settlement", {}, QStringLiteral("65 602 402"), {}},
    };
    // The windows by taxpayers and by ОКВЭД filter by territory, ОКВЭД group, and their own status,
    // category or code; a territory cleared with a group kept sends the group alone.
    const std::vector<TFilterCase> ownCases = {
        {"no filter", {}, {}, {}},
        {"region", {}, QStringLiteral("65 000 000"), {}},
        {"district", {}, QStringLiteral("65 601 000"), {}},
        {"settlement", {}, QStringLiteral("65 601 404"), {}},
        {"ОКВЭД section", {}, {}, QStringLiteral("A")},
        {"ОКВЭД class in a district", {}, QStringLiteral("65 601 000"), QStringLiteral("01")},
        {"their own one", {}, {}, {}, "2", "2", "10.71"},
        {"their own one in a district", {}, QStringLiteral("65 602 000"), {}, "3", "1", "47.11"},
    };
    const std::vector<TFilterCase> plainTaxpayerCases = {
        {"no filter", {}, {}, {}},
        {"district", {}, QStringLiteral("65 601 000"), {}},
    };
    // The selections over the region's districts are given the login's territory, or none.
    const std::vector<TFilterCase> regionCases = {
        {"no filter", {}, {}, {}},
        {"region", {}, QStringLiteral("65 000 000"), {}},
    };
    const std::vector<TFilterCase> noFilter = {{"no filter", {}, {}, {}}};
    // The return type is written out so that the lambda gives a reference to one of the lists
    // above. Left to deduction it would return a copy of the list.
    const auto casesOf = [&](const TQueryShape& shape, bool detailed) -> const std::vector<TFilterCase>& {
        // Asked before the window, because these queries need their own cases whichever window
        // shows them.
        if (shape.regionWide)
            return regionCases;
        switch (SvodWindowOfQuery(QString::fromStdString(shape.name)).value_or(TSvodWindow::KBK)) {
        case TSvodWindow::OKTMO:
            return districtCases;
        // These three share their cases. Without detail the cases by status, category, code and
        // group are left out, since the month has nothing for them to match and a case must find
        // rows.
        case TSvodWindow::Status:
        case TSvodWindow::Category:
        case TSvodWindow::OKVED:
            return detailed ? ownCases : plainTaxpayerCases;
        case TSvodWindow::Simple:
            return noFilter;
        case TSvodWindow::KBK:
            break;
        }
        return detailed ? detailedCases : plainCases;
    };
    for (const TQueryShape& shape : Shapes())
        for (const TLoadedMonth* month : {&s_detailed, &s_plain})
            for (TFilterCase filter : casesOf(shape, month->detailed)) {
                // A window filters by its own kind of taxpayers or its code only.
                const std::optional<TSvodWindow> window =
                    SvodWindowOfQuery(QString::fromStdString(shape.name));
                // The case "their own one" carries status "2", category "2" and code "10.71". For
                // the window by status just the status is left, and for the window by ОКВЭД just
                // the code. An optional without a value differs from each window, so all three
                // would be cleared.
                if (window != TSvodWindow::Status)
                    filter.statusCode.clear();
                if (window != TSvodWindow::Category)
                    filter.categoryCode.clear();
                if (window != TSvodWindow::OKVED)
                    filter.okvedCode.clear();
                SCOPED_TRACE(shape.name + ", " + filter.label +
                             (month->detailed ? "" : ", month without details"));
                const QString id = filter.kbkCode.isEmpty() ? QString() : kbkId(filter.kbkCode);
                // A code missing from the table would give an empty ID, which is how no filter is
                // written. The assertion stops the test before that turns into a query over all
                // codes.
                ASSERT_TRUE(filter.kbkCode.isEmpty() || !id.isEmpty());
                // The order is resource, ID of the income code, territory, ОКВЭД group. The
                // members that follow are set by name.
                TSvodFilters filters{month->resourceId, id, filter.oktmo, filter.okvedGroup};
                filters.OkvedCode = QString::fromLatin1(filter.okvedCode);
                if (!filter.statusCode.isEmpty())
                    filters.StatusId = idOfCode(QStringLiteral("TAXPAYER_STATUS_TBL"), filter.statusCode);
                if (!filter.categoryCode.isEmpty())
                    filters.CategoryId =
                        idOfCode(QStringLiteral("TAXPAYER_CATEGORY_TBL"), filter.categoryCode);
                // Opened first because expected() takes its list of columns from the result.
                const TKeyed shown = opened(shape, filters);
                EXPECT_EQ(shown, expected(shape, *month, filter, shown));
                // Each case is meant to find rows: a filter that matched nothing would prove little.
                EXPECT_FALSE(shown.empty());
            }
}

// The runner prints, for every query, column totals equal to the generator's sums over the whole month.
TEST_F(SvodQueriesTest, TheRunnerPrintsTheSumsOfTheMonth)
{
    ctx.fibdbVetlan.disconnect(); // the embedded engine lets one process at a time have the file
    for (const TQueryShape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        QProcess runner;
        runner.start(QStringLiteral(VETLAN_SVOD_TOOL),
                     {QStringLiteral("--database"), databasePath(), QStringLiteral("--app"), ctx.appPath,
                      QStringLiteral("--query"), QString::fromStdString(shape.name),
                      QStringLiteral("--resource"), s_detailed.resourceId});
        // False on a timeout of 60 seconds and also when the tool could not be started, so the
        // exit code below is read from a run that did end.
        ASSERT_TRUE(runner.waitForFinished(60000));
        ASSERT_EQ(runner.exitCode(), 0) << runner.readAllStandardError().toStdString();
        const QStringList lines =
            QString::fromUtf8(runner.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // More than one line means a header and at least one row; the loops below would pass over
        // an empty result without checking a thing.
        ASSERT_GT(lines.size(), 1);
        const QStringList header = CsvFields(lines.front());
        // Keyed by indicator slot. The first is added up from the printed text, the second from
        // the generator's rows, both in ten-thousandths.
        std::map<int, std::int64_t> printed, meant;
        for (const QString& line : lines.mid(1)) {
            const QStringList fields = CsvFields(line);
            // Fields are matched to the header by position, so a row of another length would put
            // sums under the wrong columns.
            ASSERT_EQ(fields.size(), header.size()) << line.toStdString();
            for (int f = 0; f < header.size(); ++f)
                if (const int slot = IndicatorSlot(header[f]); slot >= 0) {
                    printed[slot] += 0; // a column of nulls still counts
                    // An empty field is a null and adds nothing.
                    if (!fields[f].isEmpty()) {
                        const QStringList parts = fields[f].split(QLatin1Char('.'));
                        ASSERT_EQ(parts.size(), 2);
                        const std::int64_t whole = parts[0].toLongLong();
                        // The fraction is padded on the right to four digits, so "5" becomes 5000
                        // and "10.5" gives 10 * 10000 + 5000 = 105000. Read without padding it
                        // would count as 5.
                        const std::int64_t frac = parts[1].leftJustified(4, QLatin1Char('0')).toLongLong();
                        // The sign is taken from the text because the whole part can lose it:
                        // "-0.5" has a whole part of 0, and the minus then has to reach the
                        // fraction to give -5000.
                        printed[slot] +=
                            whole * 10000 + (parts[0].startsWith(QLatin1Char('-')) ? -frac : frac);
                    }
                }
        }
        for (const auto& [slot, sum] : printed) {
            // The slots come from what was printed, so the query decides which columns are
            // compared. No filter was passed to the runner, which leaves the query's own
            // restriction as the one condition on the rows.
            meant[slot] = 0;
            for (const taxgen::TExpectedRow& row : s_detailed.rows.Rows)
                if (!shape.covers || shape.covers(row.Key))
                    meant[slot] += row.Sums[slot];
        }
        // Two empty maps are equal, so without this a query that printed no indicator column would
        // pass.
        EXPECT_FALSE(printed.empty());
        EXPECT_EQ(printed, meant);
    }
}

namespace {

struct TRun
{
    int exitCode = -1;
    QString out, err;
};

} // namespace

// A filter the runner cannot read exactly is refused, never widened; a group is taken as written.
TEST_F(SvodQueriesTest, TheRunnerRefusesWhatItCannotReadExactly)
{
    // The runner is a process of its own and needs the database file, so the test lets go of it
    // first.
    ctx.fibdbVetlan.disconnect();
    // Runs the tool once with the arguments common to the cases and the filters of one case. The
    // exit code is left for the caller to judge, because here a refusal is often the right
    // outcome.
    const auto run = [&](const QString& query, const QStringList& filters) {
        QProcess runner;
        runner.start(QStringLiteral(VETLAN_SVOD_TOOL),
                     QStringList{QStringLiteral("--database"), databasePath(), QStringLiteral("--app"),
                                 ctx.appPath, QStringLiteral("--query"), query, QStringLiteral("--resource"),
                                 s_detailed.resourceId} +
                         filters);
        EXPECT_TRUE(runner.waitForFinished(60000));
        return TRun{runner.exitCode(), QString::fromUtf8(runner.readAllStandardOutput()),
                    QString::fromUtf8(runner.readAllStandardError())};
    };
    const QString byKbk = QStringLiteral("SvodChargeEnterKBK");
    // The district in its spaced form sets the output that the forms of 8 and 11 digits must
    // reproduce exactly.
    const TRun district = run(byKbk, {QStringLiteral("--oktmo"), QStringLiteral("65 601 000")});
    ASSERT_EQ(district.exitCode, 0) << district.err.toStdString();
    // Shows that the filter has an effect at all. If it were ignored, the comparisons with the
    // district's output below would prove nothing.
    EXPECT_NE(district.out, run(byKbk, {}).out);
    const TRun header = run(byKbk, {QStringLiteral("--okved-group"), QStringLiteral("A")});
    ASSERT_EQ(header.exitCode, 0);
    // Everything up to and including the first line break. This is what a run that finds no rows
    // prints, and the cases with a group of "%" or "0_" are held to it.
    const QString headerOnly = header.out.left(header.out.indexOf(QLatin1Char('\n')) + 1);

    struct TCase
    {
        const char* label;
        QString query;
        QStringList filters;
        // In these cases 0 is a run that went through, 2 a filter value of the wrong form, and 1 a
        // well-formed name or ID that is not known.
        int exitCode;
        // Compared in refused cases too, where it is empty: a refusal must not leave part of a
        // result on the standard output.
        QString out;       // when it ran
        QString errorPart; // when it was refused
    };
    const QString refusedOktmo = QStringLiteral("Неверное значение --oktmo");
    // "%" and "0_" would match many classes if they reached a "like" as patterns. Taken as plain
    // text they name no class, so the run succeeds and finds no rows.
    const std::vector<TCase> cases = {
        {"8 digits", byKbk, {QStringLiteral("--oktmo"), QStringLiteral("65601000")}, 0, district.out, {}},
        {"11 digits", byKbk, {QStringLiteral("--oktmo"), QStringLiteral("65601000000")}, 0, district.out, {}},
        {"too short", byKbk, {QStringLiteral("--oktmo"), QStringLiteral("65 601")}, 2, {}, refusedOktmo},
        {"a pattern", byKbk, {QStringLiteral("--oktmo"), QStringLiteral("65 601 ___")}, 2, {}, refusedOktmo},
        {"empty", byKbk, {QStringLiteral("--oktmo"), QString()}, 2, {}, refusedOktmo},
        {"a group of \"%\"",
         byKbk,
         {QStringLiteral("--okved-group"), QStringLiteral("%")},
         0,
         headerOnly,
         {}},
        {"a group of \"_\"",
         byKbk,
         {QStringLiteral("--okved-group"), QStringLiteral("0_")},
         0,
         headerOnly,
         {}},
        {"a КБК the book lacks",
         QStringLiteral("SvodChargeEnterMRGO_KBK"),
         {QStringLiteral("--kbk"), QStringLiteral("F00D0000000000000000000000000000")},
         1,
         {},
         QStringLiteral("нет в справочнике КБК")},
        {"a query no window shows",
         QStringLiteral("SvodNoSuchQuery"),
         {},
         1,
         {},
         QStringLiteral("Свода SvodNoSuchQuery нет среди сводов программы")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.label);
        const TRun r = run(c.query, c.filters);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(r.out, c.out);
        if (!c.errorPart.isEmpty()) {
            EXPECT_TRUE(r.err.contains(c.errorPart)) << r.err.toStdString();
        }
    }
}

// A rating's place is one more than the rows of its group that received more.
TEST_F(SvodQueriesTest, ARatingPlacesEachRowByItsReceiptsWithinItsGroup)
{
    // The second value names the column within which places are counted. Where it is empty, the
    // whole result is one group.
    const std::vector<std::pair<const char*, QString>> ratings = {
        {"SvodEnterRatingKBK", {}},
        {"SvodEnterRatingMRGO_KBK", QStringLiteral("Код дохода по БК")},
        {"SvodEnterRatingOKVEDField", {}},
        {"SvodEnterRatingMRGO_OKVEDField", QStringLiteral("Раздел ОКВЭД")},
    };
    for (const auto& [name, groupColumn] : ratings) {
        SCOPED_TRACE(name);
        fb::DataSet svod;
        OpenNamedDataSet(ctx, svod, QString::fromLatin1(name), SvodSimpleParams(ctx, {s_detailed.resourceId}),
                         true);
        ASSERT_TRUE(svod.isActive());
        const int place = svod.fieldIndex(QStringLiteral("Место")),
                  received = svod.fieldIndex(QStringLiteral("30200"));
        const int group = groupColumn.isEmpty() ? -1 : svod.fieldIndex(groupColumn);
        ASSERT_GE(place, 0);
        ASSERT_GE(received, 0);
        ASSERT_GT(svod.totalRowCount(), 1);
        // A row without receipts counts as 0, so it ranks below the rows with a positive sum and
        // level with other rows at zero.
        const auto receiptsOf = [&](int row) {
            return svod.rowValue(row, received).isNull() ? std::int64_t(0)
                                                         : svod.rowValue(row, received).toAmount();
        };
        for (int row = 0; row < svod.totalRowCount(); ++row) {
            // Just strictly larger receipts are counted, so equal ones share a place and the next
            // place is skipped: 50, 30, 30, 10 get 1, 2, 2, 4. The order in which the query
            // returns its rows does not matter.
            std::int64_t above = 0;
            for (int other = 0; other < svod.totalRowCount(); ++other)
                if ((group < 0 ||
                     svod.rowValue(other, group).toString() == svod.rowValue(row, group).toString()) &&
                    receiptsOf(other) > receiptsOf(row))
                    ++above;
            EXPECT_EQ(svod.rowValue(row, place).toInt64(), above + 1) << row;
        }
    }
}

// The runner builds the slots of the window that shows the query: its own status, category, ОКВЭД code,
// or district.
TEST_F(SvodQueriesTest, TheRunnerFiltersAsTheQuerysWindowDoes)
{
    // Both IDs are read before the disconnect below, since looking them up needs the connection
    // that the runner then needs closed.
    const QString statusId = idOfCode(QStringLiteral("TAXPAYER_STATUS_TBL"), "2");
    const QString categoryId = idOfCode(QStringLiteral("TAXPAYER_CATEGORY_TBL"), "3");
    ctx.fibdbVetlan.disconnect();
    struct TCase
    {
        const char* query;
        QStringList filters;
        // The comma at the end closes the field, so "2," does not accept a code that merely begins
        // with 2. The last case stops inside its second field instead: after "65 601 4" any rural
        // settlement of the district may follow, not just the one given.
        QString linePrefix; // of every row printed
    };
    const std::vector<TCase> cases = {
        {"SvodStatus_MO_Full", {QStringLiteral("--status"), statusId}, QStringLiteral("2,")},
        {"SvodCategory_MO_Full", {QStringLiteral("--category"), categoryId}, QStringLiteral("3,")},
        {"SvodChargeEnterOKVED",
         {QStringLiteral("--okved"), QStringLiteral("10.71")},
         QStringLiteral("10.71,")},
        {"SvodMonitoringSP",
         {QStringLiteral("--oktmo"), QStringLiteral("65 601 404")},
         QStringLiteral("65 601 000,65 601 4")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.query);
        QProcess runner;
        runner.start(QStringLiteral(VETLAN_SVOD_TOOL),
                     QStringList{QStringLiteral("--database"), databasePath(), QStringLiteral("--app"),
                                 ctx.appPath, QStringLiteral("--query"), QString::fromLatin1(c.query),
                                 QStringLiteral("--resource"), s_detailed.resourceId} +
                         c.filters);
        ASSERT_TRUE(runner.waitForFinished(60000));
        ASSERT_EQ(runner.exitCode(), 0) << runner.readAllStandardError().toStdString();
        const QStringList lines =
            QString::fromUtf8(runner.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Without a row the loop below would check nothing, and a filter that matched nothing
        // would pass.
        ASSERT_GT(lines.size(), 1);
        for (const QString& line : lines.mid(1))
            EXPECT_TRUE(line.startsWith(c.linePrefix)) << line.toStdString();
    }
}
