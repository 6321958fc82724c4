/*
 * Checks the text rules for OKTMO codes and for an address written as twelve parts with commas
 * between them. The address tests run composing, parsing and normalising without a database: idOf
 * and codeOf take the place of the book lookups, one giving an identifier for a code, the other
 * the code for an identifier. Parsed addresses are mostly checked by composing them again, so that
 * one string covers every part.
 */
#include "refbooks/uAddress.h"
#include "refbooks/uOKTMORules.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(OKTMORulesTest, OnlyAnEightDigitSettlementCodeIsReformatted)
{
    // Blanks are dropped before the digits are counted: "6540 1000" has eight and is grouped anew
    // as 2-3-3, while text with another count or a letter comes back exactly as given.
    const std::pair<const char*, const char*> cases[] = {
        {"65401000", "65 401 000"},
        {"65 401 000", "65 401 000"},
        {"6540 1000", "65 401 000"},
        {"65401000000", "65401000000"},       // the load's 11 digits stay whole
        {"65 401 000 000", "65 401 000 000"}, // and so do they written in groups
        {"6540", "6540"},
        {"6540100A", "6540100A"},
        {"", ""},
    };
    for (const auto& [code, stored] : cases)
        EXPECT_EQ(FormatSettlementCode(QString::fromLatin1(code)), QString::fromLatin1(stored)) << code;
}

