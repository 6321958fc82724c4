/*
 * Exercises the exchange of one table through a Windows-1251 XML file: export with a check sum,
 * import with its refusals, and both behind the actions of a grid window. ExportListToXml writes
 * the column names, the rows and an MD5 over the values. ImportListFromXml compares columns and
 * sum first, then inserts or updates row by row. Trouble with the whole file makes it return
 * false, whereas a bad row is only listed in an error box. The table fixtures share one path that
 * export writes and import reads, and the objects that answer boxes must exist before a call that
 * opens one.
 */
#include "ErrorBoxCloser.h"
#include "MessageBoxAnswerer.h"
#include "ModalHands.h"
#include "Screenshot.h"
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Xml.h"
#include "core/uCreateDatabase.h"
#include "core/ufrmGrid.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/text/Cp1251.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

const QString kVersion = QStringLiteral("1.2.3.4");
const QString kExported = QStringLiteral("Экспорт данных в файл успешно завершен.");

TEST(XmlCheckSumTest, DigestsTheTextAsItsWindows1251Bytes)
{
    // The first text is what the export test below has in its table: the values of two rows joined
    // by single blanks. The second is the MD5 of no bytes at all. The third has Cyrillic letters,
    // whose digest depends on the encoding.
    const struct
    {
        QString text, digest;
    } cases[] = {
        {QStringLiteral("A1 01 x B2 y"), QStringLiteral("81CD88F7DAD3F174F3329BB5222231F2")},
        {QString(), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E")},
        {QStringLiteral("0 Неизвестно 1"), QStringLiteral("7BDE86B0B5E2AFB1CD30B1B16CDFA34D")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Md5OfString(c.text), c.digest) << c.text.toStdString();
}

// Gives each test an empty three-column table and a path for the exchange file, which does not
// exist yet.
class XmlExchangeTest : public VetlanDbFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, because the statements below run in the database it prepares.
        VetlanDbFixture::SetUp();
        execSql(
            QStringLiteral("RECREATE TABLE XT_TBL (ID VARCHAR(10) NOT NULL PRIMARY KEY, CODE VARCHAR(10), "
                           "NAME VARCHAR(100))"));
        file = m_app.filePath(QStringLiteral("list.xml"));
    }
    QString fileText() const { return ReadCp1251File(file); }

    QString file;
};

TEST_F(XmlExchangeTest, WritesTheFileWithTheCheckSumOfItsData)
{
    execSql(QStringLiteral("INSERT INTO XT_TBL VALUES ('A1', '01', 'x')"));
    execSql(QStringLiteral("INSERT INTO XT_TBL VALUES ('B2', NULL, 'y')"));
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    ASSERT_TRUE(ExportListToXml(ctx, QStringLiteral("XT_TBL"), file, kVersion));
    EXPECT_EQ(boxes.texts, QStringList{kExported});
    EXPECT_EQ(boxes.captions, QStringList{QStringLiteral("Сообщение")});

    // The declaration is checked on the raw bytes, since fileText has already decoded them.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().startsWith("<?xml version=\"1.0\" encoding=\"windows-1251\"?>"));
    QString text = fileText();
    // Line breaks and indentation between tags are dropped, so the comparison does not depend on
    // the layout of the file.
    text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    // The sum is the digest of "A1 01 x B2 y": the null CODE of the second row adds neither a word
    // nor a blank.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "<table code=\"XT_TBL\"><CommonData><TableName>XT_TBL</TableName>"
        "<ApplicationVersion>1.2.3.4</ApplicationVersion>"
        "<DataCheckSum>81CD88F7DAD3F174F3329BB5222231F2</DataCheckSum></CommonData>"
        "<Fields><Field index=\"0\"><Name>ID</Name></Field><Field index=\"1\"><Name>CODE</Name>"
        "</Field><Field index=\"2\"><Name>NAME</Name></Field></Fields><TableData>"
        "<item ID=\"A1\"><ID>A1</ID><CODE>01</CODE><NAME>x</NAME></item>")))
        << text.toStdString();
}

