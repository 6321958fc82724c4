/*
 * Checks the settings kept as rows of PARAMETERS and the lookups that find records by code, ID or
 * several fields. The tests write rows with plain SQL and compare them with what the functions
 * return; for SetParameter it is the other way round, and row() reads back the raw columns. The
 * boolean texts and new record IDs need no database, so their tests do without the fixture.
 */
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCommonProcs_Settings.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QRegularExpression>

using fb::Value;

class SettingsTest : public VetlanDbFixture
{
protected:
    void exec(const QString& sql) { execSql(sql); }

    std::vector<Value> row(const QString& code)
    {
        // A transaction of its own, started after the call under test, so the row is read as
        // stored. The statement is declared after it and is therefore destroyed first.
        fb::Transaction t(ctx.fibdbVetlan);
        t.start();
        fb::Statement q(ctx.fibdbVetlan, t);
        // The tests index the result by this column order: 0 is ID, 1 NAME, 2 DATATYPE, 3
        // NUMBER_VALUE and 4 STRING_VALUE.
        q.prepare(QStringLiteral(
            "select ID, NAME, DATATYPE, NUMBER_VALUE, STRING_VALUE from PARAMETERS where CODE = ?"));
        q.setParam(0, code);
        q.execute();
        return q.row();
    }
};

TEST_F(SettingsTest, ValueIsTheFirstNonNullOfNumberDateText)
{
    // Each row drops the value that won in the row before it: number, then date, then text, then
    // none. Firebird reads the dotted date as day first, so it is 1 February.
    exec(QStringLiteral("insert into PARAMETERS (CODE, NUMBER_VALUE, DATE_VALUE, STRING_VALUE) values "
                        "('S_ALL', 5, '01.02.2024', 'x')"));
    exec(QStringLiteral(
        "insert into PARAMETERS (CODE, DATE_VALUE, STRING_VALUE) values ('S_DATE', '01.02.2024', 'x')"));
    exec(QStringLiteral("insert into PARAMETERS (CODE, STRING_VALUE) values ('S_TEXT', 'Ветлан')"));
    exec(QStringLiteral("insert into PARAMETERS (CODE) values ('S_NULL')"));
    EXPECT_EQ(GetParameter(ctx, QStringLiteral("S_ALL")).toInt64(), 5);
    EXPECT_EQ(GetParameter(ctx, QStringLiteral("S_DATE")).toDate(), QDate(2024, 2, 1));
    EXPECT_EQ(GetParameter(ctx, QStringLiteral("S_TEXT")).toString(), QStringLiteral("Ветлан"));
    // A row without values and a missing row both give null, so the caller cannot tell them apart
    // by the result.
    EXPECT_TRUE(GetParameter(ctx, QStringLiteral("S_NULL")).isNull());
    EXPECT_TRUE(GetParameter(ctx, QStringLiteral("S_ABSENT")).isNull());
    EXPECT_TRUE(GetParameter(ctx, QStringLiteral("s_text")).isNull()); // codes are exact
    // The default 7 is used for the missing code; where the row has a text, that text wins
    // although the default is a number.
    EXPECT_EQ(GetParameterDef(ctx, QStringLiteral("S_ABSENT"), 7).toInt64(), 7);
    EXPECT_EQ(GetParameterDef(ctx, QStringLiteral("S_TEXT"), 7).toString(), QStringLiteral("Ветлан"));
}

