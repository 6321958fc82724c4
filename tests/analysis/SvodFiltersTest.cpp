/*
 * Checks how the filters of a summary become query parameters: codes are widened to masks or group
 * keys and then put into fixed places. The first three tests feed tables of codes to the mask
 * functions and need no database. The later ones call SvodKbkParams on a demo database, because a
 * КБК filter arrives as an ID whose code has to be looked up there; they cover the place of each
 * filter and the refusal of an unknown ID.
 */
#include "VetlanDbFixture.h"
#include "analysis/uSvodFilters.h"
#include "core/EVetlan.h"

// Zeros at the end turn into "_", which in LIKE stands for one character, while the spaces stay:
// "45 300 000" gives "45 3__ ___". A zero followed by another digit is kept, and a short code such
// as "65" is filled up to full length.
TEST(SvodFilters, OktmoLevelMasks)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"45 268 000", "45 268 ___"}, {"45 268 500", "45 268 5__"}, {"45 268 561", "45 268 561"},
        {"45 300 000", "45 3__ ___"}, {"45 000 000", "45 ___ ___"}, {"65", "65 ___ ___"},
        {"65 401 400", "65 401 4__"},
    };
    for (const auto& [code, mask] : cases)
        EXPECT_EQ(OktmoLevelMask(QString::fromUtf8(code)), QString::fromUtf8(mask)) << code;
}

// "18210100000000000110" loses its last seven characters and then the zeros before them, leaving
// "182101" and fourteen "_". The fourth digit is kept even when it is zero, so
// "18200000000000000110" gives "1820" and sixteen "_".
TEST(SvodFilters, KbkMasksFreeTheTrailingZerosOfTheGroupAndTheLastSevenCharacters)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"18210102010011000110", "1821010201001_______"},
        {"18210100000000000110", "182101______________"},
        {"18210600000000000110", "182106______________"},
        {"18200000000000000110", "1820________________"},
    };
    for (const auto& [code, mask] : cases)
        EXPECT_EQ(KbkMaskOfCode(QString::fromUtf8(code)), QString::fromUtf8(mask)) << code;
}

// A section is its letter; any other group is a class of two characters, and "0" is only itself.
TEST(SvodFilters, OkvedGroupsAreSectionLettersOrTwoCharacterClasses)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"A", "A"}, {"U", "U"}, {"01", "01"}, {"01.1", "01"}, {"10.71", "10"}, {"0", "0"},
    };
    for (const auto& [group, key] : cases)
        EXPECT_EQ(OkvedGroupKey(QString::fromUtf8(group)), QString::fromUtf8(key)) << group;
}

class SvodParamsTest : public DemoDbFixture
{
};

// Each filter keeps its own place whichever others are set, so no value is ever read as another filter.
TEST_F(SvodParamsTest, EachFilterHasItsOwnSlotAndAnEmptyOneIsNull)
{
    const QString id =
        queryValue(QStringLiteral("select ID from KBK_TBL where CODE = '18210100000000000000'")).toString();
    ASSERT_FALSE(id.isEmpty());
    const fb::Value null;
    const fb::Value kbk(QStringLiteral("182101______________")), oktmo(QStringLiteral("65 601 ___")),
        okved(QStringLiteral("01"));
    const fb::Value res(QStringLiteral("R"));
    struct TCase
    {
        TSvodFilters filters;
        TParamValues params;
    };
    const std::vector<TCase> cases = {
        {{QStringLiteral("R"), {}, {}, {}}, {res, null, null, null}},
        {{QStringLiteral("R"), id, {}, {}}, {res, kbk, null, null}},
        {{QStringLiteral("R"), {}, QStringLiteral("65 601 000"), {}}, {res, null, oktmo, null}},
        {{QStringLiteral("R"), {}, {}, QStringLiteral("01.1")}, {res, null, null, okved}},
        {{QStringLiteral("R"), id, QStringLiteral("65 601 000"), QStringLiteral("01")},
         {res, kbk, oktmo, okved}},
    };
    for (const TCase& c : cases) {
        const TParamValues params = SvodKbkParams(ctx, c.filters);
        ASSERT_EQ(params.size(), c.params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            // Null is compared apart from the text, so an empty string cannot pass for an unset
            // filter.
            EXPECT_EQ(params[i].isNull(), c.params[i].isNull()) << i;
            EXPECT_EQ(params[i].toString(), c.params[i].toString()) << i;
        }
    }
}

// A КБК the book does not hold must not turn into "every КБК".
TEST_F(SvodParamsTest, AnUnknownKbkIsRefusedWithAMessage)
{
    try {
        SvodKbkParams(ctx, {QStringLiteral("R"), QStringLiteral("F00D0000000000000000000000000000"), {}, {}});
        FAIL() << "no refusal";
    } catch (const EVetlan& e) {
        EXPECT_EQ(e.message(), QStringLiteral("КБК с идентификатором F00D0000000000000000000000000000 нет в "
                                              "справочнике КБК: свод не построен"));
    }
}