TEST_F(XmlExchangeTest, AValueXmlCannotCarryFailsTheExportAndKeepsTheOldFile)
{
    // XML 1.0 has no way to write the character U+0001, not even as a reference. The letter z ends
    // the escape because it is not a hexadecimal digit.
    execSql(QStringLiteral("INSERT INTO XT_TBL VALUES ('A1', '01', ?)"), {QStringLiteral("a\x01z")});
    {
        // The block closes the old file before the export starts on the same path.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    ErrorBoxCloser errors;
    EXPECT_FALSE(ExportListToXml(ctx, QStringLiteral("XT_TBL"), file, kVersion));
    EXPECT_TRUE(boxes.texts.isEmpty());
    ASSERT_EQ(errors.shown.size(), 1);
    // The message has to lead to the value: it names the row by its ID and also the column.
    EXPECT_TRUE(errors.shown[0].contains(QStringLiteral("ID='A1'"))) << errors.shown[0].toStdString();
    EXPECT_TRUE(errors.shown[0].contains(QStringLiteral("NAME")));
    // The old contents survive, so a failed export must not have touched the target.
    EXPECT_EQ(fileText(), QStringLiteral("old"));
}

TEST_F(XmlExchangeTest, AnIdListAppliesOnlyWhenTheUserSaysYes)
{
    for (const char* id : {"A1", "B2", "C3"})
        execSql(QStringLiteral("INSERT INTO XT_TBL VALUES (?, '01', 'x')"), {QString::fromLatin1(id)});
    // No does not cancel the export; it means the whole list, so both rounds return true and write
    // a file.
    for (const bool yes : {true, false}) {
        MessageBoxAnswerer boxes(yes ? QMessageBox::Yes : QMessageBox::No);
        ASSERT_TRUE(ExportListToXml(ctx, QStringLiteral("XT_TBL"), file, kVersion,
                                    QStringList{QStringLiteral("C3"), QStringLiteral("A1")}));
        // The question comes first and the message of success second.
        ASSERT_EQ(boxes.texts.size(), 2);
        EXPECT_EQ(boxes.captions[0], QStringLiteral("Внимание"));
        const QString text = fileText();
        EXPECT_TRUE(text.contains(QStringLiteral("<item ID=\"A1\">")));
        EXPECT_TRUE(text.contains(QStringLiteral("<item ID=\"C3\">")));
        // B2 is not in the ID list, so it is in the file only after No.
        EXPECT_EQ(text.contains(QStringLiteral("<item ID=\"B2\">")), !yes);
    }
}

// An exchange file as another installation (or a hand) might write it; the check sum is right unless
// one is given.
QString exchangeFile(const QString& table, const QStringList& columns, const std::vector<QStringList>& rows,
                     const QString& sum = {})
{
    QString fields, items;
    // The text under the check sum: the non-empty values of a row joined by blanks, then the rows
    // joined the same way. Rows {1, "", x} and {2} give "1 x 2". A row with no values is left out,
    // or it would add a second blank.
    QStringList covered;
    for (int i = 0; i < columns.size(); ++i)
        fields += QStringLiteral("<Field index=\"%1\"><Name>%2</Name></Field>\n").arg(i).arg(columns[i]);
    for (const QStringList& row : rows) {
        items += QStringLiteral("<item ID=\"%1\">").arg(row.value(0).toHtmlEscaped());
        QStringList shown;
        // Goes by the length of the row, so a row shorter than the column list simply lacks the
        // remaining elements.
        for (int i = 0; i < row.size(); ++i) {
            items += QStringLiteral("<%1>%2</%1>").arg(columns.value(i), row[i].toHtmlEscaped());
            if (!row[i].isEmpty())
                shown << row[i];
        }
        items += QStringLiteral("</item>\n");
        if (!shown.isEmpty())
            covered << shown.join(QLatin1Char(' '));
    }
    // One call of arg with all four texts replaces the markers in a single pass, so a percent sign
    // and digit in the data are not taken for a marker.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<table code=\"%1\">\n"
               "<CommonData><TableName>%1</TableName><ApplicationVersion>1.0.0.0</ApplicationVersion>"
               "<DataCheckSum>%2</DataCheckSum></CommonData>\n<Fields>\n%3</Fields>\n"
               "<TableData>\n%4</TableData>\n</table>\n")
        .arg(table, sum.isEmpty() ? Md5OfString(covered.join(QLatin1Char(' '))) : sum, fields, items);
}

// A table of every kind of column the books use.
class XmlImportTest : public XmlExchangeTest
{
protected:
    void SetUp() override
    {
        XmlExchangeTest::SetUp();
        execSql(QStringLiteral(
            "RECREATE TABLE XA_TBL (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(100), "
            "NOTE BLOB SUB_TYPE TEXT, AMOUNT NUMERIC(18,2), RATE DOUBLE PRECISION, ON_DATE DATE, "
            "AT_TIME TIMESTAMP, IS_ACTIVE SMALLINT, USED D_FLAG, ADDRESS_ID INTEGER)"));
    }
    // Replaces the exchange file by the given text. ASSERT_TRUE needs a void function and leaves
    // only this helper, so a test goes on after a failed open.
    void write(const QString& text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text::toCp1251(text));
    }
    // Every row of the table as text, in ID order.
    QStringList rows(const QString& table = QStringLiteral("XA_TBL"))
    {
        // A transaction of its own for each call, so that it sees what the import has committed by
        // then.
        fb::Transaction t(ctx.fibdbVetlan);
        t.start();
        fb::Statement q(ctx.fibdbVetlan, t);
        q.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table));
        q.open();
        QStringList all;
        while (q.fetch()) {
            // Null gets a word of its own, which keeps it apart from an empty string in the
            // comparisons.
            QStringList row;
            for (const fb::Value& v : q.row())
                row << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            all << row.join(QLatin1Char('|'));
        }
        t.commit();
        return all;
    }
    bool import(const QString& table = QStringLiteral("XA_TBL"))
    {
        return ImportListFromXml(ctx, table, file);
    }
    // The order of the table's columns. Import refuses a file with other names here, and the test
    // of damaged files uses a position in this list to name a value of a row.
    const QStringList allColumns{QStringLiteral("ID"),      QStringLiteral("NAME"),
                                 QStringLiteral("NOTE"),    QStringLiteral("AMOUNT"),
                                 QStringLiteral("RATE"),    QStringLiteral("ON_DATE"),
                                 QStringLiteral("AT_TIME"), QStringLiteral("IS_ACTIVE"),
                                 QStringLiteral("USED"),    QStringLiteral("ADDRESS_ID")};
};

