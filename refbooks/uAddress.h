#pragma once

#include "platform/fb/Value.h"

#include <QString>

#include <functional>

// The structured address of a territory's administration while the address dialog is open. The
// identifiers are null when nothing is chosen.
struct TAddress
{
    fb::Value ID;
    QString COUNTRY, POST_CODE;
    fb::Value REGION_ID, DISTRICT_TYPE_ID;
    QString DISTRICT;
    fb::Value CITY_TYPE_ID;
    QString CITY;
    fb::Value SETTLEMENT_TYPE_ID;
    QString SETTLEMENT, PLAN_STR;
    fb::Value STREET_TYPE_ID;
    QString STREET, HOUSE, BUILDING, FLAT, UNIQUE_ID;
    bool cleared = false; // every text empty: the territory keeps no address
};

// The books an address refers to, each of ID, CODE and NAME.
enum class TAddressBook
{
    Region,
    DistrictType,
    CityType,
    SettlementType,
    StreetType
};
QString AddressBookTable(TAddressBook book);

// A book's code of an identifier; empty for a null one.
using TAddressCodeOf = std::function<QString(TAddressBook book, const fb::Value& id)>;
// A book's identifier of a code; null when the book has none.
using TAddressIdOf = std::function<fb::Value(TAddressBook book, const QString& code)>;

// The flat text: twelve elements joined by "," (a type's code and a name joined by a blank), upper-cased;
// an element without its type loses the blank, an empty one leaves its comma.
QString ComposeAddress(const TAddress& address, const TAddressCodeOf& codeOf);

// A flat text into the address (its ID and cleared flag untouched). A code that its book lacks is told
// to report with its message and the parse goes on.
void ParseAddress(const QString& text, TAddress& address, const TAddressIdOf& idOf,
                  const std::function<void(const QString& message)>& report);

// The dialog's save of the texts: upper-cased, every "," a blank, trimmed; a type goes with a blank name;
// an address of empty texts is cleared, its region with it.
void NormaliseAddress(TAddress& address);
