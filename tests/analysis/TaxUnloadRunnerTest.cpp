/*
 * Starts the unload tool as a separate process on the suite's database and checks its exit code,
 * its output and the files it leaves in a temporary folder. The test writes the parameters through
 * its own connection, closes that, and only then starts the tool. State passes from one run to the
 * next through the database and the folder, so the order of the runs matters: the refused T01
 * needs the file of the first one, and the empty T01 needs its stamps.
 */
#include "VetlanDbFixture.h"
#include "platform/text/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct TRun
{
    int exitCode = -1;
    QString out, err;
};

class TaxUnloadRunnerTest : public VetlanDbFixture
{
protected:
    static void SetUpTestSuite() { CreateSuiteDatabase(true); }

    TRun run(const QStringList& args)
    {
        QProcess runner;
        // The month is given here as people count it, 3 for March, and comes out as 03 in the file
        // names. In TUnloadingParams the same month is 2.
        runner.start(QStringLiteral(VETLAN_UNLOAD_TOOL),
                     QStringList{QStringLiteral("--database"), databasePath(), QStringLiteral("--folder"),
                                 folder.path(), QStringLiteral("--month"), QStringLiteral("3")} +
                         args);
        EXPECT_TRUE(runner.waitForFinished(60000));
        // The streams are read after the process has ended, so both texts are complete.
        return {runner.exitCode(), QString::fromUtf8(runner.readAllStandardOutput()),
                QString::fromUtf8(runner.readAllStandardError())};
    }
    QString fileText(const QString& name)
    {
        // A file that can't be opened gives an empty text, so a check for its contents fails
        // instead of stopping the test.
        QFile f(folder.filePath(name));
        return f.open(QIODevice::ReadOnly) ? text::fromCp1251(f.readAll()) : QString();
    }

    QTemporaryDir folder;
};

// The T02 of a demo district and the T01 of the demo benefits; a new number writes no document, the same
// number again is refused without replacing the file.
TEST_F(TaxUnloadRunnerTest, WritesBothKindsAndNeverReplacesAFile)
{
    for (const auto& [code, value] : {std::pair{"UNLOAD_NAME", "Финансовое управление"},
                                      {"UNLOAD_INN", "6501000001"},
                                      {"UNLOAD_KPP", "650101001"},
                                      {"UNLOAD_SONO", "6501"},
                                      {"UNLOAD_YEAR", "2024"},
                                      {"UNLOAD_NUM", "7"}})
        execSql(QStringLiteral(
                    "update or insert into PARAMETERS (CODE, NAME, DATATYPE, STRING_VALUE) values (?, ?, "
                    "'string', ?) matching (CODE)"),
                {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromUtf8(value)});
    ctx.fibdbVetlan.disconnect(); // the embedded engine lets one process at a time have the file

    const TRun t02 =
        run({QStringLiteral("t02"), QStringLiteral("--territory"), QStringLiteral("65 601 000")});
    ASSERT_EQ(t02.exitCode, 0) << t02.err.toStdString();
    // The name joins T02, the SONO 6501, the territory 65601000 without its spaces, the month 03,
    // the year 24 and the number padded to 007.
    EXPECT_TRUE(t02.out.startsWith(folder.filePath(QStringLiteral("T026501656010000324007.txt"))));
    const QString composition = fileText(QStringLiteral("T026501656010000324007.txt"));
    EXPECT_TRUE(composition.contains(
        QStringLiteral("\r\nОКТМО:65601000\r\nАдрАдмОбр:643,999101,65,,Г ОЗЁРСК,,,УЛ "
                       "ЛЕНИНА,10,,,\r\nТелАдмОбр:adm@ozersk-rayon.example\r\n###\r\n")));
    EXPECT_TRUE(composition.endsWith(QStringLiteral("@@@\r\n===\r\n")));

    const TRun t01 = run({QStringLiteral("t01")});
    ASSERT_EQ(t01.exitCode, 0) << t01.err.toStdString();
    EXPECT_TRUE(t01.out.contains(QStringLiteral("Количество записей: 2")));
    const QString benefits = fileText(QStringLiteral("T016501650000000324007.txt"));
    EXPECT_TRUE(benefits.contains(QStringLiteral("\r\nКолДок:000002\r\n")));
    EXPECT_TRUE(benefits.contains(QStringLiteral("\r\nНомерОсн:7-р\r\nДатаОсн:05.02.2024\r\n")));

    const TRun again = run({QStringLiteral("t01")});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(fileText(QStringLiteral("T016501650000000324007.txt")), benefits);

    // The connection given up for the tool is needed again to change the number. With 8 the next
    // file name ends in 008, so it doesn't meet the existing file.
    connect();
    execSql(QStringLiteral("update PARAMETERS set STRING_VALUE = '8' where CODE = 'UNLOAD_NUM'"));
    EXPECT_EQ(queryValue(QStringLiteral("select count(*) from TAX_BENEFITS_TBL where FILE_NAME = "
                                        "'T016501650000000324007.txt' and UNLOAD_DATE = CURRENT_DATE"))
                  .toInt64(),
              2);
    ctx.fibdbVetlan.disconnect();
    const TRun none = run({QStringLiteral("t01")});
    ASSERT_EQ(none.exitCode, 0) << none.err.toStdString();
    EXPECT_TRUE(none.out.contains(QStringLiteral("Количество записей: 0")));
    EXPECT_TRUE(fileText(QStringLiteral("T016501650000000324008.txt"))
                    .endsWith(QStringLiteral("КолДок:000000\r\n@@@\r\n===\r\n")));
}

} // namespace