TEST_F(XmlImportTest, EveryKindOfValueComesBackEqualAndASecondImportUpdatesEveryRow)
{
    // Texts that are easily lost on the way: only blanks, a line break, markup characters,
    // Cyrillic, and a null, which the default QString stands for.
    const QStringList names{QStringLiteral("   "), QStringLiteral("a\r\nb"), QStringLiteral("\"q' & <tag>"),
                            QStringLiteral("Неизвестно"), QString()};
    // For i = 1 the row has ID 2, an amount of -2469.12, the date 28 February 2024 and a time
    // ending in 58.100 seconds. The row for i = 0 has the leap day. The flags alternate, and
    // ADDRESS_ID is null only in the last row.
    for (int i = 0; i < names.size(); ++i)
        execSql(QStringLiteral("INSERT INTO XA_TBL VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {i + 1, names[i].isNull() ? fb::Value() : fb::Value(names[i]),
                 i == 1 ? fb::Value(QStringLiteral("строка 1\r\nстрока 2\n\tконец")) : fb::Value(),
                 fb::Value::scaled(-123456 * (i + 1), -2), fb::Value(0.1 * (i + 1)),
                 fb::Value(QDate(2024, 2, 29 - i)),
                 fb::Value(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, i * 100))), i % 2, 1 - i % 2,
                 i == 4 ? fb::Value() : fb::Value(i * 10)});
    const QStringList before = rows();
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    ASSERT_TRUE(ExportListToXml(ctx, QStringLiteral("XA_TBL"), file, kVersion));
    // An XML parser turns a plain CR LF into LF, so the CR has to be written as a reference to
    // come back.
    EXPECT_TRUE(fileText().contains(QStringLiteral("a&#13;\nb")));

    // into a table that lacks them
    execSql(QStringLiteral("DELETE FROM XA_TBL"));
    ErrorBoxCloser errors;
    ASSERT_TRUE(import());
    EXPECT_TRUE(errors.shown.isEmpty()) << errors.shown.join(QLatin1Char('\n')).toStdString();
    QStringList expected = before;
    // ADDRESS_ID is never written
    for (QString& row : expected)
        row = row.section(QLatin1Char('|'), 0, -2) + QStringLiteral("|<null>");
    EXPECT_EQ(rows(), expected);

    // the same file again: every row is there, so each is updated; ADDRESS_ID stays as it is
    execSql(QStringLiteral("UPDATE XA_TBL SET ADDRESS_ID = 7, NAME = 'changed'"));
    ASSERT_TRUE(import());
    EXPECT_TRUE(errors.shown.isEmpty()) << errors.shown.join(QLatin1Char('\n')).toStdString();
    for (QString& row : expected)
        row = row.section(QLatin1Char('|'), 0, -2) + QStringLiteral("|7");
    EXPECT_EQ(rows(), expected);
    // Counted by text, because the message of the export is in the same list.
    EXPECT_EQ(boxes.texts.count(QStringLiteral("Импорт данных из файла успешно завершен.")), 2);
}