TEST_F(SettingsTest, SetParameterCreatesTheRowOnceThenChangesTheTextOnly)
{
    SetParameter(ctx, QStringLiteral("S_NEW"), QStringLiteral("Новая настройка"), QStringLiteral("string"),
                 QStringLiteral("один"));
    const auto created = row(QStringLiteral("S_NEW"));
    ASSERT_EQ(created.size(), 5u);
    // The caller passes no ID; a new row gets one of 32 upper-case hex digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(created[0].toString()).hasMatch());
    EXPECT_EQ(created[1].toString(), QStringLiteral("Новая настройка"));
    EXPECT_EQ(created[2].toString(), QStringLiteral("string"));
    EXPECT_EQ(created[4].toString(), QStringLiteral("один"));

    // A number is put in by hand to show that the next SetParameter leaves it alone.
    exec(QStringLiteral("update PARAMETERS set NUMBER_VALUE = 3 where CODE = 'S_NEW'"));
    SetParameter(ctx, QStringLiteral("S_NEW"), QStringLiteral("Другое имя"), QStringLiteral("integer"),
                 QStringLiteral("два"));
    const auto changed = row(QStringLiteral("S_NEW"));
    // The second call passes another name and type, yet only the text changes. As the number 3 is
    // still there and comes before text, GetParameter would go on returning 3, not the new text.
    EXPECT_EQ(changed[0], created[0]);
    EXPECT_EQ(changed[1].toString(), QStringLiteral("Новая настройка"));
    EXPECT_EQ(changed[2].toString(), QStringLiteral("string"));
    EXPECT_EQ(changed[3].toInt64(), 3);
    EXPECT_EQ(changed[4].toString(), QStringLiteral("два"));
}

TEST(SettingTextTest, BooleanSettingsReadLowerCase)
{
    struct Case
    {
        Value value;
        bool isTrue, notFalse;
    };
    // The two readings differ for values that are neither word: null and "да" are not true, but
    // they are not false either. SettingIsTrue thus treats a missing setting as off, and
    // SettingIsNotFalse treats it as on.
    const Case cases[] = {
        {QStringLiteral("True"), true, true},
        {QStringLiteral("TRUE"), true, true},
        {QStringLiteral("false"), false, false},
        {QStringLiteral("False"), false, false},
        {Value(), false, true},
        {QStringLiteral("да"), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingIsTrue(c.value), c.isTrue) << c.value.toString().toStdString();
        EXPECT_EQ(SettingIsNotFalse(c.value), c.notFalse) << c.value.toString().toStdString();
    }
    // What is written has a capital letter, which the readers above accept.
    EXPECT_EQ(BoolSettingText(true), QStringLiteral("True"));
    EXPECT_EQ(BoolSettingText(false), QStringLiteral("False"));
}

