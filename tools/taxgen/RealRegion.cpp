/*
 * Enlarges the demo book to the size of a whole region and uses it in two ways. AddRealRegionBooks
 * writes its codes to the database's reference tables, and SpreadOverContentRows sets up the
 * generator's options so that the documents draw their keys from it. Both take the one book that
 * RealRegionBook keeps, so a key given to a document names a code the tables were filled with. The
 * book and the keys are computed without reading the database; chance enters only through the seed
 * in the options, so equal seeds and row counts give equal keys.
 */
#include "tools/taxgen/RealRegion.h"

#include "core/uCommonProcs_Records.h"
#include "platform/fb/Database.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "tools/taxgen/TaxRandom.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <stdexcept>
#include <vector>

namespace taxgen {

namespace {

// Pads with zeros on the left, 3 at width 2 to "03"; a number wider than the width is not cut.
QByteArray digits(int n, int width)
{
    return QByteArray::number(n).rightJustified(width, '0');
}

// The classes of every ОКВЭД section.
constexpr std::pair<int, int> kSectionClasses[] = {{1, 3},   {5, 9},   {10, 33}, {35, 35}, {36, 39}, {41, 43},
                                                   {45, 47}, {49, 53}, {55, 56}, {58, 63}, {64, 66}, {68, 68},
                                                   {69, 75}, {77, 82}, {84, 84}, {85, 85}, {86, 88}, {90, 93},
                                                   {94, 96}, {97, 98}, {99, 99}};

// Characters 4 to 11 of the tax service's income codes: the tax and its part.
constexpr const char* kKbkStems[] = {
    "10101011", "10101012", "10101013", "10101014", "10102010", "10102020", "10102030", "10102040", "10102050",
    "10102080", "10102130", "10102140", "10302100", "10302230", "10302240", "10302250", "10302260", "10501011",
    "10501021", "10501050", "10502010", "10503010", "10504010", "10504020", "10504030", "10504060", "10601020",
    "10601030", "10602010", "10602020", "10604011", "10604012", "10606032", "10606033", "10606042", "10606043",
    "10701020", "10701030", "10801020", "10803010", "10807010", "10807020", "10904010", "10904020", "10904030",
    "10904040", "10904050", "10906010", "10907010", "10907020", "10907030", "10907050", "11602010", "11610123",
    "11610129"};
// Characters 12 and 13: the budget the income goes to.
constexpr const char* kKbkBudgets[] = {"01", "02", "04", "05", "10", "11", "12", "13", "14"};
// Limit on the whole КБК list, the demo codes included. The 55 stems with six budgets each could
// give 330 codes, so the limit ends the loops early.
constexpr int kKbkCount = 300;

// The list keeps the order of insertion, which the ОКВЭД tree depends on; the set only answers the
// lookup and must start with the list's own codes.
void addUnique(QList<QByteArray>& list, QSet<QByteArray>& seen, const QByteArray& code)
{
    if (!seen.contains(code)) {
        seen.insert(code);
        list << code;
    }
}

TDemoBook makeBook()
{
    // The demo codes stay at the front of their lists and the region's are appended.
    TDemoBook book = DemoBook();

    QSet<QByteArray> kbk(book.Kbk.begin(), book.Kbk.end());
    // For the first stem the budgets at 0 to 5 are taken; for the second, those at 0 to 4 and at
    // 8, since (1 + 8) % 9 is 0.
    for (std::size_t s = 0; s < std::size(kKbkStems) && book.Kbk.size() < kKbkCount; ++s)
        for (std::size_t b = 0; b < std::size(kKbkBudgets) && book.Kbk.size() < kKbkCount; ++b) {
            // Six budgets of each tax, a different six from one tax to the next.
            if ((s + b) % std::size(kKbkBudgets) >= 6)
                continue;
            const bool fine = QByteArray(kKbkStems[s]).startsWith("116");
            // Makes 20 characters, 3 + 8 + 2 + 4 + 3: the first stem with the first budget gives
            // 18210101011010000110.
            addUnique(book.Kbk, kbk, "182" + QByteArray(kKbkStems[s]) + kKbkBudgets[b] + "0000" +
                                         (fine ? "140" : "110"));
        }

    // Classes, groups and subgroups: the documents name subgroups ("01.11").
    QSet<QByteArray> tree(book.OkvedTree.begin(), book.OkvedTree.end());
    QSet<QByteArray> leaves(book.Okved.begin(), book.Okved.end());
    for (const auto& [first, last] : kSectionClasses)
        for (int c = first; c <= last; ++c) {
            const QByteArray cls = digits(c, 2);
            addUnique(book.OkvedTree, tree, cls);
            // Class 01 gets 3 + 1 % 4 = 4 groups, and its group 01.1 gets 3 + 2 % 3 = 5 subgroups,
            // 01.11 to 01.15. Both counts must stay below 10: okvedParent takes one character per
            // level, and a tenth group "01.10" would read as a subgroup of 01.1.
            for (int g = 1; g <= 3 + c % 4; ++g) {
                const QByteArray group = cls + '.' + QByteArray::number(g);
                addUnique(book.OkvedTree, tree, group);
                for (int s = 1; s <= 3 + (c + g) % 3; ++s) {
                    const QByteArray subgroup = group + QByteArray::number(s);
                    addUnique(book.OkvedTree, tree, subgroup);
                    // Only subgroups join the list the documents draw from; classes and groups
                    // stay in the tree alone.
                    addUnique(book.Okved, leaves, subgroup);
                }
            }
        }

    // Municipal districts with two urban and fourteen rural settlements each, and city districts; the
    // ОКАТО codes of a district's settlements and populated places lie under its own.
    for (int d = 3; d <= 36; ++d) {
        // District 3 becomes ОКТМО "65 603 000" with ОКАТО "65 230 000". Territories are appended
        // without a duplicate check, so the ranges of both loops must keep clear of the demo
        // book's.
        const QByteArray oktmo = "65 6" + digits(d, 2) + ' ';
        const QByteArray okato = "65 2" + digits(27 + d, 2) + ' ';
        book.Territories.push_back({oktmo + "000", {okato + "000"}});
        for (int u = 1; u <= 2; ++u)
            book.Territories.push_back(
                {oktmo + "1" + digits(u, 2), {okato + "5" + digits(u, 2), okato + "5" + digits(u, 2) + " 000"}});
        for (int r = 1; r <= 14; ++r) {
            const QByteArray place = okato + "8" + digits(r, 2);
            // The territory's own ОКАТО code has to come first in its list: AddRealRegionBooks
            // stores the front one with the territory itself.
            book.Territories.push_back({oktmo + "4" + digits(r, 2), {place, place + " 001", place + " 002"}});
        }
    }
    for (int c = 2; c <= 20; ++c) {
        const QByteArray okato = "65 4" + digits(c, 2) + " 000";
        book.Territories.push_back({"65 7" + digits(c, 2) + " 000", {okato, okato + " 000"}});
    }
    return book;
}

QString territoryName(const QByteArray& oktmo)
{
    const QString code = QString::fromLatin1(oktmo);
    // Tested before the " 000" ending, which the codes of city districts have too.
    if (oktmo.startsWith("65 7"))
        return QStringLiteral("Городской округ ") + code;
    if (oktmo.endsWith(" 000"))
        return QStringLiteral("Муниципальный район ") + code;
    // In "65 603 101" the character at 7 begins the settlement's number: 1 for urban, 4 for rural
    // in the codes made above.
    if (oktmo[7] == '1')
        return QStringLiteral("Городское поселение ") + code;
    return QStringLiteral("Сельское поселение ") + code;
}

// The ОКВЭД code one level up: "01.11" to "01.1", "01.1" to "01"; none above a class.
QByteArray okvedParent(const QByteArray& code)
{
    if (code.size() <= 2)
        return {};
    QByteArray parent = code.chopped(1);
    if (parent.endsWith('.'))
        parent.chop(1);
    return parent;
}

// The select must give the code first and the ID second. It runs in the caller's transaction; if
// two rows share a code, the one fetched last stays.
QHash<QByteArray, QString> idsByCode(fb::Database& db, fb::Transaction& t, const QString& sql)
{
    fb::Statement q(db, t);
    q.prepare(sql);
    q.open();
    QHash<QByteArray, QString> ids;
    while (q.fetch())
        ids.insert(q.value(0).toString().toLatin1(), q.value(1).toString());
    q.close();
    return ids;
}

} // namespace

// Built at the first call and kept until the program ends, which lets SpreadOverContentRows hand
// out its address.
const TDemoBook& RealRegionBook()
{
    static const TDemoBook book = makeBook();
    return book;
}

// Adds only the codes the tables lack and leaves the rows already there unchanged, so it may be
// run again. All the inserts share one transaction, committed at the end.
void AddRealRegionBooks(fb::Database& db)
{
    const TDemoBook& book = RealRegionBook();
    fb::Transaction t(db);
    t.start();

    const QHash<QByteArray, QString> kbk = idsByCode(db, t, QStringLiteral("select CODE, ID from KBK_TBL"));
    fb::Statement addKbk(db, t);
    addKbk.prepare(QStringLiteral("insert into KBK_TBL (CODE, NAME) values (?, ?)"));
    for (const QByteArray& code : book.Kbk) {
        if (kbk.contains(code))
            continue;
        addKbk.setParam(0, QString::fromLatin1(code));
        addKbk.setParam(1, QStringLiteral("Доходы по коду ") + QString::fromLatin1(code));
        addKbk.execute();
    }

    // Parents come before their children in the tree's list.
    QHash<QByteArray, QString> okved = idsByCode(db, t, QStringLiteral("select CODE, ID from OKVED_TBL"));
    fb::Statement addOkved(db, t);
    addOkved.prepare(QStringLiteral("insert into OKVED_TBL (ID, PARENT_ID, CODE, NAME) values (?, ?, ?, ?)"));
    for (const QByteArray& code : book.OkvedTree) {
        if (okved.contains(code))
            continue;
        const QString id = NewRecordId();
        const QByteArray parent = okvedParent(code);
        addOkved.setParam(0, id);
        // A class gets a null parent. A parent missing from the hash would give an empty ID here,
        // hence the need for parents to come first.
        addOkved.setParam(1, parent.isEmpty() ? fb::Value() : fb::Value(okved.value(parent)));
        addOkved.setParam(2, QString::fromLatin1(code));
        addOkved.setParam(3, QStringLiteral("Деятельность вида ") + QString::fromLatin1(code));
        addOkved.execute();
        // Lets the children that follow find the new row: "01.1" takes the ID just given to "01".
        okved.insert(code, id);
    }

    const QHash<QByteArray, QString> territories =
        idsByCode(db, t, QStringLiteral("select OKTMO_CODE, ID from BUDGET_RECIPIENT_TBL"));
    fb::Statement addTerritory(db, t);
    addTerritory.prepare(QStringLiteral("insert into BUDGET_RECIPIENT_TBL (ID, OKTMO_CODE, NAME, OKATO_CODE, "
                                        "FIN_OKATO_CODE) values (?, ?, ?, ?, ?)"));
    fb::Statement addOkato(db, t);
    addOkato.prepare(QStringLiteral(
        "insert into OKATO_OKTMO_TBL (BUDGET_RECIPIENT_ID, OKATO_CODE, SETTLEMENT_NAME) values (?, ?, ?)"));
    for (const TTerritory& territory : book.Territories) {
        // A territory already stored is passed over together with its ОКАТО entries.
        if (territories.contains(territory.Oktmo))
            continue;
        // The ID is made here because the ОКАТО rows below refer to it.
        const QString id = NewRecordId();
        addTerritory.setParam(0, id);
        addTerritory.setParam(1, QString::fromLatin1(territory.Oktmo));
        addTerritory.setParam(2, territoryName(territory.Oktmo));
        addTerritory.setParam(3, QString::fromLatin1(territory.Okato.front()));
        addTerritory.setParam(4, QString::fromLatin1(territory.Oktmo));
        addTerritory.execute();
        // The territory's own ОКАТО entry has no settlement name; populated places have 11 digits.
        for (const QByteArray& okato : territory.Okato) {
            addOkato.setParam(0, id);
            addOkato.setParam(1, QString::fromLatin1(okato));
            addOkato.setParam(2, okato.size() > 10 ? fb::Value(QStringLiteral("нп ") + QString::fromLatin1(okato))
                                                   : fb::Value());
            addOkato.execute();
        }
    }
    t.commit();
}

// A content row is one КБК of one document. The seed must be set before the call, since both the
// profiles and the returned keys come from it.
void SpreadOverContentRows(TOptions& options, std::int64_t contentRows)
{
    const TDemoBook& book = RealRegionBook();
    const std::uint64_t okveds = std::uint64_t(book.Okved.size()), categories = std::uint64_t(book.Categories.size()),
                        statuses = std::uint64_t(book.Statuses.size()),
                        territories = std::uint64_t(book.Territories.size());
    const std::uint64_t profileSpace = okveds * categories * statuses * territories;

    // Profile p is the key (p * prime + offset) mod the space: a prime above the space leaves no two
    // profiles alike.
    constexpr std::uint64_t kPrime = 2654435761ull;
    // Each profile's number of КБК, one to three, the last cut to reach the rows asked for.
    struct TProfile
    {
        std::uint32_t kbkCount;
        // Index in the book's КБК list; the profile's other codes follow it there.
        std::uint32_t firstKbk;
    };
    auto profiles = std::make_shared<std::vector<TProfile>>();
    for (std::int64_t rows = 0; rows < contentRows;) {
        // Depends only on the seed and the profile's number. The remainder by 3 gives the count,
        // the bits above the lowest eight the first КБК. For 5 rows and counts drawn as 3 and 3,
        // the second is cut to 2, making two documents.
        const std::uint64_t draw = TRandom::mix(options.Seed ^ TRandom::mix(profiles->size()));
        const std::int64_t count = qMin<std::int64_t>(1 + std::int64_t(draw % 3), contentRows - rows);
        profiles->push_back({std::uint32_t(count), std::uint32_t((draw >> 8) % std::uint64_t(book.Kbk.size()))});
        rows += count;
    }
    // Profiles differ only while their numbers stay below the space and the space below the prime.
    // The same bounds keep p * kPrime + offset within 64 bits. The options are still untouched
    // when this throws.
    if (profiles->size() > profileSpace || profileSpace >= kPrime)
        throw std::runtime_error("the region has fewer content keys than asked for");

    const std::uint64_t offset = TRandom::mix(options.Seed) % profileSpace;
    options.Book = &book;
    options.Documents = std::int64_t(profiles->size());
    // The profiles are held by a shared pointer, so they outlive this call and copies of the
    // function share them.
    options.Keys = [profiles, profileSpace, offset, okveds, categories, statuses, territories,
                    &book](std::int64_t document) {
        // Document numbers past the last profile start again from the first. With no rows asked
        // for there are no profiles, and the function must not be called.
        const std::uint64_t p = std::uint64_t(document) % profiles->size();
        std::uint64_t key = (p * kPrime + offset) % profileSpace;
        TDocumentKeys keys;
        // The key is taken apart like a number with mixed bases, so different keys give different
        // combinations. With 4 territories, 5 ОКВЭД codes, 2 categories and 3 statuses, key 47
        // gives territory 3, ОКВЭД 1, category 0 and status 1.
        keys.Territory = std::size_t(key % territories);
        key /= territories;
        keys.Okved = book.Okved[qsizetype(key % okveds)];
        key /= okveds;
        keys.Category = book.Categories[qsizetype(key % categories)];
        key /= categories;
        keys.Status = book.Statuses[qsizetype(key % statuses)];
        const TProfile& profile = (*profiles)[p];
        // Takes neighbouring codes, wrapping at the end: in a list of 300, a first index of 299
        // and a count of 3 give 299, 0 and 1. The codes within one document therefore differ.
        for (std::uint32_t k = 0; k < profile.kbkCount; ++k)
            keys.Kbk << book.Kbk[qsizetype((profile.firstKbk + k) % std::uint32_t(book.Kbk.size()))];
        return keys;
    };
}

} // namespace taxgen