TEST_F(XmlImportTest, AFileNotOfThisListIsRefusedAndWritesNothing)
{
    // The row that has to look the same after every refused file.
    execSql(QStringLiteral("INSERT INTO XA_TBL (ID, NAME) VALUES (1, 'kept')"));
    const std::vector<QStringList> row{{QStringLiteral("2"), QStringLiteral("new")}};
    const QStringList two{QStringLiteral("ID"), QStringLiteral("NAME")};
    // A file that fits the table in every way. Most cases below take a copy and break one thing in
    // it, so that a refusal can have only that cause.
    QString good = exchangeFile(
        QStringLiteral("XA_TBL"), allColumns,
        {{QStringLiteral("2"), QStringLiteral("new"), {}, {}, {}, {}, {}, {}, QStringLiteral("1"), {}}});
    // Cases with formatBox set are readable XML that does not fit the list; the others already
    // fail in the parser. The second case renames NOTE to X and leaves the order as it is. An
    // entity that is not built into XML is refused whether it is declared inside the file, points
    // outside it or is not declared at all.
    const struct
    {
        const char* name;
        QString text;
        bool formatBox; // else the error box
    } cases[] = {
        {"another table", exchangeFile(QStringLiteral("NO_SUCH_TBL"), two, row), true},
        {"columns in another order",
         exchangeFile(QStringLiteral("XA_TBL"),
                      QStringList(allColumns).replaceInStrings(QStringLiteral("NOTE"), QStringLiteral("X")),
                      row),
         true},
        {"too few columns", exchangeFile(QStringLiteral("XA_TBL"), two, row), true},
        {"no Fields",
         QString(good).replace(QRegularExpression(QStringLiteral("<Fields>.*</Fields>"),
                                                  QRegularExpression::DotMatchesEverythingOption),
                               QString()),
         true},
        {"no check sum",
         QString(good).replace(QRegularExpression(QStringLiteral("<DataCheckSum>.*</DataCheckSum>")),
                               QString()),
         true},
        {"not well-formed", QString(good).replace(QStringLiteral("</TableData>"), QString()), false},
        {"an entity of a DTD",
         QString(good)
             .replace(QStringLiteral("<table "),
                      QStringLiteral("<!DOCTYPE table [<!ENTITY e \"new\">]>\n<table "))
             .replace(QStringLiteral(">new<"), QStringLiteral(">&e;<")),
         false},
        {"an external entity",
         QString(good)
             .replace(QStringLiteral("<table "),
                      QStringLiteral("<!DOCTYPE table [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n<table "))
             .replace(QStringLiteral(">new<"), QStringLiteral(">&e;<")),
         false},
        {"an undeclared entity", QString(good).replace(QStringLiteral(">new<"), QStringLiteral(">&e;<")),
         false},
    };
    for (const auto& c : cases) {
        write(c.text);
        // Yes would let an import with a wrong sum go on, so no refusal here can be owed to the
        // answer. The exact list of texts also shows that nothing was asked.
        MessageBoxAnswerer boxes(QMessageBox::Yes);
        ErrorBoxCloser errors;
        EXPECT_FALSE(import()) << c.name;
        if (c.formatBox) {
            EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Неверный формат файла для данного списка.")})
                << c.name;
            EXPECT_EQ(boxes.captions, QStringList{QStringLiteral("Ошибка")}) << c.name;
        } else {
            EXPECT_EQ(errors.shown.size(), 1) << c.name;
        }
        // USED is 1 although the insert named only ID and NAME: the value comes from the domain
        // D_FLAG.
        EXPECT_EQ(rows(),
                  QStringList{QStringLiteral("1|kept|<null>|<null>|<null>|<null>|<null>|<null>|1|<null>")})
            << c.name;
    }
}

TEST_F(XmlImportTest, AnEditedValueAsksAndOnlyYesImportsIt)
{
    const std::vector<QStringList> row{
        {QStringLiteral("1"), QStringLiteral("edited"), {}, {}, {}, {}, {}, {}, QStringLiteral("1"), {}}};
    // The sum belongs to "1 original 1", but the values in the file give "1 edited 1". The empty
    // columns take no part in either.
    const QString text =
        exchangeFile(QStringLiteral("XA_TBL"), allColumns, row, Md5OfString(QStringLiteral("1 original 1")));
    write(text);
    // No comes first, while the table is still empty, so a count of 0 proves that nothing was
    // written.
    for (const bool yes : {false, true}) {
        MessageBoxAnswerer boxes(yes ? QMessageBox::Yes : QMessageBox::No);
        EXPECT_EQ(import(), yes);
        ASSERT_FALSE(boxes.texts.isEmpty());
        EXPECT_EQ(boxes.texts[0],
                  QStringLiteral("Неверная контрольная сумма файла. Продолжить импорт данных?"));
        EXPECT_EQ(boxes.captions[0], QStringLiteral("Ошибка"));
        EXPECT_EQ(rows().size(), yes ? 1 : 0);
    }
    EXPECT_TRUE(rows().value(0).startsWith(QStringLiteral("1|edited|")));
}

