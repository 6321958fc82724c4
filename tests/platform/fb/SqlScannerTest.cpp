/*
 * Checks the SQL scanner and the two rewriters of SQL text: parseParameters, which turns named
 * parameters into question marks, and shortenLongIdentifiers, which puts short placeholders in
 * place of quoted names over a byte limit. The scanner's tests compare tokens with lists written
 * by hand and check that they cover the text. The helpers then use the same scanner to list
 * identifiers and to undo the shortening, so a scanner fault can show up in the identifier tests
 * too.
 */
#include "platform/fb/SqlScanner.h"

#include <QSet>

#include <algorithm>
#include <gtest/gtest.h>

using fb::SqlScanner;
using fb::SqlToken;
using Kind = SqlToken::Kind;

namespace {

// The switch has no default, so a compiler that warns of unhandled enumerators points here when a
// kind is added; until then such a token would get an empty name.
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Whitespace:
        return QStringLiteral("Space");
    case Kind::LineComment:
        return QStringLiteral("Line");
    case Kind::BlockComment:
        return QStringLiteral("Block");
    case Kind::String:
        return QStringLiteral("Str");
    case Kind::QuotedIdentifier:
        return QStringLiteral("QId");
    case Kind::Word:
        return QStringLiteral("Word");
    case Kind::Number:
        return QStringLiteral("Num");
    case Kind::Parameter:
        return QStringLiteral("Par");
    case Kind::Punctuation:
        return QStringLiteral("Punct");
    }
    return {};
}

// "Kind:text" of each token but whitespace, for readable comparisons.
QStringList describe(const QString& sql)
{
    QStringList out;
    for (const SqlToken& token : SqlScanner::scan(sql)) {
        if (token.kind != Kind::Whitespace)
            out << kindName(token.kind) + u':' + sql.mid(token.start, token.length);
    }
    return out;
}

// Identifiers as the engine sees them: unquoted ones upper-cased.
QSet<QString> identifiersOf(const QString& sql)
{
    // Strings, comments and parameters add nothing. Quoted names keep their case and lose their
    // quotes, so la$2 and "LA$2" come out as the same entry, which the check for clashing
    // placeholders relies on.
    QSet<QString> names;
    for (const SqlToken& token : SqlScanner::scan(sql)) {
        const QString text = sql.mid(token.start, token.length);
        if (token.kind == Kind::QuotedIdentifier)
            names.insert(fb::unquoteIdentifier(text));
        else if (token.kind == Kind::Word)
            names.insert(text.toUpper());
    }
    return names;
}

// Puts the original identifiers back in place of the placeholders.
QString restore(const fb::ShortenedIdentifiers& shortened)
{
    QString out;
    // End of the part of the shortened text already dealt with. Each replacement first copies what
    // lies between this point and the token, then moves it past the token; the return adds the
    // rest.
    qsizetype copied = 0;
    for (const SqlToken& token : SqlScanner::scan(shortened.sql)) {
        if (token.kind != Kind::QuotedIdentifier)
            continue;
        const QString name = fb::unquoteIdentifier(shortened.sql.mid(token.start, token.length));
        // A quoted name that is no placeholder is passed over without moving the copy point, so it
        // is carried over unchanged with the next stretch.
        if (!shortened.originals.contains(name))
            continue;
        // Originals are kept without quoting, so inner quotes are doubled again before the name
        // goes back between quotes.
        QString original = shortened.originals.value(name);
        original.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        out += shortened.sql.mid(copied, token.start - copied);
        out += u'"' + original + u'"';
        copied = token.end();
    }
    return out + shortened.sql.mid(copied);
}

} // namespace