TEST_F(SettingsTest, LookupsFindRowsByBoundValues)
{
    exec(
        QStringLiteral("insert into KBK_TBL (ID, CODE, NAME) values ('K1', '18210102010011000110', 'НДФЛ')"));
    exec(QStringLiteral(
        "insert into KBK_TBL (ID, CODE, NAME) values ('K2', '18210601020040000110', 'Имущество')"));
    // A book that keeps its codes written with separators.
    exec(QStringLiteral("create table WIDE_CODES (ID char(32), CODE varchar(40))"));
    exec(QStringLiteral("insert into WIDE_CODES values ('W1', '182.1.01.02010.01.1000.110')"));
    exec(QStringLiteral(
        "insert into BUDGET_RECIPIENT_TBL (ID, OKTMO_CODE, NAME) values ('R1', '65 620 000', 'Район')"));

    struct Case
    {
        const char* table;
        const char* code;
        bool oktmo, kbk;
        const char* id; // "" = none
    };
    // In КБК mode separators are ignored on both sides: 182.1.01.02010.01.1000.110 finds the plain
    // K1, and plain digits find W1, stored with dots. Without that mode the code must match
    // exactly, so the dotted form finds nothing in KBK_TBL. The quoted text is bound as a value
    // and compared as a code, not run as SQL. ОКТМО codes keep their spaces: 65620000 does not
    // find 65 620 000.
    const Case cases[] = {
        {"KBK_TBL", "182.1.01.02010.01.1000.110", false, true, "K1"},
        {"KBK_TBL", "18210601020040000110", false, true, "K2"},
        {"WIDE_CODES", "18210102010011000110", false, true, "W1"},
        {"KBK_TBL", "182_1_06/01020.04.0000.110", true, true, "K2"}, // КБК mode wins
        {"KBK_TBL", "18210102010011000110", false, false, "K1"},
        {"KBK_TBL", "182.1.01.02010.01.1000.110", false, false, ""},
        {"KBK_TBL", "' or 1=1 --", false, false, ""},
        {"BUDGET_RECIPIENT_TBL", "65 620 000", true, false, "R1"},
        {"BUDGET_RECIPIENT_TBL", "65620000", true, false, ""},
    };
    for (const Case& c : cases) {
        const Value id = GetIdByCode(ctx, QString::fromLatin1(c.table), QStringLiteral("ID"),
                                     QString::fromUtf8(c.code), c.oktmo, c.kbk);
        // No match gives a value whose text is empty, hence "" in the table.
        EXPECT_EQ(id.toString(), QString::fromLatin1(c.id)) << c.code;
    }

    // No ID is given, as for a record not yet saved, so any row with this name counts as a
    // duplicate.
    EXPECT_TRUE(
        ExistsDuplicate(ctx, QStringLiteral("KBK_TBL"), QStringLiteral("NAME"), {}, QStringLiteral("НДФЛ")));
    // K1 is the row that holds the name, and a record is not its own duplicate.
    EXPECT_FALSE(ExistsDuplicate(ctx, QStringLiteral("KBK_TBL"), QStringLiteral("NAME"), QStringLiteral("K1"),
                                 QStringLiteral("НДФЛ")));
    // Seen from K2, the same name belongs to another row and is reported.
    EXPECT_TRUE(ExistsDuplicate(ctx, QStringLiteral("KBK_TBL"), QStringLiteral("NAME"), QStringLiteral("K2"),
                                QStringLiteral("НДФЛ")));

    EXPECT_EQ(
        GetFieldById(ctx, QStringLiteral("KBK_TBL"), QStringLiteral("NAME"), QStringLiteral("K2")).toString(),
        QStringLiteral("Имущество"));
    // A null ID and an unknown one both give null, not an error.
    EXPECT_TRUE(GetFieldById(ctx, QStringLiteral("KBK_TBL"), QStringLiteral("NAME"), Value()).isNull());
    EXPECT_TRUE(
        GetFieldById(ctx, QStringLiteral("KBK_TBL"), QStringLiteral("NAME"), QStringLiteral("K9")).isNull());

    // The list alternates field and value, and every pair must match.
    EXPECT_EQ(LookupByFields(ctx, QStringLiteral("KBK_TBL"), {"CODE", "18210102010011000110", "NAME", "НДФЛ"},
                             QStringLiteral("ID"))
                  .toString(),
              QStringLiteral("K1"));
    // The code fits K1 but the name does not, so one failed pair is enough for no result.
    EXPECT_TRUE(LookupByFields(ctx, QStringLiteral("KBK_TBL"),
                               {"CODE", "18210102010011000110", "NAME", "Другое"}, QStringLiteral("ID"))
                    .isNull());
    // NAME has no value after it: a list of odd length finds nothing, although its first pair
    // alone would fit K1.
    EXPECT_TRUE(LookupByFields(ctx, QStringLiteral("KBK_TBL"), {"CODE", "18210102010011000110", "NAME"},
                               QStringLiteral("ID"))
                    .isNull());
    // Table and field names are spliced into the SQL: only plain identifiers pass.
    EXPECT_THROW(GetFieldById(ctx, QStringLiteral("KBK_TBL; drop table X"), QStringLiteral("NAME"),
                              QStringLiteral("K1")),
                 fb::Error);
}

TEST(RecordIdTest, NewIdsAreDistinct32HexDigits)
{
    const QString a = NewRecordId(), b = NewRecordId();
    // The length fills a char(32) ID column such as the one in WIDE_CODES.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}