TEST_F(XmlImportTest, FlagsAreReadOnlyInFlagColumnsAndABadValueFailsOnlyItsRow)
{
    // Builds a row of all ten columns. The 5 for ADDRESS_ID is there to be ignored, and the rows
    // read back show null in that place.
    const auto row = [](const char* id, const char* name, const char* isActive, const char* used,
                        const char* amount = "") {
        return QStringList{QString::fromUtf8(id),
                           QString::fromUtf8(name),
                           {},
                           QString::fromUtf8(amount),
                           {},
                           {},
                           {},
                           QString::fromUtf8(isActive),
                           QString::fromUtf8(used),
                           QStringLiteral("5")};
    };
    write(exchangeFile(QStringLiteral("XA_TBL"), allColumns,
                       {row("1", "True", "1", "TRUE", "12,5"), row("2", "FALSE", "", "false"),
                        row("3", "x", "abc", "1"), row("4", "y", "True", "maybe"),
                        row("5", "z", "0", "2", "1x")}));
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    ErrorBoxCloser errors;
    // Three of the five rows fail, and still the import as a whole counts as done.
    EXPECT_TRUE(import());
    // In row 1 the decimal comma is understood, 12,5 becoming 12.50, and TRUE becomes 1 in USED
    // but stays a word in NAME. In row 2 the empty IS_ACTIVE becomes null and not 0.
    EXPECT_EQ(rows(),
              (QStringList{QStringLiteral("1|True|<null>|12.50|<null>|<null>|<null>|1|1|<null>"),
                           QStringLiteral("2|FALSE|<null>|<null>|<null>|<null>|<null>|<null>|0|<null>")}));
    // All failed rows share one box, with a line for each in the order of the file.
    ASSERT_EQ(errors.shown.size(), 1);
    const QStringList lines = errors.shown[0].split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << errors.shown[0].toStdString() << rows().join('\n').toStdString();
    EXPECT_TRUE(
        lines[0].startsWith(QStringLiteral("Во время добавления строки с ID='3' произошла ошибка: ")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("IS_ACTIVE")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(". Строка не добавлена.")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("ID='4'")) && lines[1].contains(QStringLiteral("USED")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("ID='5'")));
    // The message of success is left out when any row has failed.
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_F(XmlImportTest, ARowWithAMissingOrStrayElementFailsAlone)
{
    QString text = exchangeFile(
        QStringLiteral("XA_TBL"), allColumns,
        {{QStringLiteral("1"), QStringLiteral("a"), {}, {}, {}, {}, {}, {}, QStringLiteral("1"), {}},
         {QStringLiteral("2"), QStringLiteral("b"), {}, {}, {}, {}, {}, {}, QStringLiteral("1"), {}},
         {QStringLiteral("3"), QStringLiteral("c"), {}, {}, {}, {}, {}, {}, QStringLiteral("1"), {}}});
    // The first row loses its NAME and the second gets it twice. Both edits come after the sum was
    // computed, so the answer to a question about the sum has to be Yes.
    text.replace(QStringLiteral("<NAME>a</NAME>"), QString());
    text.replace(QStringLiteral("<NAME>b</NAME>"), QStringLiteral("<NAME>b</NAME><NAME>b</NAME>"));
    write(text);
    MessageBoxAnswerer boxes(QMessageBox::Yes);
    ErrorBoxCloser errors;
    // The column list at the head of the file is still right, so only the two rows are turned down
    // and the third goes in.
    EXPECT_TRUE(import());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("3|c|<null>|<null>|<null>|<null>|<null>|<null>|1|<null>")});
    ASSERT_EQ(errors.shown.size(), 1);
    EXPECT_EQ(errors.shown[0].count(QStringLiteral("Строка не добавлена.")), 2);
}

TEST_F(XmlImportTest, ABookWhoseRowsPointToEachOtherImportsChildrenBeforeParents)
{
    const QStringList columns{QStringLiteral("ID"), QStringLiteral("PARENT_ID"), QStringLiteral("CODE"),
                              QStringLiteral("NAME"), QStringLiteral("IS_ACTIVE")};
    // The file lists C, then its parent B, then B's parent A, so each row names a parent that
    // comes later. Writing the rows strictly one by one with the parent checked at once would
    // refuse C and B.
    write(exchangeFile(
        QStringLiteral("OKVED_TBL"), columns,
        {{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("01.1.1"), QStringLiteral("внук"),
          QStringLiteral("1")},
         {QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("01.1"), QStringLiteral("сын"),
          QStringLiteral("1")},
         {QStringLiteral("A"), {}, QStringLiteral("01"), QStringLiteral("отец"), QStringLiteral("0")}}));
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    ErrorBoxCloser errors;
    EXPECT_TRUE(import(QStringLiteral("OKVED_TBL")));
    EXPECT_TRUE(errors.shown.isEmpty()) << errors.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(
        queryValue(QStringLiteral("SELECT COUNT(*) FROM OKVED_TBL WHERE ID IN ('A', 'B', 'C')")).toInt64(),
        3);
    // The count alone would not show a link that was dropped to get the row in.
    EXPECT_EQ(
        queryValue(QStringLiteral("SELECT PARENT_ID FROM OKVED_TBL WHERE ID = 'C'")).toString().trimmed(),
        QStringLiteral("B"));
}

