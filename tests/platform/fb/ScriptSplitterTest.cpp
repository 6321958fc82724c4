/*
 * Runs fb::splitScript over two tables of scripts and compares the outcome with statements written
 * out by hand. Both tests pass the result through describe, so a single list comparison checks the
 * order, line, kind and text of the statements together. A valid script must report ok() and give
 * its whole list. An invalid one must report the line of the error and still hand over the
 * statements completed before it.
 */
#include "platform/fb/ScriptSplitter.h"

#include <QStringList>

#include <gtest/gtest.h>

using fb::ScriptStatement;
using Kind = ScriptStatement::Kind;

namespace {

// "line kind: text" per statement, for readable comparisons.
QStringList describe(const std::vector<ScriptStatement>& statements)
{
    // Indexed by the numeric value of the kind, so the names must stand in the order of the
    // enumerators. A new kind needs a name here, or the index runs past the end of the array.
    static const char* const kinds[] = {"sql", "commit", "rollback"};
    QStringList out;
    // The line number goes in first and the other two in one arg() call: that call replaces %2 and
    // %3 together, so a percent sign followed by a digit inside the statement's text is not taken
    // for a place marker.
    for (const ScriptStatement& s : statements)
        out << QStringLiteral("%1 %2: %3").arg(s.line).arg(kinds[int(s.kind)], s.text);
    return out;
}

} // namespace

TEST(ScriptSplitter, SplitsValidScripts)
{
    struct Case
    {
        const char* name;
        QString script;
        QStringList statements;
    };
    const Case cases[] = {
        {"plain statements",
         u"CREATE TABLE T (A INT);\nINSERT INTO T VALUES (1);\n"_qs,
         {"1 sql: CREATE TABLE T (A INT)", "2 sql: INSERT INTO T VALUES (1)"}},
        {"procedure body under SET TERM with terminators in strings",
         u"SET TERM ^ ;\n"
         u"CREATE PROCEDURE P AS\n"
         u"DECLARE S VARCHAR(10);\n"
         u"BEGIN\n"
         u"  S = 'a;b^c';\n"
         u"  S = q'{;^}' || \"x^;\";\n"
         u"END^\n"
         u"SET TERM ; ^\n"
         u"COMMIT WORK;\n"_qs,
         {"2 sql: CREATE PROCEDURE P AS\nDECLARE S VARCHAR(10);\nBEGIN\n  S = 'a;b^c';\n"
          "  S = q'{;^}' || \"x^;\";\nEND",
          "9 commit: COMMIT WORK"}},
        {"terminators of several characters; the last one without terminator",
         u"set term !! ;\nSELECT 1 FROM RDB$DATABASE!!\nSET TERM # !!\nSELECT '#' FROM RDB$DATABASE #\n"
         u"SELECT 3 FROM RDB$DATABASE"_qs,
         {"2 sql: SELECT 1 FROM RDB$DATABASE", "4 sql: SELECT '#' FROM RDB$DATABASE",
          "5 sql: SELECT 3 FROM RDB$DATABASE"}},
        {"comments before a statement dropped, inside kept",
         u"-- header ; comment\n/* block ;\n */\nSELECT 1 /* inner ; */ FROM RDB$DATABASE -- tail ;\n;\n"
         u"  -- only a comment\n"_qs,
         {"4 sql: SELECT 1 /* inner ; */ FROM RDB$DATABASE"}},
        {"isql settings dropped, SET statements of SQL kept",
         u"SET SQL DIALECT 3;\nSET NAMES UTF8;\nSET AUTODDL ON;\n"
         u"SET ECHO OFF; SET BAIL ON; SET LIST ON; SET WARNINGS OFF; SET STATS ON;\n"
         u"SET PLAN OFF; SET HEADING ON; SET COUNT ON; SET TIME ON;\n"
         u"SET GENERATOR G TO 5;\nSET STATISTICS INDEX I;\n"_qs,
         {"6 sql: SET GENERATOR G TO 5", "7 sql: SET STATISTICS INDEX I"}},
        {"transaction control",
         u"commit;\nROLLBACK WORK;\nROLLBACK TO SAVEPOINT S;\nCOMMIT RETAIN;\nRollback"_qs,
         {"1 commit: commit", "2 rollback: ROLLBACK WORK", "3 sql: ROLLBACK TO SAVEPOINT S",
          "4 sql: COMMIT RETAIN", "5 rollback: Rollback"}},
        {"line numbers across CRLF and multi-line literals",
         u"SELECT 1\r\nFROM RDB$DATABASE;\r\n\r\nSELECT 'a\r\nb' FROM RDB$DATABASE; SELECT 2 FROM "
         u"RDB$DATABASE;"
         u"\r\n/* x\r\n */ SELECT 3 FROM RDB$DATABASE;"_qs,
         {"1 sql: SELECT 1\r\nFROM RDB$DATABASE", "4 sql: SELECT 'a\r\nb' FROM RDB$DATABASE",
          "5 sql: SELECT 2 FROM RDB$DATABASE", "7 sql: SELECT 3 FROM RDB$DATABASE"}},
        {"empty script", u""_qs, {}},
        {"comments and empty statements only", u"-- x ;\n/* y; */\n;;\n ;"_qs, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fb::ScriptSplit split = fb::splitScript(c.script);
        EXPECT_TRUE(split.ok()) << split.error.toStdString();
        EXPECT_EQ(describe(split.statements), c.statements);
    }
}

TEST(ScriptSplitter, RejectsInvalidScripts)
{
    struct Case
    {
        const char* name;
        QString script;
        int errorLine;
        QStringList statementsBefore;
    };
    const Case cases[] = {
        {"unterminated string",
         u"SELECT 1 FROM RDB$DATABASE;\nSELECT 'abc FROM T;\nSELECT 2 FROM T;"_qs,
         2,
         {"1 sql: SELECT 1 FROM RDB$DATABASE"}},
        {"unterminated quoted identifier", u"SELECT \"abc FROM T;"_qs, 1, {}},
        {"unterminated block comment",
         u"SELECT 1 FROM T;\n\n/* never closed ;\nSELECT 2 FROM T;"_qs,
         3,
         {"1 sql: SELECT 1 FROM T"}},
        {"unterminated alternate quoting", u"SET TERM ^ ;\nSELECT q'{ ^ FROM T^"_qs, 2, {}},
        {"SET TERM without a new terminator",
         u"SELECT 1 FROM T;\nSET TERM\n;"_qs,
         2,
         {"1 sql: SELECT 1 FROM T"}},
        {"SET TERM giving only the current one", u"SET TERM ;"_qs, 1, {}},
        {"CREATE DATABASE", u"CREATE DATABASE 'x.fdb';\nCREATE TABLE T (A INT);"_qs, 1, {}},
        {"CONNECT", u"SET SQL DIALECT 3;\n-- c\nconnect 'x.fdb' USER 'SYSDBA';"_qs, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fb::ScriptSplit split = fb::splitScript(c.script);
        EXPECT_FALSE(split.ok());
        EXPECT_EQ(split.errorLine, c.errorLine);
        EXPECT_EQ(describe(split.statements), c.statementsBefore);
    }
}
