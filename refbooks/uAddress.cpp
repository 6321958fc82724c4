/*
 * Converts an address between its structured form and a flat comma-separated text, and normalises
 * the structured form. ComposeAddress and ParseAddress share one positional layout of twelve
 * elements, so a change of order in one must be matched in the other. The books are reached
 * through the caller's callbacks, by code in one direction and by identifier in the other.
 * NormaliseAddress turns commas inside the texts into blanks, which keeps them from shifting the
 * positions of a text composed afterwards.
 */
#include "refbooks/uAddress.h"

#include <QStringList>

namespace {

QString typed(const QString& code, const QString& name)
{
    return code + QLatin1Char(' ') + name;
}

// The code before the first blank and the name after it; all name without a blank.
std::pair<QString, QString> splitTyped(const QString& element)
{
    // Only the first blank divides, so "UL BOLSHAYA SADOVAYA" gives "UL" and "BOLSHAYA SADOVAYA".
    const int blank = element.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {QString(), element};
    return {element.left(blank), element.mid(blank + 1)};
}

} // namespace

QString AddressBookTable(TAddressBook book)
{
    // Without a default label a compiler can warn when a new book is left without a table.
    switch (book) {
    case TAddressBook::Region:
        return QStringLiteral("REGION_TBL");
    case TAddressBook::DistrictType:
        return QStringLiteral("DISTRICT_TYPE_TBL");
    case TAddressBook::CityType:
        return QStringLiteral("CITY_TYPE_TBL");
    case TAddressBook::SettlementType:
        return QStringLiteral("SETTLEMENT_TYPE_TBL");
    case TAddressBook::StreetType:
        return QStringLiteral("STREET_TYPE_TBL");
    }
    return {};
}

QString ComposeAddress(const TAddress& a, const TAddressCodeOf& codeOf)
{
    const QString elements[] = {
        a.COUNTRY,
        a.POST_CODE,
        codeOf(TAddressBook::Region, a.REGION_ID),
        typed(codeOf(TAddressBook::DistrictType, a.DISTRICT_TYPE_ID), a.DISTRICT),
        typed(codeOf(TAddressBook::CityType, a.CITY_TYPE_ID), a.CITY),
        typed(codeOf(TAddressBook::SettlementType, a.SETTLEMENT_TYPE_ID), a.SETTLEMENT),
        a.PLAN_STR,
        typed(codeOf(TAddressBook::StreetType, a.STREET_TYPE_ID), a.STREET),
        a.HOUSE,
        a.BUILDING,
        a.FLAT,
    };
    QString text;
    // The comma is added before the trim, so only leading blanks go: "LENINA" without a type gives
    // "LENINA,", while a type "UL" without a name keeps its blank, "UL ,".
    for (const QString& element : elements)
        text += (element + QLatin1Char(',')).trimmed();
    // Eleven elements have brought their commas, so the twelfth follows without one.
    return (text + a.UNIQUE_ID).toUpper();
}

void ParseAddress(const QString& text, TAddress& a, const TAddressIdOf& idOf,
                  const std::function<void(const QString&)>& report)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Element numbers count from 1; a text with fewer elements gives empty strings for the rest.
    const auto element = [&parts](int number) {
        return number <= parts.size() ? parts.at(number - 1) : QString();
    };
    const auto lookUp = [&](TAddressBook book, const QString& code, const QString& element,
                            const char* message) {
        // The book is not asked about an empty code. A name without a type therefore has a null
        // identifier and is reported, while a wholly empty element passes silently.
        const fb::Value id = code.isEmpty() ? fb::Value() : idOf(book, code);
        if (id.isNull() && !element.isEmpty())
            report(QString::fromUtf8(message));
        return id;
    };

    a.COUNTRY = text.left(3);
    a.POST_CODE = element(2);
    // A region has a code and no name, so the same element serves as the code and as the test for
    // something to report.
    a.REGION_ID = lookUp(TAddressBook::Region, element(3), element(3), "Не удалось определить регион.");
    struct Typed
    {
        int number;
        TAddressBook book;
        fb::Value TAddress::*id;
        QString TAddress::*name;
        const char* message;
    };
    static const Typed typedParts[] = {
        {4, TAddressBook::DistrictType, &TAddress::DISTRICT_TYPE_ID, &TAddress::DISTRICT,
         "Не удалось определить тип района."},
        {5, TAddressBook::CityType, &TAddress::CITY_TYPE_ID, &TAddress::CITY,
         "Не удалось определить тип города."},
        {6, TAddressBook::SettlementType, &TAddress::SETTLEMENT_TYPE_ID, &TAddress::SETTLEMENT,
         "Не удалось определить тип населённого пункта."},
        {8, TAddressBook::StreetType, &TAddress::STREET_TYPE_ID, &TAddress::STREET,
         "Не удалось определить тип улицы."},
    };
    // Element 8 "UL LENINA" stores "LENINA" in STREET and looks "UL" up among the street types for
    // STREET_TYPE_ID. The name is stored even when the type is not found.
    for (const Typed& t : typedParts) {
        const QString e = element(t.number);
        const auto [code, name] = splitTyped(e);
        a.*t.name = name;
        a.*t.id = lookUp(t.book, code, e, t.message);
    }
    a.PLAN_STR = element(7);
    a.HOUSE = element(9);
    a.BUILDING = element(10);
    a.FLAT = element(11);
    a.UNIQUE_ID = element(12);
}

void NormaliseAddress(TAddress& a)
{
    QString* texts[] = {&a.COUNTRY, &a.POST_CODE, &a.DISTRICT, &a.SETTLEMENT, &a.PLAN_STR, &a.CITY,
                        &a.STREET,  &a.HOUSE,     &a.BUILDING, &a.FLAT,       &a.UNIQUE_ID};
    bool empty = true;
    for (QString* t : texts) {
        *t = t->toUpper().replace(QLatin1Char(','), QLatin1Char(' ')).trimmed();
        // Tested after the clean-up, so a text of commas and blanks counts as empty.
        empty = empty && t->isEmpty();
    }
    const std::pair<fb::Value*, const QString*> typesByName[] = {{&a.DISTRICT_TYPE_ID, &a.DISTRICT},
                                                                 {&a.SETTLEMENT_TYPE_ID, &a.SETTLEMENT},
                                                                 {&a.STREET_TYPE_ID, &a.STREET},
                                                                 {&a.CITY_TYPE_ID, &a.CITY}};
    // Must follow the clean-up loop, which is what makes a name of blanks empty.
    for (const auto& [id, name] : typesByName)
        if (name->isEmpty())
            *id = fb::Value();
    // Set in both directions, so an address filled in again loses the flag. The region is not
    // among the texts tested: a region alone does not keep an address.
    a.cleared = empty;
    if (empty)
        a.REGION_ID = fb::Value();
}