TEST(OKTMORulesTest, DeactivationPatternFollowsTheTerritoryLevel)
{
    // Level 2 names one settlement, so the pattern has no wildcard; level 1 keeps five digits.
    // Level 0 keeps two, but three when the third is 8 or 9: "46%" for "46 800 000" would also
    // take in "46 900 000".
    const struct
    {
        int level;
        const char* code;
        const char* pattern;
    } cases[] = {
        {2, "65 401 101", "65 401 101"}, {1, "65 401 000", "65 401%"},
        {0, "65 000 000", "65%"},        {0, "65", "65%"},
        {0, "46 800 000", "46 8%"},      {0, "46 900 000", "46 9%"},
        {7, "65 401 000", "65 4%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeactivationPattern(c.level, QString::fromLatin1(c.code)), QString::fromLatin1(c.pattern))
            << c.level << " " << c.code;
}

TEST(OKTMORulesTest, BlankTextIsNull)
{
    EXPECT_TRUE(TextOrNull(QStringLiteral("  ")).isNull());
    EXPECT_TRUE(TextOrNull({}).isNull());
    // Only the test for emptiness ignores blanks; text that has content keeps those around it.
    EXPECT_EQ(TextOrNull(QStringLiteral(" A ")).toString(), QStringLiteral(" A "));
}

// The books of the Part's examples: identifiers are "<book>:<code>".
const QHash<TAddressBook, QStringList> kBooks = {
    {TAddressBook::Region, {QStringLiteral("65")}},     {TAddressBook::DistrictType, {QStringLiteral("Р-Н")}},
    {TAddressBook::CityType, {QStringLiteral("Г")}},    {TAddressBook::SettlementType, {QStringLiteral("С")}},
    {TAddressBook::StreetType, {QStringLiteral("УЛ")}},
};

// The book's number in the identifier keeps equal codes of two books apart. A code the book lacks
// gives null, which is what makes ParseAddress report it.
fb::Value idOf(TAddressBook book, const QString& code)
{
    return kBooks.value(book).contains(code) ? fb::Value(QString::number(int(book)) + QLatin1Char(':') + code)
                                             : fb::Value();
}

// The book is not needed, as the code is whatever follows the first colon. Null gives empty text,
// so an unset type adds nothing to the composed part.
QString codeOf(TAddressBook, const fb::Value& id)
{
    return id.isNull() ? QString() : id.toString().section(QLatin1Char(':'), 1);
}

TEST(AddressTest, ComposeLeavesEveryEmptyPartItsCommaAndAnUntypedNameNoBlank)
{
    TAddress a;
    a.COUNTRY = QStringLiteral("643");
    a.POST_CODE = QStringLiteral("123456");
    a.REGION_ID = idOf(TAddressBook::Region, QStringLiteral("65"));
    EXPECT_EQ(ComposeAddress(a, codeOf), QStringLiteral("643,123456,65,,,,,,,,,"));

    a.DISTRICT = QStringLiteral("Южный");
    a.CITY_TYPE_ID = idOf(TAddressBook::CityType, QStringLiteral("Г"));
    a.CITY = QStringLiteral("Новый");
    a.HOUSE = QStringLiteral("5");
    a.UNIQUE_ID = QStringLiteral("x1");
    EXPECT_EQ(ComposeAddress(a, codeOf), QStringLiteral("643,123456,65,ЮЖНЫЙ,Г НОВЫЙ,,,,5,,,X1"));
}

TEST(AddressTest, ParseTakesTypedPartsAndReportsUnknownTypesWithoutStopping)
{
    // An unknown type is reported and dropped but its name stays: "ГОР НОВЫЙ" becomes "НОВЫЙ". A
    // lone word such as "ЮЖНЫЙ" is taken as a name whose type is missing. Empty or absent parts
    // bring no report.
    const struct
    {
        const char* text;
        const char* recomposed;
        QStringList reports;
    } cases[] = {
        {"643,123456,65,Р-Н ЮЖНЫЙ,Г НОВЫЙ,,,УЛ ЛЕНИНА,5,,,X1",
         "643,123456,65,Р-Н ЮЖНЫЙ,Г НОВЫЙ,,,УЛ ЛЕНИНА,5,,,X1",
         {}},
        {"643,,77,ЮЖНЫЙ,ГОР НОВЫЙ,С ИВАНОВКА,,ПР МИРА,1,2,3,",
         "643,,,ЮЖНЫЙ,НОВЫЙ,С ИВАНОВКА,,МИРА,1,2,3,",
         {QStringLiteral("Не удалось определить регион."),
          QStringLiteral("Не удалось определить тип района."),
          QStringLiteral("Не удалось определить тип города."),
          QStringLiteral("Не удалось определить тип улицы.")}},
        {"643", "643,,,,,,,,,,,", {}},
        {"", ",,,,,,,,,,,", {}},
    };
    for (const auto& c : cases) {
        TAddress a;
        QStringList reports;
        ParseAddress(QString::fromUtf8(c.text), a, idOf, [&reports](const QString& m) { reports << m; });
        EXPECT_EQ(ComposeAddress(a, codeOf), QString::fromUtf8(c.recomposed)) << c.text;
        EXPECT_EQ(reports, c.reports) << c.text;
    }
    // Composing again cannot show whether "Р-Н" went to the type or stayed in the name, since both
    // give the same text, so the fields are checked one by one.
    TAddress a;
    ParseAddress(QStringLiteral("643,123456,65,Р-Н ЮЖНЫЙ,Г НОВЫЙ,,,УЛ ЛЕНИНА,5,,,X1"), a, idOf,
                 [](const QString&) {});
    EXPECT_EQ(a.DISTRICT, QStringLiteral("ЮЖНЫЙ"));
    EXPECT_EQ(a.STREET, QStringLiteral("ЛЕНИНА"));
    EXPECT_EQ(codeOf(TAddressBook::DistrictType, a.DISTRICT_TYPE_ID), QStringLiteral("Р-Н"));
    EXPECT_TRUE(a.SETTLEMENT.isEmpty());
    EXPECT_TRUE(a.SETTLEMENT_TYPE_ID.isNull());
    EXPECT_TRUE(a.PLAN_STR.isEmpty());
}

TEST(AddressTest, SaveUpperCasesTurnsCommasToBlanksAndClearsAnEmptyAddress)
{
    TAddress a;
    a.COUNTRY = QStringLiteral(" 643 ");
    // A comma inside a name would split it in the composed text. It becomes a blank beside the one
    // already there, hence two blanks in the result.
    a.STREET = QStringLiteral("Ленина, 5");
    a.DISTRICT_TYPE_ID = idOf(TAddressBook::DistrictType, QStringLiteral("Р-Н")); // beside a blank name
    NormaliseAddress(a);
    EXPECT_EQ(a.COUNTRY, QStringLiteral("643"));
    EXPECT_EQ(a.STREET, QStringLiteral("ЛЕНИНА  5"));
    EXPECT_TRUE(a.DISTRICT_TYPE_ID.isNull());
    EXPECT_FALSE(a.cleared);

    // The lone comma turns into a blank and is trimmed away, leaving no text. The region by itself
    // does not keep the address, so its identifier goes too.
    TAddress empty;
    empty.COUNTRY = QStringLiteral(" , ");
    empty.REGION_ID = idOf(TAddressBook::Region, QStringLiteral("65"));
    NormaliseAddress(empty);
    EXPECT_TRUE(empty.cleared);
    EXPECT_TRUE(empty.REGION_ID.isNull());
}

} // namespace