TEST(SqlScanner, TokenizesEachKind)
{
    struct Case
    {
        const char* name;
        QString sql;
        QStringList tokens;
    };
    // Some edges: q'{a'}b}' ends only where the closing brace is directly followed by a quote, so
    // the quote after the first a does not end it. In 3e no digits follow the e, so it is the
    // number 3 and the word e, while 4.x gives 4. and x. A colon makes a parameter only with a
    // name right behind it: a:b gives the word a and :b, but :1 and ": c" give a lone colon. An
    // introducer such as _UTF8 is a word apart from its string.
    const Case cases[] = {
        {"strings and quoted identifiers with doubled quotes",
         u"SELECT 'it''s', '', \"a\"\"b\" FROM T"_qs,
         {"Word:SELECT", "Str:'it''s'", "Punct:,", "Str:''", "Punct:,", "QId:\"a\"\"b\"", "Word:FROM",
          "Word:T"}},
        {"alternate quoting",
         u"q'{a'}b}' Q'(x)' q'[;]' q'<^>' q'!it's!'"_qs,
         {"Str:q'{a'}b}'", "Str:Q'(x)'", "Str:q'[;]'", "Str:q'<^>'", "Str:q'!it's!'"}},
        {"comments",
         u"-- c ; 'x\r\nA /* x\n ' -- */ B -- at the end"_qs,
         {"Line:-- c ; 'x", "Word:A", "Block:/* x\n ' -- */", "Word:B", "Line:-- at the end"}},
        {"words with Cyrillic letters, $, _ and digits; introducers",
         u"Код_1$ RDB$DATABASE _UTF8'x' x'0A' $a"_qs,
         {"Word:Код_1$", "Word:RDB$DATABASE", "Word:_UTF8", "Str:'x'", "Word:x", "Str:'0A'", "Punct:$",
          "Word:a"}},
        {"parameters",
         u":id :\"Имя \"\"x\"\"\" ? :код a:b :1 : c"_qs,
         {"Par::id", "Par::\"Имя \"\"x\"\"\"", "Par:?", "Par::код", "Word:a", "Par::b", "Punct::", "Num:1",
          "Punct::", "Word:c"}},
        {"numbers",
         u"1 2.5 .5 1e10 1.5E-3 0x1F 3e 4.x"_qs,
         {"Num:1", "Num:2.5", "Num:.5", "Num:1e10", "Num:1.5E-3", "Num:0x1F", "Num:3", "Word:e", "Num:4.",
          "Word:x"}},
        {"punctuation one character each",
         u"a<>b||c;^"_qs,
         {"Word:a", "Punct:<", "Punct:>", "Word:b", "Punct:|", "Punct:|", "Word:c", "Punct:;", "Punct:^"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(c.sql), c.tokens);

        // Tokens cover the text without gaps or overlaps.
        qsizetype pos = 0;
        // This walk also sees the whitespace tokens that describe leaves out. Each token must
        // start where the one before it ended, and the last must end at the text's size, so a lost
        // space or tail is noticed.
        for (const SqlToken& token : SqlScanner::scan(c.sql)) {
            EXPECT_EQ(token.start, pos);
            EXPECT_GT(token.length, 0);
            EXPECT_FALSE(token.unterminated);
            pos = token.end();
        }
        EXPECT_EQ(pos, c.sql.size());
    }
}

TEST(SqlScanner, ReportsUnterminatedTokens)
{
    struct Case
    {
        QString sql;
        Kind kind;
    };
    // In 'it'' the two last quotes are one escaped quote, so the string is still open. q'{abc} has
    // its brace but not the quote after it, and q' stops before a delimiter is even chosen. An
    // unclosed quoted name after a colon counts as a parameter, not as a quoted identifier.
    const Case cases[] = {
        {u"SELECT 'abc"_qs, Kind::String},
        {u"SELECT 'it''"_qs, Kind::String},
        {u"SELECT q'{abc}"_qs, Kind::String},
        {u"SELECT q'"_qs, Kind::String},
        {u"SELECT \"abc"_qs, Kind::QuotedIdentifier},
        {u"SELECT :\"abc"_qs, Kind::Parameter},
        {u"SELECT /* abc *"_qs, Kind::BlockComment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const std::vector<SqlToken> tokens = SqlScanner::scan(c.sql);
        // Must stop the test when empty: back() and end() - 1 below need at least one token.
        ASSERT_FALSE(tokens.empty());
        EXPECT_EQ(tokens.back().kind, c.kind);
        EXPECT_TRUE(tokens.back().unterminated);
        // An open token takes in everything up to the end of the text, and only the last token may
        // carry the mark.
        EXPECT_EQ(tokens.back().end(), c.sql.size());
        EXPECT_TRUE(
            std::none_of(tokens.begin(), tokens.end() - 1, [](const SqlToken& t) { return t.unterminated; }));
    }
}

TEST(SqlParameters, ReplacesParametersOutsideLiteralsAndPsql)
{
    struct Case
    {
        const char* name;
        QString sql;
        QString expected;
        // One entry for each question mark in the result, in order. A name used twice is listed
        // twice, and a bare question mark gives an empty name: VALUES (?, :n,?) gives "", "N", "".
        QStringList names;
    };
    // Unquoted names are upper-cased, quoted ones keep their case and have doubled quotes undone.
    // In EXECUTE BLOCK only the header, before AS, holds parameters: X INTEGER = :X becomes a
    // question mark, while :X, :v and :R in the body are the block's own variables and must stay.
    // For the same reason the procedure and trigger definitions come back unchanged. A[1:2] stays
    // too, since a digit follows the colon.
    const Case cases[] = {
        {"repeated name, upper-cased",
         u"SELECT * FROM T WHERE A = :id OR B = :ID"_qs,
         u"SELECT * FROM T WHERE A = ? OR B = ?"_qs,
         {"ID", "ID"}},
        {"not in strings",
         u"SELECT ':x', q'{:y}', q'!':z!' FROM T WHERE A=:a"_qs,
         u"SELECT ':x', q'{:y}', q'!':z!' FROM T WHERE A=?"_qs,
         {"A"}},
        {"not in comments",
         u"SELECT 1 -- :x\nFROM T /* :y\n */ WHERE A = :b"_qs,
         u"SELECT 1 -- :x\nFROM T /* :y\n */ WHERE A = ?"_qs,
         {"B"}},
        {"not in a quoted identifier", u"SELECT \":x\" FROM T"_qs, u"SELECT \":x\" FROM T"_qs, {}},
        {"quoted name as written",
         u"SELECT * FROM T WHERE A = :\"Mixed \"\"q\"\"\""_qs,
         u"SELECT * FROM T WHERE A = ?"_qs,
         {"Mixed \"q\""}},
        {"Cyrillic name",
         u"SELECT * FROM T WHERE КОД = :код_поселения$1"_qs,
         u"SELECT * FROM T WHERE КОД = ?"_qs,
         {"КОД_ПОСЕЛЕНИЯ$1"}},
        {"bare question marks among names",
         u"INSERT INTO T VALUES (?, :n,?)"_qs,
         u"INSERT INTO T VALUES (?, ?,?)"_qs,
         {"", "N", ""}},
        {"colon without a name",
         u"SELECT A[1:2], 'x' || : y FROM T"_qs,
         u"SELECT A[1:2], 'x' || : y FROM T"_qs,
         {}},
        {"EXECUTE BLOCK: header only",
         u"EXECUTE BLOCK (X INTEGER = :X, S VARCHAR(10) = ?) RETURNS (R INTEGER)\nAS\n"
         u"DECLARE V INTEGER;\nBEGIN\n  V = :X;\n  SELECT 1 FROM RDB$DATABASE WHERE 1 = :v INTO :R;\n"
         u"  SUSPEND;\nEND"_qs,
         u"EXECUTE BLOCK (X INTEGER = ?, S VARCHAR(10) = ?) RETURNS (R INTEGER)\nAS\n"
         u"DECLARE V INTEGER;\nBEGIN\n  V = :X;\n  SELECT 1 FROM RDB$DATABASE WHERE 1 = :v INTO :R;\n"
         u"  SUSPEND;\nEND"_qs,
         {"X", ""}},
        {"EXECUTE BLOCK after a comment, lower case, no parameters",
         u"/* AS */ execute block returns (r int) as begin r = :r; end"_qs,
         u"/* AS */ execute block returns (r int) as begin r = :r; end"_qs,
         {}},
        {"stored module DDL",
         u"CREATE OR ALTER PROCEDURE P (A INT) RETURNS (R INT) AS BEGIN "
         u"SELECT X FROM T WHERE Y = :A INTO :R; END"_qs,
         u"CREATE OR ALTER PROCEDURE P (A INT) RETURNS (R INT) AS BEGIN "
         u"SELECT X FROM T WHERE Y = :A INTO :R; END"_qs,
         {}},
        {"trigger DDL",
         u"CREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN NEW.ID = :ID; END"_qs,
         u"CREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN NEW.ID = :ID; END"_qs,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fb::ParsedParameters parsed = fb::parseParameters(c.sql);
        EXPECT_EQ(parsed.sql, c.expected);
        EXPECT_EQ(parsed.names, c.names);
    }
}

TEST(SqlLongIdentifiers, ReplacesLongQuotedIdentifiersConsistently)
{
    const QString at31 = QString(15, u'Ж') + u'X'; // 15 two-byte letters and one ASCII: 31 bytes
    // 16 letters of two bytes each make 32 bytes, one over the limit. Both names have 16
    // characters, so only counting bytes can tell them apart.
    const QString at32 = QString(16, u'Ж');
    struct Case
    {
        const char* name;
        QString sql;
        // Each long name once, however often it is used: the alias repeated in ORDER BY must share
        // one placeholder.
        QStringList originals;
    };
    // In the case of names already present, LA$1 and LA$3 are quoted and la$2 is not, yet all
    // three count as taken. Long names inside strings and comments are only text and must not be
    // replaced.
    const Case cases[] = {
        {"alias and its ORDER BY use",
         u"SELECT T.OKTMO AS \"Код поселения по ОКТМО\", T.NAME AS \"Наименование поселения\" "
         u"FROM T ORDER BY \"Код поселения по ОКТМО\""_qs,
         {"Код поселения по ОКТМО", "Наименование поселения"}},
        {"31 bytes untouched, 32 replaced",
         u"SELECT 1 AS \""_qs + at31 + u"\", 2 AS \""_qs + at32 + u"\" FROM RDB$DATABASE"_qs,
         {at32}},
        {"not in strings or comments",
         u"SELECT '\"Код поселения по ОКТМО\"' AS \"Код поселения по ОКТМО\" FROM T "
         u"-- \"Код поселения по ОКТМО\"\n/* \"Наименование поселения\" */"_qs,
         {"Код поселения по ОКТМО"}},
        {"placeholders avoid identifiers already present",
         u"SELECT \"LA$1\", la$2, \"LA$3\" AS \"Код поселения по ОКТМО\" FROM T"_qs,
         {"Код поселения по ОКТМО"}},
        {"escaped quotes in the original",
         u"SELECT 1 AS \"Сумма \"\"к выплате\"\" по договору\" FROM T"_qs,
         {"Сумма \"к выплате\" по договору"}},
        {"none long", u"SELECT \"ABC\" AS \"Код\" FROM T WHERE A = 'Код поселения по ОКТМО'"_qs, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fb::ShortenedIdentifiers shortened = fb::shortenLongIdentifiers(c.sql);

        // The values come in the container's order, not that of the text, so both lists are sorted
        // before they are compared.
        QStringList originals = shortened.originals.values();
        originals.sort();
        QStringList expected = c.originals;
        expected.sort();
        EXPECT_EQ(originals, expected);

        const QSet<QString> present = identifiersOf(c.sql);
        for (const QString& placeholder : shortened.originals.keys()) {
            const QByteArray bytes = placeholder.toUtf8();
            EXPECT_LE(bytes.size(), 31);
            // Where char is signed, as on x86-64 Linux, the bytes of non-ASCII letters are
            // negative, so this demands plain ASCII, in which bytes and characters count the same.
            EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char b) { return b > 0; }))
                << bytes.data();
            EXPECT_FALSE(present.contains(placeholder)) << bytes.data();
        }
        // Looks at all identifiers of the result, not just the placeholders, so a long name that
        // was missed fails here.
        for (const QString& name : identifiersOf(shortened.sql)) {
            EXPECT_LE(name.toUtf8().size(), 31) << name.toStdString();
        }
        // The round trip must give back the input character for character, which shows that
        // nothing but the long names was touched and that each placeholder leads to the right one.
        EXPECT_EQ(restore(shortened), c.sql);
        if (c.originals.isEmpty()) {
            EXPECT_EQ(shortened.sql, c.sql);
        }
    }
}

TEST(SqlLongIdentifiers, HonoursTheByteLimitGiven)
{
    // With a limit of 5, ABCDEF with 6 bytes is replaced and ABCDE with exactly 5 stays: the limit
    // itself is still allowed. Restoring then copies the 7 characters before the first name, puts
    // ABCDEF back and adds the rest with ABCDE untouched.
    const fb::ShortenedIdentifiers shortened =
        fb::shortenLongIdentifiers(u"SELECT \"ABCDEF\", \"ABCDE\""_qs, 5);
    EXPECT_EQ(shortened.originals.values(), QStringList{"ABCDEF"});
    EXPECT_EQ(restore(shortened), u"SELECT \"ABCDEF\", \"ABCDE\""_qs);
}