// Damaged copies of a good file, each imported over the same rows: every one is refused or written row by
// row, never a crash, and a row is either as it was or whole from one item of the file.
TEST_F(XmlImportTest, DamagedFilesAreRefusedOrImportedRowByRow)
{
    // Brings the table back to the same four rows before each round. Row 2, for example, has the
    // amount 20.02 and a USED of 1. The 9 in ADDRESS_ID tells an updated row from a new one.
    const auto reset = [this] {
        execSql(QStringLiteral("DELETE FROM XA_TBL"));
        for (int i = 1; i <= 4; ++i)
            execSql(
                QStringLiteral("INSERT INTO XA_TBL (ID, NAME, AMOUNT, ON_DATE, IS_ACTIVE, USED, ADDRESS_ID) "
                               "VALUES (?, ?, ?, ?, ?, 1, 9)"),
                {i, QStringLiteral("Имя %1").arg(i), fb::Value::scaled(i * 1001, -2),
                 fb::Value(QDate(2024, 1, i)), i % 2});
    };
    reset();
    // Answers the export alone; the rounds below have an answerer of their own.
    MessageBoxAnswerer quiet(QMessageBox::Ok);
    ASSERT_TRUE(ExportListToXml(ctx, QStringLiteral("XA_TBL"), file, kVersion));
    const QString good = fileText();
    // Taken right after reset, so any row found in this list later is one that the import left as
    // it was.
    const QStringList original = rows();

    // A fixed seed gives the same damage on each run with the same standard library, so a failure
    // can be repeated from its round number.
    std::mt19937 random(20270103);
    // A number from 0 to n - 1; n must be at least 1, or the range would be upside down.
    const auto pick = [&random](qsizetype n) {
        return std::uniform_int_distribution<qsizetype>(0, n - 1)(random);
    };
    // The leaf elements of the text: (start, length).
    const auto leaves = [](const QString& text) {
        std::vector<std::pair<qsizetype, qsizetype>> found;
        // Matches an element without attributes that holds text only. The back reference demands
        // the same name in the end tag, and as no < may occur inside, an element with children
        // never fits.
        static const QRegularExpression leaf(QStringLiteral("<([A-Za-z_]+)>[^<]*</\\1>"));
        for (auto it = leaf.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            found.emplace_back(m.capturedStart(), m.capturedLength());
        }
        return found;
    };
    // One function for each kind of damage. They share the undamaged text by reference and work on
    // a copy, so the damage does not add up over the rounds.
    const std::function<QByteArray()> mutations[] = {
        [&] { // bytes flipped
            // Overwrites one to three bytes anywhere, markup and header included. A byte may
            // happen to get its old value back.
            QByteArray bytes = text::toCp1251(good);
            for (int n = 1 + pick(3); n > 0; --n)
                bytes[pick(bytes.size())] = static_cast<char>(pick(256));
            return bytes;
        },
        [&] { // an element cut
            QString t = good;
            const auto all = leaves(t);
            const auto [at, length] = all[pick(all.size())];
            return text::toCp1251(t.remove(at, length));
        },
        [&] { // an element repeated
            QString t = good;
            const auto all = leaves(t);
            const auto [at, length] = all[pick(all.size())];
            return text::toCp1251(t.insert(at, t.mid(at, length)));
        },
        [&] { // an item cut or repeated
            QString t = good;
            // The search starts at a random place. Past the last item it finds nothing, and the
            // round then imports the undamaged file.
            const qsizetype at = t.indexOf(QStringLiteral("<item"), pick(t.size()));
            if (at < 0)
                return text::toCp1251(t);
            // 7 is the length of the end tag, so the end lies just behind it.
            const qsizetype end = t.indexOf(QStringLiteral("</item>"), at) + 7;
            return text::toCp1251(pick(2) ? t.remove(at, end - at) : t.insert(at, t.mid(at, end - at)));
        },
        [&] { // attributes changed or added
            QString t = good;
            // An ID from 1 to 6 is put on one of the items 1 to 4, so it may repeat another item's
            // or name a row that does not exist. The ID element inside the item keeps its value.
            const QString id = QString::number(1 + pick(6));
            t.replace(QRegularExpression(QStringLiteral("<item ID=\"%1\"").arg(1 + pick(4))),
                      pick(2) ? QStringLiteral("<item ID=\"%1\"").arg(id)
                              : QStringLiteral("<item ID=\"%1\" x=\"&amp;\"").arg(id));
            return text::toCp1251(t);
        },
        [&] { // entities
            // A mix of references that XML allows and some that it does not. In <ID>1</ID> the
            // last < is at 5, so the reference lands right behind the 1.
            QString t = good;
            const QString kinds[] = {QStringLiteral("&e;"),    QStringLiteral("&#0;"),
                                     QStringLiteral("&#13;"),  QStringLiteral("&amp;"),
                                     QStringLiteral("&#x41;"), QStringLiteral("&lt;")};
            const auto all = leaves(t);
            const auto [at, length] = all[pick(all.size())];
            // inside the element, before its end tag
            t.insert(at + t.mid(at, length).lastIndexOf(QLatin1Char('<')), kinds[pick(std::size(kinds))]);
            // In about one case of three the entity e is declared as well, so both a declared and
            // an undeclared one are met.
            if (pick(3) == 0)
                t.replace(QStringLiteral("<table "),
                          QStringLiteral("<!DOCTYPE table [<!ENTITY e \"%1\">]>\n<table ")
                              .arg(QString(50, QLatin1Char('x'))));
            return text::toCp1251(t);
        },
        [&] { // deep nesting
            QString t = good;
            // The deep variant opens 5000 elements inside each other, to see that depth alone does
            // not bring the import down.
            const int depth = pick(2) ? 20 : 5000;
            const auto all = leaves(t);
            const auto [at, length] = all[pick(all.size())];
            return text::toCp1251(
                t.insert(at, QStringLiteral("<a>").repeated(depth) + QStringLiteral("</a>").repeated(depth)));
        },
    };

    // Yes, because nearly any change of a value breaks the sum, and with No such files would never
    // get as far as the rows.
    MessageBoxAnswerer boxes(QMessageBox::Yes);
    ErrorBoxCloser errors;
    // Seven kinds of damage in 140 rounds make about 20 rounds for each.
    for (int round = 0; round < 140; ++round) {
        reset();
        const int kind = static_cast<int>(pick(std::size(mutations)));
        // The bytes go to the file as they are; write takes text and would encode it again.
        const QByteArray bytes = mutations[kind]();
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        SCOPED_TRACE(QStringLiteral("round %1, kind %2").arg(round).arg(kind).toStdString());
        // Either result is allowed, so it is dropped; only an exception counts as a failure.
        // Catching it keeps the remaining rounds running.
        try {
            (void)import();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        // The items of the damaged file as text, to find each changed row's values in one of them.
        const QString damaged = text::fromCp1251(bytes);
        QStringList items;
        static const QRegularExpression item(QStringLiteral("<item[^>]*>.*?</item>"),
                                             QRegularExpression::DotMatchesEverythingOption);
        for (auto it = item.globalMatch(damaged); it.hasNext();)
            items << it.next().captured();
        // Looks only at rows that differ from the starting state. A row that is missing is not
        // looked for, as reset has put all four there.
        for (const QString& row : rows()) {
            if (original.contains(row))
                continue;
            const QStringList values = row.split(QLatin1Char('|'));
            // ADDRESS_ID is never written: 9 on a row that was there, null on a new one
            EXPECT_TRUE(values.last() == QStringLiteral("9") || values.last() == QStringLiteral("<null>"))
                << row.toStdString();
            // All values of a changed row must stand in the same item, so a mixture of two items
            // is found out. Nulls are passed over because they have no text, and the two flags
            // because the file may spell them in another way than 0 and 1. The loop stops before
            // ADDRESS_ID.
            const bool whole = std::any_of(items.begin(), items.end(), [&](const QString& it) {
                for (int c = 0; c + 1 < values.size(); ++c)
                    if (values[c] != QStringLiteral("<null>") && allColumns[c] != QStringLiteral("USED") &&
                        allColumns[c] != QStringLiteral("IS_ACTIVE") &&
                        !it.contains(QStringLiteral(">%1<").arg(values[c].toHtmlEscaped())))
                        return false;
                return true;
            });
            EXPECT_TRUE(whole) << row.toStdString();
        }
    }
}

// A book list of the demo КБК, as the window of the books shows it.
class TfrmXmlBook : public TfrmGrid
{
public:
    TfrmXmlBook(TDbContext& ctx, fb::DataSet& dataSet) : TfrmGrid(ctx, setup(dataSet), nullptr) {}

private:
    // Static, because it runs to make an argument of the base constructor, when there is no window
    // object yet. Only the address of the data set is passed on, so the data set has to live
    // longer than the window; here it belongs to the fixture.
    static TGridSetup setup(fb::DataSet& dataSet)
    {
        TGridSetup s;
        s.formName = QStringLiteral("frmXmlBook");
        // The export dialog also suggests this caption as the file name.
        s.caption = QStringLiteral("Справочник КБК");
        s.dataSet = &dataSet;
        s.tableName = QStringLiteral("KBK_TBL");
        return s;
    }
};

// Opens the КБК book of the demo database through its named query, and holds the helpers that work
// the file dialogs and make further databases.
class XmlListWindowTest : public DemoDbFixture
{
protected:
    void SetUp() override
    {
        DemoDbFixture::SetUp();
        OpenNamedDataSet(ctx, kbk, QStringLiteral("NhiKBK"), {});
    }
    void TearDown() override
    {
        // The data set is closed first, while the connection it reads through is still there.
        kbk.close();
        ctx.fibdbVetlan.disconnect();
    }
    // The КБК rows of a database, by code: "code|name|flag".
    static QStringList kbkRows(TDbContext& db)
    {
        // Takes any context, so the same reading serves the demo database and both others. The
        // joined text begins with the ID, which the export test uses to pick out rows.
        fb::Transaction t(db.fibdbVetlan);
        t.start();
        fb::Statement q(db.fibdbVetlan, t);
        q.prepare(QStringLiteral("SELECT ID, CODE, NAME, IS_ACTIVE FROM KBK_TBL ORDER BY CODE"));
        q.open();
        QStringList all;
        while (q.fetch())
            all << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString()}
                       .join(QLatin1Char('|'));
        t.commit();
        return all;
    }
    // A database of its own, with or without the demo region.
    struct TOtherDatabase
    {
        TOtherDatabase(const QString& path, bool demo)
        {
            CreateVetlanDatabase(path, QStringLiteral(VETLAN_SOURCE_DIR "/db"), demo);
            ctx.fibdbVetlan.connect({path, QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
        }
        // Disconnects before the context itself is destroyed.
        ~TOtherDatabase() { ctx.fibdbVetlan.disconnect(); }
        TDbContext ctx;
    };
    // Picks the file in the next exchange dialog, after checking its words.
    void pick(ModalHands& hands, const QString& shot, const QString& path)
    {
        // Only leaves a handler behind, so it has to be called before the action is triggered: the
        // dialog is modal and trigger returns after it has closed. The name and path are captured
        // by value because the handler runs when this call is long over.
        hands.when<QFileDialog>([this, shot, path](QFileDialog& d) {
            SaveScreenshot(d, shot);
            // Kept in the fixture, since the dialog is gone by the time the test compares them.
            dialogTitle = d.windowTitle();
            dialogFilter = d.nameFilters().join(QLatin1Char(';'));
            suggested = d.selectedFiles().value(0);
            // The name field of Qt's own file dialog; filling it stands in for choosing a file.
            d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            // Called by name because accept is protected in QFileDialog.
            QMetaObject::invokeMethod(&d, "accept");
        });
    }

    fb::DataSet kbk;
    QString dialogTitle, dialogFilter, suggested;
};

TEST_F(XmlListWindowTest, AFilteredBookExportsTheRowsItShowsWhichAnotherDatabaseTakesOrRefusesRowByRow)
{
    TfrmXmlBook w(ctx, kbk);
    w.show();
    const int code = w.dsGrid.fieldIndex(QStringLiteral("CODE"));
    w.dsGrid.setRecordFilter([code](const fb::DataSet& d, int row) {
        return d.rowValue(row, code).toString().startsWith(QLatin1String("1821010"));
    });
    // More than one row but not all of them: otherwise the export could ignore the filter
    // unnoticed.
    ASSERT_GT(w.dsGrid.rowCount(), 1);
    ASSERT_LT(w.dsGrid.rowCount(), kbk.totalRowCount());
    QStringList shown;
    // The grid hands out row numbers of the data set, so the IDs are read from there and not by
    // position in the grid.
    for (int row : w.dsGrid.rows())
        shown << kbk.rowValue(row, kbk.fieldIndex(QStringLiteral("ID"))).toString();

    const QString file = m_app.filePath(QStringLiteral("kbk.xml"));
    {
        ModalHands hands;
        // A filtered list brings the question about the ID list first. Yes limits the file to the
        // rows shown, and the message of success is then the second text.
        MessageBoxAnswerer boxes(QMessageBox::Yes);
        pick(hands, QStringLiteral("xml-export-dialog.png"), file);
        w.action(QStringLiteral("actExport"))->trigger();
        EXPECT_EQ(boxes.texts.value(1), kExported);
        EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(dialogTitle, QStringLiteral("Экспорт данных в файл"));
    EXPECT_EQ(dialogFilter, QStringLiteral("Файлы данных (*.xml)"));
    EXPECT_TRUE(suggested.endsWith(QStringLiteral("/Справочник КБК.xml"))) << suggested.toStdString();
    const QString text = ReadCp1251File(file);
    // The blank after the tag name counts start tags only, one for each row.
    EXPECT_EQ(text.count(QStringLiteral("<item ")), shown.size()) << text.left(3000).toStdString();
    for (const QString& id : shown)
        EXPECT_TRUE(text.contains(QStringLiteral("<item ID=\"%1\">").arg(id))) << id.toStdString();

    QStringList expected;
    // Goes through the table in the order of codes, which is also the order of the comparison
    // after the import.
    for (const QString& row : kbkRows(ctx))
        if (shown.contains(row.section(QLatin1Char('|'), 0, 0)))
            expected << row;
    {
        TOtherDatabase clean(m_app.filePath(QStringLiteral("clean.fdb")), false);
        const QStringList before = kbkRows(clean.ctx);
        MessageBoxAnswerer boxes(QMessageBox::Ok);
        ErrorBoxCloser errors;
        EXPECT_TRUE(ImportListFromXml(clean.ctx, QStringLiteral("KBK_TBL"), file));
        EXPECT_TRUE(errors.shown.isEmpty()) << errors.shown.join(QLatin1Char('\n')).toStdString();
        // The new rows are expected behind those already there, so the codes of the file must sort
        // after the ones a database without the demo region has.
        EXPECT_EQ(kbkRows(clean.ctx), (QStringList(before) << expected));
    }
    {
        // the same codes under other IDs: each row is refused by its code, and named
        TOtherDatabase demo(m_app.filePath(QStringLiteral("demo.fdb")), true);
        const QStringList before = kbkRows(demo.ctx);
        MessageBoxAnswerer boxes(QMessageBox::Ok);
        ErrorBoxCloser errors;
        // Even with every row refused the import returns true; the error box and the unchanged
        // table tell the outcome.
        EXPECT_TRUE(ImportListFromXml(demo.ctx, QStringLiteral("KBK_TBL"), file));
        ASSERT_EQ(errors.shown.size(), 1);
        const QStringList lines = errors.shown[0].split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size(), shown.size());
        for (const QString& id : shown)
            EXPECT_TRUE(errors.shown[0].contains(QStringLiteral("строки с ID='%1'").arg(id)))
                << id.toStdString();
        EXPECT_EQ(kbkRows(demo.ctx), before);
    }

    // back into its own list: every row updated, the list read again on the row it stood on
    w.dsGrid.setCurrentPosition(1);
    const fb::Value current = w.dsGrid.value(1, code);
    {
        ModalHands hands;
        MessageBoxAnswerer boxes(QMessageBox::Ok);
        pick(hands, QStringLiteral("xml-import-dialog.png"), file);
        w.action(QStringLiteral("actImport"))->trigger();
        // A single text: the file was not edited, so there is no question about the check sum.
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Импорт данных из файла успешно завершен.")});
    }
    EXPECT_EQ(dialogTitle, QStringLiteral("Импорт данных из файла"));
    // Compared by code at the new position, because reading the list again may give the row
    // another number.
    EXPECT_EQ(w.dsGrid.value(w.dsGrid.currentPosition(), code), current);
}

} // namespace
